// project_tools_road_test.cpp
//
// The project tools as a person uses them in the real main window on the
// demo project: Format > Global Changes with "Change all Fonts to..." (every
// stored region reads back in the new font, a restore-point pair per topic,
// the backup zip holds the database alone; a page locked by another author
// and a referenced page are skipped and named; Cancel keeps the pages done),
// the wizard's checks, a picture put into the added text with the snippet
// editor's picture button and compiled, File > Backup/Restore (a
// minimum backup holds the database, the project settings file and the
// images; a restore brings the old database back; a backup with nothing
// checked is refused; a zip with "../" and absolute members writes nothing
// outside and says so), Tools > Send Diagnostic Log (the message file and a
// mailto: address for the mail program), and the real program's
// -globalchanges= run followed by a compile whose pages use the new font.
#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QImage>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/globals.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "mainwindow/stored_control_classes.h"
#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "pages/page_documents.h"
#include "pages/tq_hot_image.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/sys/shell.h"
#include "platform/vt/vt_tree.h"
#include "platform/ui/scripted_responder.h"
#include "platform/zip/zip.h"
#include "projecttools/global_changes.h"
#include "projecttools/ui/tq_global_changes_wizard.h"
#include "projecttools/ui/tq_styles_cascade_changes.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// The tests accept a region when this is its only font, so it has to differ from the fonts the
// pages start with, or an untouched page would pass. The settings file written in the command-line
// test spells the same name out and must be kept equal to it.
const QString kFont = u"DejaVu Serif"_s;

// Fixture for the tests below. Its helpers read pages straight from the database, so results do
// not depend on what an editor shows. Dialogs are scripted in advance: a test registers its
// expectations, then triggers the menu action, which runs through them, and afterwards asserts
// that all were consumed.
class ProjectToolsRoadTest : public test::DemoWindowTest {
 protected:
  // A language added to the open demo and loaded; its database's connection.
  zdb::TADOConnection* AddAndLoad(const QString& language, const QString& lid) {
    test::RemoveShippedFrench(*dm);
    TNewTrLanguage request;
    request.language = language;
    request.lid = lid;
    const TTrAddResult added = AddTranslationLanguage(*dm, request);
    EXPECT_TRUE(added.ok) << added.message.toStdString();
    // The current language is named before the hook loads it, and both get the same name. The
    // dataset checked below is the result of that load.
    dm->mw.fldTrLanguage = language;
    dm->Hooks.LoadTranslationLanguage(language);
    EXPECT_TRUE(dm->dsTrT->Active());
    // Null comes back when the dataset did not open, so callers must check before they run SQL.
    // The helper uses EXPECT because the ASSERT macros of GoogleTest return without a value and
    // cannot stand in a function that returns a pointer.
    return dm->dsTrT->Active() ? dm->dsTrT->Connection() : nullptr;
  }
  // A page is identified by id and topic together, since topics and popups come from two tables.
  // For a popup nonscroll stays empty, because its query has no such column.
  struct TStored {
    int id;
    bool topic;
    QString title;
    QByteArray scroll, nonscroll;
  };
  // Lists the topics by ID and then the popups by ID. As long as no page is added or removed,
  // index i is the same page before and after a run, which is why tests compare the sizes first.
  // The front element is the topic with the lowest ID.
  std::vector<TStored> StoredPages() {
    std::vector<TStored> pages;
    for (const bool topic : {true, false}) {
      zdb::TADOQuery q(nullptr, u"qTest"_s);
      q.SetConnection(dm->db);
      q.SetCommandText(topic ? u"SELECT ID, Title, RV, RVNonscroll FROM Topics ORDER BY ID"_s
                             : u"SELECT ID, Title, RV FROM Popups ORDER BY ID"_s);
      q.Open();
      for (q.First(); !q.Eof(); q.Next())
        pages.push_back({q.FieldByName(u"ID"_s).AsInteger(), topic, q.FieldByName(u"Title"_s).AsString(),
                         q.FieldByName(u"RV"_s).AsBytes(), topic ? q.FieldByName(u"RVNonscroll"_s).AsBytes() : QByteArray()});
    }
    return pages;
  }
  // The font names of the text items of a stored region.
  static QSet<QString> Fonts(const QByteArray& stored) {
    rv::TCustomRichView doc;
    EXPECT_TRUE(LoadPageDocument(doc, stored));
    QSet<QString> fonts;
    // The walk hands over the data that an item belongs to, so index i is valid with d and not
    // necessarily with the root data of the document. Only styles that text items use are
    // collected; an old font left in an unused style does not count.
    doc.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      if (d->GetItem(i)->IsText()) fonts.insert(doc.Style()->TextStyles[d->GetItemStyle(i)].FontName);
      return true;
    });
    return fonts;
  }
  static QString PlainText(const QByteArray& stored) {
    rv::TCustomRichView doc;
    EXPECT_TRUE(LoadPageDocument(doc, stored));
    // Carriage returns are taken out so that callers can split at the line feed alone and compare
    // single lines.
    return doc.RVData()->GetPlainText().remove(u'\r');
  }
  QString DataFolder() const { return QFileInfo(project).absolutePath(); }
  // Gives bare file names, newest first. A Backups folder that does not exist yields an empty
  // list, so tests can use isEmpty() to say that no backup was made.
  QStringList Backups() const {
    return QDir(DataFolder() + u"/Backups"_s).entryList({u"*.zip"_s}, QDir::Files, QDir::Time);
  }
  // An archive that cannot be opened gives an empty list, which then fails the comparison with the
  // expected member name instead of crashing the test.
  static QStringList Members(const QString& zip) {
    TZipStatus status;
    auto archive = TZipArchive::Open(zip, &status);
    return archive ? archive->MemberNames() : QStringList();
  }
  // Only registers the script; the wizard opens when the caller triggers the menu action. The font
  // is captured by value because the lambda runs after this function has returned. The result
  // handed back is the one the wizard's own buttons left in the dialog.
  void RunWizardChangingFontsTo(const QString& font) {
    dialogs->ExpectForm(u"TfrmFormatGlobalChanges"_s, [this, font](QDialog& d) {
      d.findChild<QRadioButton*>(u"xbxChangeFontsTo"_s)->setChecked(true);
      Shot(&d, "global_changes_step1");
      Click(d, "btnNext");
      d.findChild<QFontComboBox*>(u"cmbChangeAllToNewFontname"_s)->setCurrentFont(QFont(font));
      Shot(&d, "global_changes_fonts");
      Click(d, "btnNext");
      return d.result();
    });
  }
  // Shared with the launcher installed in SetUp, so a test can read the recorded calls and set the
  // result the next call returns while the program holds the same object.
  std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
  void SetUp() override {
    // The language template is found among the shipped files.
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    // Runs after the variable is set, so that whatever the base class starts can already read it.
    // The recorder is installed afterwards and is in place before the test body opens the project.
    DemoWindowTest::SetUp();
    InstallShellLauncher(shell);
  }
  void TearDown() override {
    DemoWindowTest::TearDown();
    // A new recorder takes the place of this test's own one. The calls of a later test cannot end
    // up in the old list, and no real launcher comes back in between.
    InstallShellLauncher(std::make_shared<RecordingShell>());
  }
};

TEST_F(ProjectToolsRoadTest, ChangeAllFontsRewritesEveryRegionWithRestorePointsAndBackup) {
  Open();
  const std::vector<TStored> before = StoredPages();
  // Three pages are the least the test can work with: index 1 becomes the locked page and index 2
  // the referenced one, and at least one must remain to be changed. Both are asserted to be
  // topics, because the lock file and the UPDATE below are about topics.
  ASSERT_GE(before.size(), 3u);
  // Another author holds the second topic: it is skipped and named.
  const TStored& locked = before[1];
  ASSERT_TRUE(locked.topic);
  {
    // Append keeps the entries already in the lock file. Each line is the page ID, an equals sign
    // and the author, and the block closes the file so that the line is on disk before the wizard
    // runs.
    QFile lockFile(dm->TopicLockFile);
    ASSERT_TRUE(lockFile.open(QIODevice::Append));
    lockFile.write(QByteArray::number(locked.id) + "=bob:bob.login\r\n");
  }
  // The third page comes from another project: skipped and named too.
  const TStored& referenced = before[2];
  ASSERT_TRUE(referenced.topic);
  // Marks the page directly in the database after the snapshot was taken. The statement leaves the
  // stored regions alone, so the bytes in before remain the right ones to compare with.
  dm->db->Execute(u"UPDATE Topics SET ReferencedProject = 1 WHERE ID = ?"_s, {referenced.id});
  RunWizardChangingFontsTo(kFont);
  dialogs->Expect(TDialogKind::MessageBox, u"Pages locked by another author"_s, Ok());
  window->Action(u"mnuFormatGlobalChanges"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  // The expectation above matches on a part of the message only. The whole text is taken from the
  // last dialog shown, which is the summary, so that the titles of both skipped pages can be
  // looked for.
  const QString summary = dialogs->Shown().back().request.text;
  EXPECT_TRUE(summary.contains(locked.title)) << summary.toStdString();
  EXPECT_TRUE(summary.contains(u"referenced from another project, not changed: 1\n  "_s + referenced.title))
      << summary.toStdString();

  const std::vector<TStored> after = StoredPages();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    const TStored& page = after[i];
    if (page.topic && (page.id == locked.id || page.id == referenced.id)) {
      EXPECT_EQ(page.scroll, before[i].scroll) << "a skipped page was rewritten: " << page.title.toStdString();
      // A page that is skipped gets no restore point either, so its folder must not even have been
      // created.
      EXPECT_FALSE(QFileInfo::exists(DataFolder() + u"/Restore Points/T%1"_s.arg(page.id)));
      continue;
    }
    for (const QByteArray* region : {&page.scroll, &page.nonscroll}) {
      if (!page.topic && region == &page.nonscroll) continue;
      const QSet<QString> fonts = Fonts(*region);
      // A region without text items has no fonts at all and is accepted. Any text must be in the
      // new font and in no other.
      EXPECT_TRUE(fonts.isEmpty() || fonts == QSet<QString>{kFont}) << page.title.toStdString();
    }
    // The page as it was, kept as a restore point.
    const QString folder = DataFolder() + (page.topic ? u"/Restore Points/T%1"_s : u"/Restore Points/P%1"_s).arg(page.id);
    const QStringList points = QDir(folder).entryList({page.topic ? u"TS*.tqr"_s : u"PS*.tqr"_s}, QDir::Files);
    // Exactly one point is expected, so a run that saved the same page twice would fail here. The
    // next check compares its bytes with the region before the run, which shows that it was saved
    // ahead of the change.
    ASSERT_EQ(points.size(), 1) << folder.toStdString();
    QFile point(folder + u'/' + points.first());
    ASSERT_TRUE(point.open(QIODevice::ReadOnly));
    EXPECT_EQ(point.readAll(), before[i].scroll);
    if (page.topic) {
      // The two files of a topic differ only in their first two letters. Dropping "TS" from the
      // name found and putting "TN" in front gives the partner, for example "TSx.tqr" and
      // "TNx.tqr".
      EXPECT_TRUE(QFileInfo::exists(folder + u"/TN"_s + points.first().mid(2)));
    }
  }
  const QStringList backups = Backups();
  ASSERT_EQ(backups.size(), 1);
  EXPECT_EQ(Members(DataFolder() + u"/Backups/"_s + backups.first()), QStringList{QFileInfo(project).fileName()});
  // The editors show the stored page, in the new font.
  const QSet<QString> shown = [this] {
    QSet<QString> fonts;
    BodyEditor().RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      if (d->GetItem(i)->IsText()) fonts.insert(BodyEditor().Style()->TextStyles[d->GetItemStyle(i)].FontName);
      return true;
    });
    return fonts;
  }();
  EXPECT_TRUE(shown.isEmpty() || shown == QSet<QString>{kFont});
  Shot("global_changes_done");
}

// From the Translations tab the pass is over the translated pages of the
// language loaded: their stored documents take the new font in the
// language's own database, which is backed up first, with restore points in
// the translation's folder; the project's pages keep their bytes and the
// author stays on the Translations tab.
TEST_F(ProjectToolsRoadTest, ChangeAllFontsFromTheTranslationsTabRewritesTheTranslationNotTheProject) {
  Open();
  const QString language = u"French (Belgium)"_s;
  zdb::TADOConnection* trDb = AddAndLoad(language, u"0x080c"_s);
  ASSERT_NE(trDb, nullptr);
  // A condition for the rest of the test: if both were one connection, changes to the translation
  // and to the project could not be told apart.
  ASSERT_NE(trDb, dm->db);
  QTabBar* tabs = window->pcMain->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->pcMain->indexOf(window->tsTranslations)).center());
  ASSERT_EQ(window->pcMain->currentWidget(), window->tsTranslations);

  struct TTranslated {
    int id;
    bool topic;
    QByteArray scroll, nonscroll;
    QString modified;
  };
  // Reads the translated pages in the same order as StoredPages does, topics and then popups by
  // ID, but over the connection of the language and for that language alone. Calling it before and
  // after the run gives two lists that can be compared by index.
  const auto translated = [trDb, &language] {
    std::vector<TTranslated> pages;
    for (const bool topic : {true, false}) {
      zdb::TADOQuery q(nullptr, u"qTest"_s);
      q.SetConnection(trDb);
      q.SetCommandText(topic ? u"SELECT ID, RVTranslation, RVNonscrollTranslation, ModifiedDateTime FROM TranslatedTopics "
                               "WHERE TrLanguage = :L ORDER BY ID"_s
                             : u"SELECT ID, RVTranslation, ModifiedDateTime FROM TranslatedPopups WHERE TrLanguage = :L ORDER BY ID"_s);
      q.Parameters().ParamByName(u"L"_s).SetValue(language);
      q.Open();
      for (q.First(); !q.Eof(); q.Next())
        pages.push_back({q.FieldByName(u"ID"_s).AsInteger(), topic, q.FieldByName(u"RVTranslation"_s).AsBytes(),
                         topic ? q.FieldByName(u"RVNonscrollTranslation"_s).AsBytes() : QByteArray(),
                         q.FieldByName(u"ModifiedDateTime"_s).AsString()});
    }
    return pages;
  };
  const std::vector<TStored> projectBefore = StoredPages();
  const std::vector<TTranslated> before = translated();
  ASSERT_GE(before.size(), 3u);
  // Makes sure that the new font is really new for the translation; otherwise the font checks
  // after the run would say nothing.
  ASSERT_FALSE(Fonts(before.front().scroll).contains(kFont));

  RunWizardChangingFontsTo(kFont);
  dialogs->Expect(TDialogKind::MessageBox, u"Pages changed: "_s, Ok());
  window->Action(u"mnuFormatGlobalChanges"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const QString summary = dialogs->Shown().back().request.text;
  EXPECT_TRUE(summary.startsWith(u"Your Global Changes have completed successfully."_s)) << summary.toStdString();
  // The count has to end the message, so no list of skipped pages may follow it. It equals all
  // translated topics and popups together, which means every one of them was rewritten.
  EXPECT_TRUE(summary.endsWith(u"Pages changed: %1"_s.arg(before.size()))) << summary.toStdString();

  // The project's pages are as they were.
  const std::vector<TStored> projectAfter = StoredPages();
  ASSERT_EQ(projectAfter.size(), projectBefore.size());
  for (size_t i = 0; i < projectAfter.size(); ++i) {
    EXPECT_TRUE(projectAfter[i].scroll == projectBefore[i].scroll && projectAfter[i].nonscroll == projectBefore[i].nonscroll)
        << "a page of the project was rewritten: " << projectAfter[i].title.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(DataFolder() + u"/Restore Points"_s));
  // The backup of the translation lies in the same folder, so the list is not empty. Its name
  // begins with "Backup of Translation [", which this filter does not match; only a backup of the
  // project would be caught.
  EXPECT_TRUE(Backups().filter(u"Backup of ["_s).isEmpty()) << Backups().join(u", "_s).toStdString();

  // Every translated region is in the new font; the time of the base
  // documents the last cascade brought in is kept.
  const std::vector<TTranslated> after = translated();
  ASSERT_EQ(after.size(), before.size());
  // The folder of the language now loaded. The restore points are looked for here, while the
  // folder of the project was shown above to have none.
  const QString trFolder = plIni.CurrentTrProjectDataPath;
  ASSERT_FALSE(trFolder.isEmpty());
  for (size_t i = 0; i < after.size(); ++i) {
    const TTranslated& page = after[i];
    SCOPED_TRACE((page.topic ? "topic " : "popup ") + std::to_string(page.id));
    EXPECT_TRUE(page.scroll != before[i].scroll) << "the translated page was not rewritten";
    for (const QByteArray* region : {&page.scroll, &page.nonscroll}) {
      // A popup has no second region to load, so only its body is checked.
      if (!page.topic && region == &page.nonscroll) continue;
      const QSet<QString> fonts = Fonts(*region);
      EXPECT_TRUE(fonts.isEmpty() || fonts == QSet<QString>{kFont});
    }
    EXPECT_EQ(page.modified, before[i].modified);
    const QString folder = trFolder + (page.topic ? u"/Restore Points/T%1"_s : u"/Restore Points/P%1"_s).arg(page.id);
    EXPECT_EQ(QDir(folder).entryList({page.topic ? u"TS*.tqr"_s : u"PS*.tqr"_s}, QDir::Files).size(), 1) << folder.toStdString();
  }
  // The backup holds the language's database.
  const QStringList backups = Backups().filter(u"Backup of Translation ["_s + language + u"] Prior to Global Changes"_s);
  ASSERT_EQ(backups.size(), 1) << Backups().join(u", "_s).toStdString();
  // The archive must hold one member, the database file of the language. A copy of the project
  // database, alone or next to it, would fail the comparison.
  EXPECT_EQ(Members(DataFolder() + u"/Backups/"_s + backups.first()), QStringList{QFileInfo(trDb->DatabasePath()).fileName()});

  // The author is still on the Translations tab, and its editor shows the stored page.
  EXPECT_EQ(window->pcMain->currentWidget(), window->tsTranslations);
  QSet<QString> shown;
  rv::TRichViewEdit& editor = window->TrPages->rvTrScroll;
  editor.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    if (d->GetItem(i)->IsText()) shown.insert(editor.Style()->TextStyles[d->GetItemStyle(i)].FontName);
    return true;
  });
  // Stricter than the checks on stored regions: an empty set is not accepted, so the editor must
  // show some text and all of it in the new font.
  EXPECT_EQ(shown, QSet<QString>{kFont});
  Shot("global_changes_translation_done");
}

// "Convert the current Translation to Unicode" looks at every translated page:
// a page with a text style that is not Unicode is rewritten with Unicode
// styles and counted, a page that is Unicode already keeps its bytes, and the
// project's pages are not touched.
TEST_F(ProjectToolsRoadTest, ConvertingTheTranslationToUnicodeRewritesOnlyPagesThatNeedIt) {
  Open();
  const QString language = u"French"_s;
  test::RemoveShippedFrench(*dm);
  TNewTrLanguage request;
  request.language = language;
  request.lid = u"0x040c"_s;
  const TTrAddResult added = AddTranslationLanguage(*dm, request);
  ASSERT_TRUE(added.ok) << added.message.toStdString();
  // Makes the stored bytes of a page whose text styles all have the same Unicode flag. Both pages
  // are built in the same way, so the flag is what decides whether the run has to rewrite them.
  const auto storedWith = [](bool unicode, const QString& text) {
    rv::TRichViewEdit doc;
    for (rv::TFontInfo& style : doc.Style()->TextStyles) style.Unicode = unicode;
    doc.RVData()->AddNL(text, 0, 0);
    doc.Format();
    QByteArray stored;
    EXPECT_TRUE(StorePageDocument(doc, stored));
    return stored;
  };
  const QByteArray unicodeAlready = storedWith(true, u"D\u00e9j\u00e0 Unicode"_s);
  {
    // The rows are prepared over a connection of the test's own, which is closed before the
    // language is loaded. The program thus reads the prepared state from the start.
    zdb::TADOConnection c(nullptr, u"prepare"_s);
    c.Open(added.databasePath);
    // Leaves two translated pages, topic 1 to be converted and topic 3 already in Unicode, so the
    // expected count of 1 is exact. Their second region is set to NULL below so that it cannot add
    // a reason for a rewrite.
    c.Execute(u"DELETE FROM TranslatedTopics WHERE ID NOT IN (1, 3)"_s);
    c.Execute(u"DELETE FROM TranslatedPopups"_s);
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ?, RVNonscrollTranslation = NULL WHERE ID = 1"_s,
              {storedWith(false, u"Texte \u00e0 convertir"_s)});
    c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ?, RVNonscrollTranslation = NULL WHERE ID = 3"_s, {unicodeAlready});
    c.Close();
  }
  dm->mw.fldTrLanguage = language;
  dm->Hooks.LoadTranslationLanguage(language);
  zdb::TADOConnection* trDb = dm->dsTrT->Connection();
  // Queries the database anew on every call, so after the run it returns what was stored and not a
  // copy from before.
  const auto trBody = [trDb](int id) {
    zdb::TADOQuery q(nullptr, u"qTest"_s);
    q.SetConnection(trDb);
    q.SetCommandText(u"SELECT RVTranslation FROM TranslatedTopics WHERE ID = :I"_s);
    q.Parameters().ParamByName(u"I"_s).SetValue(id);
    q.Open();
    return q.FieldByName(u"RVTranslation"_s).AsBytes();
  };
  const std::vector<TStored> projectBefore = StoredPages();

  dialogs->ExpectForm(u"TfrmFormatGlobalChanges"_s, [](QDialog& d) {
    auto* convert = d.findChild<QRadioButton*>(u"xbxConvertTranslationToUnicode"_s);
    EXPECT_TRUE(convert->isEnabled());
    // The click lands near the left edge, at half the height, where the button's circle or label
    // begins. In the middle of a wide button it could fall beyond the label, and Qt would not take
    // it as a click on the button.
    QTest::mouseClick(convert, Qt::LeftButton, {}, QPoint(8, convert->height() / 2));
    EXPECT_TRUE(convert->isChecked());
    // One Next is enough: this choice has no page of options, so the run follows the first page
    // directly.
    Click(d, "btnNext");
    return d.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"Pages changed: 1"_s, Ok());
  window->Action(u"mnuFormatGlobalChanges"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  rv::TCustomRichView converted;
  ASSERT_TRUE(LoadPageDocument(converted, trBody(1)));
  for (const rv::TFontInfo& style : converted.Style()->TextStyles) EXPECT_TRUE(style.Unicode);
  // The styles alone do not show that the text survived. The accented letter must come through the
  // conversion unchanged.
  EXPECT_EQ(PlainText(trBody(1)).trimmed(), u"Texte \u00e0 convertir"_s);
  EXPECT_EQ(trBody(3), unicodeAlready);
  const std::vector<TStored> projectAfter = StoredPages();
  ASSERT_EQ(projectAfter.size(), projectBefore.size());
  for (size_t i = 0; i < projectAfter.size(); ++i)
    EXPECT_TRUE(projectAfter[i].scroll == projectBefore[i].scroll) << projectAfter[i].title.toStdString();
}

TEST_F(ProjectToolsRoadTest, AddedTextStandsAsANewFirstParagraphOfEveryBody) {
  Open();
  const std::vector<TStored> before = StoredPages();
  // The expectations are not listed in the order in which the dialogs appear. This message comes
  // up inside the wizard script when no region is checked, and the message box below is the
  // summary after the run.
  dialogs->Expect(TDialogKind::PlainMessage, u"Please check either the Header section"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"Your Global Changes have completed successfully."_s, Ok());
  dialogs->ExpectForm(u"TfrmFormatGlobalChanges"_s, [this](QDialog& d) {
    d.findChild<QRadioButton*>(u"xbxAdd"_s)->setChecked(true);
    // Switched off here, and the last line of the test checks that no zip was written.
    SetChecked(d, "xbxBackup", false);
    Click(d, "btnNext");
    auto* editor = d.findChild<QWidget*>(u"rv"_s);
    editor->setFocus();
    QTest::keyClicks(editor, u"Draft note"_s);
    Shot(&d, "global_changes_add");
    Click(d, "btnNext");
    // With both regions off there is nowhere to add the text. Next must show the message and stay
    // on the page, which the visibility check after the click confirms.
    SetChecked(d, "xbxAddToNonscroll", false);
    SetChecked(d, "xbxAddToScroll", false);
    Click(d, "btnNext");
    EXPECT_TRUE(d.findChild<QWidget*>(u"tsAdd2"_s)->isVisible());
    // Previous keeps the text typed.
    Click(d, "btnPrevious");
    EXPECT_TRUE(d.findChild<QWidget*>(u"tsAdd"_s)->isVisible());
    Click(d, "btnNext");
    SetChecked(d, "xbxAddToScroll", true);
    d.findChild<QRadioButton*>(u"xbxAddAsNewParaTop"_s)->setChecked(true);
    Click(d, "btnNext");
    return d.result();
  });
  window->Action(u"mnuFormatGlobalChanges"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const std::vector<TStored> after = StoredPages();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    // A paragraph of its own above what the page held, also on an empty page.
    const QStringList was = PlainText(before[i].scroll).split(u'\n');
    const QStringList now = PlainText(after[i].scroll).split(u'\n');
    ASSERT_FALSE(now.isEmpty());
    EXPECT_EQ(now.first().trimmed(), u"Draft note"_s) << after[i].title.toStdString();
    // On a page that had text, the old paragraphs follow unchanged: "A\nB" has to become "Draft
    // note\nA\nB". For an empty page only the first line is checked.
    if (!PlainText(before[i].scroll).trimmed().isEmpty()) {
      EXPECT_EQ(now.mid(1), was) << after[i].title.toStdString();
    }
  }
  // The snippet and the choices are offered again next time.
  EXPECT_TRUE(QFileInfo::exists(DataFolder() + u"/Misc/LastGlobalAdd.tq"_s));
  EXPECT_TRUE(Backups().isEmpty());
}

// The snippet editor's picture button, clicked as the author does: the
// insert-image dialog, the picture brought into the project's Images folder
// and inserted at the caret; the run puts it on every page, and the compiled
// pages show it from the compiled help's Images folder.
TEST_F(ProjectToolsRoadTest, ThePictureButtonPutsAPictureIntoTheAddedText) {
  // As the program does at start: stored pages know the page image class.
  RegisterStoredControlClasses();
  Open();
  // The picture lies outside the project, and the assertion below makes sure that the Images
  // folder has no file of that name yet. Finding one there after the run then proves that the
  // dialog copied it.
  const QString picture = tmp.path() + u"/pictures/stamp.png"_s;
  QDir().mkpath(QFileInfo(picture).absolutePath());
  // A flat colour with a red part of 200. The size and that value are compared again at the end
  // with the picture in the compiled help.
  QImage stamp(24, 16, QImage::Format_RGB32);
  stamp.fill(QColor(200, 30, 40));
  ASSERT_TRUE(stamp.save(picture));
  ASSERT_FALSE(QFileInfo::exists(plIni.DirSharedImages + u"/stamp.png"_s));
  const std::vector<TStored> before = StoredPages();

  dialogs->Expect(TDialogKind::MessageBox, u"Your Global Changes have completed successfully."_s, Ok());
  dialogs->ExpectForm(u"TfrmFormatGlobalChanges"_s, [this, picture](QDialog& d) {
    d.findChild<QRadioButton*>(u"xbxAdd"_s)->setChecked(true);
    SetChecked(d, "xbxBackup", false);
    Click(d, "btnNext");
    auto* editor = d.findChild<QWidget*>(u"rv"_s);
    editor->setFocus();
    QTest::keyClicks(editor, u"Checked "_s);
    auto* image = d.findChild<QPushButton*>(u"btnImage"_s);
    EXPECT_TRUE(image && image->isVisible() && image->isEnabled());
    // A missing button has been reported by the EXPECT above. The script must return a dialog
    // result, so it leaves with Cancel instead of using the null pointer further down.
    if (!image) return int(mrCancel);
    // Registered while the wizard is already open, because the picture button opens this dialog
    // from inside it. Both this expectation and the next must exist before the click, which
    // returns only when the dialogs are closed.
    dialogs->ExpectForm(u"TfrmInsertImage"_s, [picture](QDialog& chooser) {
      SetText(chooser, "fldFilename", picture);
      Click(chooser, "btnOK");
      return int(mrCancel);
    });
    dialogs->ExpectForm(u"InsertImageCopied"_s, [](QDialog&) { return int(mrOk); });
    QTest::mouseClick(image, Qt::LeftButton);
    Shot(&d, "global_changes_add_picture");
    Click(d, "btnNext");
    SetChecked(d, "xbxAddToNonscroll", false);
    SetChecked(d, "xbxAddToScroll", true);
    d.findChild<QRadioButton*>(u"xbxAddAsNewParaTop"_s)->setChecked(true);
    Click(d, "btnNext");
    return d.result();
  });
  window->Action(u"mnuFormatGlobalChanges"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  // Kept among the project's pictures, as the page editor's Insert Image does.
  EXPECT_TRUE(QFileInfo::exists(plIni.DirSharedImages + u"/stamp.png"_s));
  const std::vector<TStored> after = StoredPages();
  ASSERT_EQ(after.size(), before.size());
  for (const TStored& page : after) {
    // Only topics are examined for the picture; popups are passed over.
    if (!page.topic) continue;
    SCOPED_TRACE(page.title.toStdString());
    rv::TCustomRichView doc;
    ASSERT_TRUE(LoadPageDocument(doc, page.scroll));
    QStringList pictures;
    doc.RVData()->ForEachItem([&](rv::TCustomRVData* data, int i) {
      // Two casts are needed: the item must be one that carries a control, and that control must
      // be a page image. Other controls on the page are ignored, so a page may hold any number of
      // them.
      if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(i)))
        if (auto* hot = dynamic_cast<TtqHotImage*>(item->Control.get())) pictures << hot->ImageName;
      return true;
    });
    // Counted rather than just searched for, so that a picture added twice to a page also fails.
    EXPECT_EQ(pictures.count(u"stamp.png"_s), 1) << pictures.join(u", "_s).toStdString();
    EXPECT_TRUE(PlainText(page.scroll).startsWith(u"Checked "_s)) << PlainText(page.scroll).left(80).toStdString();
  }

  // Offered again next time, the snippet shows the picture as its file in the
  // Images folder is now, as the pages will.
  QImage changed(24, 16, QImage::Format_RGB32);
  // The file in the Images folder gets another colour under the same name. The snippet was saved
  // while the picture was red, so the colour shown tells whether the wizard reads the file or a
  // picture kept inside the snippet.
  changed.fill(QColor(30, 40, 200));
  ASSERT_TRUE(changed.save(plIni.DirSharedImages + u"/stamp.png"_s));
  dialogs->ExpectForm(u"TfrmFormatGlobalChanges"_s, [](QDialog& d) {
    // The cast relies on the form registered under this name being the wizard class. It gives
    // direct access to the snippet editor, whose items are then walked like those of a page.
    auto& wizard = static_cast<TfrmFormatGlobalChanges&>(d);
    QStringList shown;
    wizard.rvSnippet->RVData()->ForEachItem([&](rv::TCustomRVData* data, int i) {
      if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(i)))
        if (auto* hot = dynamic_cast<TtqHotImage*>(item->Control.get())) shown << QColor(hot->Picture.Image().pixel(5, 5)).name();
      return true;
    });
    // The colours found are joined with spaces, so the comparison also fails when there is no
    // picture or more than one.
    EXPECT_EQ(shown.join(u' ').toStdString(), QColor(30, 40, 200).name().toStdString());
    Click(d, "btnCancel");
    return d.result();
  });
  window->Action(u"mnuFormatGlobalChanges"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  // Puts the first picture back, since the checks on the compiled page below expect its red value
  // of 200 and not the 30 of the changed one.
  ASSERT_TRUE(stamp.save(plIni.DirSharedImages + u"/stamp.png"_s));

  // The real program compiles the pages with the picture.
  const QString projectFile = dm->ProjectFile();
  // The project path is fetched before this, because it is asked of the data module. The project
  // is closed so that the compile, which runs the real program, does not meet it open here.
  Close();
  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(projectFile, printed), 0) << printed.toStdString();
  const QString output = QFileInfo(projectFile).absolutePath() + u"/HtmlHelp"_s;
  const QString html = FindCompiledPage(output, [](const QString& text) { return text.contains(u"Checked "_s); });
  ASSERT_FALSE(html.isEmpty()) << printed.toStdString();
  // Captures the path of the picture relative to the output folder. It must lie under Images and
  // have "stamp" in its name, but the pattern leaves room for other characters around that word.
  const QRegularExpression source(u"<img [^>]*src=\"(Images/[^\"]*stamp[^\"]*)\""_s);
  const QRegularExpressionMatch shown = source.match(html);
  ASSERT_TRUE(shown.hasMatch()) << html.left(2000).toStdString();
  const QImage compiled(output + u'/' + shown.captured(1));
  ASSERT_FALSE(compiled.isNull()) << shown.captured(1).toStdString();
  EXPECT_EQ(compiled.size(), stamp.size());
  EXPECT_EQ(QColor(compiled.pixel(5, 5)).red(), 200);
}

TEST_F(ProjectToolsRoadTest, AWordBecomesAVariableInPagesTitlesAndKeywords) {
  Open();
  // Written to the database before the wizard opens, so that the wizard finds it when it fills its
  // list of variables.
  dm->db->Execute(u"INSERT INTO Variables (ParentID, Variable, Description) VALUES (0, ?, ?)"_s,
                  {u"[Product]"_s, u"The product's name"_s});
  // Looked up while the title still has its old wording. The run changes the title, so later
  // checks find the topic by its ID.
  const int welcome = PageId(u"Welcome to Zeruzi"_s);
  ASSERT_GT(welcome, 0);
  dialogs->Expect(TDialogKind::MessageBox, u"Contents titles changed"_s, Ok());
  dialogs->ExpectForm(u"TfrmFormatGlobalChanges"_s, [this](QDialog& d) {
    d.findChild<QRadioButton*>(u"xbxVariable"_s)->setChecked(true);
    SetChecked(d, "xbxBackup", false);
    Click(d, "btnNext");
    SetText(d, "fldVText", u"Zeruzi"_s);
    auto* variables = d.findChild<QComboBox*>(u"fldV"_s);
    // The variable inserted above has to stand at the end of the list.
    EXPECT_EQ(variables->findText(u"[Product]"_s), variables->count() - 1);
    variables->setCurrentIndex(variables->findText(u"[Product]"_s));
    Shot(&d, "global_changes_variable");
    Click(d, "btnNext");
    return d.result();
  });
  window->Action(u"mnuFormatGlobalChanges"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(Scalar(u"SELECT Title FROM Topics WHERE ID = ?"_s, {welcome}).toString(), u"Welcome to [Product]"_s);
  for (const TStored& page : StoredPages()) {
    for (const QByteArray* region : {&page.scroll, &page.nonscroll}) {
      // Popups, and topics without a second region, have nothing to load here.
      if (region->isEmpty()) continue;
      const QString text = PlainText(*region);
      // Searches as the change itself should, for whole words in any case. A longer word that
      // contains the name would not count as left over.
      EXPECT_FALSE(QRegularExpression(u"\\bzeruzi\\b"_s, QRegularExpression::CaseInsensitiveOption).match(text).hasMatch())
          << page.title.toStdString() << ": " << text.left(200).toStdString();
    }
  }
  // The word must have been replaced and not just removed, which the search above could not tell
  // apart. The first topic is used as the sample.
  EXPECT_TRUE(PlainText(StoredPages().front().nonscroll).contains(u"[Product]"_s));
  // The report of what was replaced where.
  const QStringList reports = QDir(DataFolder() + u"/Reports"_s).entryList({u"Global Changes - Variables *.rtf"_s});
  ASSERT_EQ(reports.size(), 1);
  QFile report(DataFolder() + u"/Reports/"_s + reports.first());
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  const QByteArray rtf = report.readAll();
  EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
  EXPECT_TRUE(rtf.contains("Inserted Variable in Contents Title [Welcome to Zeruzi]"));
  EXPECT_TRUE(rtf.contains("Inserted Variable in Title [Welcome to Zeruzi]"));
  // The project's parts are named without a language.
  const qsizetype topics = rtf.indexOf("Checking Topics\\par");
  // The heading has to be there and to come before the change listed under it. The paragraph mark
  // directly after "Checking Topics" in the search text is what shows that no language name
  // follows.
  EXPECT_GE(topics, 0);
  EXPECT_LT(topics, rtf.indexOf("Inserted Variable in Title [Welcome to Zeruzi]"));
  EXPECT_LT(rtf.indexOf("Checking Contents\\par"), rtf.indexOf("Inserted Variable in Contents Title [Welcome to Zeruzi]"));
  EXPECT_FALSE(rtf.contains("Checking Topics ["));
}

// "The Current Translation" in the variable change replaces the text in the
// translated pages, the translated titles and the translated keywords of
// the language loaded; the project's pages, titles and keywords keep theirs.
// Without a language loaded the choice is not offered.
TEST_F(ProjectToolsRoadTest, AVariableChangeOnTheCurrentTranslationLeavesTheProjectAlone) {
  Open();
  DeleteTheDemoLanguage();
  dm->db->Execute(u"INSERT INTO Variables (ParentID, Variable, Description) VALUES (0, ?, ?)"_s,
                  {u"[Product]"_s, u"The product's name"_s});
  // First visit, with no language loaded: the choice must be there but disabled, with the project
  // chosen instead. Cancel ends the visit without a run.
  dialogs->ExpectForm(u"TfrmFormatGlobalChanges"_s, [](QDialog& d) {
    auto* translation = d.findChild<QRadioButton*>(u"xbxVCurrentTranslation"_s);
    EXPECT_NE(translation, nullptr);
    if (translation) { EXPECT_FALSE(translation->isEnabled()) << "no language is loaded"; }
    EXPECT_TRUE(d.findChild<QRadioButton*>(u"xbxVCurrentProject"_s)->isChecked());
    Click(d, "btnCancel");
    return d.result();
  });
  window->Action(u"mnuFormatGlobalChanges"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  const QString language = u"French"_s;
  zdb::TADOConnection* trDb = AddAndLoad(language, u"0x040c"_s);
  ASSERT_NE(trDb, nullptr);
  const int welcome = PageId(u"Welcome to Zeruzi"_s);
  // Puts the word into a translated title, and below into every translated keyword, so that there
  // is something to replace in each. The language is loaded again afterwards to let the program
  // see these values.
  trDb->Execute(u"UPDATE TranslatedTopics SET TranslatedTitle = 'Bienvenue dans Zeruzi' WHERE ID = ?"_s, {welcome});
  trDb->Execute(u"UPDATE TranslatedKeys SET KeywordTranslated = 'Zeruzi en bref'"_s);
  // All keywords now have the same text, so after the run the number of rows with the new text
  // must equal this count. A single keyword left out would show.
  const int keys = ScalarIn(trDb->DatabasePath(), u"SELECT count(*) FROM TranslatedKeys"_s).toInt();
  dm->Hooks.LoadTranslationLanguage(language);
  // Snapshot of the project's pages, with one title and one keyword, taken before the run. The
  // same three are read again at the end and must be unchanged.
  const std::vector<TStored> projectBefore = StoredPages();
  const QString projectTitle = Scalar(u"SELECT Title FROM Topics WHERE ID = ?"_s, {welcome}).toString();
  const QString projectKeyword = Scalar(u"SELECT Keyword FROM Keys ORDER BY ID"_s).toString();

  dialogs->Expect(TDialogKind::MessageBox, u"Contents titles changed"_s, Ok());
  dialogs->ExpectForm(u"TfrmFormatGlobalChanges"_s, [this](QDialog& d) {
    d.findChild<QRadioButton*>(u"xbxVariable"_s)->setChecked(true);
    SetChecked(d, "xbxBackup", false);
    Click(d, "btnNext");
    SetText(d, "fldVText", u"Zeruzi"_s);
    auto* variables = d.findChild<QComboBox*>(u"fldV"_s);
    variables->setCurrentIndex(variables->findText(u"[Product]"_s));
    auto* translation = d.findChild<QRadioButton*>(u"xbxVCurrentTranslation"_s);
    EXPECT_TRUE(translation->isEnabled());
    QTest::mouseClick(translation, Qt::LeftButton, {}, QPoint(6, translation->height() / 2));
    EXPECT_TRUE(translation->isChecked());
    Shot(&d, "global_changes_variable_translation");
    Click(d, "btnNext");
    return d.result();
  });
  window->Action(u"mnuFormatGlobalChanges"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  // The path is taken from the dataset again after the run; the connection from before the run
  // serves only as a check for null.
  const QString trFile = trDb ? dm->dsTrT->Connection()->DatabasePath() : QString();
  EXPECT_EQ(ScalarIn(trFile, u"SELECT TranslatedTitle FROM TranslatedTopics WHERE ID = ?"_s, {welcome}).toString(),
            u"Bienvenue dans [Product]"_s);
  EXPECT_EQ(ScalarIn(trFile, u"SELECT count(*) FROM TranslatedKeys WHERE KeywordTranslated = '[Product] en bref'"_s).toInt(),
            keys);
  const QByteArray translatedBody =
      ScalarIn(trFile, u"SELECT RVNonscrollTranslation FROM TranslatedTopics WHERE ID = ?"_s, {welcome}).toByteArray();
  EXPECT_TRUE(PlainText(translatedBody).contains(u"[Product]"_s)) << PlainText(translatedBody).toStdString();

  EXPECT_EQ(Scalar(u"SELECT Title FROM Topics WHERE ID = ?"_s, {welcome}).toString(), projectTitle);
  EXPECT_EQ(Scalar(u"SELECT Keyword FROM Keys ORDER BY ID"_s).toString(), projectKeyword);
  const std::vector<TStored> projectAfter = StoredPages();
  ASSERT_EQ(projectAfter.size(), projectBefore.size());
  for (size_t i = 0; i < projectAfter.size(); ++i)
    EXPECT_TRUE(projectAfter[i].scroll == projectBefore[i].scroll && projectAfter[i].nonscroll == projectBefore[i].nonscroll)
        << "a page of the project was rewritten: " << projectAfter[i].title.toStdString();

  // The report names each part it checked, the pages with their language,
  // before what it changed there.
  const QStringList reports = QDir(DataFolder() + u"/Reports"_s).entryList({u"Global Changes - Variables *.rtf"_s});
  ASSERT_EQ(reports.size(), 1);
  QFile report(DataFolder() + u"/Reports/"_s + reports.first());
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  const QByteArray rtf = report.readAll();
  qsizetype at = 0;
  for (const char* line : {"Checking Topics [French]", "Inserted Variable in Title [Bienvenue dans Zeruzi]",
                           "Checking Popups [French]", "Checking Contents\\par",
                           "Inserted Variable in Contents Title [Bienvenue dans Zeruzi]", "Checking Index\\par",
                           "Inserted Variable in Keyword [Zeruzi en bref]"}) {
    // Each search starts where the line before was found, so the order is tested along with the
    // presence. If a line is missing, the position stays as it was and the remaining lines are
    // still checked.
    const qsizetype found = rtf.indexOf(line, at);
    EXPECT_GE(found, 0) << line << " after " << rtf.mid(at, 200).toStdString();
    if (found >= 0) at = found;
  }
}

// Only the pages that held the text are rewritten and counted; the others
// keep their stored bytes. The author stays on the page and in the branch of
// the contents that were open before the run.
TEST_F(ProjectToolsRoadTest, AVariableChangeCountsOnlyThePagesHoldingTheTextAndKeepsTheAuthorsPlace) {
  Open();
  dm->db->Execute(u"INSERT INTO Variables (ParentID, Variable, Description) VALUES (0, ?, ?)"_s,
                  {u"[Product]"_s, u"The product's name"_s});
  const int writing = PageId(u"Writing pages"_s), heading = PageId(u"Writing your help"_s);
  ASSERT_GT(writing, 0);
  ASSERT_GT(heading, 0);
  // Opens the page whose place is to be kept. The assertion on the branch below sets the other
  // half of the starting state: it must be expanded before the run, or finding it expanded
  // afterwards would prove little.
  Select(writing);
  TVTree& contents = *window->Navigation->Contents->vtC;
  TVNode* branch = contents.Model().FindNodeByTableID(heading);
  ASSERT_NE(branch, nullptr);
  ASSERT_TRUE(branch->Expanded());
  const QRegularExpression word(u"\\bzeruzi\\b"_s, QRegularExpression::CaseInsensitiveOption);
  const std::vector<TStored> before = StoredPages();
  // Each page adds 0 or 1, even when both of its regions hold the word, because the summary counts
  // pages and not hits.
  int holding = 0;
  for (const TStored& page : before)
    holding += word.match(PlainText(page.scroll)).hasMatch() ||
               (!page.nonscroll.isEmpty() && word.match(PlainText(page.nonscroll)).hasMatch());
  ASSERT_GT(holding, 0);
  // Together with the assertion above this requires pages of both sorts, some that hold the word
  // and some that do not. Otherwise either the count or the check for untouched bytes would test
  // nothing.
  ASSERT_LT(holding, int(before.size()));

  // The line break belongs to the expected text and fixes the number. Without it, an expected 1
  // would also be found in a message that says 12.
  dialogs->Expect(TDialogKind::MessageBox, u"Pages changed: %1\n"_s.arg(holding), Ok());
  dialogs->ExpectForm(u"TfrmFormatGlobalChanges"_s, [this](QDialog& d) {
    d.findChild<QRadioButton*>(u"xbxVariable"_s)->setChecked(true);
    SetChecked(d, "xbxBackup", false);
    Click(d, "btnNext");
    SetText(d, "fldVText", u"Zeruzi"_s);
    auto* variables = d.findChild<QComboBox*>(u"fldV"_s);
    variables->setCurrentIndex(variables->findText(u"[Product]"_s));
    Click(d, "btnNext");
    return d.result();
  });
  window->Action(u"mnuFormatGlobalChanges"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const std::vector<TStored> after = StoredPages();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    // Decided from the text before the run, since afterwards the word is gone from every page that
    // held it.
    const bool held = word.match(PlainText(before[i].scroll)).hasMatch() ||
                      (!before[i].nonscroll.isEmpty() && word.match(PlainText(before[i].nonscroll)).hasMatch());
    if (held) continue;
    SCOPED_TRACE(before[i].title.toStdString());
    EXPECT_EQ(after[i].scroll, before[i].scroll);
    EXPECT_EQ(after[i].nonscroll, before[i].nonscroll);
  }
  // The reopened project shows the author's page in the open branch.
  TVTree& reopened = *window->Navigation->Contents->vtC;
  ASSERT_NE(reopened.FocusedNode(), nullptr);
  EXPECT_EQ(reopened.FocusedNode()->Data.TableID, writing);
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, writing);
  TVNode* open = reopened.Model().FindNodeByTableID(heading);
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(open->Expanded());
  // Both parts of the test are needed, as a popup may have the same ID as the topic.
  const auto stored = std::find_if(after.begin(), after.end(), [&](const TStored& p) { return p.topic && p.id == writing; });
  ASSERT_NE(stored, after.end());
  // The editor must show the text as now stored. Comparing the first 60 characters is enough to
  // recognise the page.
  EXPECT_EQ(BodyText().left(60), PlainText(stored->scroll).left(60));
}

TEST_F(ProjectToolsRoadTest, CancelStopsBetweenPagesAndKeepsWhatWasDone) {
  Open();
  const std::vector<TStored> before = StoredPages();
  // Calls the run directly, without the wizard, because the test needs a progress hook that says
  // stop at an exact point.
  TGlobalChangeSettings settings;
  settings.Operation = TGlobalOperation::ChangeFontTo;
  settings.NewFontName = kFont;
  settings.Nonscroll = settings.Scroll = true;
  settings.BackupFirst = false;
  TGlobalChangesHooks hooks;
  int asked = 0;
  // Returns true for the first two calls and false for the third. As two pages are expected to be
  // changed, the hook has to be asked before each page and not after it.
  hooks.Progress = [&asked](const QString&, int, int) { return ++asked <= 2; };
  const QList<int> topics = TopicIdsInTreeOrder(*dm);
  const TGlobalChangesResult result = RunGlobalChanges(*dm, settings, topics, PopupIdsInListOrder(*dm), hooks);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.Changed, 2);
  // The two pages done are committed in the new font; the third is as it was.
  const std::vector<TStored> after = StoredPages();
  ASSERT_EQ(after.size(), before.size());
  // Collects every page whose body changed, popups included. A popup rewritten by mistake would
  // make the list longer than the two expected topics.
  QList<int> rewritten;
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i].scroll == before[i].scroll) continue;
    rewritten << after[i].id;
    const QSet<QString> fonts = Fonts(after[i].scroll);
    EXPECT_TRUE(fonts.isEmpty() || fonts == QSet<QString>{kFont});
  }
  // The run goes in the order of the contents tree, while the stored pages are listed by ID. Both
  // lists are sorted so that the comparison is about which pages changed, not about their order.
  QList<int> firstTwo = topics.mid(0, 2);
  std::sort(firstTwo.begin(), firstTwo.end());
  std::sort(rewritten.begin(), rewritten.end());
  EXPECT_EQ(rewritten, firstTwo);
}

TEST_F(ProjectToolsRoadTest, WizardChecksKeepThePageUntilTheChoiceIsComplete) {
  Open();
  DeleteTheDemoLanguage();
  QString sizeMessage, replacementMessage, variableMessage, fontMessage;
  // Five refusals, in the order in which the script provokes them. An expectation may name the key
  // of a message or a part of its wording; both kinds are used here.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PLEASE_CHOOSE_FONT"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PLEASE_CHOOSE_FONT_SIZE"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CHECK_REPLACEMENT_OPTIONS"_s, Ok());
  dialogs->Expect(TDialogKind::PlainMessage, u"Please type in the text you want to search for."_s, Ok());
  dialogs->Expect(TDialogKind::PlainMessage, u"Please choose the Variable you want to replace the text with."_s, Ok());
  dialogs->ExpectForm(u"TfrmFormatGlobalChanges"_s, [this](QDialog& d) {
    auto* next = d.findChild<QPushButton*>(u"btnNext"_s);
    auto* previous = d.findChild<QPushButton*>(u"btnPrevious"_s);
    auto page = [&d] { return d.findChild<QWidget*>(u"pc"_s)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly); };
    (void)page;
    auto* stack = d.findChild<QWidget*>(u"pc"_s);
    // Returns the name of the wizard page now shown, which is the visible direct child of the
    // stack. An empty string means that none is visible, and it matches none of the names checked.
    auto current = [stack] {
      for (QWidget* w : stack->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible()) return w->objectName();
      return QString();
    };
    // Nothing chosen yet: a remembered hidden choice preselects nothing.
    EXPECT_FALSE(d.findChild<QRadioButton*>(u"xbxConvertProjectToUnicode"_s)->isVisible());
    EXPECT_FALSE(next->isEnabled());
    // Change all fonts without a font.
    d.findChild<QRadioButton*>(u"xbxChangeFontsTo"_s)->setChecked(true);
    EXPECT_TRUE(next->isEnabled());
    Click(d, "btnNext");
    EXPECT_EQ(current(), u"tsChangeAllFontsTo"_s);
    EXPECT_TRUE(previous->isEnabled());
    // The box may start with a font already filled in. Emptying it makes the choice incomplete, so
    // the next click must bring the first message and stay on this page.
    d.findChild<QFontComboBox*>(u"cmbChangeAllToNewFontname"_s)->setEditText(QString());
    Click(d, "btnNext");
    EXPECT_EQ(current(), u"tsChangeAllFontsTo"_s);
    Click(d, "btnPrevious");
    EXPECT_EQ(current(), u"tsStep1"_s);
    EXPECT_FALSE(previous->isEnabled());
    // Find a text format: letters for the size, then a name with no replacement.
    d.findChild<QRadioButton*>(u"xbxFindFont"_s)->setChecked(true);
    Click(d, "btnNext");
    EXPECT_EQ(current(), u"tsFindText"_s);
    // Letters cannot be read as a size, so Next is refused while the size is one of the criteria.
    d.findChild<QComboBox*>(u"cmbFindSize"_s)->setEditText(u"abc"_s);
    Click(d, "btnNext");
    EXPECT_EQ(current(), u"tsFindText"_s);
    // Takes the bad size out of the search so that it cannot be refused again. With all four
    // replacement groups switched off below, the missing replacement is the reason left for
    // staying on the page.
    d.findChild<QGroupBox*>(u"grpFindSize"_s)->setChecked(false);
    for (const char* group : {"grpReplaceFont", "grpReplaceSize", "grpReplaceColor", "grpReplaceOptions"})
      d.findChild<QGroupBox*>(QString::fromLatin1(group))->setChecked(false);
    Shot(&d, "global_changes_findtext");
    Click(d, "btnNext");
    EXPECT_EQ(current(), u"tsFindText"_s);
    Click(d, "btnPrevious");
    // The variable page: no text, then no variable.
    d.findChild<QRadioButton*>(u"xbxVariable"_s)->setChecked(true);
    Click(d, "btnNext");
    EXPECT_EQ(current(), u"tsV"_s);
    // The text to search for is still empty, which brings the first message of this page. The text
    // is then filled in below, so the next refusal can come only from the variable.
    Click(d, "btnNext");
    d.findChild<QLineEdit*>(u"fldVText"_s)->setText(u"acme"_s);
    // An index of -1 means that no entry is selected in a Qt combo box.
    d.findChild<QComboBox*>(u"fldV"_s)->setCurrentIndex(-1);
    Click(d, "btnNext");
    EXPECT_EQ(current(), u"tsV"_s);
    Click(d, "btnCancel");
    return d.result();
  });
  // Taken before the wizard opens, to be compared once it has been cancelled. Going back and forth
  // through the pages must not have stored anything.
  const std::vector<TStored> before = StoredPages();
  window->Action(u"mnuFormatGlobalChanges"_s)->trigger();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  // Cancel changes nothing.
  const std::vector<TStored> after = StoredPages();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].scroll, before[i].scroll);
  EXPECT_TRUE(Backups().isEmpty());
}

TEST_F(ProjectToolsRoadTest, MinimumBackupAndRestoreBringTheOldDatabaseBack) {
  Open();
  QAction* backup = window->Action(u"mnuBackupRestore"_s);
  ASSERT_TRUE(backup->isEnabled());
  // A file in the images folder, so the backup has one to hold.
  QDir().mkpath(plIni.DirSharedImages);
  {
    QFile image(plIni.DirSharedImages + u"/logo.png"_s);
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("not really a picture");
  }
  // The project's own settings file, which a minimum backup takes along.
  if (!QFileInfo::exists(dm->ProjectSettingsFile())) {
    QFile settings(dm->ProjectSettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Backup Preferences]\r\n");
  }
  // Nothing checked: refused, and the dialog stays.
  dialogs->Expect(TDialogKind::MessageBox, u"Nothing is checked to back up"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_BACKUP_COMPLETED"_s, Ok());
  dialogs->ExpectForm(u"TfrmBackups"_s, [this](QDialog& d) {
    Shot(&d, "backups_dialog");
    SetChecked(d, "xbxProject", false);
    SetChecked(d, "xbxImages", false);
    Click(d, "btnBackup");
    // The refused backup must leave the dialog open for another try and write no zip. Both boxes
    // are then set again for the real backup.
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(Backups().isEmpty());
    SetChecked(d, "xbxProject", true);
    SetChecked(d, "xbxImages", true);
    Click(d, "btnBackup");
    return d.result();
  });
  backup->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const QStringList backups = Backups();
  ASSERT_EQ(backups.size(), 1);
  const QString zip = DataFolder() + u"/Backups/"_s + backups.first();
  // What unzip lists.
  QProcess unzip;
  // Lists the zip with the external unzip program, which has to be installed, so the archive is
  // read by something other than the program's own zip code. The wait fails if the tool cannot be
  // started or takes more than 30 seconds.
  unzip.start(u"unzip"_s, {u"-l"_s, zip});
  ASSERT_TRUE(unzip.waitForFinished(30000));
  const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
  EXPECT_TRUE(listing.contains(QFileInfo(project).fileName())) << listing.toStdString();
  EXPECT_TRUE(listing.contains(u"Images/logo.png"_s)) << listing.toStdString();
  EXPECT_TRUE(listing.contains(QFileInfo(dm->ProjectSettingsFile()).fileName())) << listing.toStdString();
  ASSERT_EQ(shell->Calls.size(), 1);  // the folder of the zip shown
  // Both sides are made canonical, so symbolic links in the path of the temporary folder do not
  // make equal folders look different.
  EXPECT_EQ(QFileInfo(shell->Calls[0].target).canonicalFilePath(), QFileInfo(DataFolder() + u"/Backups"_s).canonicalFilePath());

  // A change after the backup, then the restore.
  const int page = PageId(StoredPages().front().title);
  dm->db->Execute(u"UPDATE Topics SET Title = ? WHERE ID = ?"_s, {u"Changed after the backup"_s, page});
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_RESTORE_ALL"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_RESTORE_COMPLETED"_s, Ok());
  dialogs->ExpectForm(u"TfrmBackups"_s, [this](QDialog& d) {
    // Tab 1 is the restore side of the dialog. Its list holds the one zip made above.
    d.findChild<QTabWidget*>(u"pcMain"_s)->setCurrentIndex(1);
    auto* list = d.findChild<QListWidget*>(u"shList"_s);
    EXPECT_EQ(list->count(), 1);
    list->setCurrentRow(0);
    Shot(&d, "restores_dialog");
    Click(d, "btnRestore");
    return d.result();
  });
  backup->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  for (const auto& shown : dialogs->Shown())
    if (shown.request.textKey == u"IDS_MSG_RESTORE_ALL"_s) {
      // The low four bits of message box flags hold the type of the buttons; the icon and other
      // options lie above them and are masked out.
      EXPECT_EQ(shown.request.flags & 0xF, int(MB_OKCANCEL)) << "the question says OK or Cancel";
    }
  // A restore replaces the database file, so the program must have opened it again before the
  // title can be read.
  ASSERT_TRUE(dm->db->Connected());
  EXPECT_EQ(Scalar(u"SELECT Title FROM Topics WHERE ID = ?"_s, {page}).toString(), StoredPages().front().title);
  EXPECT_NE(Scalar(u"SELECT Title FROM Topics WHERE ID = ?"_s, {page}).toString(), u"Changed after the backup"_s);
}

TEST_F(ProjectToolsRoadTest, RestoreOfAZipWithEscapingMembersWritesNothingOutsideAndSaysSo) {
  Open();
  const QString outside = tmp.path() + u"/outside"_s;
  QDir().mkpath(outside);
  QDir().mkpath(DataFolder() + u"/Backups"_s);
  {
    QFile payload(tmp.path() + u"/payload.txt"_s);
    ASSERT_TRUE(payload.open(QIODevice::WriteOnly));
    payload.write("evil");
  }
  TZipBuildSpec spec;
  spec.rootFolder = tmp.path();
  spec.archivePath = DataFolder() + u"/Backups/evil.zip"_s;
  // Three names for the same small file: one that climbs out of the folder, one with an absolute
  // path and one ordinary. The last is there to show that the rest of the zip is still restored.
  spec.namedMembers = {{u"../evil.txt"_s, tmp.path() + u"/payload.txt"_s},
                       {outside + u"/absolute.txt"_s, tmp.path() + u"/payload.txt"_s},
                       {u"Reports/fine.txt"_s, tmp.path() + u"/payload.txt"_s}};
  ASSERT_TRUE(BuildZip(spec));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_RESTORE_ALL"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"outside the project folder"_s, Ok());
  dialogs->ExpectForm(u"TfrmBackups"_s, [](QDialog& d) {
    d.findChild<QTabWidget*>(u"pcMain"_s)->setCurrentIndex(1);
    d.findChild<QListWidget*>(u"shList"_s)->setCurrentRow(0);
    Click(d, "btnRestore");
    return d.result();
  });
  window->Action(u"mnuBackupRestore"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  // The usual success message must not appear in addition to the warning, or the author would take
  // the restore for complete.
  for (const auto& record : dialogs->Shown()) EXPECT_NE(record.request.textKey, u"IDS_RESTORE_COMPLETED"_s);
  // Taken from the project folder, "../evil.txt" leads to its parent, so this is where the file
  // would be if the name were followed.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(DataFolder()).absolutePath() + u"/evil.txt"_s));
  EXPECT_FALSE(QFileInfo::exists(outside + u"/absolute.txt"_s));
  // Refusing the two other members does not stop the restore: the ordinary one is written to its
  // place, and the database is open again afterwards.
  EXPECT_TRUE(QFileInfo::exists(DataFolder() + u"/Reports/fine.txt"_s));
  EXPECT_TRUE(dm->db->Connected());
}

TEST_F(ProjectToolsRoadTest, SendWritesTheMessageFileAndOpensTheMailProgram) {
  Open();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PLEASE_ENTER_YOUR_EMAIL_ADDRESS"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"The message for Support is ready"_s, Ok());
  dialogs->ExpectForm(u"TfrmSendLog"_s, [this](QDialog& d) {
    // An address that ends at the @ sign has no domain. It must bring the message and leave the
    // dialog open, after which a complete one is accepted.
    SetText(d, "fldEmail", u"author@"_s);
    Click(d, "btnSend");
    EXPECT_TRUE(d.isVisible());
    SetText(d, "fldEmail", u"author@example.org"_s);
    // Asks for the project files as well. The last check of the test looks for a zip name in the
    // message, next to the log file.
    SetChecked(d, "xbxAttach", true);
    Shot(&d, "send_log");
    Click(d, "btnSend");
    return d.result();
  });
  window->Action(u"mnuSendDiagnosticLog"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_FALSE(shell->Calls.isEmpty());
  // The last recorded call is the one for the mail program. Nothing is really started, since the
  // recorder stands in for the shell.
  EXPECT_TRUE(shell->Calls.back().target.startsWith(u"mailto:"_s)) << shell->Calls.back().target.toStdString();
  QFile message(SettingsFolder() + u"/Diagnostic Log for Support.eml"_s);
  ASSERT_TRUE(message.open(QIODevice::ReadOnly)) << message.fileName().toStdString();
  const QByteArray text = message.readAll();
  EXPECT_TRUE(text.contains("From: author@example.org"));
  EXPECT_TRUE(text.contains("Content-Type: multipart/mixed"));
  EXPECT_TRUE(text.contains("filename=\"ZeruziDiagnosticLog.log\""));
  EXPECT_TRUE(text.contains(".zip\"")) << "the project files are attached";
}

TEST_F(ProjectToolsRoadTest, SendSaysWhereTheMessageIsWhenNoMailProgramOpens) {
  // The results follow the convention of the Windows ShellExecute function, where a value above 32
  // means success. 42 and 31 lie on either side of that limit, and 31 just misses it.
  const struct {
    int shellResult;
    const char* said;
  } cases[] = {{42, "Your e-mail program has been opened"}, {31, "The message was saved as "}};
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    // Must be set before the action is triggered, because the recorder returns it when the dialog
    // tries to open the mail program.
    shell->Result = c.shellResult;
    dialogs->Expect(TDialogKind::MessageBox, QString::fromLatin1(c.said), Ok());
    dialogs->ExpectForm(u"TfrmSendLog"_s, [this](QDialog& d) {
      SetText(d, "fldEmail", u"author@example.org"_s);
      Click(d, "btnSend");
      return d.result();
    });
    window->Action(u"mnuSendDiagnosticLog"_s)->trigger();
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    QString said;
    for (const auto& shown : dialogs->Shown())
      if (shown.request.kind == TDialogKind::MessageBox) said = shown.request.text;
    // The name of the message file has to be given in both cases, so the author can find it even
    // when no program opened.
    EXPECT_TRUE(said.contains(u"Diagnostic Log for Support.eml"_s)) << said.toStdString();
    // Ties the wording to the result: 42 must say that the program was opened, and 31 must not.
    EXPECT_EQ(said.contains(u"has been opened"_s), c.shellResult > 32) << said.toStdString();
  }
}

TEST_F(ProjectToolsRoadTest, DeleteProjectOpensWithTheOutputsCheckedAndCancelDeletesNothing) {
  Open();
  // Gives the project an output folder, so that there is something besides the project file that
  // Cancel must leave in place.
  QDir().mkpath(DataFolder() + u"/HtmlHelp"_s);
  dialogs->ExpectForm(u"TfrmDeleteProject"_s, [this](QDialog& d) {
    Shot(&d, "delete_project");
    // The database and the pictures cannot be made again from the project, so they start
    // unchecked. The six boxes below are expected to start checked.
    EXPECT_FALSE(d.findChild<QCheckBox*>(u"xbxDeleteDatabase"_s)->isChecked());
    EXPECT_FALSE(d.findChild<QCheckBox*>(u"xbxImages"_s)->isChecked());
    for (const char* box : {"xbxWinHelp", "xbxHtmlHelp", "xbxDoc", "xbxWeb", "xbxDeletePDF", "xbxDeleteTranslations"})
      EXPECT_TRUE(d.findChild<QCheckBox*>(QString::fromLatin1(box))->isChecked()) << box;
    EXPECT_NE(d.findChild<QPushButton*>(u"btnHelp"_s), nullptr);
    Click(d, "btnCancel");
    return d.result();
  });
  window->Action(u"mnuFileDeleteProject"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(QFileInfo::exists(project));
  EXPECT_TRUE(QFileInfo::exists(DataFolder() + u"/HtmlHelp"_s));
}

TEST_F(ProjectToolsRoadTest, CascadeQuestionGivesBackTheBoxesAsLeft) {
  // Both go in as true and come back by reference. One box is cleared in the dialog and the other
  // left alone, which shows that each value comes from its own box.
  bool backup = true, points = true;
  dialogs->ExpectForm(u"TfrmStylesCascadeChanges"_s, [this](QDialog& d) {
    Shot(&d, "cascade_question");
    SetChecked(d, "xbxBackup", false);
    Click(d, "btnOK");
    return d.result();
  });
  EXPECT_TRUE(AskCascadeStyleChanges(u"You have made changes to 2 Styles."_s, backup, points));
  EXPECT_FALSE(backup);
  EXPECT_TRUE(points);
  dialogs->ExpectForm(u"TfrmStylesCascadeChanges"_s, [](QDialog& d) {
    Click(d, "btnCancel");
    return d.result();
  });
  // Cancel is reported by the return value, so a caller has to look at that before it uses the two
  // boxes.
  EXPECT_FALSE(AskCascadeStyleChanges(u"You have made changes to 1 Styles."_s, backup, points));
}

TEST_F(ProjectToolsRoadTest, CommandLineGlobalChangesThenCompileUseTheNewFont) {
  Open();
  const std::vector<TStored> before = StoredPages();
  // The program is started as a process of its own on the same project, so it is closed here
  // first. The pages were counted before that, while the database was still open.
  Close();
  const QString file = tmp.path() + u"/changes.ini"_s;
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Global Changes]\r\nOperation=ChangeFontTo\r\nNewFontName=DejaVu Serif\r\n");
  }
  QString printed;
  ASSERT_EQ(RunProgram({project, u"-globalchanges="_s + file}, printed), 0) << printed.toStdString();
  // The number covers topics and popups together, so every stored page must have been changed. The
  // count before the run is enough, as the run adds no pages.
  EXPECT_TRUE(printed.contains(u"ChangeFontTo: %1 pages changed"_s.arg(before.size()))) << printed.toStdString();
  // The settings file says nothing about a backup, so the one zip found here comes from the
  // default of the command-line run.
  ASSERT_EQ(Backups().size(), 1);
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString html = FindCompiledPage(DataFolder() + u"/HtmlHelp"_s, [](const QString& text) {
    return text.contains(u"<body"_s, Qt::CaseInsensitive);
  });
  ASSERT_FALSE(html.isEmpty());
  // Follows the change through to the output: the font name must appear in the HTML of a compiled
  // page and not only in the database.
  EXPECT_TRUE(html.contains(kFont)) << html.left(2000).toStdString();
}

}  // namespace
}  // namespace zeruzi
