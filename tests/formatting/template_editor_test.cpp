// template_editor_test.cpp
//
// Tools > Templates in the real main window: a template added, typed into
// with the [Title] placeholder, saved and shown again when the editor opens
// anew; renamed (its files follow) and deleted. The editor's bar (the
// project's styles, lists, colours, a picture with the copied notice, a
// variable, Unicode) and its context menu; the templates folder is the
// user's, made from the shipped templates, never the program's own.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QContextMenuEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "app/plini.h"
#include "app/program_folders.h"
#include "platform/sys/paths.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvcontrol.h"
#include "common/demo_window_test.h"
#include "formatting/page_templates.h"
#include "editing/ui/tq_Variables.h"
#include "formatting/ui/tq_templates.h"
#include "mainwindow/tq_main_styles.h"
#include "mainwindow/tq_main.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/scripted_responder.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class TemplateEditorTest : public test::DemoWindowTest {
 protected:
  void OpenEditor(const std::function<void(TfrmTemplates&)>& script) {
    dialogs->ExpectForm(u"TfrmTemplates"_s, [script](QDialog& d) {
      auto& editor = static_cast<TfrmTemplates&>(d);
      script(editor);
      Click(editor, "btnClose");
      return int(mrCancel);
    });
    window->Action(u"mnuTemplates"_s)->trigger();
    EXPECT_TRUE(dialogs->AllConsumed());
  }
  // What the template editor's bar offers comes from the project: a variable
  // made in Tools > Variables and a paragraph style added in the Style
  // Gallery, both as the author makes them.
  void GiveTheProjectAVariableAndAParagraphStyle() {
    AnswerName(u"BUILD"_s);
    dialogs->ExpectForm(u"TfrmVariables"_s, [](QDialog& d) -> int {
      auto& form = static_cast<TfrmVariables&>(d);
      Click(form, "btnAdd");
      form.rvVDocument->InsertText(u"2031"_s);
      Click(form, "btnOK");
      return form.result();
    });
    window->Action(u"mnuVariables"_s)->trigger();
    ASSERT_TRUE(dialogs->AllConsumed());
    window->StyleCommands->hooks.AskCascade = [](const QString&, bool& backupFirst, bool&) {
      backupFirst = false;
      return true;
    };
    dialogs->Always(TDialogKind::MessageBox, u"IDS_STYLE_CHANGES_CASCADED_SUCCESSFULLY"_s, Ok());
    AnswerName(u"Boxed"_s);
    dialogs->ExpectForm(u"TfrmStyleGallery"_s, [](QDialog& d) {
      Click(d, "btnAddParaStyle");
      Click(d, "btnOK");
      return d.result();
    });
    window->Action(u"mnuStyleGallery"_s)->trigger();
    ASSERT_TRUE(dialogs->AllConsumed());
  }
  void AnswerName(const QString& name) {
    dialogs->ExpectForm(u"TfrmGetResponse"_s, [name](QDialog& d) {
      SetText(d, "editText", name);
      Click(d, "btnOK");
      return d.result();
    });
  }
};

TEST_F(TemplateEditorTest, ATemplateIsAddedSavedShownAgainRenamedAndDeleted) {
  Open();
  // A folder of the test's own, so the shipped templates stay as they are.
  QTemporaryDir folder;
  plIni.DirTemplates = folder.path();
  AnswerName(u"Howto"_s);
  OpenEditor([this](TfrmTemplates& e) {
    Click(e, "btnAdd");
    ASSERT_EQ(e.CurrentTemplate, u"Howto"_s);
    QTest::mouseClick(e.rvScrollView->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClicks(e.rvScrollView, u"About "_s);
    Click(e, "btnInsertTitle");
    // The formatting bar works on the editor typed in.
    e.rvScroll.SelectAll();
    Click(e, "btnBold");
    e.cmbSizes->setEditText(u"16"_s);
    emit e.cmbSizes->lineEdit()->returnPressed();
    const rv::TFontInfo& font = e.rvScroll.Style()->TextStyles[e.rvScroll.RVData()->GetItemStyle(0)];
    EXPECT_TRUE(font.Style & rv::fsBold);
    EXPECT_EQ(font.Size, 16);
    Shot(&e, "template-editor");
    Click(e, "btnSave");
    EXPECT_FALSE(e.Modified());
  });
  EXPECT_TRUE(QFile::exists(TemplateBodyPath(folder.path(), u"Howto"_s)));
  EXPECT_TRUE(QFile::exists(TemplateNonscrollPath(folder.path(), u"Howto"_s)));

  AnswerName(u"Steps"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_DELETE_TEMPLATE_NOW"_s, Yes());
  OpenEditor([](TfrmTemplates& e) {
    ASSERT_EQ(e.vt->count(), 1);
    EXPECT_EQ(e.CurrentTemplate, u"Howto"_s);
    EXPECT_EQ(e.rvScroll.RVData()->GetPlainText().trimmed(), u"About [Title]"_s);
    EXPECT_EQ(e.rvScroll.Style()->TextStyles[e.rvScroll.RVData()->GetItemStyle(0)].Size, 16) << "read back whole";
    Click(e, "btnRename");
    EXPECT_EQ(e.vt->item(0)->text(), u"Steps"_s);
    EXPECT_EQ(TemplateNames(e.fldTemplates->text()), QStringList{u"Steps"_s});
    rv::TRichViewEdit read;
    EXPECT_TRUE(LoadTemplateFile(read, TemplateBodyPath(e.fldTemplates->text(), u"Steps"_s)));
    EXPECT_EQ(read.RVData()->GetPlainText().trimmed(), u"About [Title]"_s);
    Click(e, "btnDeleteTemplate");
    EXPECT_EQ(e.vt->count(), 0);
  });
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(TemplateEditorTest, LeavingAChangedTemplateAsksAndNoKeepsTheFile) {
  Open();
  QTemporaryDir folder;
  plIni.DirTemplates = folder.path();
  AnswerName(u"Kept"_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SAVE_CHANGES_TO_TEMPLATE"_s, No());
  OpenEditor([](TfrmTemplates& e) {
    Click(e, "btnAdd");
    QTest::mouseClick(e.rvScrollView->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClicks(e.rvScrollView, u"typed"_s);
    ASSERT_TRUE(e.Modified());
  });
  rv::TRichViewEdit read;
  EXPECT_TRUE(LoadTemplateFile(read, TemplateBodyPath(folder.path(), u"Kept"_s)));
  EXPECT_FALSE(read.RVData()->GetPlainText().contains(u"typed"_s));
}

// The folder button moves the editor (and the project) to another templates
// folder and, when the author agrees, copies the old folder's files there.
TEST_F(TemplateEditorTest, ANewFolderIsTheProjectsAndTakesACopyOfTheTemplates) {
  Open();
  QTemporaryDir old, moved;
  plIni.DirTemplates = old.path();
  AnswerName(u"Carried"_s);
  const QString target = moved.filePath(u"shared/templates"_s);
  dialogs->Expect(TDialogKind::PickFolder, u"fldTemplates"_s, Path(target));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_COPY_TEMPLATE_FILES_NOW"_s, Yes());
  OpenEditor([&](TfrmTemplates& e) {
    Click(e, "btnAdd");
    Click(e, "btnTemplatesFolder");
    EXPECT_EQ(e.fldTemplates->text(), target);
    ASSERT_EQ(e.vt->count(), 1);
    EXPECT_EQ(e.vt->item(0)->text(), u"Carried"_s);
  });
  EXPECT_EQ(plIni.DirTemplates, target);
  EXPECT_EQ(dm->GetProjectProperty(ProjectProp::TemplatesFolder), target);
  EXPECT_TRUE(QFile::exists(TemplateBodyPath(target, u"Carried"_s)));
  EXPECT_TRUE(QFile::exists(TemplateBodyPath(old.path(), u"Carried"_s))) << "the old folder keeps its files";
}

// The program's own folder is read-only once installed: the editor works on
// the user's templates folder, which starts with the templates shipped.
TEST_F(TemplateEditorTest, TheTemplatesFolderIsTheUsersOwnCopyOfTheShippedOne) {
  Open();
  const QString shipped = JoinPath(ProgramDataFolder(), u"Templates"_s);
  EXPECT_FALSE(IsProgramTemplatesFolder(plIni.DirTemplates)) << plIni.DirTemplates.toStdString();
  EXPECT_TRUE(QDir::cleanPath(plIni.DirTemplates).startsWith(QDir::cleanPath(SettingsFolder())))
      << plIni.DirTemplates.toStdString();
  EXPECT_FALSE(QDir::cleanPath(plIni.DirStatusImages).startsWith(QDir::cleanPath(shipped)))
      << plIni.DirStatusImages.toStdString();
  EXPECT_FALSE(IsProgramTemplatesFolder(dm->GetProjectProperty(ProjectProp::TemplatesFolder)));
  OpenEditor([](TfrmTemplates& e) {
    EXPECT_EQ(e.fldTemplates->text(), plIni.DirTemplates);
    QStringList names;
    for (int i = 0; i < e.vt->count(); ++i) names << e.vt->item(i)->text();
    EXPECT_TRUE(names.contains(u"NavyTitle"_s)) << names.join(u',').toStdString();
  });
}

// The bar and the context menu act on the editor worked in: a project style,
// bullets, a colour from the colour dialog, a picture copied into the images
// folder (and shown again when the template is read back), a variable.
TEST_F(TemplateEditorTest, TheBarAndTheContextMenuFormatAndInsert) {
  Open();
  GiveTheProjectAVariableAndAParagraphStyle();
  QTemporaryDir folder;
  plIni.DirTemplates = folder.path();
  QTemporaryDir pictures;
  QImage blue(24, 16, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  const QString picture = pictures.filePath(u"tmpl-pic.png"_s);
  ASSERT_TRUE(blue.save(picture));
  AnswerName(u"Styled"_s);
  dialogs->Expect(TDialogKind::Color, u"ColorDialog"_s, ColorAnswer(QColor(Qt::red)));
  dialogs->ExpectForm(u"TfrmInsertImage"_s, [picture](QDialog& d) {
    SetText(d, "fldFilename", picture);
    Click(d, "btnOK");
    return int(mrCancel);
  });
  dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
  QString variable;
  dialogs->ExpectForm(u"TfrmInsertVariable"_s, [&variable](QDialog& d) {
    auto* list = d.findChild<QListWidget*>(u"vtV"_s);
    EXPECT_TRUE(list && list->count() > 0) << "the project's variable is offered";
    if (!list || list->count() == 0) return int(mrCancel);
    list->setCurrentRow(0);
    variable = list->item(0)->text();
    Click(d, "btnOK");
    return d.result();
  });
  OpenEditor([&](TfrmTemplates& e) {
    Click(e, "btnAdd");
    ASSERT_GT(e.cmbS->count(), 0) << "the project's styles";
    for (const char* name : {"cmbS", "btnNumbering", "btnBullets", "btnTextColor", "btnTextBackColor", "btnImage",
                             "btnInsertVariable", "btnConvertUnicode"}) {
      QWidget* w = e.findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_NE(w, nullptr) << name;
      EXPECT_TRUE(w->isVisible()) << name;
    }
    QTest::mouseClick(e.rvScrollView->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClicks(e.rvScrollView, u"Listed"_s);
    Click(e, "btnBullets");
    const rv::TCustomRVData& d = *e.rvScroll.RVData();
    const auto firstOf = [&d](rv::TRVItemKind kind) {
      for (int i = 0; i < d.ItemCount(); ++i)
        if (d.GetItem(i)->Kind() == kind) return i;
      return -1;
    };
    EXPECT_GE(firstOf(rv::TRVItemKind::Marker), 0) << "a bulleted paragraph";
    e.rvScroll.SelectAll();
    Click(e, "btnTextColor");
    const int text = firstOf(rv::TRVItemKind::Text);
    ASSERT_GE(text, 0);
    EXPECT_EQ(e.rvScroll.Style()->TextStyles[d.GetItemStyle(text)].Color, rv::QColorToTColor(QColor(Qt::red)));
    // A paragraph style of the project, chosen in the box.
    int paragraphStyle = -1;
    for (int i = 0; i < e.cmbS->count() && paragraphStyle < 0; ++i)
      if (e.cmbS->itemData(i, Qt::UserRole + 1).toInt() == 1) paragraphStyle = i;
    ASSERT_GE(paragraphStyle, 0) << "the project's paragraph style is offered";
    e.cmbS->setCurrentIndex(paragraphStyle);
    emit e.cmbS->activated(paragraphStyle);
    EXPECT_FALSE(e.rvScroll.Style()->ParaStyles[d.GetItemPara(text)].StyleName.isEmpty());
    e.rvScroll.SetCaretPosition({e.rvScroll.RVData(), d.ItemCount() - 1, 1}, {e.rvScroll.RVData(), d.ItemCount() - 1, 1});
    Click(e, "btnImage");
    Click(e, "btnInsertVariable");
    bool hasPicture = false;
    for (int i = 0; i < d.ItemCount(); ++i)
      if (d.GetItem(i)->Kind() == rv::TRVItemKind::Control) hasPicture = true;
    EXPECT_TRUE(hasPicture);
    // The context menu opens on a right-click with the editing commands.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), e.rvScrollView->viewport()->mapToGlobal(QPoint(10, 10)));
    QMetaObject::invokeMethod(e.popRV, [this, &e] {
      EXPECT_TRUE(e.popRV->isVisible());
      QStringList names;
      for (QAction* a : e.popRV->actions())
        if (a->isVisible() && !a->isSeparator()) names << a->objectName();
      EXPECT_TRUE(names.contains(u"mnuPopCopy"_s) && names.contains(u"mnuPopPaste"_s)) << names.join(u',').toStdString();
      EXPECT_FALSE(names.contains(u"mnuPopTable"_s)) << "no table at the caret";
      Shot(e.popRV, "template-context-menu");
      e.popRV->close();
    }, Qt::QueuedConnection);
    QApplication::sendEvent(e.rvScrollView->viewport(), &event);
    Shot(&e, "template-editor-bar");
    Click(e, "btnSave");
  });
  EXPECT_TRUE(QFile::exists(QDir(plIni.DirSharedImages).filePath(u"tmpl-pic.png"_s))) << "copied into the images folder";
  ASSERT_EQ(variable, u"[$BUILD]"_s);
  {
    rv::TRichViewEdit read;
    ASSERT_TRUE(LoadTemplateFile(read, TemplateBodyPath(folder.path(), u"Styled"_s)));
    EXPECT_TRUE(read.RVData()->GetPlainText().contains(variable)) << read.RVData()->GetPlainText().toStdString();
  }
  // Read back, the picture is loaded from the images folder again.
  OpenEditor([](TfrmTemplates& e) {
    const rv::TCustomRVData& d = *e.rvScroll.RVData();
    TtqHotImage* image = nullptr;
    for (int i = 0; i < d.ItemCount() && !image; ++i)
      if (d.GetItem(i)->Kind() == rv::TRVItemKind::Control)
        image = dynamic_cast<TtqHotImage*>(static_cast<const rv::TRVControlItemInfo*>(d.GetItem(i))->Control.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ImageName, u"tmpl-pic.png"_s);
    EXPECT_FALSE(image->Picture.Image().isNull()) << "reloaded from the images folder";
  });
}

}  // namespace
}  // namespace zeruzi
