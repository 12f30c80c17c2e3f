// upgrades_test.cpp
//
// The in-place upgrades on projects made in code without the tables and columns
// the upgrades add.
#include "platform/db/upgrades.h"

#include "db_fixture.h"
#include "platform/db/errors.h"

using namespace Qt::StringLiterals;

namespace zdb {
namespace {

// Small databases are built here from SQL statements, the upgrade functions are run on them, and
// the resulting columns, tables and rows are compared with what the program expects. The fixture
// supplies the one connection, db, which a test must open before it calls an upgrade. Datasets are
// passed beside it, some already open on the table being altered, so the tests also check that
// they end up active and show the new fields. The page columns listed first are expected in Topics
// and Popups alike.
const QStringList kPageColumns{u"StatusIndex"_s, u"ReferencedProject"_s, u"ReferencedID"_s, u"AuthorNotes"_s,
                               u"ExcludeWxWidgets"_s, u"ExcludeHtmlHelp"_s, u"ExcludeWinHelp"_s, u"ExcludeWebsiteHelp"_s,
                               u"ExcludePrintable"_s, u"ExcludeRTF"_s, u"ExcludePDF"_s, u"ExcludePocketPC"_s, u"ExcludeEBook"_s};

class UpgradeTest : public test::DbTest {
 protected:
  // Stops at the first missing column and names it in a non-fatal failure, so the surrounding
  // EXPECT_TRUE adds a second failure showing which call it was. An empty list passes.
  bool HasAll(const QString& table, const QStringList& columns) {
    for (const QString& c : columns)
      if (!db.HasColumn(table, c)) {
        ADD_FAILURE() << table.toStdString() << " lacks " << c.toStdString();
        return false;
      }
    return true;
  }
  // An old project: no AutoLink, page, PlainText columns; no PreCompile, Images, ProjectRegister.
  void OpenOldProject() {
    // The rows go in against their sort order: 'b' with Sequence 20000 first, then 'a' with 10000.
    // A dataset that ignored the order would therefore start at 'b'.
    db.Open(MakeDatabaseFrom(u"Old.mdb"_s,
                             {u"CREATE TABLE Project (Project TEXT(50), Properties OLEOBJECT)"_s,
                              u"CREATE TABLE Topics (ID COUNTER, ParentID INTEGER, Sequence INTEGER, Title TEXT(255))"_s,
                              u"CREATE TABLE Popups (ID COUNTER, ParentID INTEGER, Title TEXT(255))"_s,
                              u"CREATE TABLE Variables (ID COUNTER, Variable TEXT(255))"_s,
                              u"INSERT INTO Project (Project) VALUES ('Old')"_s,
                              u"INSERT INTO Topics (ParentID, Sequence, Title) VALUES (0, 20000, 'b')"_s,
                              u"INSERT INTO Topics (ParentID, Sequence, Title) VALUES (0, 10000, 'a')"_s}));
  }
};

TEST_F(UpgradeTest, OpeningAnOldProjectAddsEverything) {
  OpenOldProject();
  TADODataSet dsX(nullptr, u"dsX"_s), dsT(nullptr, u"dsT"_s), dsV(nullptr, u"dsV"_s);
  TADODataSet dsPre(nullptr, u"dsPre"_s), dsImages(nullptr, u"dsImages"_s), dsRegister(nullptr, u"dsRegister"_s);
  // dsX gets no connection or query from the test, unlike dsT and dsV, which are opened on their
  // tables first.
  UpgradeProjectAutoLinkColumns(db, dsX);
  EXPECT_TRUE(HasAll(u"Project"_s, {u"AutoLinkExceptions"_s, u"AutoLinkCustom"_s, u"AutoLinkInternetPrefixes"_s,
                                    u"AutoLinkEmailExtensions"_s}));
  dsT.SetConnection(&db);
  dsT.SetCommandText(u"select * from Topics order by ParentID, Sequence"_s);
  dsT.Open();
  // dsT is open on Topics while columns are added to that table. Its field list dates from the
  // opening, so finding StatusIndex afterwards shows that the dataset was refreshed and not merely
  // left active.
  CheckTopicTableStructure(db, dsT);
  EXPECT_TRUE(dsT.Active());
  EXPECT_NE(dsT.FindField(u"StatusIndex"_s), nullptr);
  EXPECT_TRUE(HasAll(u"Topics"_s, kPageColumns));
  EXPECT_TRUE(HasAll(u"Popups"_s, kPageColumns));
  dsT.SetSort(u"ParentID, Sequence"_s);
  RepairReferencedProject(dsT);
  // Besides the sort order, this checks that the repair leaves the cursor on the first row: 'a'
  // has Sequence 10000 and comes before 'b' with 20000.
  EXPECT_EQ(dsT.FieldByName(u"Title"_s).AsString(), u"a"_s);
  EXPECT_EQ(dsT.FieldByName(u"ReferencedProject"_s).AsString(), u"0"_s);
  dsV.SetConnection(&db);
  dsV.SetCommandText(u"select * from Variables  order by Variable"_s);
  dsV.Open();
  UpgradeVariablesPlainText(db, dsV);
  EXPECT_TRUE(dsV.Active());
  EXPECT_NE(dsV.FindField(u"PlainText"_s), nullptr);

  EXPECT_TRUE(OpenPreCompile(db, dsPre));
  // Whole lists are compared, so an extra, missing or reordered column in the newly made table
  // fails as well.
  EXPECT_EQ(dsPre.FieldNames(), (QStringList{u"PageID"_s, u"PDF"_s, u"PDFModified"_s, u"RTF"_s, u"RTFModified"_s, u"Printable"_s,
                                             u"PrintableModified"_s, u"WinHelp"_s, u"WinHelpModified"_s, u"Web"_s,
                                             u"WebModified"_s, u"CHM"_s, u"CHMModified"_s}));
  EXPECT_EQ(dsPre.Sort(), u"PageID"_s);
  // This row stays in the table, and the count after the second opening relies on it.
  db.Execute(u"INSERT INTO PreCompile (PageID) VALUES ('7')"_s);
  EXPECT_THROW(db.Execute(u"INSERT INTO PreCompile (PageID) VALUES ('7')"_s), EDatabaseError);   // the primary key

  EXPECT_TRUE(OpenImages(db, dsImages));
  EXPECT_EQ(dsImages.FieldNames(), (QStringList{u"PageID"_s, u"ImageName"_s, u"Used"_s, u"ISize"_s, u"Missing"_s}));
  // The table was made a moment ago with ISize and Missing, so this covers the case with nothing
  // to add; the dataset must still end up open.
  CheckImagesTableStructure(db, dsImages);
  EXPECT_TRUE(dsImages.Active());

  EXPECT_TRUE(OpenProjectRegister(db, dsRegister));
  EXPECT_EQ(dsRegister.FieldNames(), (QStringList{u"ID"_s, u"ParentID"_s, u"ReferencedProject"_s, u"FolderPath"_s, u"FolderPath2"_s,
                                                  u"DateAdded"_s, u"AvailableTopics"_s, u"UsedTopics"_s, u"AvailablePopups"_s,
                                                  u"UsedPopups"_s}));
  EXPECT_EQ(dsRegister.FieldByName(u"ID"_s).DataType(), FieldKind::AutoInc);

  // A second opening finds nothing to do and keeps the data.
  const int before = db.GetTableNames().size();
  UpgradeProjectAutoLinkColumns(db, dsX);
  CheckTopicTableStructure(db, dsT);
  EXPECT_TRUE(OpenPreCompile(db, dsPre));
  // The row with PageID 7 must survive; a table dropped and made again would give 0. The table
  // count below would reveal an additional table.
  EXPECT_EQ(dsPre.RecordCount(), 1);
  EXPECT_EQ(db.GetTableNames().size(), before);
}

TEST_F(UpgradeTest, AutoLinkColumnsAreAddedOnlyWhenNoneExists) {
  // One of the four columns is enough to make the upgrade skip the rest. A project holding just
  // AutoLinkCustom is left as it is, not completed.
  db.Open(MakeDatabaseFrom(u"p.mdb"_s, {u"CREATE TABLE Project (Project TEXT(50), AutoLinkCustom OLEOBJECT)"_s}));
  TADODataSet dsX(nullptr, u"dsX"_s);
  UpgradeProjectAutoLinkColumns(db, dsX);
  EXPECT_TRUE(db.HasColumn(u"Project"_s, u"AutoLinkCustom"_s));
  EXPECT_FALSE(db.HasColumn(u"Project"_s, u"AutoLinkExceptions"_s));
  EXPECT_FALSE(db.HasColumn(u"Project"_s, u"AutoLinkEmailExtensions"_s));
}

TEST_F(UpgradeTest, PartlyUpgradedPagesGetTheMissingSingleColumns) {
  // Nine of the thirteen page columns exist from the start. StatusIndex, ReferencedID, AuthorNotes
  // and ExcludeWxWidgets are missing and have to be added although their neighbours are already
  // there.
  QString topics = u"CREATE TABLE Topics (ID COUNTER, ReferencedProject INTEGER"_s;
  for (const char* c : {"ExcludeHtmlHelp", "ExcludeWinHelp", "ExcludeWebsiteHelp", "ExcludePrintable", "ExcludeRTF", "ExcludePDF",
                        "ExcludePocketPC", "ExcludeEBook"})
    topics += u", "_s + QLatin1String(c) + u" LOGICAL"_s;
  topics += u")"_s;
  // QString::replace edits in place, so it works on a copy; Popups gets the same columns as
  // Topics.
  db.Open(MakeDatabaseFrom(u"p.mdb"_s, {topics, QString(topics).replace(u"Topics"_s, u"Popups"_s)}));
  TADODataSet dsT(nullptr, u"dsT"_s);
  dsT.SetConnection(&db);
  dsT.SetCommandText(u"select * from Topics"_s);
  dsT.Open();
  int replicaMessages = 0;
  // Both tables already have ReferencedProject, yet the callback is expected once, not once per
  // table.
  CheckTopicTableStructure(db, dsT, true, [&] { ++replicaMessages; });
  EXPECT_TRUE(HasAll(u"Topics"_s, kPageColumns));
  EXPECT_TRUE(HasAll(u"Popups"_s, kPageColumns));
  EXPECT_EQ(replicaMessages, 1);   // ReferencedProject could not be added to a full replica
  EXPECT_TRUE(dsT.Active());
}

TEST_F(UpgradeTest, EmptyReferencedProjectIsSetToZeroOnEveryRow) {
  // The first row leaves ReferencedProject empty and the second holds '3'. The empty value makes
  // the repair write 0 to both, so the 3 is overwritten too.
  db.Open(MakeDatabaseFrom(u"p.mdb"_s, {u"CREATE TABLE Topics (ID COUNTER, ParentID INTEGER, Sequence INTEGER, ReferencedProject TEXT(5))"_s,
                                        u"INSERT INTO Topics (ParentID, Sequence) VALUES (0, 1)"_s,
                                        u"INSERT INTO Topics (ParentID, Sequence, ReferencedProject) VALUES (0, 2, '3')"_s}));
  TADODataSet dsT(nullptr, u"dsT"_s);
  dsT.SetConnection(&db);
  dsT.SetCommandText(u"select * from Topics order by ParentID, Sequence"_s);
  dsT.Open();
  RepairReferencedProject(dsT);
  EXPECT_EQ(dsT.RecNo(), 1);
  // Reads the rows from the database again, so the loop checks stored values and not what the
  // dataset still held from the repair.
  dsT.Requery();
  for (dsT.First(); !dsT.Eof(); dsT.Next()) EXPECT_EQ(dsT.FieldByName(u"ReferencedProject"_s).AsString(), u"0"_s);
}

TEST_F(UpgradeTest, ImagesWithoutISize) {
  db.Open(MakeDatabaseFrom(u"p.mdb"_s, {u"CREATE TABLE Images (PageID TEXT(20), ImageName TEXT(255), Used INTEGER)"_s}));
  TADODataSet dsImages(nullptr, u"dsImages"_s);
  EXPECT_TRUE(OpenImages(db, dsImages));
  // The table exists without ISize and Missing, so OpenImages succeeds on the old layout and this
  // call adds them. They land at the end, which gives the same column order as a newly created
  // table.
  CheckImagesTableStructure(db, dsImages);
  EXPECT_TRUE(dsImages.Active());
  EXPECT_EQ(dsImages.FieldNames(), (QStringList{u"PageID"_s, u"ImageName"_s, u"Used"_s, u"ISize"_s, u"Missing"_s}));
}

TEST_F(UpgradeTest, TranslationTables) {
  db.Open(MakeDatabaseFrom(u"tr.mdb"_s, {u"CREATE TABLE TranslatedTopics (ID INTEGER, TrLanguage TEXT(100))"_s,
                                         u"CREATE TABLE TranslatedPopups (ID INTEGER, TrLanguage TEXT(100), ExcludeHtmlHelp LOGICAL)"_s,
                                         u"CREATE TABLE TranslatedStrings (TrLanguage TEXT(50), ID INTEGER)"_s}));
  TADODataSet dsTrT(nullptr, u"dsTrT"_s), dsX3(nullptr, u"dsX3"_s);
  dsTrT.SetConnection(&db);
  dsTrT.SetCommandText(u"select * from TranslatedTopics where TrLanguage=:X"_s);
  // The query needs its parameter value before Open. No rows exist, so the dataset is open but
  // empty during the upgrade.
  dsTrT.Parameters().ParamByName(u"X"_s).SetValue(u"French"_s);
  dsTrT.Open();
  CheckTrTopicTableStructure(db, dsTrT);
  EXPECT_TRUE(dsTrT.Active());
  const QStringList trColumns{u"ReferencedProject"_s, u"ReferencedID"_s, u"ExcludeWxWidgets"_s, u"ExcludeHtmlHelp"_s,
                              u"ExcludeEBook"_s, u"CascadeLock"_s};
  EXPECT_TRUE(HasAll(u"TranslatedTopics"_s, trColumns));
  // The popups' first group stopped at its existing column; the single statements still ran.
  EXPECT_TRUE(HasAll(u"TranslatedPopups"_s, {u"ExcludeHtmlHelp"_s, u"ExcludeWxWidgets"_s, u"ReferencedProject"_s, u"CascadeLock"_s}));
  // ExcludeEBook belongs to the group that broke off, so it stays absent here, while
  // TranslatedTopics, where no column was in the way, did receive it.
  EXPECT_FALSE(db.HasColumn(u"TranslatedPopups"_s, u"ExcludeEBook"_s));
  CheckTrStringsTableStructure(db, dsX3);
  EXPECT_TRUE(db.HasColumn(u"TranslatedStrings"_s, u"CascadeLock"_s));
  EXPECT_FALSE(dsX3.Active());
}

TEST_F(UpgradeTest, GroupsStopAtTheFirstFailure) {
  db.Open(MakeDatabaseFrom(u"p.mdb"_s, {u"CREATE TABLE T (A TEXT(5))"_s}));
  // B is added, adding A fails because the column exists, and C is never tried. B remains
  // afterwards: a failed group is not rolled back.
  EXPECT_FALSE(RunStatementGroup(db, {u"ALTER TABLE T ADD COLUMN B Integer"_s, u"ALTER TABLE T ADD COLUMN A Integer"_s,
                                      u"ALTER TABLE T ADD COLUMN C Integer"_s}));
  EXPECT_TRUE(db.HasColumn(u"T"_s, u"B"_s));
  EXPECT_FALSE(db.HasColumn(u"T"_s, u"C"_s));
  // A failing statement is reported by the return value here, whereas db.Execute throws
  // EDatabaseError.
  EXPECT_FALSE(RunStatementAlone(db, u"ALTER TABLE Missing ADD COLUMN X Integer"_s));
}

}  // namespace
}  // namespace zdb
