// editing_road_test.cpp
//
// An edit as a person makes it, on the demo project a first start opens: the
// real main window, offscreen, with key clicks through the window's shortcut
// map. Typing into a page, Ctrl+B, Ctrl+Z and the redo key reach the focused
// page editor; the Edit and Format items follow the editor's state; an undo
// after a save is saved when the page is left; and the page that comes back,
// and the page the real program compiles to HTML Help with chmcmd, keep the
// text colour, background and line spacing the page had before the edit, with
// the bold word bold.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/globals.h"
#include "app/plini.h"
#include "common/program_settings.h"
#include "common/run_program.h"
#include "common/seam_test.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// What a page looks like where it has no formatting of its own: text style 0
// and paragraph style 0 of a document.
struct TPageLook {
  rv::TColor textColor = 0, textBack = 0, paraBackground = 0;
  int lineSpacing = 0;
  bool operator==(const TPageLook&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TPageLook& l) {
  return out << std::hex << "{color 0x" << l.textColor << ", back 0x" << l.textBack << ", background 0x"
             << l.paraBackground << std::dec << ", line spacing " << l.lineSpacing << "}";
}

TPageLook LookOf(const rv::TRVStyle& style) {
  return {style.TextStyles.value(0).Color, style.TextStyles.value(0).BackColor,
          style.ParaStyles.value(0).Background.Color, style.ParaStyles.value(0).LineSpacing};
}

class EditingRoadTest : public test::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ASSERT_TRUE(tmp.isValid());
    test::UsePrivateProgramSettings(tmp.path());
    BO_PROGRAM_CLOSING = false;
  }
  void TearDown() override {
    window.reset();
    SeamTest::TearDown();
  }

  // A first start: no project recorded, so the window opens the shipped demo.
  void Open() {
    window = std::make_unique<TfrmMain>();
    window->resize(1280, 800);
    window->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_NE(dm, nullptr);
    project = dm->ProjectFile();
    ASSERT_TRUE(QFileInfo(project).fileName().startsWith(u"Demo"_s, Qt::CaseInsensitive)) << project.toStdString();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void Close() {
    window->close();
    window.reset();
  }
  int PageId(const QString& title) {
    zdb::TADOConnection db(nullptr, u"ids"_s);
    db.Open(project);
    zdb::TADODataSet row(nullptr, u"row"_s);
    row.SetConnection(&db);
    row.SetCommandText(u"select ID from Topics where Title = '"_s + title + u"'"_s);
    row.Open();
    return row.IsEmpty() ? -1 : row.Fields(0).AsInteger();
  }
  // The look of a page as stored, before any reconciliation.
  TPageLook StoredLook(int id, const char* field) {
    zdb::TADOConnection db(nullptr, u"look"_s);
    db.Open(project);
    zdb::TADODataSet row(nullptr, u"row"_s);
    row.SetConnection(&db);
    row.SetCommandText(u"select "_s + QLatin1String(field) + u" from Topics where ID = "_s + QString::number(id));
    row.Open();
    rv::TRichViewEdit document;
    EXPECT_TRUE(LoadPageDocument(document, row.Fields(0).AsBytes()));
    return LookOf(*document.Style());
  }
  void Select(int id) {
    TVTree& tree = *window->Navigation->Contents->vtC;
    TVNode* node = tree.Model().FindNodeByTableID(id);
    ASSERT_NE(node, nullptr);
    tree.SetFocusedNode(node, -1, true);
    QCoreApplication::processEvents();
  }
  rv::TRichViewEditWidget* Body() const { return window->PageEditors->rvScrollView; }
  rv::TRichViewEdit& BodyEditor() const { return window->PageEditors->rvScroll; }
  QString BodyText() const { return BodyEditor().RVData()->GetPlainText(); }
  QAction* Item(const char* name) const { return window->Action(QString::fromLatin1(name)); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
  }
  void Type(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    QCoreApplication::processEvents();
  }
  // Clicks into the body and puts the caret at its start.
  void StartOfBody() {
    QTest::mouseClick(Body()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), Body());
    Key(Qt::Key_Home, Qt::ControlModifier);
  }
  // With ZERUZI_SCREENSHOT_DIR set, the window as it shows now, for a person to look at.
  void Shot(const char* name) {
    const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(dir + u'/' + QLatin1String(name) + u".png"_s));
  }
  bool FirstItemBold() const {
    const rv::TCustomRVData* data = BodyEditor().RVData();
    for (int i = 0; i < data->ItemCount(); ++i) {
      const int style = data->GetItem(i)->StyleNo();
      if (style >= 0) return BodyEditor().Style()->TextStyles[style].Style & rv::fsBold;
    }
    return false;
  }
  int RunProgram(const QStringList& args, QString& printed) {
    return test::RunProgramOffscreen(QStringLiteral(ZERUZI_PROGRAM_FILE), args, tmp.path() + u"/home"_s, printed);
  }

  QTemporaryDir tmp;
  QString project;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(EditingRoadTest, AnEditWithBoldUndoAndRedoKeepsThePagesLookInTheEditorsAndTheCompiledPage) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const int other = PageId(u"Keywords and the index"_s);
  ASSERT_GT(page, 0);
  ASSERT_GT(other, 0);
  const TPageLook storedBody = StoredLook(page, "RV"), storedTop = StoredLook(page, "RVNonscroll");
  Select(page);
  ASSERT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, page);
  EXPECT_EQ(LookOf(*BodyEditor().Style()), storedBody) << "loading the page keeps its look";
  EXPECT_EQ(LookOf(*window->PageEditors->rvNonscroll.Style()), storedTop);
  const QString original = BodyText();
  Shot("1-before-edit");

  StartOfBody();
  EXPECT_FALSE(Item("mnuEditUndo")->isEnabled()) << "nothing to undo on a page just loaded";
  EXPECT_FALSE(Item("mnuEditCopy")->isEnabled()) << "no selection, nothing to copy";
  Type(u"Fresh"_s);
  EXPECT_TRUE(BodyText().startsWith(u"Fresh"_s)) << BodyText().toStdString();
  EXPECT_TRUE(Item("mnuEditUndo")->isEnabled());
  Key(Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_TRUE(Item("mnuEditCopy")->isEnabled());
  EXPECT_TRUE(Item("mnuEditCut")->isEnabled());
  EXPECT_FALSE(Item("mnuFormatBold")->isChecked());
  Key(Qt::Key_B, Qt::ControlModifier);
  EXPECT_TRUE(FirstItemBold()) << "Ctrl+B made the selected word bold";
  EXPECT_TRUE(Item("mnuFormatBold")->isChecked()) << "Bold is checked with the caret in bold text";
  Shot("2-bold-word");

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(FirstItemBold()) << "the first Ctrl+Z takes the bold away";
  EXPECT_TRUE(BodyText().startsWith(u"Fresh"_s));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(BodyText().toStdString(), original.toStdString()) << "the second Ctrl+Z takes the typing away";
  EXPECT_TRUE(Item("mnuEditRedo")->isEnabled());
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(BodyText().startsWith(u"Fresh"_s)) << BodyText().toStdString();
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(FirstItemBold()) << "redo brings the bold back";
  EXPECT_FALSE(Item("mnuEditRedo")->isEnabled());
  EXPECT_EQ(LookOf(*BodyEditor().Style()), storedBody) << "editing leaves text style 0 alone";

  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Select(other);
  ASSERT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, other);
  Select(page);
  EXPECT_TRUE(BodyText().startsWith(u"Fresh"_s)) << BodyText().toStdString();
  EXPECT_TRUE(FirstItemBold());
  EXPECT_EQ(LookOf(*BodyEditor().Style()), storedBody) << "the page comes back as it looked";
  EXPECT_EQ(LookOf(*window->PageEditors->rvNonscroll.Style()), storedTop);
  EXPECT_EQ(StoredLook(page, "RV"), storedBody) << "and is stored as it looked";
  Shot("3-page-again");
  const QString demo = project;
  Close();

  // The real program compiles the project with the real chmcmd.
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString settings = tmp.path() + u"/compile.ini"_s;
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n");
  }
  QString printed;
  ASSERT_EQ(RunProgram({demo, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
  const QString folder = QFileInfo(demo).absolutePath() + u"/HtmlHelp"_s;
  EXPECT_GT(QFileInfo(folder + u"/Demo.chm"_s).size(), 0) << printed.toStdString();
  QString html;
  for (QDirIterator it(folder, {u"*.htm"_s, u"*.html"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    QFile f(it.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    if (text.contains(u"Fresh"_s)) html = text;
  }
  ASSERT_FALSE(html.isEmpty()) << "the compiled page with the edit";
  if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR"); !dir.isEmpty()) {
    QDir().mkpath(dir + u"/compiled"_s);
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
      QFile::copy(f.absoluteFilePath(), dir + u"/compiled/"_s + f.fileName());
  }
  const QString compact = QString(html).remove(u' ');
  EXPECT_FALSE(compact.contains(u"background-color:#000000"_s)) << html.toStdString();
  EXPECT_FALSE(compact.contains(u"line-height:0"_s)) << html.toStdString();
  EXPECT_FALSE(compact.contains(u"background:#000000"_s)) << html.toStdString();
  const qsizetype at = html.indexOf(u"Fresh"_s);
  const QString before = html.mid(std::max<qsizetype>(0, at - 300), 300);
  EXPECT_TRUE(before.contains(u"<b>"_s, Qt::CaseInsensitive) || compact.contains(u"font-weight:bold"_s))
      << "the bold word is bold: " << html.toStdString();
}

// An undo after the page was saved is a change: leaving the page saves the
// text as it stands after the undo.
TEST_F(EditingRoadTest, AnUndoAfterASaveIsSavedWhenThePageIsLeft) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const int other = PageId(u"Keywords and the index"_s);
  Select(page);
  const QString original = BodyText();
  StartOfBody();
  Type(u"Gone"_s);
  Item("mnuFileSaveProject")->trigger();
  EXPECT_FALSE(window->PageEditors->Modified());
  Item("mnuEditUndo")->trigger();  // Edit > Undo
  EXPECT_EQ(BodyText().toStdString(), original.toStdString());
  EXPECT_TRUE(window->PageEditors->Modified()) << "the undo changed the saved page";
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Select(other);
  Select(page);
  EXPECT_EQ(BodyText().toStdString(), original.toStdString());
}

// The clipboard commands of the Edit menu on the focused editor, Paste as
// Plain Text in the caret's style, Ctrl+I and Ctrl+U, Select All, and no key
// of these items is claimed by a second action of the window.
TEST_F(EditingRoadTest, ClipboardCommandsActOnTheFocusedEditorAndTheirKeysAreTheirsAlone) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  Type(u"Clip"_s);
  Key(Qt::Key_Home, Qt::ShiftModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), u"Clip"_s);
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_FALSE(BodyText().startsWith(u"Clip"_s)) << BodyText().toStdString();
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(BodyText().endsWith(u"Clip"_s)) << BodyText().toStdString();

  // Formatted text on the clipboard comes in as plain text in the caret's style.
  auto* data = new QMimeData;
  data->setHtml(u"<b>Loud</b>"_s);
  data->setText(u"Loud"_s);
  QApplication::clipboard()->setMimeData(data);
  QCoreApplication::processEvents();
  Key(Qt::Key_Home, Qt::ControlModifier);
  Item("mnuMainPasteAsPlainText")->trigger();
  EXPECT_TRUE(BodyText().startsWith(u"Loud"_s)) << BodyText().toStdString();
  EXPECT_FALSE(FirstItemBold());

  // Italic and underline on the selected word, their items checked with it.
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_I, Qt::ControlModifier);
  Key(Qt::Key_U, Qt::ControlModifier);
  EXPECT_TRUE(Item("mnuFormatItalic")->isChecked());
  EXPECT_TRUE(Item("mnuFormatUnderline")->isChecked());
  EXPECT_FALSE(Item("mnuFormatBold")->isChecked());
  const int first = BodyEditor().RVData()->GetItem(0)->StyleNo();
  ASSERT_GE(first, 0);
  EXPECT_EQ(BodyEditor().Style()->TextStyles[first].Style & (rv::fsItalic | rv::fsUnderline),
            rv::fsItalic | rv::fsUnderline);

  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(BodyEditor().SelectionExists());
  EXPECT_EQ(BodyEditor().GetSelTextW().remove(u'\r').remove(u'\n').toStdString(),
            BodyText().remove(u'\r').remove(u'\n').toStdString());

  // Focus outside the editors on another tab: the items rest.
  window->pcMain->setCurrentWidget(window->tsTasks);
  window->tsTasks->setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Item("mnuEditSelectAll")->isEnabled());
  EXPECT_FALSE(Item("mnuFormatBold")->isEnabled());

  // Qt ignores a key two enabled actions claim: every key here has one owner.
  const QList<QAction*> all = window->findChildren<QAction*>();
  for (const char* name : {"mnuEditUndo", "mnuEditRedo", "mnuEditCut", "mnuEditCopy", "mnuEditPaste",
                           "mnuMainPasteAsPlainText", "mnuEditSelectAll", "mnuFormatBold", "mnuFormatItalic",
                           "mnuFormatUnderline"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(Item(name), nullptr);
    ASSERT_FALSE(Item(name)->shortcuts().isEmpty());
    for (const QKeySequence& key : Item(name)->shortcuts()) {
      int owners = 0;
      for (QAction* a : all)
        if (a->shortcuts().contains(key)) ++owners;
      EXPECT_EQ(owners, 1) << key.toString().toStdString();
    }
  }
}

}  // namespace
}  // namespace zeruzi
