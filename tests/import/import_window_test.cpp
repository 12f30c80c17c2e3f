// import_window_test.cpp
//
// File > Import > .HM File in the real main window on the demo project, used
// as a person would: the dialog's own checks, the file chosen through the
// open dialog, the project changed and the report opened.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>

#include "common/demo_window_test.h"
#include "import/tq_import_list.h"
#include "import/v2_migration.h"
#include "mainwindow/navigation/keyword_tree.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_project.h"
#include "store/v2_migration_seam.h"
#include "platform/sys/shell.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/schema.h"
#include "platform/ui/scripted_responder.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Runs imports and version-2 conversions through the main window, with each dialog's answer
// scripted beforehand. A test prepares its input on disk, queues the dialogs in the order they
// will appear, starts the command, and then checks that the whole queue was used before looking at
// the databases, files and widgets. The two conversion tests also install the migration routines
// before opening the project and clear them afterwards.
class ImportWindowTest : public DemoWindowTest {};

TEST_F(ImportWindowTest, MapFileImportChangesTheProjectAndOpensItsReport) {
  Open();
  // Takes the first topic that has a context string, so the test doesn't depend on a particular
  // page of the demo project.
  const QString cs = Scalar(u"select ContextString from Topics where PageType = 'T' and ContextString <> '' "
                            "order by ID"_s).toString();
  ASSERT_FALSE(cs.isEmpty());
  const QString map = tmp.path() + u"/app.hm"_s;
  {
    // The file object lives only in this block; its destructor closes and flushes the file before
    // the import reads it.
    QFile f(map);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One name that exists and one that doesn't: 0x7A69 is 31337 and must reach the topic's
    // HelpID, 0x7A6A is 31338 and must appear in the report as not found.
    f.write("#define " + cs.toUtf8() + " 0x7A69\r\n#define NoSuchPage 0x7A6A\r\n");
  }
  auto* shell = dynamic_cast<RecordingShell*>(&ShellLauncher());
  ASSERT_NE(shell, nullptr);
  // Cleared so that the count checked at the end covers this import alone.
  shell->Calls.clear();

  // These three answers pair with the clicks in the form below: OK with no file chosen, OK with a
  // path that doesn't exist, then the browse button. The last OK must raise no message.
  dialogs->Expect(TDialogKind::PlainMessage, u"Please choose a .hm file."_s, Ok());
  dialogs->Expect(TDialogKind::PlainMessage, u"The .hm file you entered, could not be found."_s, Ok());
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(map));
  dialogs->ExpectForm(u"frmImportList"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportList&>(d);
    EXPECT_EQ(form.windowTitle(), u".HM Import"_s);
    Shot(&form, "hm-import");
    Click(form, "btnOK");
    form.fldFile->setText(tmp.path() + u"/none.hm"_s);
    Click(form, "btnOK");
    Click(form, "fldFileButton");
    EXPECT_EQ(form.fldFile->text(), map);
    Click(form, "btnOK");
    // Hands back the result the form set for itself on the last OK, rather than forcing one.
    return form.result();
  });
  Item("mnuImportHM")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());

  EXPECT_EQ(Scalar(u"select HelpID from Topics where ContextString = ?"_s, {cs}).toInt(), 0x7A69);
  const QString report = QFileInfo(project).absolutePath() + u"/Misc/HM File Import Results.txt"_s;
  QFile f(report);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.startsWith(u"Reading in : "_s + map)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"NOT FOUND: Neither ContextString [NoSuchPage] nor HelpID [31338]"_s)) << text.toStdString();
  // ASSERT rather than EXPECT, because first() on an empty list is invalid.
  ASSERT_EQ(shell->Calls.size(), 1);
  EXPECT_EQ(shell->Calls.first().target, report);
}

// File > Open Project on a version-2 project: it is converted, and the window
// shows the keywords the conversion filed.
TEST_F(ImportWindowTest, OpeningAVersion2ProjectConvertsItAndShowsItsIndex) {
  Open();
  InstallV2MigrationRoutine();
  const QString folder = tmp.path() + u"/Old"_s;
  QDir().mkpath(folder);
  const QString old = folder + u"/Old.mdb"_s;
  // execute waits for the generator to end and returns its exit code, so a zero means the old
  // project is complete on disk.
  ASSERT_EQ(QProcess::execute(QStringLiteral(ZERUZI_MAKE_PROJECT),
                              {u"--v2"_s, u"--pages"_s, u"4"_s, u"--popups"_s, u"1"_s, u"--doc-size"_s, u"50"_s, old}),
            0);
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(old));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_MIGRATE_PROJECT"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_MIGRATION_OK"_s, Ok());
  window->Project->btnOpenProjectClick();
  // Empty arguments take both routines out again, so they don't carry over into later tests.
  InstallV2Migration({});
  InstallV2TranslationMigration({});
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(dm->ProjectFile(), old);
  TVTree& keywords = *window->Navigation->Keywords->vtI;
  QStringList shown;
  // Only top-level nodes are gathered, so a keyword filed beneath another one would not count as
  // shown.
  for (TVNode* n : keywords.Model().Roots()) shown << keywords.Model().NodeText(n, 0);
  EXPECT_TRUE(shown.contains(u"guide"_s)) << shown.join(u", "_s).toStdString();
  EXPECT_TRUE(shown.contains(u"page 2"_s)) << shown.join(u", "_s).toStdString();
  Shot("v2-opened");
}

// A version-2 project that keeps an older French translation, opened through
// File > Open Project: the project is converted first and its language after
// it, so the language's index copies the converted keywords and takes the
// translated ones, and each translated page keeps the converted page beside
// it. The links of a translated page start from that page.
TEST_F(ImportWindowTest, OpeningAVersion2ProjectConvertsItBeforeItsTranslation) {
  Open();
  InstallV2MigrationRoutine();
  const QString folder = tmp.path() + u"/OldTr"_s;
  QDir().mkpath(folder);
  const QString old = folder + u"/Old.mdb"_s;
  ASSERT_EQ(QProcess::execute(QStringLiteral(ZERUZI_MAKE_PROJECT),
                              {u"--v2"_s, u"--pages"_s, u"4"_s, u"--popups"_s, u"1"_s, u"--doc-size"_s, u"50"_s, old}),
            0);
  // The IDs are read before the conversion and used for the translated rows and the final checks,
  // so the test also relies on the conversion keeping them.
  const int second = ScalarIn(old, u"select ID from Topics where ContextString = 'page_2'"_s).toInt();
  const int third = ScalarIn(old, u"select ID from Topics where ContextString = 'page_3'"_s).toInt();
  ASSERT_GT(second, 0);
  ASSERT_GT(third, 0);
  const QString name = ScalarIn(old, u"select Project from Project"_s).toString();
  const QString language = folder + u"/Translations/French/["_s + name + u"] French.mdb"_s;
  {
    zdb::TADOConnection db;
    db.Open(old);
    // The option lines go on to the language worked on last (line 63), as
    // the project kept it when it was closed with its translation open.
    QStringList options = QString::fromLatin1(ScalarIn(old, u"select Properties from Project"_s).toByteArray())
                              .split(u"\r\n"_s);
    while (options.size() < 64) options << QString();
    // The padding above guarantees at least 64 entries, so index 63 exists; lines the project
    // already had are kept.
    options[63] = u"French"_s;
    // Latin-1 maps each byte to one character and back, so the other option lines return
    // unchanged.
    db.Execute(u"UPDATE Project SET Properties = ?"_s, {options.join(u"\r\n"_s).toLatin1()});
    // ImageIndex starts at 47 so that the later check for 0 shows that opening the project changed
    // it.
    db.Execute(u"INSERT INTO TranslatedProject (Project, TrLanguage, LID, ImageIndex) VALUES (?, 'French', '0x040c', 47)"_s,
               {name});
    // The same connection object is reused for the translation database, so the project is closed
    // first.
    db.Close();
    QDir().mkpath(QFileInfo(language).absolutePath());
    zdb::CreateDatabaseFromScript(language, zdb::SchemaScript(), {u"translation"_s});
    db.Open(language);
    // The row carries the ID of the original page. Its search keys pair up by position: "page 2"
    // with "page deux", "guide:part 1" with "manuel:partie 1". The RTF marks a link as
    // double-underlined text followed by its hidden target, here page_3.
    db.Execute(u"INSERT INTO TranslatedTopics (ID, TrLanguage, StatusIndex, TranslatedTitle, ContextString, PageType, Rtf, "
               "OriginalSearchKeys, TranslatedSearchKeys) VALUES (?, 'French', 1, 'Page deux', 'page_2', 'T', ?, "
               "'page 2; guide:part 1;', 'page deux; manuel:partie 1;')"_s,
               {second, QByteArray("{\\rtf1\\ansi Voir {\\uldb la suite}{\\v page_3}.\\par}")});
    // Links the opposite way, to page_2, and repeats the "guide" pair, so that keyword reaches the
    // index from two pages.
    db.Execute(u"INSERT INTO TranslatedTopics (ID, TrLanguage, StatusIndex, TranslatedTitle, ContextString, PageType, Rtf, "
               "OriginalSearchKeys, TranslatedSearchKeys) VALUES (?, 'French', 0, 'Page trois', 'page_3', 'T', ?, "
               "'page 3; guide:part 1;', 'page trois; manuel:partie 1;')"_s,
               {third, QByteArray("{\\rtf1\\ansi Retour {\\uldb en arriere}{\\v page_2}.\\par}")});
    db.Close();
  }

  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(old));
  // Two identical rounds of question and confirmation, one for the project and one for its
  // translation. The ids can't tell the rounds apart; the message texts are compared for that
  // further down.
  for (int i = 0; i < 2; ++i) {
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_MIGRATE_PROJECT"_s, Ok());
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_MIGRATION_OK"_s, Ok());
  }
  QAction* open = MenuCommand({u"File"_s, u"Open Project"_s});
  ASSERT_NE(open, nullptr);
  open->trigger();
  // Queued events are delivered here, while both migration routines are still installed.
  QCoreApplication::processEvents();
  InstallV2Migration({});
  InstallV2TranslationMigration({});
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_EQ(dm->ProjectFile(), old);

  // What the author was told, in order: the project first, then its translation.
  QStringList told;
  // The first two words are enough to tell the four messages apart, for example "This Project"
  // from "This TRANSLATION".
  for (const ScriptedResponder::Record& shown : dialogs->Shown())
    if (shown.request.kind == TDialogKind::MessageBox) told << shown.request.text.section(u' ', 0, 1);
  EXPECT_EQ(told, (QStringList{u"This Project"_s, u"The Project"_s, u"This TRANSLATION"_s, u"The TRANSLATION"_s}));

  EXPECT_EQ(ScalarIn(old, u"select ImageIndex from TranslatedProject"_s).toInt(), 0);
  const int keys = ScalarIn(old, u"select count(*) from Keys"_s).toInt();
  // Without any keys the count comparison below would hold as 0 against 0 and prove nothing.
  ASSERT_GT(keys, 0);
  EXPECT_EQ(ScalarIn(language, u"select count(*) from TranslatedKeys where TrLanguage = 'French'"_s).toInt(), keys);
  EXPECT_EQ(ScalarIn(language, u"select count(*) from TranslatedKeysTopics where TrLanguage = 'French'"_s).toInt(),
            ScalarIn(old, u"select count(*) from KeysTopics"_s).toInt());
  // Keyword and status are joined in SQL so that one comparison covers both: "guide" must give
  // "manuel|2".
  for (const auto& [original, translated] : QList<std::pair<QString, QString>>{{u"page 2"_s, u"page deux"_s},
                                                                               {u"guide"_s, u"manuel"_s}})
    EXPECT_EQ(ScalarIn(language, u"select KeywordTranslated || '|' || StatusIndex from TranslatedKeys "
                                 "where KeywordOriginal = ?"_s, {original}).toString(),
              translated + u"|2"_s);
  for (const int id : {second, third}) {
    const QByteArray base = ScalarIn(old, u"select RV from Topics where ID = ?"_s, {id}).toByteArray();
    // An empty base page would match an empty RVOriginal, so it is ruled out first.
    ASSERT_FALSE(base.isEmpty()) << id;
    EXPECT_EQ(ScalarIn(language, u"select RVOriginal from TranslatedTopics where ID = ?"_s, {id}).toByteArray(), base) << id;
  }
  // Only the translated third page links back to the second one.
  EXPECT_EQ(ScalarIn(old, u"select count(*) from Links where LinkFromCS = 'page_3' and LinkToCS = 'page_2'"_s).toInt(), 1);

  // The window shows the language, its index with the translated keywords.
  EXPECT_EQ(dm->mw.fldTrLanguage, u"French"_s);
  QStringList shown;
  // Walks the data module's own dataset, so this checks the rows behind the index rather than the
  // painted tree.
  for (dm->dsTrK->First(); !dm->dsTrK->Eof(); dm->dsTrK->Next())
    shown << dm->dsTrK->FieldByName(u"KeywordTranslated"_s).AsString();
  EXPECT_TRUE(shown.contains(u"manuel"_s)) << shown.join(u", "_s).toStdString();
  window->pcMain->setCurrentWidget(window->tsTranslations);
  // If no tab has this name the current one stays, which affects only the picture.
  if (QWidget* index = window->pcTranslations->findChild<QWidget*>(u"tsTrIndex"_s)) window->pcTranslations->setCurrentWidget(index);
  QCoreApplication::processEvents();
  Shot("v2-translation-opened");
}

}  // namespace
}  // namespace zeruzi::test
