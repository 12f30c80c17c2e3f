// page_tools_road_test.cpp
//
// The project tools on pages as an author uses them in the real main window
// on the demo project: Find and Replace through the menu items and the find
// dialog's own buttons (Replace All over the pages saves every changed page,
// Find Next moves to the page holding the next hit, the field search finds a
// page by its title), Delete Multiple Pages with the check marks of the
// contents tree, the Word Count dialog's Refresh matching `-wordcount` of the
// real program, and the Images Report listing the demo's picture.
#include <QCheckBox>
#include <QDateTime>
#include <QDirIterator>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QProcess>
#include <QFileInfo>
#include <QDialog>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTabBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QApplication>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

#include "app/globals.h"
#include "app/plini.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvitem.h"
#include "pages/orv_controls.h"
#include "app/ini_helpers.h"
#include "app/tq_smallforms.h"
#include "formatdialogs/ui/preview_dialog.h"
#include "platform/richview/print/rvpreview.h"
#include "common/chm_file.h"
#include "common/demo_window_test.h"
#include "common/preview_texts.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/stored_control_classes.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "pages/page_documents.h"
#include "pagetools/ui/tq_delete_all.h"
#include "pagetools/ui/tq_find.h"
#include "pagetools/ui/tq_report_images.h"
#include "pagetools/ui/tq_word_count.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/richview/rvdata.h"
#include "platform/sys/shell.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"
#include "platform/sys/codepage.h"
#include "store/property_indexes.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

TDialogAnswer Answer(int result) {
  TDialogAnswer a;
  a.result = result;
  return a;
}

// A compiled page as its browser reads it: in the character set its head declares.
QString DecodePage(const QByteArray& html) {
  const QString charset =
      QRegularExpression(u"charset=([A-Za-z0-9_-]+)"_s).match(QString::fromLatin1(html)).captured(1).toLower();
  if (charset == u"utf-8"_s) return QString::fromUtf8(html);
  if (charset.startsWith(u"windows-"_s)) return CodePageToWide(html, charset.mid(8).toInt());
  return QString::fromLatin1(html);
}

class PageToolsRoadTest : public test::DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    RegisterStoredControlClasses();  // as the program does at start, so page images read back whole
    shell = std::make_shared<RecordingShell>();
    InstallShellLauncher(shell);
  }
  void TearDown() override {
    InstallShellLauncher(nullptr);
    DemoWindowTest::TearDown();
  }
  // Types text at the start of the body of the page and leaves the page saved.
  void TypeInto(int id, const QString& text) {
    Select(id);
    StartOfBody();
    Type(text);
    window->btnSaveProjectClick();
  }
  // The text of every stored page region, read as the editors read them.
  QStringList StoredRegionTexts() {
    zdb::TADOConnection db(nullptr, u"look"_s);
    db.Open(project);
    zdb::TADODataSet rows(nullptr, u"rows"_s);
    rows.SetConnection(&db);
    rows.SetCommandText(u"select RV, RVNonscroll from Topics"_s);
    rows.Open();
    QStringList texts;
    for (rows.First(); !rows.Eof(); rows.Next())
      for (int f = 0; f < 2; ++f) {
        rv::TRichViewEdit doc;
        LoadPageDocument(doc, rows.Fields(f).AsBytes());
        texts << doc.RVData()->GetPlainText();
      }
    return texts;
  }
  // How many stored page regions hold text.
  int StoredRegionsHolding(const QString& text) { return int(StoredRegionTexts().filter(text).size()); }
  // How many times the stored page regions hold text.
  int StoredOccurrences(const QString& text) {
    int count = 0;
    for (const QString& region : StoredRegionTexts()) count += int(region.count(text));
    return count;
  }
  // The pages of the contents tree in its order, and those an author can type into.
  QList<int> TreeOrder() {
    QList<int> ids;
    for (TVNode* n = Contents().Model().GetFirst(); n; n = Contents().Model().GetNext(n)) ids << n->Data.TableID;
    return ids;
  }
  QList<int> EditableTopics() {
    QList<int> ids;
    for (const int id : TreeOrder())
      if (Scalar(u"select count(*) from Topics where ID = ? and PageType = 'T' and Completed = 0 "
                 "and (ReferencedProject is null or ReferencedProject < 1)"_s,
                 {id})
              .toInt() == 1)
        ids << id;
    return ids;
  }
  // The Replace dialog as the author fills it: the two texts typed, the boxes clicked.
  TfrmFind& OpenReplace(const QString& find, const QString& with, bool justThisPage, bool up) {
    window->Action(u"mnuEditReplace"_s)->trigger();
    TfrmFind& dialog = FindDialog();
    EXPECT_TRUE(dialog.isVisible());
    for (QLineEdit* field : {dialog.fldFind, dialog.fldReplace}) {
      field->selectAll();
      QTest::keyClick(field, Qt::Key_Delete);
      QTest::keyClicks(field, field == dialog.fldFind ? find : with);
    }
    if (dialog.xbxJustCurrentTopic->isChecked() != justThisPage) QTest::mouseClick(dialog.xbxJustCurrentTopic, Qt::LeftButton);
    EXPECT_EQ(dialog.xbxJustCurrentTopic->isChecked(), justThisPage);
    QRadioButton* direction = up ? dialog.rbtnUp : dialog.rbtnDown;
    QTest::mouseClick(direction, Qt::LeftButton, {}, QPoint(8, direction->height() / 2));
    EXPECT_TRUE(direction->isChecked());
    return dialog;
  }
  TVTree& Contents() { return *window->Navigation->Contents->vtC; }
  int FocusedId() { return Contents().FocusedNode() ? Contents().FocusedNode()->Data.TableID : 0; }
  TfrmFind& FindDialog() { return *window->frmFind; }
  void Click(QPushButton* b) {
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  // Deletes the focused page with the contents bar's cross, answering Yes to
  // the question about the links that point to it.
  void DeleteWithTheCross() {
    auto* bar = window->findChild<QToolBar*>(u"tbContents"_s);
    ASSERT_NE(bar, nullptr);
    QAction* cross = bar->findChild<QAction*>(u"btnContentsDelete"_s);
    ASSERT_NE(cross, nullptr);
    QWidget* button = bar->widgetForAction(cross);
    ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_DELETE_PAGE_LINKS_COUNTED"_s, Answer(6));
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_JUMP_INTEGRITY_REMOVED_ORPHANS"_s, Answer(1));
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialogs->AllConsumed());
  }

  std::shared_ptr<RecordingShell> shell;
};

TEST_F(PageToolsRoadTest, ReplaceAllOverThePagesSavesEveryChangedPage) {
  Open();
  const int welcome = PageId(u"Welcome to Zeruzi"_s), writing = PageId(u"Writing pages"_s),
            translations = PageId(u"Translations"_s);
  for (const int id : {welcome, writing, translations}) TypeInto(id, u"quokka "_s);
  ASSERT_EQ(StoredRegionsHolding(u"quokka"_s), 3);
  Select(welcome);

  window->Action(u"mnuEditReplace"_s)->trigger();
  TfrmFind& find = FindDialog();
  ASSERT_TRUE(find.isVisible());
  EXPECT_TRUE(find.fldReplace->isVisible());
  find.fldFind->setText(u"quokka"_s);
  find.fldReplace->setText(u"numbat"_s);
  find.xbxJustCurrentTopic->setChecked(false);
  Shot(&find, "find_replace_dialog");
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_FOUND"_s, Answer(1));
  Click(find.btnReplaceAll);
  EXPECT_FALSE(find.isVisible());
  const auto& shown = dialogs->Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown.back().request.text.contains(u"made 3 replacements"_s)) << shown.back().request.text.toStdString();
  EXPECT_EQ(StoredRegionsHolding(u"quokka"_s), 0);
  EXPECT_EQ(StoredRegionsHolding(u"numbat"_s), 3);
  // The page the author started on is shown again, with its change.
  EXPECT_EQ(FocusedId(), welcome);
  EXPECT_TRUE(BodyText().startsWith(u"numbat"_s)) << BodyText().toStdString();
}

// The tag lines of the tag objects of every stored page body, page by page.
QStringList StoredTagLines(const QString& project) {
  zdb::TADOConnection db(nullptr, u"tags"_s);
  db.Open(project);
  zdb::TADODataSet rows(nullptr, u"rows"_s);
  rows.SetConnection(&db);
  rows.SetCommandText(u"select RV from Topics"_s);
  rows.Open();
  QStringList lines;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    rv::TRichViewEdit doc;
    LoadPageDocument(doc, rows.Fields(0).AsBytes());
    doc.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(d->GetItem(i)))
        if (auto* tag = dynamic_cast<TorvButtonPanel*>(item->Control.get())) lines << tag->Lines;
      return true;
    });
  }
  return lines;
}

// With the program settings file asking for it, the Replace dialog's
// "Within <TAG>s" tab replaces text in the tag lines of the HTML Help
// controls the author put into pages: its Replace All button, pressed, changes
// the tags of every page and saves them, says how many lines it changed, and
// with "Just the current Topic" changes and saves the page shown only.
TEST_F(PageToolsRoadTest, ReplaceAllWithinTagsChangesTheTagLinesOfThePagesAndSavesThem) {
  IniWriteString(plIni.IniFile, u"IDE"_s, u"SearchReplaceWithinTags"_s, u"1"_s);
  Open();
  const int welcome = PageId(u"Welcome to Zeruzi"_s), writing = PageId(u"Writing pages"_s),
            translations = PageId(u"Translations"_s);
  for (const int id : {writing, translations}) {
    Select(id);
    StartOfBody();
    dialogs->ExpectForm(u"TfrmTagEditor"_s, [](QDialog& d) {
      zeruzi::Click(d, "btnOK");
      return d.result();
    });
    MenuCommand({u"Insert"_s, u"HtmlHelp Control"_s, u"Close Window"_s})->trigger();
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    window->btnSaveProjectClick();
  }
  const QString closeLine = u"value=\"Close\""_s;
  ASSERT_EQ(StoredTagLines(project).filter(closeLine).size(), 2) << StoredTagLines(project).join(u'\n').toStdString();
  Select(welcome);

  const auto replaceWithinTags = [this](const QString& find, const QString& with, bool justThisPage) {
    window->Action(u"mnuEditReplace"_s)->trigger();
    TfrmFind& dialog = FindDialog();
    ASSERT_TRUE(dialog.isVisible());
    QTabBar* bar = dialog.pc->tabBar();
    int tab = -1;
    for (int i = 0; i < bar->count(); ++i)
      if (bar->tabText(i) == u"Within <TAG>s"_s) tab = i;
    ASSERT_GE(tab, 0) << "the tab the settings file asks for";
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    ASSERT_EQ(dialog.pc->currentWidget(), dialog.tsTags);
    for (QLineEdit* field : {dialog.fldFindTag, dialog.fldReplaceTag}) {
      field->selectAll();
      QTest::keyClick(field, Qt::Key_Delete);
      QTest::keyClicks(field, field == dialog.fldFindTag ? find : with);
    }
    if (dialog.xbxJustCurrentTopicTag->isChecked() != justThisPage)
      QTest::mouseClick(dialog.xbxJustCurrentTopicTag, Qt::LeftButton, {}, QPoint(6, dialog.xbxJustCurrentTopicTag->height() / 2));
    ASSERT_EQ(dialog.xbxJustCurrentTopicTag->isChecked(), justThisPage);
    Shot(&dialog, "replace-within-tags");
    Click(dialog.btnFindNextTag);
    EXPECT_FALSE(dialog.isVisible());
  };

  // Every page: the walk starts beside the page shown and comes back to it.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_FOUND"_s, Answer(1));
  replaceWithinTags(closeLine, u"value=\"Close\" data-kept=\"1\""_s, false);
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(dialogs->Shown().back().request.text.contains(u"made 2 replacements"_s))
      << dialogs->Shown().back().request.text.toStdString();
  EXPECT_EQ(StoredTagLines(project).filter(u"data-kept=\"1\""_s).size(), 2)
      << StoredTagLines(project).join(u'\n').toStdString();
  EXPECT_EQ(FocusedId(), welcome);

  // Just the page shown: its tag changes and is saved, the other page's stays.
  Select(writing);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_FOUND_ONE"_s, Answer(1));
  replaceWithinTags(u"data-kept=\"1\""_s, u"data-kept=\"2\""_s, true);
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(dialogs->Shown().back().request.text.contains(u"made 1 replacement."_s))
      << dialogs->Shown().back().request.text.toStdString();
  EXPECT_EQ(StoredTagLines(project).filter(u"data-kept=\"2\""_s).size(), 1) << "saved at once";
  EXPECT_EQ(StoredTagLines(project).filter(u"data-kept=\"1\""_s).size(), 1);
}

TEST_F(PageToolsRoadTest, FindNextMovesToThePageWithTheNextHitAndEndsThere) {
  Open();
  const int first = PageId(u"Welcome to Zeruzi"_s), last = PageId(u"Translations"_s);
  TypeInto(last, u"wombat "_s);
  Select(first);

  window->Action(u"mnuEditFind"_s)->trigger();
  TfrmFind& find = FindDialog();
  EXPECT_FALSE(find.btnReplaceAll->isVisible());
  find.fldFind->setText(u"WOMBAT"_s);
  find.xbxJustCurrentTopic->setChecked(false);
  Click(find.btnFindNext);
  EXPECT_EQ(FocusedId(), last);
  EXPECT_EQ(BodyEditor().GetSelText(), u"wombat"_s);
  Shot("find_next_hit");
  // Under a real display, the whole screen: the dialog over the window with the hit selected.
  if (const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
      !dir.isEmpty() && QGuiApplication::platformName() == u"xcb"_s) {
    find.move(window->geometry().right() - find.width() - 40, window->geometry().top() + 120);
    QTest::qWait(200);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + u"/find_next_screen.png"_s);
  }
  // No further hit: the finished message (something was found in this showing).
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING"_s, Answer(1));
  Click(find.btnFindNext);
  EXPECT_EQ(FocusedId(), last);
  // With match case nothing is found from the start.
  window->Action(u"mnuEditFind"_s)->trigger();
  find.xbxMatchCase->setChecked(true);
  Select(first);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_NOT_FOUND"_s, Answer(1));
  Click(find.btnFindNext);
  EXPECT_EQ(FocusedId(), first);
  find.close();
}

TEST_F(PageToolsRoadTest, FieldSearchFindsPagesByTitleAndContextString) {
  Open();
  Select(PageId(u"Welcome to Zeruzi"_s));
  window->Action(u"mnuEditFind"_s)->trigger();
  TfrmFind& find = FindDialog();
  find.pc->setCurrentWidget(find.tsOther);
  find.xbxFieldPartial->setChecked(true);
  find.fldFindField->setText(u"pages"_s);
  Click(find.btnFindNextField);
  EXPECT_EQ(FocusedId(), PageId(u"Writing pages"_s));
  find.fldField->setCurrentText(u"Context String"_s);
  find.fldFindField->setText(u"translations"_s);
  Click(find.btnFindNextField);
  EXPECT_EQ(FocusedId(), PageId(u"Translations"_s));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_NOT_FOUND_FIELD"_s, Answer(1));
  find.fldFindField->setText(u"no_such_page"_s);
  Click(find.btnFindNextField);
  EXPECT_TRUE(dialogs->Shown().back().request.text.contains(u"ContextString"_s));
  find.close();
}

TEST_F(PageToolsRoadTest, DeletingACheckedBranchKeepsKeywordsOtherPagesUse) {
  Open();
  const int heading = PageId(u"Writing your help"_s);
  ASSERT_GT(heading, 0);
  const int before = Scalar(u"select count(*) from Topics"_s).toInt();
  Select(heading);
  window->Action(u"mnuDeleteMultiplePages"_s)->trigger();
  TfrmDeleteAll& panel = *window->frmDeleteAll;
  ASSERT_TRUE(panel.isVisible());
  EXPECT_TRUE(Contents().CheckSupport());
  // "The current branch" of the Check menu, then Delete.
  panel.popCheck->actions().at(1)->trigger();
  int checked = 0;
  for (TVNode* n = Contents().Model().GetFirst(); n; n = Contents().Model().GetNext(n))
    checked += n->CheckState() == TCheckState::Checked;
  EXPECT_EQ(checked, 4);  // the heading and its three pages
  Shot("delete_several_pages");
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MULTI_DELETE_CONFIRM"_s, Answer(6));
  Click(panel.btnDelete);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(Contents().CheckSupport());
  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), before - 4);
  EXPECT_EQ(PageId(u"Writing pages"_s), 0);
  EXPECT_EQ(Contents().Model().FindNodeByTableID(heading), nullptr);
  // "tables" was used only by a deleted page; "welcome" by a kept one.
  EXPECT_EQ(Scalar(u"select count(*) from Keys where Keyword = 'tables'"_s).toInt(), 0);
  EXPECT_EQ(Scalar(u"select count(*) from Keys where Keyword = 'welcome'"_s).toInt(), 1);
  // The page before the first checked one is shown.
  EXPECT_EQ(FocusedId(), PageId(u"Welcome to Zeruzi"_s));
}

// The demo's "Expandable paragraphs" holds an expandable paragraph (a link
// row of its own) and "Welcome" links to it. Deleted with the contents bar's
// cross: the rows of both links go, and the program's own check calls the
// project sound.
TEST_F(PageToolsRoadTest, APageDeletedWithTheContentsBarTakesItsOwnLinksAlong) {
  Open();
  const int page = PageId(u"Expandable paragraphs"_s);
  ASSERT_GT(page, 0);
  ASSERT_GT(Scalar(u"select count(*) from Links where LinkFromCS = 'expandable_paragraphs'"_s).toInt(), 0);
  Select(page);
  DeleteWithTheCross();
  EXPECT_EQ(PageId(u"Expandable paragraphs"_s), 0);
  EXPECT_EQ(Scalar(u"select count(*) from Links where LinkFromCS = 'expandable_paragraphs' or "
                   "LinkToCS = 'expandable_paragraphs'"_s)
                .toInt(),
            0);
  EXPECT_GT(Scalar(u"select count(*) from Links where LinkFromCS = 'welcome'"_s).toInt(), 0) << "other pages keep theirs";
  window->btnSaveProjectClick();
  Close();
  QString printed;
  EXPECT_EQ(RunProgram({u"--check"_s, project}, printed), 0) << printed.toStdString();
  EXPECT_FALSE(printed.contains(u"orphan"_s)) << printed.toStdString();
}

// "Writing pages" is linked to from "Welcome to Zeruzi" in English and in the
// French the demo ships. Deleted with the contents bar's cross, the English
// link becomes plain text and its row goes; the French page still holds the
// link, but its translated help writes the text plain as well, not an address
// of a page that is not there, names it among the links that lead nowhere,
// and the help file reads clean.
TEST_F(PageToolsRoadTest, TheTranslationsLinkToADeletedPageIsCompiledAsPlainText) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  Open();
  ASSERT_EQ(dm->mw.fldTrLanguage, u"French"_s);
  const QString french = plIni.CurrentTrProjectDataPath;
  ASSERT_FALSE(french.isEmpty());
  const QString welcome = Scalar(u"select ContextString from Topics where Title = 'Welcome to Zeruzi'"_s).toString();
  ASSERT_GT(Scalar(u"select count(*) from Links where LinkFromCS = ? and LinkToCS = 'writing_pages'"_s, {welcome}).toInt(), 0);
  Select(PageId(u"Writing pages"_s));
  DeleteWithTheCross();
  EXPECT_EQ(PageId(u"Writing pages"_s), 0);
  window->btnSaveProjectClick();
  const QString base = dm->GetProjectProperty(ProjectProp::OutputFileName);
  Close();

  const QString settings = tmp.path() + u"/compile-translation.ini"_s;
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Compile Options]\r\nFormatToCompileTo=htmlhelp\r\n[Translations]\r\nCompileTranslation=Y\r\n");
  }
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-compile="_s + settings}, printed), 0) << printed.toStdString();
  const QString chm = french + u"/HtmlHelp/"_s + base + u".chm"_s;
  ASSERT_GT(QFileInfo(chm).size(), 0) << printed.toStdString();
  const QByteArray bytes = test::TChmFile(chm).Read(u'/' + welcome + u".html"_s);
  ASSERT_FALSE(bytes.isEmpty()) << printed.toStdString();
  const QString page = DecodePage(bytes);
  const qsizetype text = page.indexOf(u"Rédiger des pages"_s);
  ASSERT_GE(text, 0) << page.toStdString();
  // The link's words stand on their own, in no anchor, and no address is a bare link number.
  EXPECT_FALSE(QRegularExpression(u"<a [^>]*>\\s*Rédiger des pages"_s).match(page).hasMatch()) << page.toStdString();
  EXPECT_FALSE(QRegularExpression(u"href=\"\\d+\""_s).match(page).hasMatch()) << page.toStdString();
  // The links to pages that are still there stay links; the words of the
  // dead one are not drawn in their look either.
  const QString linkClass =
      QRegularExpression(u"<a class=(\\w+) href=\"tables_and_pictures.html\""_s).match(page).captured(1);
  ASSERT_FALSE(linkClass.isEmpty()) << page.toStdString();
  EXPECT_FALSE(page.contains(u"class="_s + linkClass + u">Rédiger des pages"_s)) << page.toStdString();
  // The compile's account names the link, so the author learns of it before a reader does.
  EXPECT_TRUE(printed.contains(u"Bienvenue dans Zeruzi \u2192 Rédiger des pages (This link no longer exists.)"_s))
      << printed.toStdString();
  QProcess check;
  check.setProcessChannelMode(QProcess::MergedChannels);
  check.start(u"/work/shared/tools/check-chm"_s, {chm});
  ASSERT_TRUE(check.waitForFinished(120000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
}

// The page on screen is claimed in the project's lock file while the author
// works on it. Deleted with the contents bar's cross, or turned into a popup,
// its claim goes with it: the program's check, run while the window is still
// open, finds no lock on a page that is not there, and the page shown next is
// the one claimed.
TEST_F(PageToolsRoadTest, APageThatLeavesTheContentsLeavesNoClaimInTheLockFile) {
  const struct {
    const char* name;
    QString title;
    bool convert;
  } ways[] = {{"deleted with the cross", u"Writing pages"_s, false},
              {"converted to a popup", u"Tables and pictures"_s, true}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    Open();
    const int page = PageId(way.title);
    ASSERT_GT(page, 0);
    Select(page);
    const QString claim = QString::number(page) + u'=';
    const auto claims = [&] {
      QFile f(dm->TopicLockFile);
      if (!f.open(QIODevice::ReadOnly)) return QStringList();
      QStringList lines;
      for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) lines << QString::fromLatin1(line.trimmed());
      return lines;
    };
    ASSERT_EQ(claims().filter(QRegularExpression(u"^"_s + claim)).size(), 1) << claims().join(u'|').toStdString();
    if (way.convert) {
      // The contents tree's own menu on the page, then OK in the question.
      dialogs->ExpectForm(u"ConvertTopicToPopup"_s, [](QDialog& d) {
        auto* ok = d.findChild<QPushButton*>(u"btnOK"_s);
        EXPECT_NE(ok, nullptr);
        if (ok) QTest::mouseClick(ok, Qt::LeftButton);
        return mrNone;
      });
      TVTree& tree = Contents();
      TVNode* node = tree.Model().FindNodeByTableID(page);
      ASSERT_NE(node, nullptr);
      const QPoint at = tree.GetDisplayRect(node, 0, true).center();
      QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, at);
      auto* menu = tree.findChild<QMenu*>(u"popContents"_s);
      ASSERT_NE(menu, nullptr);
      if (!menu->isVisible()) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree.viewport(), &event);
      }
      ASSERT_TRUE(menu->isVisible());
      QAction* convert = menu->findChild<QAction*>(u"mnuContentsConvertTopicToPopup"_s);
      ASSERT_TRUE(convert && convert->isVisible() && convert->isEnabled());
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(convert).center());
      QCoreApplication::processEvents();
      ASSERT_TRUE(dialogs->AllConsumed());
    } else {
      DeleteWithTheCross();
    }
    ASSERT_EQ(Scalar(u"select count(*) from Topics where ID = ?"_s, {page}).toInt(), 0);
    EXPECT_TRUE(claims().filter(QRegularExpression(u"^"_s + claim)).isEmpty()) << claims().join(u'|').toStdString();
    if (FocusedId() > 0) {
      EXPECT_EQ(claims().filter(QRegularExpression(u"^"_s + QString::number(FocusedId()) + u'=')).size(), 1)
          << claims().join(u'|').toStdString();
    }
    window->btnSaveProjectClick();
    QString printed;
    EXPECT_EQ(RunProgram({u"--check"_s, project}, printed), 0) << printed.toStdString();
    EXPECT_FALSE(printed.contains(u"stale page lock"_s)) << printed.toStdString();
    Close();
  }
}

// Delete Multiple Pages over a branch whose pages hold links: none of their
// rows is left behind.
TEST_F(PageToolsRoadTest, DeletingACheckedBranchLeavesAProjectTheCheckPasses) {
  Open();
  Select(PageId(u"Writing your help"_s));
  window->Action(u"mnuDeleteMultiplePages"_s)->trigger();
  TfrmDeleteAll& panel = *window->frmDeleteAll;
  panel.popCheck->actions().at(1)->trigger();  // the current branch
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MULTI_DELETE_CONFIRM"_s, Answer(6));
  Click(panel.btnDelete);
  EXPECT_EQ(PageId(u"Writing pages"_s), 0);
  EXPECT_EQ(Scalar(u"select count(*) from Links where LinkFromCS in ('writing_pages', 'expandable_paragraphs', "
                   "'tables_and_pictures')"_s)
                .toInt(),
            0);
  Close();
  // What the check still names are the links other pages hold to the pages
  // deleted, which the deletion leaves as they are.
  QString printed;
  RunProgram({u"--check"_s, project}, printed);
  EXPECT_FALSE(printed.contains(u"orphan"_s)) << printed.toStdString();
  for (const QString& line : printed.split(u'\n', Qt::SkipEmptyParts)) {
    if (line.startsWith(u"  "_s)) {
      EXPECT_TRUE(line.trimmed().startsWith(u"dead link: "_s)) << line.toStdString();
    }
  }
}

// Delete Multiple Pages leaves the links other pages hold to the pages it
// deletes, rows and all: "Welcome to Zeruzi" links to "Tables and pictures"
// of the branch deleted. The compiled help writes those words as plain text,
// with no address of a page it does not have, and names the link among the
// links that lead nowhere; the program's check names it too.
TEST_F(PageToolsRoadTest, ALinkToAPageDeletedWithOthersIsPlainTextInTheHelpAndNamedByTheCheck) {
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  Open();
  const QString welcome = Scalar(u"select ContextString from Topics where Title = 'Welcome to Zeruzi'"_s).toString();
  const auto linksToTables = [&] {
    return Scalar(u"select count(*) from Links where LinkFromCS = ? and LinkToCS = 'tables_and_pictures'"_s, {welcome}).toInt();
  };
  ASSERT_GT(linksToTables(), 0);
  Select(PageId(u"Writing your help"_s));
  window->Action(u"mnuDeleteMultiplePages"_s)->trigger();
  TfrmDeleteAll& panel = *window->frmDeleteAll;
  panel.popCheck->actions().at(1)->trigger();  // the current branch
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MULTI_DELETE_CONFIRM"_s, Answer(6));
  Click(panel.btnDelete);
  ASSERT_EQ(PageId(u"Tables and pictures"_s), 0);
  EXPECT_GT(linksToTables(), 0) << "the rows of the links are not touched";
  window->btnSaveProjectClick();
  Close();

  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString chm = QRegularExpression(u"htmlhelp: (.*\\.chm)"_s).match(printed).captured(1);
  ASSERT_GT(QFileInfo(chm).size(), 0) << printed.toStdString();
  const QString page = DecodePage(test::TChmFile(chm).Read(u'/' + welcome + u".html"_s));
  ASSERT_FALSE(page.isEmpty()) << printed.toStdString();
  EXPECT_FALSE(page.contains(u"tables_and_pictures"_s)) << page.toStdString();
  EXPECT_TRUE(page.contains(u"Tables and pictures"_s) || page.contains(u"tables and pictures"_s, Qt::CaseInsensitive))
      << "the link's words stay: " << page.toStdString();
  EXPECT_TRUE(printed.contains(u"Welcome to Zeruzi \u2192 tables_and_pictures (no page has this context string)"_s))
      << printed.toStdString();

  EXPECT_EQ(RunProgram({u"--check"_s, project}, printed), 1) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"dead link: "_s) && printed.contains(u"\"tables_and_pictures\""_s)) << printed.toStdString();
  EXPECT_FALSE(printed.contains(u"orphan"_s)) << printed.toStdString();
}

// The other outputs: the link to the deleted page is written as its words
// alone, and the compile names it among the links that lead nowhere.
TEST_F(PageToolsRoadTest, ALinkToAPageDeletedWithOthersIsPlainTextAndNamedInEveryOutput) {
  Open();
  Select(PageId(u"Writing your help"_s));
  window->Action(u"mnuDeleteMultiplePages"_s)->trigger();
  TfrmDeleteAll& panel = *window->frmDeleteAll;
  panel.popCheck->actions().at(1)->trigger();  // the current branch
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MULTI_DELETE_CONFIRM"_s, Answer(6));
  Click(panel.btnDelete);
  ASSERT_EQ(PageId(u"Tables and pictures"_s), 0);
  window->btnSaveProjectClick();
  Close();

  const QString named = u"Welcome to Zeruzi \u2192 tables_and_pictures (no page has this context string)"_s;
  const struct {
    const char* format;
    QString suffix;
  } outputs[] = {{"pdf", u".pdf"_s}, {"rtf", u".rtf"_s}, {"winhelp", u".rtf"_s}, {"pocketpc", u".htm"_s}};
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.format);
    const QString settings = tmp.path() + u"/"_s + QLatin1String(output.format) + u".ini"_s;
    {
      QFile f(settings);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("[Compile Options]\r\nFormatToCompileTo=" + QByteArray(output.format) + "\r\n");
    }
    const QDateTime started = QDateTime::currentDateTime();
    QString printed;
    RunProgram({project, u"-compile="_s + settings}, printed);
    EXPECT_TRUE(printed.contains(named)) << printed.toStdString();
    // The files this compile wrote, read as text.
    QString written;
    for (QDirIterator it(QFileInfo(project).absolutePath(), {u"*"_s + output.suffix}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
      const QFileInfo file(it.next());
      if (file.lastModified() < started) continue;
      if (output.suffix == u".pdf"_s) {
        QProcess text;
        text.start(u"pdftotext"_s, {file.filePath(), u"-"_s});
        ASSERT_TRUE(text.waitForFinished(60000));
        written += QString::fromUtf8(text.readAllStandardOutput());
      } else {
        QFile f(file.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        written += QString::fromLatin1(f.readAll());
      }
    }
    ASSERT_FALSE(written.isEmpty()) << printed.toStdString();
    EXPECT_TRUE(written.contains(u"Tables and pictures"_s, Qt::CaseInsensitive)) << "the link's words stay";
    EXPECT_FALSE(written.contains(u"tables_and_pictures"_s)) << "no jump, address or bookmark leads to the page";
  }
}

// A project an earlier version left with the rows of a deleted page's links
// (its keywords and the links to it went, the links it held stayed):
// the command-line link analyzer removes them, and the check passes after.
TEST_F(PageToolsRoadTest, TheLinkAnalyzerRemovesTheRowsOfAPageNoLongerThere) {
  Open();
  Close();
  {
    zdb::TADOConnection db(nullptr, u"damage"_s);
    db.Open(project);
    db.Execute(u"DELETE FROM Topics WHERE ContextString = 'expandable_paragraphs'"_s);
    db.Execute(u"DELETE FROM Links WHERE LinkToCS = 'expandable_paragraphs'"_s);
    db.Execute(u"DELETE FROM KeysTopics WHERE ContextString = 'expandable_paragraphs'"_s);
    db.Close();
  }
  QString printed;
  ASSERT_EQ(RunProgram({u"--check"_s, project}, printed), 1) << printed.toStdString();
  ASSERT_TRUE(printed.contains(u"orphan link"_s)) << printed.toStdString();
  EXPECT_EQ(RunProgram({project, u"-linkanalyzer"_s}, printed), 0) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"; 1 row repaired)"_s)) << printed.toStdString();
  EXPECT_EQ(RunProgram({u"--check"_s, project}, printed), 0) << printed.toStdString();
  EXPECT_GT(ScalarIn(project, u"select count(*) from Links where LinkFromCS = 'welcome'"_s).toInt(), 0);
}

TEST_F(PageToolsRoadTest, WithThePopupsInFrontOnlyCheckedPopupsGo) {
  Open();
  const int topics = Scalar(u"select count(*) from Topics"_s).toInt();
  ASSERT_EQ(Scalar(u"select count(*) from Popups"_s).toInt(), 1);
  window->Action(u"mnuDeleteMultiplePages"_s)->trigger();
  TfrmDeleteAll& panel = *window->frmDeleteAll;
  panel.popCheck->actions().at(0)->trigger();  // every contents page checked
  window->pcLeft->setCurrentWidget(window->tsP);
  QCoreApplication::processEvents();
  panel.popCheck->actions().at(0)->trigger();  // and the one popup
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MULTI_DELETE_CONFIRM_ONE"_s, Answer(6));
  Click(panel.btnDelete);
  EXPECT_TRUE(dialogs->Shown().back().request.text.contains(u"checked 1 page for deletion"_s))
      << dialogs->Shown().back().request.text.toStdString();
  EXPECT_EQ(Scalar(u"select count(*) from Popups"_s).toInt(), 0);
  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), topics);
}

TEST_F(PageToolsRoadTest, DeletingWithNothingCheckedSaysSo) {
  Open();
  const int before = Scalar(u"select count(*) from Topics"_s).toInt();
  window->Action(u"mnuDeleteMultiplePages"_s)->trigger();
  TfrmDeleteAll& panel = *window->frmDeleteAll;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MULTI_DELETE_NONE"_s, Answer(1));
  Click(panel.btnDelete);
  EXPECT_TRUE(panel.isVisible());
  Click(panel.btnCancel);
  EXPECT_FALSE(Contents().CheckSupport());
  EXPECT_EQ(Scalar(u"select count(*) from Topics"_s).toInt(), before);
}

// The next report preview: its pages are drawn, and its Save button keeps a
// copy of the report under the name the save dialog answers.
void ExpectReportPreview(ScriptedResponder& dialogs, const QString& saveAs, int& pages, int& inked) {
  dialogs.ExpectForm(u"TfrmRVPreview"_s, [&dialogs, saveAs, &pages, &inked](QDialog& d) {
    auto& preview = static_cast<fmt::TfrmRVPreview&>(d);
    pages = preview.rvpp->PageCount();
    const QImage drawn = preview.rvpp->viewport()->grab().toImage();
    inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x)
        if (qGray(drawn.pixel(x, y)) < 100) ++inked;
    EXPECT_FALSE(preview.sbSave->isHidden());
    EXPECT_TRUE(preview.sbPrint->isEnabled());
    dialogs.Expect(TDialogKind::SaveFile, u"SaveDialog1"_s, Path(saveAs));
    QTest::mouseClick(preview.sbSave, Qt::LeftButton);
    return int(mrCancel);
  });
}

TEST_F(PageToolsRoadTest, WordCountRefreshShowsWhatTheCommandLinePrints) {
  Open();
  // The report is shown in the program's own preview, not handed to another program.
  int pages = 0, inked = 0;
  const QString saved = tmp.path() + u"/saved word count.rtf"_s;
  ExpectReportPreview(*dialogs, saved, pages, inked);
  QString topics, total;
  dialogs->ExpectForm(u"TfrmWordCount"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmWordCount&>(d);
    QTest::mouseClick(form.btnRefresh, Qt::LeftButton);
    topics = form.fldStatsTopicsBase->text();
    total = form.fldStatsTotalBase->text();
    EXPECT_TRUE(form.btnDetails->isEnabled());
    Shot(&form, "word_count");
    return 2;
  });
  window->Action(u"mnuWordCount"_s)->trigger();
  EXPECT_GT(topics.toInt(), 50);
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(shell->Calls.isEmpty());
  EXPECT_GE(pages, 1);
  EXPECT_GT(inked, 200) << "the report's text is drawn on the previewed page";
  QFile copy(saved);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  const QByteArray rtf = copy.readAll();
  EXPECT_TRUE(rtf.startsWith("{\\rtf"));
  EXPECT_TRUE(rtf.contains(topics.toUtf8())) << "the saved report holds the figures";
  Close();
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-wordcount"_s}, printed), 0) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"Topics: "_s + topics)) << printed.toStdString();
  EXPECT_TRUE(printed.contains(u"Total: "_s + total)) << printed.toStdString();
}

// The Word Count report fits the page of the program's own preview: every
// figure of its tables, the Total column's too, is laid out inside the print
// area, none cut off at the right margin.
TEST_F(PageToolsRoadTest, TheWordCountReportFitsThePreviewPage) {
  Open();
  std::vector<test::TDrawnText> drawn;
  QStringList past;
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [&](QDialog& d) {
    auto& preview = static_cast<fmt::TfrmRVPreview&>(d);
    drawn = test::DrawnTexts(*preview.rvpp);
    past = test::TextsPastTheMargin(*preview.rvpp, drawn);
    Shot(&d, "word_count_preview");
    return int(mrCancel);
  });
  QString topics;
  dialogs->ExpectForm(u"TfrmWordCount"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmWordCount&>(d);
    QTest::mouseClick(form.btnRefresh, Qt::LeftButton);
    topics = form.fldStatsTopicsBase->text();
    return 2;
  });
  window->Action(u"mnuWordCount"_s)->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_FALSE(drawn.empty());
  EXPECT_TRUE(past.isEmpty()) << past.join(u" | "_s).toStdString();
  bool totalShown = false;
  for (const test::TDrawnText& text : drawn) totalShown = totalShown || text.Text.trimmed() == topics;
  EXPECT_TRUE(totalShown) << "the Topics figure " << topics.toStdString() << " is drawn whole";
}

// A project never counted is counted as the dialog opens: no zeros waiting
// for Refresh, and no report opened that nobody asked for.
TEST_F(PageToolsRoadTest, WordCountCountsOnOpenWhenNeverCounted) {
  Open();
  QString topics;
  dialogs->ExpectForm(u"TfrmWordCount"_s, [&](QDialog& d) {
    topics = static_cast<TfrmWordCount&>(d).fldStatsTopicsBase->text();
    return 2;
  });
  window->Action(u"mnuWordCount"_s)->trigger();
  EXPECT_GT(topics.toInt(), 50);
  EXPECT_TRUE(shell->Calls.isEmpty());
}

TEST_F(PageToolsRoadTest, ImagesReportListsAnImageWithItsPagesAndRefreshRebuildsTheTable) {
  Open();
  const int welcome = PageId(u"Welcome to Zeruzi"_s), writing = PageId(u"Writing pages"_s);
  // Rows as the page save writes them for a page image, beside the demo's
  // own logo on the welcome page.
  for (const int id : {welcome, writing})
    dm->db->Execute(u"INSERT INTO Images (PageID, ImageName, Used, ISize, Missing) VALUES (?, 'shared.png', 1, 2048, 1)"_s,
                    {u"T%1"_s.arg(id)});
  Select(PageId(u"Translations"_s));
  dialogs->ExpectForm(u"TfrmReportImages"_s, [&](QDialog& d) {
    auto* names = d.findChild<QTreeWidget*>(u"vtNames"_s);
    auto* pages = d.findChild<QTreeWidget*>(u"vtTP"_s);
    EXPECT_EQ(names->topLevelItemCount(), 2);
    EXPECT_EQ(names->topLevelItem(0)->text(0), u"shared.png"_s);
    EXPECT_EQ(names->topLevelItem(1)->text(0), u"zeruzi-logo.png"_s);
    EXPECT_EQ(names->topLevelItem(1)->text(1), u"1"_s);
    EXPECT_EQ(d.findChild<QTabWidget*>(u"pc"_s)->tabText(1), u"All Images (2)"_s);
    EXPECT_EQ(names->topLevelItem(0)->text(1), u"2"_s);
    EXPECT_EQ(d.findChild<QTreeWidget*>(u"vtMissingNames"_s)->topLevelItemCount(), 1);
    EXPECT_EQ(pages->topLevelItemCount(), 2);
    Shot(&d, "images_report_summary");
    d.findChild<QTabWidget*>(u"pc"_s)->setCurrentIndex(1);
    Shot(&d, "images_report_all_images");
    // A double click on a page goes to it in the main window; the report stays open.
    const auto rows = pages->findItems(u"Writing pages"_s, Qt::MatchFixedString);
    EXPECT_EQ(rows.size(), 1);
    if (!rows.isEmpty()) emit pages->itemDoubleClicked(rows.first(), 0);
    EXPECT_EQ(FocusedId(), writing);
    // Refresh loads every page and rewrites its rows: only the logo is in a page.
    dialogs->Expect(TDialogKind::PlainMessage, u"Images Report"_s, Answer(1));
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnRefreshReport"_s), Qt::LeftButton);
    EXPECT_EQ(names->topLevelItemCount(), 1);
    if (names->topLevelItemCount() == 1) { EXPECT_EQ(names->topLevelItem(0)->text(0), u"zeruzi-logo.png"_s); }
    EXPECT_EQ(static_cast<TfrmReportImages&>(d).labTotalMissingNumber->text(), u"0"_s);
    const QList<QTreeWidgetItem*> logoPages = pages->findItems(u"Welcome to Zeruzi"_s, Qt::MatchFixedString);
    EXPECT_EQ(logoPages.size(), 1);
    return 2;
  });
  window->Action(u"mnuImagesReport"_s)->trigger();
  EXPECT_EQ(Scalar(u"select count(*) from Images where ImageName = 'shared.png'"_s).toInt(), 0);
}

// Find Next from the dialog shows the hit in the editor at once: the body's
// own selection is the hit, scrolled into view and painted in the highlight
// colour while the dialog stays open with the focus; Find Next from the
// menu after the dialog closed does the same.
TEST_F(PageToolsRoadTest, FindNextShowsTheHitSelectedAndScrolledIntoView) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  // The hit far below the first screen of the page.
  for (int i = 0; i < 60; ++i) Key(Qt::Key_Return);
  Type(u"bilby one"_s);
  for (int i = 0; i < 60; ++i) Key(Qt::Key_Return);
  Type(u"bilby two"_s);
  StartOfBody();
  QCoreApplication::processEvents();
  const int top = Body()->verticalScrollBar()->value();

  window->Action(u"mnuEditFind"_s)->trigger();
  TfrmFind& find = FindDialog();
  find.fldFind->setText(u"bilby"_s);
  find.xbxJustCurrentTopic->setChecked(true);
  Click(find.btnFindNext);
  ASSERT_TRUE(find.isVisible());
  const auto shown = [this](const QString& after) {
    SCOPED_TRACE(after.toStdString());
    const QTextCursor c = Body()->textCursor();
    EXPECT_EQ(c.selectedText(), u"bilby"_s);
    EXPECT_EQ(Body()->document()->toPlainText().mid(c.selectionEnd(), 4), after);
    const QRect caret = Body()->cursorRect();
    EXPECT_TRUE(Body()->viewport()->rect().contains(caret)) << caret.y() << " in " << Body()->viewport()->height();
    // The selection is painted although the editor has not the focus.
    const QColor highlight = Body()->palette().color(QPalette::Active, QPalette::Highlight);
    const QImage painted = Body()->viewport()->grab().toImage();
    int highlighted = 0;
    for (int y = std::max(0, caret.top()); y <= std::min(painted.height() - 1, caret.bottom()); ++y)
      for (int x = 0; x < painted.width(); ++x) highlighted += painted.pixelColor(x, y) == highlight;
    EXPECT_GT(highlighted, 20);
  };
  EXPECT_FALSE(Body()->hasFocus());
  shown(u" one"_s);
  EXPECT_GT(Body()->verticalScrollBar()->value(), top + 200);
  Shot("find_hit_shown");
  find.close();
  // Find Next of the menu goes on from the hit.
  window->Action(u"mnuEditFindNext"_s)->trigger();
  QCoreApplication::processEvents();
  shown(u" two"_s);
}

// F3 and F9 work although their menu items are hidden: F3 goes on from the
// last hit, F9 moves the focus from the text to the contents tree and back.
TEST_F(PageToolsRoadTest, TheKeysOfHiddenItemsFindNextAndToggleTheFocus) {
  Open();
  const int writing = PageId(u"Writing pages"_s);
  Select(writing);
  StartOfBody();
  Type(u"bilby one"_s);
  Key(Qt::Key_Return);
  Type(u"bilby two"_s);
  Key(Qt::Key_Return);
  StartOfBody();
  window->Action(u"mnuEditFind"_s)->trigger();
  TfrmFind& find = FindDialog();
  find.fldFind->setText(u"bilby"_s);
  find.xbxJustCurrentTopic->setChecked(true);
  Click(find.btnFindNext);
  ASSERT_EQ(Body()->textCursor().selectedText(), u"bilby"_s);
  ASSERT_EQ(Body()->document()->toPlainText().mid(Body()->textCursor().selectionEnd(), 4), u" one"_s);
  find.close();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Body()->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), Body());
  Key(Qt::Key_F3);
  EXPECT_EQ(Body()->textCursor().selectedText(), u"bilby"_s);
  EXPECT_EQ(Body()->document()->toPlainText().mid(Body()->textCursor().selectionEnd(), 4), u" two"_s);

  ASSERT_EQ(QApplication::focusWidget(), Body());
  Key(Qt::Key_F9);
  QWidget* list = QApplication::focusWidget();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list, &Contents()) << list->metaObject()->className() << " " << list->objectName().toStdString();
  EXPECT_EQ(FocusedId(), writing);
  Key(Qt::Key_F9);
  EXPECT_EQ(QApplication::focusWidget(), Body());
}

// After a refresh walked every topic and popup, the editors show the page the
// tree selects, with its title area, and typing changes that page only.
TEST_F(PageToolsRoadTest, ImagesReportRefreshLeavesTheAuthorsPageInTheEditors) {
  Open();
  const int writing = PageId(u"Writing pages"_s);
  Select(writing);
  const QString before = BodyText();
  ASSERT_TRUE(before.contains(u"Type into the body"_s)) << before.toStdString();
  dialogs->ExpectForm(u"TfrmReportImages"_s, [&](QDialog& d) {
    dialogs->Expect(TDialogKind::PlainMessage, u"Images Report"_s, Answer(1));
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnRefreshReport"_s), Qt::LeftButton);
    return 2;
  });
  window->Action(u"mnuImagesReport"_s)->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->pcLeft->currentWidget(), window->tsC);
  EXPECT_EQ(FocusedId(), writing);
  EXPECT_FALSE(window->PageEditors->Core->PopupInEditors);
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, writing);
  EXPECT_EQ(BodyText(), before);
  window->activateWindow();
  QCoreApplication::processEvents();
  StartOfBody();
  Type(u"quoll "_s);
  window->btnSaveProjectClick();
  // The typed text went into the shown topic, not into the popup loaded last.
  EXPECT_EQ(StoredRegionsHolding(u"quoll"_s), 1);
}

// Replace All over the project from a page near the end of the tree, in
// either direction: every page is changed, the pages above the author's
// included, and the message gives the number of replacements really made.
TEST_F(PageToolsRoadTest, ReplaceAllChangesEveryPageWhereverTheAuthorStands) {
  Open();
  const QList<int> pages = EditableTopics();
  ASSERT_GE(pages.size(), 5);
  const int n = int(pages.size());
  const int standing = pages[n - 2];
  TypeInto(pages[0], u"quokka quokka "_s);
  TypeInto(pages[1], u"quokka "_s);
  TypeInto(pages[2], u"quokka "_s);
  TypeInto(standing, u"quokka "_s);
  TypeInto(pages[n - 1], u"quokka quokka "_s);
  ASSERT_EQ(StoredOccurrences(u"quokka"_s), 7);
  const struct {
    const char* name;
    bool up;
    QString from, to;
  } cases[] = {{"down", false, u"quokka"_s, u"numbat"_s}, {"up", true, u"numbat"_s, u"quokka"_s}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select(standing);
    TfrmFind& find = OpenReplace(c.from, c.to, false, c.up);
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_FINISHED_SEARCHING_FOUND"_s, Answer(1));
    Click(find.btnReplaceAll);
    EXPECT_TRUE(dialogs->AllConsumed());
    ASSERT_FALSE(dialogs->Shown().empty());
    const QString said = dialogs->Shown().back().request.text;
    EXPECT_TRUE(said.contains(u"made 7 replacements"_s)) << said.toStdString();
    EXPECT_EQ(StoredOccurrences(c.from), 0);
    EXPECT_EQ(StoredOccurrences(c.to), 7);
    EXPECT_EQ(FocusedId(), standing) << "the author's page is shown again";
    EXPECT_TRUE(BodyText().startsWith(c.to)) << BodyText().toStdString();
  }
}

// Cancel in the progress window part-way: the pages done are saved, and the
// author is told how many replacements were made and where the walk stopped.
TEST_F(PageToolsRoadTest, ACancelledReplaceAllSaysWhatItMadeAndWhereItStopped) {
  Open();
  const QList<int> order = TreeOrder();
  const QList<int> pages = EditableTopics();
  for (const int id : pages) TypeInto(id, u"quokka "_s);
  ASSERT_EQ(StoredOccurrences(u"quokka"_s), int(pages.size()));
  ASSERT_GE(order.size(), 4);
  // The walk is cancelled while it stands on the third page of the tree.
  const int done = int(pages.contains(order[0])) + int(pages.contains(order[1]));
  const QString stoppedAt = Scalar(u"select Title from Topics where ID = ?"_s, {order[2]}).toString();
  Select(pages.last());
  TfrmFind& find = OpenReplace(u"quokka"_s, u"numbat"_s, false, false);
  QTimer canceller;
  QObject::connect(&canceller, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<TfrmProgress*>(w);
          progress && progress->isVisible() && progress->labStatus->text().startsWith(u"3 /"_s) &&
          !progress->CancelRequested)
        QTest::mouseClick(progress->btnCancelCompile, Qt::LeftButton);
  });
  canceller.start(0);
  dialogs->Expect(TDialogKind::MessageBox,
                  done > 1    ? u"IDS_FINISHED_SEARCHING_FOUND"_s
                  : done == 1 ? u"IDS_FINISHED_SEARCHING_FOUND_ONE"_s
                              : u"IDS_FINISHED_SEARCHING_NOT_FOUND"_s,
                  Answer(1));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_REPLACE_STOPPED_AT"_s, Answer(1));
  Click(find.btnReplaceAll);
  canceller.stop();
  EXPECT_TRUE(dialogs->AllConsumed());
  const auto& shown = dialogs->Shown();
  ASSERT_GE(shown.size(), 2u);
  if (done > 0) {
    EXPECT_TRUE(shown[shown.size() - 2].request.text.contains(done == 1 ? u"made 1 replacement."_s
                                                                        : u"made %1 replacements"_s.arg(done)))
        << shown[shown.size() - 2].request.text.toStdString();
  }
  EXPECT_TRUE(shown.back().request.text.contains(stoppedAt)) << shown.back().request.text.toStdString();
  EXPECT_EQ(StoredOccurrences(u"numbat"_s), done);
  EXPECT_EQ(StoredOccurrences(u"quokka"_s), int(pages.size()) - done);
  EXPECT_TRUE(find.isVisible()) << "the dialog stays for another run";
  find.close();
}

}  // namespace
}  // namespace zeruzi
