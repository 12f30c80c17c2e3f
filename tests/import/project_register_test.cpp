// project_register_test.cpp
#include "import/project_register.h"

#include <QFile>

#include <sqlite3.h>

#include "import_fixture.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Checks the register of other projects that an open project A keeps, from telling file kinds
// apart to adding, editing, listing and removing rows. Tests write their project files first, then
// call OpenA, then change the register through the module, and read the outcome back through
// ListRegisteredProjects or LocalField. A call that shows a message box needs its scripted answer
// queued with dialogs->Expect beforehand. The first test stands apart: it works on bare paths and
// never opens A.
class ProjectRegisterTest : public ImportTest {};

TEST_F(ProjectRegisterTest, EachKindOfFileIsToldApart) {
  const QString text = tmp.path() + u"/notes.mdb"_s;
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // At 4096 bytes the file is longer than SQLite's 100-byte header but lacks its signature, so
    // the contents have to give it away, not the size or the .mdb ending.
    f.write(QByteArray(4096, 'x'));
  }
  const QString foreign = tmp.path() + u"/foreign.mdb"_s;
  {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.toUtf8().constData(), &h), SQLITE_OK);
    // A valid SQLite file that even has a Topics table, so neither opening cleanly nor that one
    // table name is enough to pass as a project.
    sqlite3_exec(h, "CREATE TABLE Topics (ID integer primary key)", nullptr, nullptr, nullptr);
    sqlite3_close(h);
  }
  const QString locked = MakeProject(u"L"_s);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(locked.toUtf8().constData(), &holder), SQLITE_OK);
  // The transaction stays open on purpose: the exclusive lock has to last through the whole loop
  // below for the "locked" case to see it.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; UPDATE Project SET Project = 'L2';", nullptr, nullptr, nullptr),
            SQLITE_OK);
  struct Case {
    const char* name;
    QString path;
    TRegisteredProjectState state;
  };
  const Case cases[] = {
      {"project", b, TRegisteredProjectState::Available},
      {"moved", tmp.path() + u"/B/moved.mdb"_s, TRegisteredProjectState::Missing},
      {"locked", locked, TRegisteredProjectState::Locked},
      {"not a database", text, TRegisteredProjectState::NotAProject},
      {"somebody else's database", foreign, TRegisteredProjectState::NotAProject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckRegisteredProject(c.path), c.state);
  }
  // Gives up the lock and discards the L2 name, and must come before the handle is closed.
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  // Looking leaves no marker beside the other file.
  EXPECT_FALSE(QFile::exists(tmp.path() + u"/foreign.ldb"_s));
}

TEST_F(ProjectRegisterTest, AddReadsNameAndCountsAndListsTheRow) {
  // Two topics and one popup, the false argument making the popup, which gives the counts 2 and 1
  // expected below.
  AddPage(b, u"one"_s, "1");
  AddPage(b, u"two"_s, "2");
  AddPage(b, u"pop"_s, "p", false);
  OpenA();
  int id = 0;
  ASSERT_EQ(AddProjectToRegister(*module, b, &id), TRegisterChange::Done);
  const auto list = ListRegisteredProjects(*module);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].id, id);
  // The call was given only a path, so the name and both counts had to be looked up from it.
  EXPECT_EQ(list[0].name, u"B"_s);
  EXPECT_EQ(list[0].path, b);
  EXPECT_EQ(list[0].availableTopics, 2);
  EXPECT_EQ(list[0].availablePopups, 1);
  // Used pages are counted apart from available ones: B offers two topics, but A has taken none
  // yet.
  EXPECT_EQ(list[0].usedTopics, 0);
  EXPECT_EQ(list[0].dateAdded, QDate::currentDate());
  EXPECT_FALSE(list[0].Problem());
}

TEST_F(ProjectRegisterTest, AddRefusesTheOpenProjectAnEmptyChoiceAFullRegisterAndANonProject) {
  const QString text = tmp.path() + u"/notes.mdb"_s;
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain text");
  }
  OpenA();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MULTI_PROJECT_REGISTER_CANT_BE_CURRENT_PROJECT"_s, Ok());
  // Swaps the last five characters of A's path for A.MDB, so a spelling in other case must still
  // count as the open project.
  EXPECT_EQ(AddProjectToRegister(*module, a.left(a.size() - 5) + u"A.MDB"_s),
            TRegisterChange::CurrentProject);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_SELECT_A_ZERUZI_PROJECT"_s, Ok());
  EXPECT_EQ(AddProjectToRegister(*module, QString()), TRegisterChange::NoPath);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_PROJECT_OPEN_FAILED"_s, Ok());
  EXPECT_EQ(AddProjectToRegister(*module, text), TRegisterChange::Failed);
  // None of the three refusals may leave a row, which also means the loop below fills the register
  // from zero to exactly its limit.
  EXPECT_TRUE(ListRegisteredProjects(*module).isEmpty());
  // The same path is registered over and over, so the limit counts rows and not distinct projects.
  for (int i = 0; i < kMaxRegisteredProjects; ++i) Register(b);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MAX_PROJECT_REGISTER_10"_s, Ok());
  EXPECT_EQ(AddProjectToRegister(*module, b), TRegisterChange::RegisterFull);
}

TEST_F(ProjectRegisterTest, LongPathIsSplitAndEditPathToAShortOneEmptiesTheSecondPart) {
  OpenA();
  const int id = Register(b);
  // One slash plus 299 letters makes 300 characters: 255 go to FolderPath and the remaining 45 to
  // FolderPath2, and listing joins them again.
  const QString longPath = u"/"_s + QString(299, u'p');
  ASSERT_EQ(EditRegisteredPath(*module, id, longPath), TRegisterChange::Done);
  EXPECT_EQ(LocalField(u"ProjectRegister"_s, id, u"FolderPath"_s).toString().size(), 255);
  EXPECT_EQ(LocalField(u"ProjectRegister"_s, id, u"FolderPath2"_s).toString().size(), 45);
  EXPECT_EQ(ListRegisteredProjects(*module)[0].path, longPath);
  EXPECT_EQ(ListRegisteredProjects(*module)[0].state, TRegisteredProjectState::Missing);
  ASSERT_EQ(EditRegisteredPath(*module, id, b), TRegisterChange::Done);
  // If the old 45 characters stayed behind, the joined path would be B's path with a tail of p's.
  // Null and empty strings compare equal here.
  EXPECT_EQ(LocalField(u"ProjectRegister"_s, id, u"FolderPath2"_s).toString(), QString());
}

TEST_F(ProjectRegisterTest, RemoveAsksWhenPagesReferenceTheProjectAndDeletesThem) {
  const int page = AddPage(b, u"one"_s, "1");
  OpenA();
  const int id = Register(b);
  // A second row for the same file, left without referencing pages, so that its removal can be
  // shown to ask nothing.
  const int other = Register(b);
  const int local = AddReferencing(id, page);
  // Locate has to make the row current before Edit, and the field can be set only between Edit and
  // Post. The count of 1 matches the one referencing page.
  module->dsRegister->Locate(u"ID"_s, id);
  module->dsRegister->Edit();
  module->dsRegister->FieldByName(u"UsedTopics"_s).SetAsInteger(1);
  module->dsRegister->Post();

  // Answering No must leave both the row and the local page, since the second attempt below
  // removes the same id.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_CONFIRM_REMOVE_REFERENCED_PROJECT"_s, No());
  EXPECT_FALSE(RemoveProjectFromRegister(*module, id));
  EXPECT_TRUE(LocalField(u"Topics"_s, local, u"ID"_s).isValid());

  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_CONFIRM_REMOVE_REFERENCED_PROJECT"_s, Yes());
  EXPECT_TRUE(RemoveProjectFromRegister(*module, id));
  EXPECT_FALSE(LocalField(u"Topics"_s, local, u"ID"_s).isValid());
  // Nothing referenced: nothing asked.
  EXPECT_TRUE(RemoveProjectFromRegister(*module, other));
  EXPECT_TRUE(ListRegisteredProjects(*module).isEmpty());
}

}  // namespace
}  // namespace zeruzi::test
