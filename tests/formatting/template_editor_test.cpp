// template_editor_test.cpp
//
// Tools > Templates in the real main window: a template added, typed into
// with the [Title] placeholder, saved and shown again when the editor opens
// anew; renamed (its files follow) and deleted.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/plini.h"
#include "common/demo_window_test.h"
#include "formatting/page_templates.h"
#include "formatting/ui/tq_templates.h"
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

}  // namespace
}  // namespace zeruzi
