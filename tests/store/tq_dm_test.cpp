// tq_dm_test.cpp
#include "store/tq_dm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "app/contextstrings.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "platform/db/errors.h"
#include "platform/db/schema.h"
#include "store/property_indexes.h"
#include "store/tq_project.h"
#include "store_fixture.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

using OpenDm = StoreTest;

// Every input is planted before the open: two popup rows straight into the file, the last page
// number into the program's settings. The hooks only record their calls, so neither a real page
// tree nor a page 42 has to exist.
TEST_F(OpenDm, OpensTheTemplateFixture) {
  const QString path = MakeProject(u"Atlas"_s);
  // A popup without context string and help id is left over by an old import.
  Exec(path, u"INSERT INTO Popups (Title, HelpID) VALUES ('stray', 0)"_s);
  // This row also has help id 0 but does have a context string, so it must survive. Of the two
  // rows only 'stray' lacks both, which leaves the record count of 1 checked below.
  Exec(path, u"INSERT INTO Popups (Title, HelpID, ContextString) VALUES ('kept', 0, 'Kept')"_s);
  QStringList calls;
  module->Hooks.LoadTrees = [&](bool newDatabase) { calls << (newDatabase ? u"trees new"_s : u"trees"_s); };
  module->Hooks.LoadLastPage = [&](int id) { calls << u"last page %1"_s.arg(id); };
  IniWriteInteger(plIni.IniFile, u"Settings"_s, u"LastTopicWorkedOn"_s, 42);

  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  EXPECT_TRUE(Logged(u"Opening Project BEGIN: "_s + path));
  EXPECT_TRUE(Logged(u"Tables opened successfully"_s));
  // The order matters here as well as the content: the trees are loaded before the last page is
  // asked for, and newDatabase arrives as false.
  EXPECT_EQ(calls, (QStringList{u"trees"_s, u"last page 42"_s}));
  EXPECT_EQ(module->dsP->RecordCount(), 1);
  EXPECT_EQ(module->dsP->FieldByName(u"Title"_s).AsString(), u"kept"_s);

  // The trailing slash belongs to the expected value: CurrentProjectDataPath ends in one, while
  // the folders derived from it do not.
  const QString folder = QFileInfo(path).absolutePath() + u'/';
  EXPECT_EQ(plIni.CurrentProjectDataPath, folder);
  EXPECT_EQ(plIni.DirSharedImages, folder + u"Images"_s);
  EXPECT_EQ(plIni.DirWinHelp, folder + u"WinHelp"_s);
  // Opening creates Misc on disk, but Images is only a path in the settings until something else
  // makes the folder.
  EXPECT_TRUE(QFileInfo(folder + u"Misc"_s).isDir());
  EXPECT_FALSE(QFileInfo::exists(folder + u"Images"_s));
  EXPECT_EQ(S_CUSTOM_LISTS_FILE, folder + u"Misc/CustomLists.ini"_s);
  EXPECT_EQ(WS_CURRENT_PROJECT_FILE, path);
  EXPECT_EQ(module->mw.fldProject, u"Atlas"_s);
  EXPECT_EQ(module->mw.Caption, u"Zeruzi - Atlas"_s);
  EXPECT_EQ(module->TopicLockFile, folder + u"Atlas.TopicLocks"_s);
  EXPECT_TRUE(module->mw.BO_FormLoaded);
  EXPECT_EQ(IniReadString(plIni.IniFile, u"IDE"_s, u"LastProject"_s, {}), path);
  EXPECT_EQ(module->dsTasks->Sort(), u"Priority, Done"_s);
  // The template's store is empty: nothing is repaired, 5 restore points.
  EXPECT_EQ(module->mw.I_RESTORE_POINTS_KEPT, 5);
  EXPECT_EQ(module->mw.fldHelpTitle, QString());
  // Signed on in the first slot.
  EXPECT_EQ(module->mw.SharedUsers, 1);
  EXPECT_EQ(IniReadString(folder + u"Atlas.HelpSettings"_s, u"Multi-Users"_s, u"User01"_s, {}), u"alice"_s);
}

// The tables are dropped while no module has the file open, so the open itself has to notice the
// gaps. These three are made again silently; a project without Topics or Windows is refused as
// damaged in the next test.
TEST_F(OpenDm, TablesMissingFromOlderProjectsAreCreated) {
  const QString path = MakeProject(u"Old"_s);
  for (const char* table : {"PreCompile", "Images", "ProjectRegister"}) {
    Exec(path, u"DROP TABLE "_s + QString::fromLatin1(table));
  }
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  EXPECT_TRUE(module->dsPre->Active());
  EXPECT_TRUE(module->dsImages->Active());
  EXPECT_TRUE(module->dsRegister->Active());
  // A table of the right name is not enough: the columns have to be there too, and ISize stands in
  // for them.
  EXPECT_TRUE(module->db->HasColumn(u"Images"_s, u"ISize"_s));
  EXPECT_TRUE(module->db->HasTable(u"ProjectRegister"_s));
}

// One way for a file to be unusable. The loop hands make a path where no file exists yet, and make
// leaves the bad file there, or nothing at all for the missing file.
struct BadFileCase {
  const char* name;
  // A std::function rather than a plain function pointer, because some cases capture the fixture
  // to reach TemplateDatabase and Exec.
  std::function<void(const QString& path)> make;
  const char* messageKey;
  // Null when the message key alone identifies the case; otherwise a piece of text that must turn
  // up in the log or in the dialog.
  const char* textPart;
};

// The refusals fall into groups by message: nothing there, not a project at all, an older engine's
// file, and a project that is damaged. Each case ends by opening the good project, so from the
// second case on the refusal happens while a project is open.
TEST_F(OpenDm, BadFilesShowTheirMessage) {
  const QString good = MakeProject(u"Good"_s);
  const BadFileCase cases[] = {
      {"missing file", [](const QString&) {}, "IDS_MSG_PROJECT_COULD_NOT_BE_OPENED", nullptr},
      {"no database",
       [](const QString& p) {
         // The local QFile closes and flushes when the lambda returns, so the bytes are on disk
         // before the module looks at the path.
         QFile f(p);
         f.open(QIODevice::WriteOnly);
         f.write(QByteArray(4096, 'z'));
       },
       "IDS_MSG_PROJECT_CANNOT_OPEN_NOT_TQ", nullptr},
      {"text file",
       [](const QString& p) {
         QFile f(p);
         f.open(QIODevice::WriteOnly);
         f.write("Notes for the manual\r\nSecond line\r\n");
       },
       "IDS_MSG_PROJECT_CANNOT_OPEN_NOT_TQ", nullptr},
      {"Jet file",
       [](const QString& p) {
         QFile f(p);
         f.open(QIODevice::WriteOnly);
         QByteArray header(2048, '\0');
         // The signature is 15 characters long and replaces 15 bytes from offset 4, so the header
         // keeps its 2048 bytes.
         header.replace(4, 15, "Standard Jet DB");
         f.write(header);
       },
       "IDS_MSG_PROJECT_OPEN_FAILED", "older database engine"},  // logged: the English text has no "%s"
      {"database without project tables",
       [](const QString& p) {
         // A well-formed database holding only a foreign table gets the same answer as a file that
         // is no database.
         zdb::CreateDatabaseFromScript(p, u"CREATE TABLE Other (A INTEGER)"_s, {});
       },
       "IDS_MSG_PROJECT_CANNOT_OPEN_NOT_TQ", nullptr},
      // A project that lost a table, or was cut short, is damaged; it is no other kind of file.
      {"project without Topics",
       [this](const QString& p) {
         // QFile::copy carries the source's permissions over, so the owner's write right is set
         // before the copy is altered. Without it a write-protected template would make the DROP
         // fail.
         QFile::copy(TemplateDatabase(), p);
         QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
         Exec(p, u"DROP TABLE Topics"_s);
       },
       "IDS_MSG_PROJECT_DAMAGED", "the table Topics is missing"},
      {"project without Windows",
       [this](const QString& p) {
         QFile::copy(TemplateDatabase(), p);
         QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
         Exec(p, u"DROP TABLE Windows"_s);
       },
       "IDS_MSG_PROJECT_DAMAGED", "the table Windows is missing"},
      {"project cut short",
       [this](const QString& p) {
         QFile::copy(TemplateDatabase(), p);
         QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
         QFile f(p);
         // The first half stays as it was, start of the file included, so the file still looks
         // like a database and the damage lies in what is missing behind it.
         f.resize(f.size() / 2);
       },
       "IDS_MSG_PROJECT_DAMAGED", "damaged"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own name, bad1.mdb, bad2.mdb and so on, so no case finds the file of the
    // one before.
    const QString bad = tmp.path() + u"/bad%1.mdb"_s.arg(++n);
    c.make(bad);
    // Clears the dialogs recorded so far; the count of exactly one below then belongs to this case
    // alone.
    dialogs->Reset();
    dialogs->Expect(TDialogKind::MessageBox, QString::fromLatin1(c.messageKey), Ok());
    EXPECT_FALSE(module->OpenProjectDatabase(bad, false));
    ASSERT_EQ(dialogs->Shown().size(), 1u);
    EXPECT_EQ(dialogs->Shown()[0].request.textKey, QString::fromLatin1(c.messageKey));
    // The detail may be in either place: some translated messages have no room for it, and then
    // only the log carries it.
    if (c.textPart) {
      EXPECT_TRUE(Logged(QString::fromLatin1(c.textPart)) ||
                  dialogs->Shown()[0].request.text.contains(QString::fromLatin1(c.textPart)))
          << dialogs->Shown()[0].request.text.toStdString();
    }
    // The good project opens afterwards; nothing of it was touched.
    dialogs->Reset();
    ASSERT_TRUE(module->OpenProjectDatabase(good, false));
  }
  // Asked once after the loop, since it is enough that the retry showed up somewhere among the
  // cases. The next test pins down its number and length.
  EXPECT_TRUE(Logged(u"Trying again"_s)) << log.filter(u"onnect"_s).join(u"\n"_s).toStdString();
}

// The Sleep hook replaces the real pause, so the test loses no time and can change the file
// exactly between the first and the second attempt.
TEST_F(OpenDm, ConnectionIsTriedOnceMoreAfterASecond) {
  const QString good = MakeProject(u"Later"_s);
  const QString path = tmp.path() + u"/Later/Busy.mdb"_s;
  QFile garbage(path);
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write(QByteArray(4096, 'q'));
  // Closed before the open, so the first attempt meets all 4096 bytes and no handle is left on the
  // file the hook removes.
  garbage.close();
  // While the program waits, the file becomes whole (a copy finishing).
  QList<int> waits;
  module->Hooks.Sleep = [&](int ms) {
    waits << ms;
    // QFile::copy does not overwrite, so the garbage has to go first or the second attempt would
    // meet it again.
    QFile::remove(path);
    QFile::copy(good, path);
  };
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  // One entry of 1000 means a single wait of one second: the second attempt succeeded and no
  // further one was made.
  EXPECT_EQ(waits, QList<int>{1000});
  EXPECT_TRUE(Logged(u"Trying again"_s));
  EXPECT_TRUE(Logged(u"Tables opened successfully"_s));
}

// The path is checked before the current project is given up. A failed open must therefore leave
// the connection, the project file name and the open data sets as they were.
TEST_F(OpenDm, MissingFileLeavesThePreviousProjectOpen) {
  const QString good = MakeProject(u"Good"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(good, false));
  const QString missing = tmp.path() + u"/nowhere/none.mdb"_s;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_COULD_NOT_BE_OPENED"_s, Ok());
  EXPECT_FALSE(module->OpenProjectDatabase(missing, false));
  EXPECT_TRUE(dialogs->Shown().back().request.text.contains(missing));
  EXPECT_TRUE(module->db->Connected());
  EXPECT_EQ(module->ProjectFile(), good);
  // The connection alone would not prove it: the data sets must not have been closed on the way to
  // the refusal either.
  EXPECT_TRUE(module->dsT->Active());
}

TEST_F(OpenDm, ReadOnlyFileLeavesThePreviousProjectOpen) {
  // Permission bits do not stop the superuser, so the file would count as writable and the
  // expected message would not come.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may write every file";
  const QString good = MakeProject(u"Good"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(good, false));
  const QString locked = MakeProject(u"Locked"_s);
  // Taken away only after MakeProject has finished writing the file.
  QFile::setPermissions(locked, QFile::ReadOwner);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_IS_READ_ONLY"_s, Ok());
  EXPECT_FALSE(module->OpenProjectDatabase(locked, false));
  EXPECT_EQ(module->ProjectFile(), good);
}

// What a save writes when the file changed under it: this program's changes
// over what the file holds now; a clash only where both changed one item to
// different values.
TEST(MergeProjectStore, Table) {
  // Items are compared by position. asRead is the common starting point, ours and theirs are the
  // two later states, and merged is what the save has to write.
  struct Case {
    const char* name;
    QStringList asRead, ours, theirs, merged;
    // Zero-based positions of the clashes, not a count: a clash on the second item gives {1}.
    QList<int> both;
  };
  // In "one item, two values" item 1 was read as 5 and became 4 here and 9 in the file; 4 wins and
  // position 1 is reported. The lists may differ in length: in "this program added items" the
  // other author's b replaces a at position 0, and our y is kept at position 1.
  const Case cases[] = {
      {"nobody changed anything", {u"a"_s, u"b"_s}, {u"a"_s, u"b"_s}, {u"a"_s, u"b"_s}, {u"a"_s, u"b"_s}, {}},
      {"only the other author", {u"a"_s, u"5"_s}, {u"a"_s, u"5"_s}, {u"a"_s, u"7"_s}, {u"a"_s, u"7"_s}, {}},
      {"only this program", {u"a"_s, u"5"_s}, {u"x"_s, u"5"_s}, {u"a"_s, u"5"_s}, {u"x"_s, u"5"_s}, {}},
      {"different items", {u"a"_s, u"5"_s}, {u"x"_s, u"5"_s}, {u"a"_s, u"7"_s}, {u"x"_s, u"7"_s}, {}},
      {"one item, one value", {u"a"_s, u"5"_s}, {u"a"_s, u"7"_s}, {u"a"_s, u"7"_s}, {u"a"_s, u"7"_s}, {}},
      {"one item, two values", {u"a"_s, u"5"_s}, {u"a"_s, u"4"_s}, {u"a"_s, u"9"_s}, {u"a"_s, u"4"_s}, {1}},
      {"the other author added items", {u"a"_s}, {u"a"_s}, {u"a"_s, QString(), u"z"_s}, {u"a"_s, QString(), u"z"_s}, {}},
      {"this program added items", {u"a"_s}, {u"a"_s, u"y"_s}, {u"b"_s}, {u"b"_s, u"y"_s}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so positions reported for an earlier one cannot leak into this
    // comparison.
    QList<int> both;
    EXPECT_EQ(MergeProjectStore(c.asRead, c.ours, c.theirs, &both), c.merged);
    EXPECT_EQ(both, c.both);
  }
}

// A save writes its journal beside the project, named after the file with
// "-journal" added, and a file name has at most 255 bytes: a project file name
// of 248 bytes or more opens and then loses every save. It is refused at once
// with the reason; one of 247 bytes opens and saves.
TEST_F(OpenDm, AFileNameWithoutRoomForItsJournalIsRefusedWithTheReason) {
  const QString good = MakeProject(u"Good"_s);
  const QString folder = tmp.path() + u"/long"_s;
  ASSERT_TRUE(QDir().mkpath(folder));
  // "-journal" adds 8 bytes: 247 + 8 = 255 just fits, 248 + 8 = 256 does not. 255 is the longest
  // name the file itself can have.
  for (const int bytes : {247, 248, 255}) {
    SCOPED_TRACE(bytes);
    // ".mdb" takes 4 bytes and each p takes one, so the number of characters equals the number of
    // bytes in the name.
    const QString path = folder + u'/' + QString(bytes - 4, u'p') + u".mdb"_s;
    ASSERT_TRUE(QFile::copy(good, path));
    dialogs->Reset();
    if (bytes == 247) {
      ASSERT_TRUE(module->OpenProjectDatabase(path, false));
      module->SetProjectProperty(ProjectProp::HelpTitle, u"Saved beside its journal"_s);
      TProjectCommands(*module).btnSaveProjectClick(TSaveSender::SaveAllButton);
      // A second module reads the title back from the file. Asking the first one would only show
      // the value it still holds in memory.
      auto reader = NewDm();
      reader->UserName = u"reader"_s;
      ASSERT_TRUE(reader->OpenProjectDatabase(path, false));
      EXPECT_EQ(reader->GetProjectProperty(ProjectProp::HelpTitle), u"Saved beside its journal"_s);
      continue;
    }
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_FILE_NAME_TOO_LONG"_s, Ok());
    EXPECT_FALSE(module->OpenProjectDatabase(path, false));
    ASSERT_EQ(dialogs->Shown().size(), 1u);
    EXPECT_TRUE(dialogs->Shown()[0].request.text.contains(u"is %1 bytes long"_s.arg(bytes)))
        << dialogs->Shown()[0].request.text.toStdString();
    // The reason must be the name's length; a message blaming another user would send the author
    // looking in the wrong place.
    EXPECT_FALSE(dialogs->Shown()[0].request.text.contains(u"another user"_s));
  }
}

// A project in a folder where nothing can be created would open and then
// fail every save for want of its journal, and its pages would open
// read-only "because another program" holds the locks: it is refused at
// once, and the message says the folder is read-only.
TEST_F(OpenDm, AProjectInAReadOnlyFolderIsRefusedAsReadOnly) {
  // Opened first so that the end of the test can show the refusal left it in place.
  const QString good = MakeProject(u"Good"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(good, false));
  const QString path = MakeProject(u"Shelf"_s);
  // Made after MakeProject, which still has to write into the folder, and kept in scope so that
  // the folder is read-only during the open.
  TReadOnlyFolder readOnly(QFileInfo(path).absolutePath());
  if (!readOnly.Made()) GTEST_SKIP() << "the file system here cannot make a folder read-only";
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_FOLDER_READ_ONLY"_s, Ok());
  EXPECT_FALSE(module->OpenProjectDatabase(path, false));
  ASSERT_EQ(dialogs->Shown().size(), 1u);
  const QString told = dialogs->Shown()[0].request.text;
  EXPECT_TRUE(told.startsWith(u"The folder of this project is read-only: "_s + QFileInfo(path).absolutePath()))
      << told.toStdString();
  EXPECT_EQ(module->ProjectFile(), good);
  EXPECT_TRUE(module->db->Connected());
}

TEST_F(OpenDm, OlderProjectIsMigratedAndTheFirstLanguageLoaded) {
  const QString path = MakeProject(u"Atlas"_s);
  // The marker for an older project sits in the Language column; the open reacts to it with the
  // message and the migration hook.
  Exec(path, u"UPDATE Project SET Language = 'Migratev2'"_s);
  Exec(path, u"INSERT INTO TranslatedProject (TrLanguage, Project) VALUES ('French', 'Atlas')"_s);
  QStringList calls;
  module->Hooks.MigrateDataFromV2 = [&] { calls << u"migrate"_s; };
  module->Hooks.LoadTranslationLanguage = [&](const QString& language) { calls << u"load "_s + language; };
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_MIGRATE_PROJECT"_s, Ok());
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  ASSERT_FALSE(calls.isEmpty());
  // The migration must come directly before the last call, which loads the language. As indexOf
  // finds the first match, this also rules out a second migration.
  EXPECT_EQ(calls.indexOf(u"migrate"_s), calls.size() - 2);
  EXPECT_EQ(calls.last(), u"load French"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::LastTranslationLanguage), u"French"_s);
  EXPECT_EQ(module->mw.fldTrLanguage, u"French"_s);
  EXPECT_TRUE(module->timMultiUser.isActive());
  // In milliseconds, so the timer fires every 50 seconds while the project is open.
  EXPECT_EQ(module->timMultiUser.interval(), 50000);
}

TEST_F(OpenDm, WithoutTranslationLanguagesNoneIsLoaded) {
  bool loaded = false;
  module->Hooks.LoadTranslationLanguage = [&](const QString&) { loaded = true; };
  ASSERT_TRUE(module->OpenProjectDatabase(MakeProject(u"Atlas"_s), false));
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(Logged(u"There are No Translation Languages"_s));
}

// Opening already runs the window list once and has to add the missing row. The direct call to
// LoadWindowNames afterwards finds that row and must not add another.
TEST_F(OpenDm, WindowNamesCreateMainOnlyWhenThereIsNone) {
  const QString path = MakeProject(u"Atlas"_s);
  Exec(path, u"DELETE FROM Windows"_s);
  QStringList panel;
  module->Hooks.RefreshPageWindowLists = [&](const QStringList& names) { panel = names; };
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  EXPECT_EQ(module->dsW->RecordCount(), 1);
  // Two columns of different type stand for the whole row: the new window gets its defaults and
  // not just a name.
  EXPECT_EQ(module->dsW->FieldByName(u"BackColorNonscroll"_s).AsInteger(), 16750950);
  EXPECT_TRUE(module->dsW->FieldByName(u"HSThickFrame"_s).AsBoolean());
  module->LoadWindowNames();
  EXPECT_EQ(module->dsW->RecordCount(), 1);
  EXPECT_EQ(panel, QStringList{u"Main"_s});
}

TEST_F(OpenDm, KeywordRowsFollowTheKeywordCursor) {
  const QString path = MakeProject(u"Atlas"_s);
  // The three rows make the counts differ: Page1 has two keywords, Page2 has one, and Print occurs
  // on both pages.
  Exec(path, u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('Print', 'Page1')"_s);
  Exec(path, u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('Margins', 'Page1')"_s);
  Exec(path, u"INSERT INTO KeysTopics (Keyword, ContextString) VALUES ('Print', 'Page2')"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  // The parameter has to be set before Open, as it decides which rows the query returns: here the
  // two for Print.
  module->qKT->Parameters().ParamByName(u"K"_s).SetValue(u"Print"_s);
  module->qKT->Open();
  // The data source's change event follows the cursor.
  module->qKT->Locate(u"ContextString"_s, u"Page1"_s);
  // Nothing here opens or refreshes qKTU: moving qKT to Page1 is enough to make it list that
  // page's keywords, Print and Margins.
  EXPECT_EQ(module->qKTU->RecordCount(), 2);
  module->qKT->Locate(u"ContextString"_s, u"Page2"_s);
  EXPECT_EQ(module->qKTU->RecordCount(), 1);
  ASSERT_TRUE(module->CloseProjectDatabase());
  EXPECT_FALSE(module->db->Connected());
  EXPECT_FALSE(module->qKTU->Active());
}

// With newDatabase true the open loads the trees and then returns before the steps for a working
// project: no project paths, no sign-on, and the form does not count as loaded.
TEST_F(OpenDm, NewDatabaseStopsBeforeTheProjectPaths) {
  const QString path = MakeProject(u"Fresh"_s);
  // A marker value. Had the open gone on to the project paths, it would have been replaced by the
  // project's folder.
  plIni.CurrentProjectDataPath = u"/kept/"_s;
  bool newTrees = false;
  module->Hooks.LoadTrees = [&](bool newDatabase) { newTrees = newDatabase; };
  ASSERT_TRUE(module->OpenProjectDatabase(path, true));
  EXPECT_TRUE(newTrees);
  EXPECT_EQ(plIni.CurrentProjectDataPath, u"/kept/"_s);
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath() + u"/Fresh.HelpSettings"_s));
  EXPECT_FALSE(module->mw.BO_FormLoaded);
  EXPECT_EQ(WS_TEMPFILE, WS_PROJECTS_FOLDER + u"TQTempFile.txt"_s);
}

// Closing with nothing open succeeds too, so callers need not check first. After a real close the
// connection, the data sets and the project file name are all reset.
TEST_F(OpenDm, CloseWithoutProjectAndAfterOne) {
  EXPECT_TRUE(module->CloseProjectDatabase());
  ASSERT_TRUE(module->OpenProjectDatabase(MakeProject(u"A"_s), false));
  EXPECT_TRUE(module->CloseProjectDatabase());
  EXPECT_FALSE(module->db->Connected());
  EXPECT_FALSE(module->dsT->Active());
  EXPECT_EQ(module->ProjectFile(), QString());
  // Signed off again.
  EXPECT_EQ(IniReadString(plIni.CurrentProjectDataPath + u"A.HelpSettings"_s, u"Multi-Users"_s, u"User01"_s, {}),
            QString());
}

TEST_F(OpenDm, StringsAndTasksRefuseInsertsUnlessAllowed) {
  ASSERT_TRUE(module->OpenProjectDatabase(MakeProject(u"A"_s), false));
  module->dsStrings->Open();
  EXPECT_THROW(module->dsStrings->Append(), zdb::EAbort);
  // The refused Append must not leave the data set in insert state, or the next move or close
  // would have a half-made row to deal with.
  EXPECT_EQ(module->dsStrings->State(), zdb::DsState::Browse);
  // Inserts into the tasks pass only while this flag is set; once it is cleared again below, the
  // same call throws.
  module->AllowTasksInsert = true;
  module->dsTasks->Append();
  module->dsTasks->FieldByName(u"Done"_s).SetAsInteger(1);
  module->dsTasks->Post();
  // The test sets only Done; OK has to follow it by itself.
  EXPECT_EQ(module->dsTasks->FieldByName(u"OK"_s).AsInteger(), 1);
  module->AllowTasksInsert = false;
  EXPECT_THROW(module->dsTasks->Append(), zdb::EAbort);
}

// Writes the project store of a project file directly.
void WriteStore(const QString& path, const QByteArray& bytes) {
  // A connection of its own, gone when the function returns. The data set is declared after it and
  // so is destroyed first, while its connection still exists.
  zdb::TADOConnection db(nullptr, u"fixture"_s);
  db.Open(path);
  zdb::TADODataSet row(nullptr, u"row"_s);
  row.SetConnection(&db);
  row.SetCommandText(u"select * from Project"_s);
  row.Open();
  row.Edit();
  // The bytes go in unchecked, which lets a test plant a damaged store as easily as a good one.
  row.FieldByName(u"Properties"_s).SetAsBytes(bytes);
  row.Post();
}

// The store is written before the open, so each expected value has travelled from the file through
// loading into the form fields and globals.
TEST_F(OpenDm, ProjectFieldsComeFromTheStore) {
  const QString path = MakeProject(u"Atlas"_s);
  TPropertyStore store;
  store.SetItem(ProjectProp::OutputFileName, u"atlas"_s);
  store.SetItem(ProjectProp::HelpTitle, u"Atlas Help"_s);
  // The blanks are deliberate: the number has to be read as 12 in spite of them, and " Yes " below
  // as Yes.
  store.SetItem(ProjectProp::RestorePointsKept, u" 12 "_s);
  store.SetItem(ProjectProp::AutoSave, u"Yes"_s);
  store.SetItem(ProjectProp::StatusImagesShown, u"Yes"_s);
  store.SetItem(ProjectProp::RefreshTranslatedOnLoad, u" Yes "_s);
  store.SetItem(ProjectProp::CsSpacesToHyphen, u"Yes"_s);
  store.SetItem(ProjectProp::CsPrefix, u"pre_"_s);
  WriteStore(path, store.ToStoredBytes());
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  EXPECT_EQ(module->mw.fldFilename, u"atlas"_s);
  EXPECT_EQ(module->mw.fldHelpTitle, u"Atlas Help"_s);
  EXPECT_EQ(module->mw.I_RESTORE_POINTS_KEPT, 12);
  EXPECT_TRUE(module->mw.BO_AUTO_SAVE);
  EXPECT_TRUE(module->mw.BO_STATUS_IMAGES_SHOWN);
  EXPECT_TRUE(BO_REFRESH_TRANSLATED_ON_LOAD);
  // No item was stored for this one, and a missing item counts as no.
  EXPECT_FALSE(BO_NOTIFY_REFERENCED_UNAVAILABLE);
  EXPECT_TRUE(BO_CS_REMOVE_SPACES);
  EXPECT_TRUE(BO_CS_SPACES_TO_HYPHEN);
  EXPECT_EQ(S_CS_PREFIX, u"pre_"_s);
  // The index-window box: an empty entry, then the template's "Main".
  EXPECT_EQ(module->mw.fldIndexWindow, (QStringList{QString(), u"Main"_s}));
  // Compiler items are written on every load, so the store is due for saving.
  EXPECT_TRUE(module->rvProperties.Modified());
}

TEST_F(OpenDm, CompilerFolderMovesToTheProgramsOwn) {
  const QString program = tmp.path() + u"/program"_s;
  QDir().mkpath(program + u"/Compilers"_s);
  // The temporary QFile creates an empty file and closes it at the end of the statement; the
  // compiler only has to exist, it is not run.
  QFile(program + u"/Compilers/HCW.exe"_s).open(QIODevice::WriteOnly);
  qputenv("ZERUZI_PROGRAM_DATA_DIR", program.toUtf8());
  // A folder this test never creates, so the settings start out pointing to a place without a
  // compiler.
  IniWriteString(plIni.IniFile, u"Settings"_s, u"HCW"_s, tmp.path() + u"/old"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(MakeProject(u"Atlas"_s), false));
  // The variable belongs to the whole process, so the usual folder is put back for the tests that
  // follow.
  qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
  EXPECT_EQ(IniReadString(plIni.IniFile, u"Settings"_s, u"HCW"_s, {}), program + u"/Compilers"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::WinHelpCompilerFolder), program + u"/Compilers"_s);
}

// Text that cannot be read as a number gives the same 5 as an empty store, rather than 0 or a
// refused open.
TEST_F(OpenDm, RestorePointCountThatIsNoNumberIsFive) {
  const QString path = MakeProject(u"Atlas"_s);
  TPropertyStore store;
  store.SetItem(ProjectProp::RestorePointsKept, u"abc"_s);
  WriteStore(path, store.ToStoredBytes());
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  EXPECT_EQ(module->mw.I_RESTORE_POINTS_KEPT, 5);
}

TEST_F(OpenDm, DamagedStoreIsKeptAndTheMostNeededValuesRepaired) {
  const QString path = MakeProject(u"Atlas"_s);
  // The length is given because the data contains a zero byte; taken as a C string it would end
  // after three bytes.
  const QByteArray damaged("\xFF\xFE\x41\x00\x42", 5);
  WriteStore(path, damaged);
  // Gives the repair a source: with the store unreadable, the help title is taken from the
  // window's title.
  Exec(path, u"UPDATE Windows SET Title = 'Window Title'"_s);
  ASSERT_TRUE(module->OpenProjectDatabase(path, false));
  EXPECT_TRUE(Logged(u"LoadProjectFields: SaveToFile exception"_s));
  EXPECT_EQ(module->mw.fldHelpTitle, u"Window Title"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HelpTitle), u"Window Title"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::DialogFontName), u"Arial"_s);
  QFile kept(QFileInfo(path).absolutePath() + u"/Misc/Properties.damaged"_s);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The original bytes are kept unchanged, so the repair does not destroy what might still be
  // recovered.
  EXPECT_EQ(kept.readAll(), damaged);
}

TEST_F(OpenDm, TranslationDatabaseMovesTheTranslatedDataSets) {
  ASSERT_TRUE(module->OpenProjectDatabase(MakeProject(u"A"_s), false));
  // The failing call comes first, so the later success also shows that a missing file does not
  // block the next attempt.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PROJECT_NOT_FOUND"_s, Ok());
  EXPECT_FALSE(module->OpenTranslationDatabase(tmp.path() + u"/none.mdb"_s));
  const QString tr = tmp.path() + u"/[A] French.mdb"_s;
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/TrMaster.mdb"_s, tr));
  QFile::setPermissions(tr, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(module->OpenTranslationDatabase(tr));
  // The translated data sets must move to the second connection; left on the project's own they
  // would read and write the wrong file.
  EXPECT_EQ(module->dsTrT->Connection(), module->dbTr);
  EXPECT_EQ(module->dsTrW->Connection(), module->dbTr);
  EXPECT_TRUE(Logged(u"] opened successfully"_s));

  // The translated page store round-trips through its memo column.
  TPropertyStore store;
  InitialiseTranslationPageStore(store);
  // The note sign lies outside the 8-bit Latin characters, so the text survives only if the column
  // keeps full Unicode.
  store.SetItem(TrPageProp::LastSaved, u"Ünï ♪"_s);
  // Set before Open and equal to the language of the row added below, so the row is still in the
  // result after the Requery.
  module->dsTrT->Parameters().ParamByName(u"X"_s).SetValue(u"French"_s);
  module->dsTrT->Open();
  module->dsTrT->Append();
  module->dsTrT->FieldByName(u"TrLanguage"_s).SetAsString(u"French"_s);
  SaveStoreToField(store, module->dsTrT->FieldByName(u"TranslationProperties"_s));
  module->dsTrT->Post();
  // Fetches the rows again, so the store read next comes from the database and not from the buffer
  // just posted.
  module->dsTrT->Requery();
  TPropertyStore back;
  LoadStoreFromField(back, module->dsTrT->FieldByName(u"TranslationProperties"_s));
  EXPECT_EQ(back.Items(), store.Items());
}

}  // namespace
