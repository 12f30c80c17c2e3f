// tq_dm2_test.cpp
#include "import/tq_dm2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "import_fixture.h"
#include "platform/db/connection.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Opens other projects beside the open project A and checks what can be read from them. Register
// adds rows to A's register, OpenReferencedProjects then puts those projects into slots, and the
// data sets are fetched by the ID of the register row. The rows must exist before that call, since
// the slots are filled from them in one pass. Further tests cover the work connection db2 and the
// import connection db3. Messages go through the dialog script, so an empty Shown() proves that
// the author was not disturbed.
class Dm2Test : public ImportTest {};

// An empty register counts as success, not as failure. An ID of 0 marks a slot without a project,
// and asking for a project that has no slot gives nullptr.
TEST_F(Dm2Test, EmptyRegisterFillsNoSlotAndShowsNothing) {
  OpenA();
  EXPECT_TRUE(second->OpenReferencedProjects());
  for (int id : I_REFERENCED_PROJECT_IDS) EXPECT_EQ(id, 0);
  EXPECT_EQ(second->GetReferencedDataSet(1, true), nullptr);
  EXPECT_EQ(second->GetReferencedLinksDataSet(1), nullptr);
  EXPECT_TRUE(dialogs->Shown().empty());
}

TEST_F(Dm2Test, RegisteredProjectIsReadThroughItsSlotAndTheRegisterRowIsRefreshed) {
  AddPage(b, u"B one"_s, "one");
  const int two = AddPage(b, u"B two"_s, "two");
  AddPage(b, u"B popup"_s, "p", false);
  OpenA();
  const int id = Register(b);
  ASSERT_TRUE(second->OpenReferencedProjects());
  EXPECT_EQ(I_REFERENCED_PROJECT_IDS[0], id);
  zdb::TDataSet* topics = second->GetReferencedDataSet(id, true);
  ASSERT_NE(topics, nullptr);
  ASSERT_TRUE(topics->Active());
  // Locating by B's own ID shows that the rows come from B and not from the open project.
  ASSERT_TRUE(topics->Locate(u"ID"_s, two));
  EXPECT_EQ(topics->FieldByName(u"Title"_s).AsString(), u"B two"_s);
  ASSERT_NE(second->GetReferencedDataSet(id, false), nullptr);
  EXPECT_TRUE(second->GetReferencedDataSet(id, false)->Active());
  ASSERT_NE(second->GetReferencedLinksDataSet(id), nullptr);
  EXPECT_EQ(LocalField(u"ProjectRegister"_s, id, u"ReferencedProject"_s).toString(), u"B"_s);
  // The register row holds a copy of the project's name and page counts, which opening brings up
  // to date: two topics and one popup give 2 and 1.
  EXPECT_EQ(LocalField(u"ProjectRegister"_s, id, u"AvailableTopics"_s).toInt(), 2);
  EXPECT_EQ(LocalField(u"ProjectRegister"_s, id, u"AvailablePopups"_s).toInt(), 1);
  EXPECT_TRUE(dialogs->Shown().empty());
  // The slot is read-only: the other author's file cannot be changed through it.
  EXPECT_TRUE(second->dbR[0]->ReadOnlyMode());
  EXPECT_ANY_THROW(second->dbR[0]->Execute(u"UPDATE Topics SET Title = 'x'"_s));
}

// A slot belongs to a position in the register, so a missing file leaves a gap rather than moving
// later projects up. Here the slots become B, 0, C.
TEST_F(Dm2Test, MissingProjectLeavesItsSlotEmptyAndTheNextRowTakesTheNextSlot) {
  const QString c = MakeProject(u"C"_s);
  OpenA();
  const int first = Register(b);
  const int gone = Register(tmp.path() + u"/nowhere/Gone.mdb"_s);
  const int third = Register(c);
  dialogs->Expect(TDialogKind::PlainMessage, u"was not found"_s, Ok());
  ASSERT_TRUE(second->OpenReferencedProjects());
  EXPECT_EQ(I_REFERENCED_PROJECT_IDS[0], first);
  EXPECT_EQ(I_REFERENCED_PROJECT_IDS[1], 0);
  EXPECT_EQ(I_REFERENCED_PROJECT_IDS[2], third);
  EXPECT_EQ(second->GetReferencedDataSet(gone, true), nullptr);
  // One missing file gives one message, and the projects that were found are opened without any.
  ASSERT_EQ(dialogs->Shown().size(), 1u);
  EXPECT_TRUE(dialogs->Shown()[0].request.text.endsWith(u"Gone.mdb"_s));
}

// Projects that exist but cannot be read: the pass goes on, the slot keeps its
// entry with closed data sets, and the author hears of it only when the
// project asks to be notified.
struct UnavailableCase {
  const char* name;
  // Copied to the global option before opening; it decides whether three messages or none are
  // shown.
  bool notify;
};

class UnavailableProjects : public Dm2Test, public ::testing::WithParamInterface<UnavailableCase> {};

TEST_P(UnavailableProjects, NotAProjectLockedOrForeignDatabaseIsPassedOver) {
  const QString notDb = tmp.path() + u"/notes.mdb"_s;
  {
    QFile f(notDb);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Projects are SQLite files whatever their extension, and 4096 bytes of 'x' have no valid
    // SQLite header. The file exists, so this isn't the missing-file case.
    f.write(QByteArray(4096, 'x'));
  }
  const QString foreign = tmp.path() + u"/foreign.mdb"_s;
  {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.toUtf8().constData(), &h), SQLITE_OK);
    // A valid database with a Topics table but no Project table, so it opens as a file and fails
    // only as a project.
    sqlite3_exec(h, "CREATE TABLE Topics (ID integer primary key, Title text)", nullptr, nullptr, nullptr);
    sqlite3_close(h);
  }
  const QString locked = MakeProject(u"L"_s);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(locked.toUtf8().constData(), &holder), SQLITE_OK);
  // The uncommitted update keeps the exclusive lock, so another connection finds the project busy.
  // holder must stay open until the pass is over.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; UPDATE Project SET Project = 'L2';", nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Keeps the bytes from before the pass; comparing them at the end shows that a database of
  // another kind is not altered by trying to open it.
  const QByteArray foreignBefore = [&] {
    QFile f(foreign);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();

  OpenA();
  // What the project's "notify me" option gives when the project loads.
  BO_NOTIFY_REFERENCED_UNAVAILABLE = GetParam().notify;
  // Elements of a braced list are evaluated from left to right, so the register order is certain:
  // the three unreadable files get slots 0 to 2 and B gets slot 3.
  const int ids[] = {Register(notDb), Register(foreign), Register(locked), Register(b)};
  if (GetParam().notify) {
    for (const char* name : {"notes.mdb", "foreign.mdb", "L.mdb"})
      dialogs->Expect(TDialogKind::PlainMessage, QString::fromLatin1(name), Ok());
  }
  // The result is true although three of the four projects can't be read.
  ASSERT_TRUE(second->OpenReferencedProjects());
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);

  // Unlike a missing file, an unreadable one keeps its ID in the slot. Its data set exists but is
  // closed, so callers have to test Active() and not just for nullptr.
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(I_REFERENCED_PROJECT_IDS[slot], ids[slot]);
    zdb::TDataSet* topics = second->GetReferencedDataSet(ids[slot], true);
    ASSERT_NE(topics, nullptr);
    EXPECT_FALSE(topics->Active());
  }
  EXPECT_TRUE(second->GetReferencedDataSet(ids[3], true)->Active());
  EXPECT_EQ(dialogs->Shown().size(), GetParam().notify ? 3u : 0u);
  for (const auto& shown : dialogs->Shown()) EXPECT_TRUE(shown.request.text.contains(u"could not be opened"_s));
  QFile f(foreign);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), foreignBefore);
}

const UnavailableCase unavailableCases[] = {{"silent", false}, {"notify", true}};
// The case name becomes the end of the test name, where only letters, digits and underscores are
// allowed.
INSTANTIATE_TEST_SUITE_P(Dm2, UnavailableProjects, ::testing::ValuesIn(unavailableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Registers the same project twelve times. Every row gets its own ID and slot, duplicates
// included, until the slots run out; the eleventh and twelfth rows then yield nullptr.
TEST_F(Dm2Test, OnlyTheFirstTenRegisterRowsAreOpened) {
  OpenA();
  QList<int> ids;
  for (int i = 0; i < 12; ++i) ids << Register(b);
  ASSERT_TRUE(second->OpenReferencedProjects());
  for (int slot = 0; slot < kReferencedSlots; ++slot) EXPECT_EQ(I_REFERENCED_PROJECT_IDS[slot], ids[slot]);
  EXPECT_EQ(second->GetReferencedDataSet(ids[10], true), nullptr);
  EXPECT_EQ(second->GetReferencedDataSet(ids[11], true), nullptr);
}

TEST_F(Dm2Test, TranslationSlotsFollowTheRegisterAndAMissingLanguageIsSilent) {
  OpenA();
  const int id = Register(b);
  ASSERT_TRUE(second->OpenReferencedProjects());
  const QString trPath = Tdm2::ReferencedTranslationPath(b, u"B"_s, u"German"_s);
  EXPECT_EQ(trPath, QFileInfo(b).absolutePath() + u"/Translations/German/[B] German.mdb"_s);
  // No French translation of B exists. That is a normal state: the call succeeds, the data set
  // stays closed and no message appears.
  EXPECT_TRUE(second->OpenReferencedTrProjects(u"French"_s));
  EXPECT_EQ(I_REFERENCED_PROJECT_IDS[0], id);
  ASSERT_NE(second->GetTrReferencedDataSet(id, true), nullptr);
  EXPECT_FALSE(second->GetTrReferencedDataSet(id, true)->Active());
  EXPECT_TRUE(dialogs->Shown().empty());
}

TEST_F(Dm2Test, WorkConnectionReopensAndAMissingFileIsRefused) {
  EXPECT_TRUE(second->OpenProjectDatabase(b, true));
  // Reopens the connection that was just read-only. Neither the old path nor the read-only mode
  // may carry over to A.
  EXPECT_TRUE(second->OpenProjectDatabase(a));
  EXPECT_EQ(second->db2->DatabasePath(), a);
  EXPECT_FALSE(second->db2->ReadOnlyMode());
  const QString missing = tmp.path() + u"/with blanks/none.mdb"_s;
  dialogs->Expect(TDialogKind::PlainMessage, u"Shutdown - no database - "_s, Ok());
  EXPECT_FALSE(second->OpenProjectDatabase(missing));
  // The message must end with the full path, including the folder name that contains a blank.
  EXPECT_EQ(dialogs->Shown().back().request.text, u"Shutdown - no database - "_s + missing);
}

TEST_F(Dm2Test, ImportProjectOpensItsDataSets) {
  AddPage(b, u"B one"_s, "one");
  ASSERT_TRUE(second->OpenImportProjectDatabase(b));
  for (auto* ds : {second->dsIT, second->dsIP, second->dsILinks, second->dsICon, second->dsIVar, second->dsIK,
                   second->dsIKT})
    EXPECT_TRUE(ds->Active()) << ds->Name().toStdString();
  EXPECT_EQ(second->dsIT->RecordCount(), 1);
}

TEST_F(Dm2Test, ATranslationsProjectIsFoundInItsFolderOrBesideIt) {
  const QString beside = MakeProject(u"C"_s);
  struct Case {
    const char* name;
    QString translation;
    QString project;
  };
  // The project's name is taken from the square brackets: "[B] German.mdb" leads to B above the
  // Translations folder, and "[C] French.mdb" to C in the same folder. Without brackets, or
  // without such a project on disk, the result is empty.
  const Case cases[] = {
      {"translations folder", Tdm2::ReferencedTranslationPath(b, u"B"_s, u"German"_s), b},
      {"beside", QFileInfo(beside).absolutePath() + u"/[C] French.mdb"_s, beside},
      {"no project", tmp.path() + u"/none/[D] German.mdb"_s, QString()},
      {"not a translation's name", QFileInfo(b).absolutePath() + u"/Translations/German/B German.mdb"_s, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tdm2::TranslationBaseProjectPath(c.translation), c.project);
  }
}

TEST_F(Dm2Test, ATranslationsProjectOpensReadOnlyWithLinksAndConditionsAndReplacesTheProjectBefore) {
  // Opens A for import first, so that the next call has something to replace. This also opens the
  // topics data set, which must be closed again afterwards.
  ASSERT_TRUE(second->OpenImportProjectDatabase(a));
  ASSERT_TRUE(second->OpenTrImportBaseProject(b));
  EXPECT_EQ(second->db3->DatabasePath(), b);
  EXPECT_TRUE(second->db3->ReadOnlyMode());
  EXPECT_TRUE(second->dsILinks->Active());
  EXPECT_TRUE(second->dsICon->Active());
  EXPECT_FALSE(second->dsIT->Active());
  // Not a project, or no path: nothing stays open, and nobody is asked.
  const QString tr = MakeTranslation(tmp.path() + u"/tr/[B] German.mdb"_s);
  // A translation database is not a project, so the attempt fails, and B, which was open before,
  // must not remain connected either.
  EXPECT_FALSE(second->OpenTrImportBaseProject(tr));
  EXPECT_FALSE(second->db3->Connected());
  EXPECT_FALSE(second->dsILinks->Active());
  EXPECT_FALSE(second->OpenTrImportBaseProject(QString()));
  EXPECT_TRUE(dialogs->Shown().empty());
}

}  // namespace
}  // namespace zeruzi::test
