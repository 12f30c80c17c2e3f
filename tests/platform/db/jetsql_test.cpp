// jetsql_test.cpp
#include "platform/db/jetsql.h"

#include "db_fixture.h"
#include "platform/db/command.h"
#include "platform/db/errors.h"

#include <QRegularExpression>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace zdb {
namespace {

// Checks how Jet SQL becomes SQLite SQL, first as text and then by running it. The first two tests
// call TranslateJetSql directly with an empty second argument and compare its output, or the code
// of the error it throws. The tests on TranslatorOnProject go through the connection db, whose
// tables the translator can look up, so they also cover star expansion, updatable selects and
// changes to existing tables. Statements within such a test share one database and run in order,
// so later expectations rest on rows and columns left by earlier steps. Squeeze folds runs of
// whitespace to one blank, which keeps spacing out of the text comparison.
QString Squeeze(QString s) { return s.replace(QRegularExpression(u"\\s+"_s), u" "_s).trimmed(); }

// The rows fix these rules: a table without a counter gets a leading "_RowKey" auto-number, while
// a counter column takes that role itself; text columns collate with JETTEXT; numbers default to 0
// and yes/no columns to NOT NULL DEFAULT 0, unless the statement gives a default, as DEFAULT True
// becomes DEFAULT 1. Text inside single quotes passes through unchanged, even where it holds True,
// &, brackets or #.
TEST(TranslateJetSql, JetIdioms) {
  struct Case {
    const char* name;
    // Keywords outside the rewritten parts keep their letter case: "DELETE * from" must come out
    // as "DELETE from", with just the star gone.
    QString jet;
    // A date literal is read month first and turned into the stored text form, so #3/5/2024 2:30
    // PM# becomes '2024-03-05T14:30:00.000'. Dates in that form sort as text in the order of time,
    // which the < in that row relies on.
    QString sqlite;
  } cases[] = {
      {"D1 delete star", u"DELETE * FROM PreCompile"_s, u"DELETE FROM PreCompile"_s},
      {"D1 with parameter", u"DELETE * from TranslatedTopics where TrLanguage=:X"_s,
       u"DELETE from TranslatedTopics where TrLanguage=:X"_s},
      {"D2 create without counter", u"CREATE TABLE PreCompile (PageID TEXT(20))"_s,
       uR"(CREATE TABLE "PreCompile" ("_RowKey" INTEGER PRIMARY KEY AUTOINCREMENT, "PageID" TEXT(20) COLLATE JETTEXT))"_s},
      {"D2 counter", u"CREATE TABLE ProjectRegister (ID Counter)"_s,
       uR"(CREATE TABLE "ProjectRegister" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT))"_s},
      {"D2 counter primary key", u"CREATE TABLE ImportImages (ID COUNTER PRIMARY KEY, ImageName VARCHAR(255), Alignment VARCHAR(3))"_s,
       uR"(CREATE TABLE "ImportImages" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "ImageName" TEXT(255) COLLATE JETTEXT, "Alignment" TEXT(3) COLLATE JETTEXT))"_s},
      {"D2 logical", u"ALTER TABLE Topics ADD COLUMN ExcludeHtmlHelp LOGICAL"_s,
       uR"(ALTER TABLE "Topics" ADD COLUMN "ExcludeHtmlHelp" BOOLEAN NOT NULL DEFAULT 0)"_s},
      {"D2 Logical mixed case", u"ALTER TABLE TranslatedStrings ADD COLUMN CascadeLock Logical"_s,
       uR"(ALTER TABLE "TranslatedStrings" ADD COLUMN "CascadeLock" BOOLEAN NOT NULL DEFAULT 0)"_s},
      {"D2 integer", u"ALTER TABLE Topics ADD COLUMN ReferencedProject Integer"_s,
       uR"(ALTER TABLE "Topics" ADD COLUMN "ReferencedProject" INTEGER DEFAULT 0)"_s},
      {"D2 ole object", u"ALTER TABLE Project ADD COLUMN AutoLinkExceptions OleObject"_s,
       uR"(ALTER TABLE "Project" ADD COLUMN "AutoLinkExceptions" BLOB)"_s},
      {"D2 date", u"ALTER TABLE PreCompile ADD COLUMN PDFModified DateTime"_s,
       uR"(ALTER TABLE "PreCompile" ADD COLUMN "PDFModified" DATETIME)"_s},
      {"D2 text size", u"ALTER TABLE ProjectRegister ADD COLUMN ReferencedProject TEXT(50)"_s,
       uR"(ALTER TABLE "ProjectRegister" ADD COLUMN "ReferencedProject" TEXT(50) COLLATE JETTEXT)"_s},
      {"D2 memo", u"CREATE TABLE M (Lines MEMO, N DOUBLE)"_s,
       uR"(CREATE TABLE "M" ("_RowKey" INTEGER PRIMARY KEY AUTOINCREMENT, "Lines" TEXT COLLATE JETTEXT, "N" REAL DEFAULT 0))"_s},
      {"D2 explicit default kept", u"CREATE TABLE D (Flag YESNO DEFAULT True)"_s,
       uR"(CREATE TABLE "D" ("_RowKey" INTEGER PRIMARY KEY AUTOINCREMENT, "Flag" BOOLEAN NOT NULL DEFAULT 1))"_s},
      {"D4 double-quoted string", uR"(select * from Links where (LinkType="T") AND (LinkFromCS=:X))"_s,
       uR"(select * from Links where (LinkType='T') AND (LinkFromCS=:X))"_s},
      {"D4 quote inside", uR"(select * from Keys where Keyword="it's")"_s, uR"(select * from Keys where Keyword='it''s')"_s},
      {"D6 brackets", u"SELECT DISTINCT [ImageName], First(ISize) as ISize FROM Images GROUP BY ImageName"_s,
       uR"(SELECT DISTINCT "ImageName", First(ISize) as ISize FROM Images GROUP BY ImageName)"_s},
      {"D10 booleans", u"select * from Styles where DefaultStyle=False or Jump=True"_s,
       u"select * from Styles where DefaultStyle=0 or Jump=1"_s},
      {"D10 date literal", u"select * from Tasks where DateDue < #3/5/2024 2:30 PM#"_s,
       u"select * from Tasks where DateDue < '2024-03-05T14:30:00.000'"_s},
      {"D10 concatenation", u"select Title & ' ' & ContextString from Topics, Keys"_s,
       u"select Title || ' ' || ContextString from Topics, Keys"_s},
      {"literals untouched", u"select * from Keys where Keyword='True & [x] #1#' group by Keyword"_s,
       u"select * from Keys where Keyword='True & [x] #1#' group by Keyword"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides are squeezed, so a gap left where a token was dropped, such as the star, makes no
    // difference. Letter case still counts.
    EXPECT_EQ(Squeeze(TranslateJetSql(c.jet, {}).sql), Squeeze(c.sqlite));
  }
}

// These errors come out of the translation itself, before a database is involved. The cases are a
// second statement after the semicolon, an unclosed string, a counter added to an existing table
// and an unknown column type.
TEST(TranslateJetSql, RejectsWhatJetRejected) {
  struct Case {
    QString jet;
    // The code separates text after a complete statement (TrailingText) from a statement that
    // cannot be read (Syntax).
    EDatabaseError::Code code;
  } cases[] = {
      {u"select * from Keys; delete from Keys"_s, EDatabaseError::Code::TrailingText},
      {u"select * from Keys where Keyword='open"_s, EDatabaseError::Code::Syntax},
      {u"ALTER TABLE Topics ADD COLUMN X Counter"_s, EDatabaseError::Code::Syntax},
      {u"CREATE TABLE T (A WHATEVER)"_s, EDatabaseError::Code::Syntax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jet.toStdString());
    // Caught by hand because EXPECT_THROW would check the type of the exception but not its code.
    try {
      TranslateJetSql(c.jet, {});
      // Reached when the translation accepts the text. ADD_FAILURE records this without leaving
      // the loop, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.code(), c.code) << e.Message().toStdString();
    }
  }
  // A closing semicolon followed by blanks is no second statement, so TrailingText must not be
  // raised for it.
  EXPECT_NO_THROW(TranslateJetSql(u"select * from Keys;  "_s, {}));
}

// Groups the tests that need a real database; db, OpenProject, MakeDatabaseFrom and DataSet come
// from the base fixture.
class TranslatorOnProject : public test::DbTest {};

// A select is updatable when each result row stands for one row of one known table. The translator
// then adds the row key and spells out the columns in place of the star.
TEST_F(TranslatorOnProject, SelectRewriteMakesSingleTableStatementsUpdatable) {
  OpenProject();
  // The checks on st are finished before the next call to Translate, so the test does not depend
  // on how long the reference stays valid.
  const TranslatedStatement& st = db.Translate(u"select * from Topics order by ParentID, Sequence"_s);
  EXPECT_TRUE(st.updatable);
  EXPECT_EQ(st.table, u"Topics"_s);
  // The row key comes first under its own alias, followed by the columns of Topics in declared
  // order.
  EXPECT_TRUE(st.sql.startsWith(uR"(SELECT "Topics".rowid AS _zdb_key, "ID","ParentID","Sequence","Title")"_s)) << st.sql.toStdString();
  // A binary column is selected as its length under its own name, so opening the set does not
  // fetch whole documents. SQLite gives NULL for the length of NULL, so an empty field can still
  // be told from a zero-length one.
  EXPECT_TRUE(st.sql.contains(uR"(length("RV") AS "RV")"_s));
  // Columns handled this way are listed in lazyBlobs.
  EXPECT_TRUE(st.lazyBlobs.contains(u"RVNonscroll"_s));
  // The text from FROM onward stays as it was written, including the lower-case keyword.
  EXPECT_TRUE(st.sql.endsWith(u"from Topics order by ParentID, Sequence"_s)) << st.sql.toStdString();
  // Without an ORDER BY of its own, the select is ordered by rowid, which makes the row order
  // definite. AggregatesAndInsertionOrder checks the effect on real rows.
  EXPECT_TRUE(db.Translate(u"select * from Popups"_s).sql.endsWith(uR"(ORDER BY "Popups".rowid)"_s));
  // An alias, here equal to the table name, does not stop a select from being updatable.
  EXPECT_TRUE(db.Translate(u"select Project from Project AS Project"_s).updatable);
  // A grouped row may combine several table rows, so there is no single key to write back to.
  EXPECT_FALSE(db.Translate(u"SELECT DISTINCT [ImageName], Sum(Used) as Used FROM Images GROUP BY ImageName"_s).updatable);
  EXPECT_FALSE(db.Translate(u"select * from Topics, Keys"_s).updatable);
  // A second table inside the condition is enough to make the select read-only, although the outer
  // part reads Topics alone.
  EXPECT_FALSE(db.Translate(u"select * from Topics where ID in (select ID from Popups)"_s).updatable);
}

// Every statement text the program sends runs on a new project holding every table.
TEST_F(TranslatorOnProject, EveryQuotedStatementRuns) {
  // The translation section is needed for the Translated tables named below; the core section
  // alone does not hold them.
  OpenProject({u"core"_s, u"translation"_s, u"seed"_s});
  const QString statements[] = {
      u"select Project from Project AS Project"_s,
      u"select * from Project"_s,
      u"select * from Topics order by ParentID, Sequence"_s,
      u"select * from Popups order by Title"_s,
      u"select * from Keys order by ParentID, Sequence"_s,
      u"select * from Links order by LinkID"_s,
      u"select * from Styles order by StyleName"_s,
      u"select * from KeysTopics"_s,
      u"select * from Variables  order by Variable"_s,
      u"select * from Variables ORDER BY Variables.Variable"_s,
      u"select * from TranslatedProject"_s,
      u"select * from Windows"_s,
      u"select * from Conditions order by Condition"_s,
      u"select * from Website"_s,
      u"select *  from Documentation"_s,
      u"select * from Tasks order by Priority, Done"_s,
      u"select * from PreCompile order by PageID"_s,
      u"select * from Images order by PageID"_s,
      u"select * from ProjectRegister order by ReferencedProject"_s,
      u"select * from Strings"_s,
      u"select * from Multi"_s,
      u"select * from MigrateImages"_s,
      u"select * from MigrateObjects"_s,
      u"select * from TrExportImportLog"_s,
      u"select * from Topics WHERE ReferencedProject = 0"_s,
      u"SELECT * FROM Topics WHERE ID = 5"_s,
      u"select * from Topics WHERE (Title Like :X) order by ParentID, Sequence"_s,
      u"select * from Popups WHERE (Title Like :X) order by Title"_s,
      u"select * from TranslatedTopics WHERE (TrLanguage=:X) AND (OriginalTitle Like :Y) order by ParentID, Sequence"_s,
      u"select * from TranslatedPopups WHERE (TrLanguage=:X) AND (OriginalTitle Like :Y) order by OriginalTitle"_s,
      u"select * from KeysTopics where ContextString=:X"_s,
      u"select * from KeysTopics where ContextString=:CS"_s,
      u"select * from KeysTopics where Keyword=:K"_s,
      u"select * from KeysTopics where ContextString=:X AND Title=:Y"_s,
      u"select * from KeysTopics where ContextString=:X order by Keyword"_s,
      u"select * from Links where LinkToCS=:V"_s,
      u"select * from Links where LinkFromCS=:V"_s,
      u"select * from Links where LinkToCS=:X order by LinkFromCS"_s,
      uR"(select * from Links where (LinkType="T") AND (LinkFromCS=:X))"_s,
      uR"(select * from Links where (LinkType="P") AND (LinkFromCS=:X))"_s,
      u"select * from Images where PageID=:X"_s,
      u"select * from Images where ImageName=:X"_s,
      u"select * from TranslatedKeys where TrLanguage=:X AND KeywordOriginal=:Y"_s,
      u"select * from TranslatedTopics where TrLanguage=:X"_s,
      u"select * from TranslatedRevisions where TrLanguage=:X"_s,
      u"select * from TranslatedPopups"_s,
      u"select * from TranslatedWebsite"_s,
      u"select * from TranslatedDocumentation"_s,
      u"select * from TranslatedVariables"_s,
      u"select * from TranslatedStatus"_s,
      u"select * from TranslatedKeysTopics"_s,
      u"select * from TranslatedStrings"_s,
      u"select * from TranslatedWindows"_s,
      u"select * from TranslatedPreCompile"_s,
      u"select * from CheckProject"_s,
      u"SELECT DISTINCT [ImageName], First(ISize) as ISize, Sum(Used) as Used, First(Missing) as Missing FROM Images GROUP BY ImageName ORDER BY ImageName"_s,
  };
  for (const QString& s : statements) {
    SCOPED_TRACE(s.toStdString());
    // The last argument leaves the data set closed, because its parameters must have values before
    // Open runs the query.
    auto ds = DataSet(s, u"q"_s, false);
    // The same text serves parameters compared with = and with Like. No row has to match, since
    // the test asks just whether the statement runs.
    for (int i = 0; i < ds->Parameters().Count(); ++i) ds->Parameters()[i].SetValue(u"%x%"_s);
    EXPECT_NO_THROW(ds->Open());
  }
  // The order matters at the end of the list: ImportImages must be created before the select that
  // reads it.
  const QString commands[] = {
      u"DELETE * from Popups where ContextString IS NULL AND HelpID=0"_s,
      u"DELETE * FROM PreCompile"_s,
      u"DELETE * from TranslatedDocumentation where TrLanguage=:X"_s,
      u"DELETE * from TranslatedKeys where TrLanguage=:X"_s,
      u"DELETE * from TranslatedKeysTopics where TrLanguage=:X"_s,
      u"DELETE * from TranslatedPopups where TrLanguage=:X"_s,
      u"DELETE * from TranslatedRevisions where TrLanguage=:X"_s,
      u"DELETE * from TranslatedStatus where TrLanguage=:X"_s,
      u"DELETE * from TranslatedStrings where TrLanguage=:X"_s,
      u"DELETE * from TranslatedTopics where TrLanguage=:X"_s,
      u"DELETE * from TranslatedVariables where TrLanguage=:X"_s,
      u"DELETE * from TranslatedWebsite where TrLanguage=:X"_s,
      u"DELETE * from TranslatedWindows where TrLanguage=:X"_s,
      u"DELETE * from TrExportImportLog where TrLanguage=:X"_s,
      u"ALTER TABLE TranslatedStrings ALTER COLUMN TranslatedString TEXT(255)"_s,
      u"CREATE TABLE ImportImages (ID COUNTER PRIMARY KEY, ImageName VARCHAR(255), Alignment VARCHAR(3))"_s,
      u"select * from ImportImages"_s,
  };
  // One command object runs the whole list, so its parameters are looked up afresh after each
  // change of text.
  TADOCommand cmd(nullptr, u"dsCommand"_s);
  cmd.SetConnection(&db);
  for (const QString& s : commands) {
    SCOPED_TRACE(s.toStdString());
    cmd.SetCommandText(s);
    // The commands with a parameter have exactly one, :X. The others have none, and index 0 would
    // not exist for them.
    if (cmd.Parameters().Count() > 0) cmd.Parameters()[0].SetValue(u"French"_s);
    // The select goes through a data set, which opens at once here and so shows that the CREATE
    // TABLE before it took effect.
    if (s.startsWith(u"select"_s)) EXPECT_NO_THROW(DataSet(s));
    else EXPECT_NO_THROW(cmd.Execute());
  }
}

// Covers two statements for which SQLite has no direct form: adding a primary key to an existing
// table and changing the type of a column.
TEST_F(TranslatorOnProject, AddPrimaryKeyAndAlterColumn) {
  // TranslatedStrings has no counter, so its rows are identified by the hidden row key. Its index
  // TS_Lang is there to show whether the change of column type keeps indexes.
  db.Open(MakeDatabaseFrom(u"old.mdb"_s, {u"CREATE TABLE ProjectRegister (ID Counter)"_s, u"CREATE TABLE PreCompile (PageID TEXT(20))"_s,
                                          u"CREATE TABLE TranslatedStrings (TrLanguage TEXT(50), TranslatedString TEXT(50))"_s,
                                          u"CREATE INDEX TS_Lang ON TranslatedStrings (TrLanguage)"_s}));
  // On the auto-number: nothing to do, and no index appears.
  EXPECT_EQ(db.Translate(u"ALTER TABLE ProjectRegister ADD PRIMARY KEY(ID)"_s).kind, StatementKind::Noop);
  // Being classified as a no-op is not enough; executing the statement must be accepted too.
  db.Execute(u"ALTER TABLE ProjectRegister ADD PRIMARY KEY(ID)"_s);
  // On text: a unique index, so duplicates fail as they did.
  db.Execute(u"ALTER TABLE PreCompile ADD PRIMARY KEY(PageID)"_s);
  db.Execute(u"INSERT INTO PreCompile (PageID) VALUES ('10')"_s);
  // The same PageID a second time breaks the unique index made from the primary key.
  EXPECT_THROW(db.Execute(u"INSERT INTO PreCompile (PageID) VALUES ('10')"_s), EDatabaseError);

  // The rows '0', '1' and '2' get the keys 1, 2 and 3.
  for (int i = 0; i < 3; ++i) db.Execute(u"INSERT INTO TranslatedStrings (TrLanguage, TranslatedString) VALUES ('fr', ?)"_s, {QString::number(i)});
  // This removes key 3, the highest one. A table that had lost its auto-number state would hand
  // out 3 again for the next row, where 4 is expected below.
  db.Execute(u"DELETE FROM TranslatedStrings WHERE TranslatedString='2'"_s);
  auto before = DataSet(u"select * from TranslatedStrings"_s);
  EXPECT_EQ(before->FieldByName(u"TranslatedString"_s).Size(), 50);
  // The set stands on its first row after opening, so one Next leads to the row with key 2 and the
  // text '1'.
  const TBookmark second = [&] { before->Next(); return before->GetBookmark(); }();
  // Closed first, so that this set no longer reads the table while it is being changed.
  before->Close();
  // SQLite cannot change a column's type in place, so the table is rebuilt. Rows, row keys, the
  // auto-number state and the index must all come through.
  db.Execute(u"ALTER TABLE TranslatedStrings ALTER COLUMN TranslatedString TEXT(255)"_s);
  // The statement text is the same as before the change, so a size of 255 also shows that no
  // outdated column information is used.
  auto after = DataSet(u"select * from TranslatedStrings"_s);
  EXPECT_EQ(after->FieldByName(u"TranslatedString"_s).Size(), 255);
  ASSERT_EQ(after->RecordCount(), 2);
  after->GotoBookmark(second);   // row keys are kept
  EXPECT_EQ(after->FieldByName(u"TranslatedString"_s).AsString(), u"1"_s);
  after->Append();
  // 200 characters are too long for the old size of 50 but fit the new 255.
  after->FieldByName(u"TranslatedString"_s).SetAsString(QString(200, u'x'));
  after->Post();
  // A deleted key is never reused, also across the rebuild.
  EXPECT_EQ(after->GetBookmark().key, 4);
  // The rebuilt table must be known under its original name.
  EXPECT_TRUE(db.Table(u"TranslatedStrings"_s) != nullptr);
  // Dropping a table in SQLite drops its indexes too, so a count of 1 means that the rebuild put
  // TS_Lang back.
  sqlite3_stmt* s = db.Prepare(u"SELECT count(*) FROM sqlite_schema WHERE name='TS_Lang'"_s);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 1);
  // After one row the statement is still reading; the reset ends that.
  sqlite3_reset(s);
}

TEST_F(TranslatorOnProject, AggregatesAndInsertionOrder) {
  OpenProject();
  // b.png is inserted first with Missing 1 and then with Missing 0, so First and Sum have values
  // that can be told apart. a.png comes last, which lets ORDER BY show its effect.
  db.Execute(u"INSERT INTO Images (PageID, ImageName, Used, ISize, Missing) VALUES ('1', 'b.png', 1, 10, 1)"_s);
  db.Execute(u"INSERT INTO Images (PageID, ImageName, Used, ISize, Missing) VALUES ('2', 'b.png', 1, 10, 0)"_s);
  db.Execute(u"INSERT INTO Images (PageID, ImageName, Used, ISize, Missing) VALUES ('1', 'a.png', 1, 20, 0)"_s);
  // First is a Jet aggregate that SQLite does not have built in, so this also needs the connection
  // to supply it.
  auto report = DataSet(u"SELECT DISTINCT [ImageName], First(ISize) as ISize, Sum(Used) as Used, First(Missing) as Missing FROM Images GROUP BY ImageName ORDER BY ImageName"_s);
  ASSERT_EQ(report->RecordCount(), 2);
  EXPECT_EQ(report->FieldByName(u"ImageName"_s).AsString(), u"a.png"_s);
  report->Next();
  // The two b.png rows have Used 1 each, which sums to 2.
  EXPECT_EQ(report->FieldByName(u"Used"_s).AsInteger(), 2);
  // The row inserted first has 1; a result of 0 would mean that the later row was taken.
  EXPECT_EQ(report->FieldByName(u"Missing"_s).AsInteger(), 1);
  // The grouped select is not updatable, and the data set must refuse to edit it.
  EXPECT_THROW(report->Edit(), EDatabaseError);

  // Sorting by title would give Alpha, mid, zeta, so this order can be told from an alphabetical
  // one.
  for (const char* title : {"zeta", "Alpha", "mid"})
    db.Execute(u"INSERT INTO Popups (Title) VALUES (?)"_s, {QString::fromLatin1(title)});
  auto popups = DataSet(u"select * from Popups"_s);
  QStringList order;
  for (popups->First(); !popups->Eof(); popups->Next()) order << popups->FieldByName(u"Title"_s).AsString();
  EXPECT_EQ(order, (QStringList{u"zeta"_s, u"Alpha"_s, u"mid"_s}));
}

}  // namespace
}  // namespace zdb
