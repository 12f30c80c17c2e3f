// dataset_test.cpp
//
// Cursor rules, Sort, Filter, Locate, bookmarks, events and field conversions.
#include "platform/db/dataset.h"

#include "db_fixture.h"
#include "platform/db/errors.h"
#include "platform/db/jettext.h"
#include "platform/db/locatew.h"

#include <QBuffer>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace zdb {
namespace {

// Runs datasets against a project opened anew for each test, and compares what the cursor shows
// with what SQL put into the tables. AddTopics fills rows whose values follow from their place in
// the list, so the expected orders and matches can be worked out by hand. Column reads one field
// down the dataset under its current sort and filter; it leaves the cursor at Eof, so a test that
// cares about the position has to set it again. Some tests write or read through db directly, past
// the dataset, to see the stored form or to change rows unnoticed.
class DataSetTest : public test::DbTest {
 protected:
  void SetUp() override { OpenProject(); }
  // Row i of n gets ParentID i % 2, Sequence (n - i) * 10 and HelpID 100 + i, and its title also
  // as ContextString. Three titles give parents 0, 1, 0, sequences 30, 20, 10 and help ids 100,
  // 101, 102. Sequence falls as rows are added, so sorting by it differs from query order.
  void AddTopics(const QStringList& titles) {
    for (int i = 0; i < titles.size(); ++i)
      db.Execute(u"INSERT INTO Topics (ParentID, Sequence, Title, ContextString, HelpID) VALUES (?, ?, ?, ?, ?)"_s,
                 {i % 2, (titles.size() - i) * 10, titles[i], titles[i], 100 + i});
  }
  QStringList Column(TDataSet& ds, const QString& field) {
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName(field).AsString();
    return out;
  }
};

TEST_F(DataSetTest, FirstNextToEofOnZeroOneAndThreeRows) {
  for (int n : {0, 1, 3}) {
    SCOPED_TRACE(n);
    db.Execute(u"DELETE FROM Keys"_s);
    for (int i = 0; i < n; ++i) db.Execute(u"INSERT INTO Keys (Keyword) VALUES (?)"_s, {QString::number(i)});
    auto ds = DataSet(u"select * from Keys"_s);
    EXPECT_EQ(ds->RecordCount(), n);
    EXPECT_TRUE(ds->Bof());
    // Without rows Bof and Eof hold together; with rows a new dataset stands at Bof alone.
    EXPECT_EQ(ds->Eof(), n == 0);
    int seen = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) ++seen;
    EXPECT_EQ(seen, n);
    EXPECT_TRUE(ds->Eof());
    ds->Last();
    EXPECT_TRUE(ds->Eof());
    // With a single row Bof is false after Last although the cursor is on the first row: it tells
    // how the cursor got there, not which row it is on.
    EXPECT_EQ(ds->Bof(), n == 0);
    ds->Prior();
    // RecNo counts from 1 and is 0 without rows. With three rows Prior goes from 3 to 2; with one
    // there is nothing before it, and it stays at 1.
    EXPECT_EQ(ds->RecNo(), n > 1 ? n - 1 : (n == 1 ? 1 : 0));
  }
}

TEST_F(DataSetTest, ClosedDataSetIsEmptyAndRefusesFields) {
  auto ds = DataSet(u"select * from Keys"_s, u"dsK"_s, false);
  EXPECT_TRUE(ds->Eof());
  EXPECT_TRUE(ds->Bof());
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->RecordCount(), 0);
  ds->Open();
  // The reference is taken while the dataset is open and used after Close: it must then report an
  // error that names dsK instead of giving an old value.
  TField& f = ds->FieldByName(u"Keyword"_s);
  ds->Close();
  try {
    f.AsString();
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"dsK: Cannot perform this operation on a closed dataset"_s);
  }
}

TEST_F(DataSetTest, SortMatchesOrderByAndIsStable) {
  AddTopics({u"zebra"_s, u"Eclipse"_s, u"éclair"_s, u"Banana"_s, u"apple"_s});
  auto ordered = DataSet(u"select * from Topics order by Title"_s);
  // Letters come before case and accents: éclair precedes Eclipse because a precedes i at the
  // fourth letter, where an order by code point would put it after zebra.
  const QStringList expected{u"apple"_s, u"Banana"_s, u"éclair"_s, u"Eclipse"_s, u"zebra"_s};
  EXPECT_EQ(Column(*ordered, u"Title"_s), expected);
  auto ds = DataSet(u"select * from Topics"_s);
  // Sorting in the dataset has to agree with the engine's own order by, so both are held against
  // the same list.
  ds->SetSort(u"Title"_s);
  EXPECT_EQ(Column(*ds, u"Title"_s), expected);
  // DESC belongs to Sequence alone. Parent 0 comes first with zebra 50, éclair 30 and apple 10,
  // then parent 1 with Eclipse 40 and Banana 20.
  ds->SetSort(u"ParentID, Sequence DESC"_s);
  EXPECT_EQ(Column(*ds, u"Title"_s), (QStringList{u"zebra"_s, u"éclair"_s, u"apple"_s, u"Eclipse"_s, u"Banana"_s}));
  ds->SetSort(u"[ParentID]"_s);   // stable: query order within equal keys
  EXPECT_EQ(Column(*ds, u"Title"_s), (QStringList{u"zebra"_s, u"éclair"_s, u"apple"_s, u"Eclipse"_s, u"Banana"_s}));
  EXPECT_THROW(ds->SetSort(u"NoSuchField"_s), EDatabaseError);
  // An empty sort goes back to query order, where zebra was added first.
  ds->SetSort(QString());
  EXPECT_EQ(Column(*ds, u"Title"_s).first(), u"zebra"_s);
  // Sort persists across Requery.
  ds->SetSort(u"Title"_s);
  ds->Requery();
  EXPECT_EQ(ds->FieldByName(u"Title"_s).AsString(), u"apple"_s);
}

TEST_F(DataSetTest, FilterStrings) {
  // Clears the table first, so that the four rows below are the whole set and the expected names
  // are complete.
  db.Execute(u"DELETE FROM Styles"_s);
  for (int i = 0; i < 4; ++i)
    db.Execute(u"INSERT INTO Styles (StyleType, StyleName, DefaultStyle) VALUES (?, ?, ?)"_s,
               {i, QStringLiteral("S%1").arg(i), i == 2 ? -1 : (i == 3 ? 1 : 0)});
  auto ds = DataSet(u"select * from Styles order by StyleName"_s);
  // Equality ignores case, so 's1' finds S1; LIKE takes Jet's star as its wildcard; NOT turns
  // round the whole comparison after it, which leaves type 0. StyleType also serves as the row
  // number, 0 to 3.
  struct Case {
    QString filter;
    QStringList names;
  } cases[] = {
      {u"StyleType=2"_s, {u"S2"_s}},
      {u"DefaultStyle=False"_s, {u"S0"_s, u"S1"_s}},
      {u"DefaultStyle=True"_s, {u"S2"_s, u"S3"_s}},   // Jet's -1 is true too
      {u"StyleName = 's1' OR (StyleType>=3)"_s, {u"S1"_s, u"S3"_s}},
      {u"NOT StyleType<>0"_s, {u"S0"_s}},
      {u"StyleName LIKE 'S*'"_s, {u"S0"_s, u"S1"_s, u"S2"_s, u"S3"_s}},
      {u"Charset IS NULL AND StyleType <= 1"_s, {u"S0"_s, u"S1"_s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter.toStdString());
    // From the second case on Filtered is already true, so the new text has to replace the old one
    // on a filtered dataset.
    ds->SetFilter(c.filter);
    ds->SetFiltered(true);
    EXPECT_EQ(Column(*ds, u"StyleName"_s), c.names);
  }
  ds->SetFiltered(false);
  EXPECT_EQ(ds->RecordCount(), 4);
  ds->SetFilter(u" ( ParentID=0)"_s);   // kept but without effect while not filtered
  EXPECT_EQ(ds->RecordCount(), 4);
  // A malformed filter is taken without complaint while filtering is off; the error comes when it
  // is switched on.
  ds->SetFilter(u"StyleType = = 2"_s);
  EXPECT_THROW(ds->SetFiltered(true), EDatabaseError);
}

TEST_F(DataSetTest, LocateWithAndWithoutCase) {
  AddTopics({u"Intro"_s, u"Éclair"_s, u"Printing"_s});
  auto ds = DataSet(u"select * from Topics"_s);
  // By default the case has to match, so intro misses Intro. CaseInsensitive makes é equal to É
  // but not to e, and PartialKey lets Pri stand for Printing. For the number field HelpID the text
  // 102 is compared as a number, while abc is a plain miss and no error.
  struct Case {
    QString field;
    QVariant value;
    LocateOptions options;
    int recNo;   // 0: not found
  } cases[] = {
      {u"ContextString"_s, u"intro"_s, {}, 0},
      {u"ContextString"_s, u"Intro"_s, {}, 1},
      {u"ContextString"_s, u"INTRO"_s, LocateOption::CaseInsensitive, 1},
      {u"ContextString"_s, u"éclair"_s, LocateOption::CaseInsensitive, 2},
      {u"ContextString"_s, u"eclair"_s, LocateOption::CaseInsensitive, 0},
      {u"ContextString"_s, u"Pri"_s, LocateOption::PartialKey, 3},
      {u"HelpID"_s, u"102"_s, {}, 3},
      {u"HelpID"_s, 101, {}, 2},
      {u"HelpID"_s, u"abc"_s, {}, 0},
      {u"ID"_s, 99, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field.toStdString() + "=" + c.value.toString().toStdString());
    ds->First();
    // Puts the cursor on row 2, so that a miss that moved it to the start or the end would show.
    ds->Next();
    EXPECT_EQ(ds->Locate(c.field, c.value, c.options), c.recNo != 0);
    EXPECT_EQ(ds->RecNo(), c.recNo != 0 ? c.recNo : 2);   // not found: cursor stays
  }
  // Fields are split at the semicolon and take the listed values in the same order. Intro has
  // ParentID 0 as well, so it takes both values to settle on row 3.
  EXPECT_TRUE(ds->Locate(u"ParentID;Title"_s, QVariantList{0, u"Printing"_s}));
  EXPECT_EQ(ds->RecNo(), 3);
  // A located row moves with sorting; the index is rebuilt.
  ds->SetSort(u"Title DESC"_s);
  // Intro was record 1 before the sort, so an index kept from then would lead to the wrong row.
  EXPECT_TRUE(ds->Locate(u"Title"_s, u"Intro"_s));
  EXPECT_EQ(ds->RecNo(), 2);   // Printing, Intro, Éclair
}

TEST_F(DataSetTest, SqlEqualityAndLikeIgnoreCaseNotAccents) {
  AddTopics({u"Intro"_s, u"Éclair"_s, u"resume"_s});
  // The accented letter is a different one, but sorts next to its plain form: Éclair is greater
  // than eclair, which makes three rows with Intro and resume. The text 101 matches a number
  // column, and true is bound as 1, the ParentID of Éclair alone.
  struct Case {
    QString where;
    QVariant value;
    int rows;
  } cases[] = {
      {u"Title=:V"_s, u"INTRO"_s, 1},       {u"Title=:V"_s, u"éclair"_s, 1},
      {u"Title=:V"_s, u"résumé"_s, 0},      {u"Title Like :V"_s, u"%CLAIR"_s, 1},
      {u"Title Like :V"_s, u"_ntr%"_s, 1},  {u"Title>:V"_s, u"eclair"_s, 3},
      {u"HelpID=:V"_s, u"101"_s, 1},        {u"ParentID=:V"_s, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where.toStdString() + " " + c.value.toString().toStdString());
    // Left unopened by the last argument, because the parameter needs its value before the query
    // runs.
    auto ds = DataSet(u"select * from Topics where "_s + c.where, u"q"_s, false);
    ds->Parameters().ParamByName(u"V"_s).SetValue(c.value);
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), c.rows);
  }
}

// Statement texts with concatenated ids are all different; the caches stay bounded
// and statements in use survive evictions.
TEST_F(DataSetTest, ManyDistinctStatementTexts) {
  AddTopics({u"a"_s, u"b"_s});
  auto held = DataSet(u"select * from Topics where HelpID=:X"_s, u"held"_s, false);
  held->Parameters()[0].SetValue(100);
  held->Open();
  for (int id = 1; id <= 700; ++id) {
    auto ds = DataSet(u"SELECT * FROM Topics WHERE ID = "_s + QString::number(id), u"qT"_s);
    // Two topics were added, with ids 1 and 2, so from the third turn on the result is empty.
    EXPECT_EQ(ds->RecordCount(), id <= 2 ? 1 : 0);
  }
  // Needs the statement of held to work after 700 others have passed through; HelpID 100 is still
  // topic a, and the edit shows that writing works too.
  held->Requery();
  EXPECT_EQ(held->FieldByName(u"Title"_s).AsString(), u"a"_s);
  held->Edit();
  held->FieldByName(u"RV"_s).SetAsBytes("x");
  held->Post();
}

TEST_F(DataSetTest, LocateWFollowsTheCollation) {
  AddTopics({u"Intro"_s});
  // Has neither a connection nor a command text; LocateW supplies both, and on success leaves it
  // open on the row found.
  TADODataSet dsFind(nullptr, u"dsFind"_s);
  EXPECT_TRUE(LocateW(db, dsFind, u"Topics"_s, u"ContextString"_s, u"intro"_s));
  EXPECT_EQ(dsFind.FieldByName(u"Title"_s).AsString(), u"Intro"_s);
  // The row found can be edited, so a caller may go straight on to change it.
  EXPECT_TRUE(dsFind.CanModify());
  EXPECT_FALSE(LocateW(db, dsFind, u"Topics"_s, u"ContextString"_s, u"Outro"_s));
  // A null value finds nothing and raises no error.
  EXPECT_FALSE(LocateW(db, dsFind, u"Topics"_s, u"ContextString"_s, QVariant()));
  // Read as SQL this would hold for a topic whatever value is sought. It is no field name, so the
  // answer is false, and no exception either.
  EXPECT_FALSE(LocateW(db, dsFind, u"Topics"_s, u"ContextString=ContextString or 1"_s, u"x"_s));
  EXPECT_TRUE(LocateW(db, dsFind, u"Topics"_s, u"HelpID"_s, u"100"_s));
}

TEST_F(DataSetTest, BookmarksSurviveSortAndRequery) {
  AddTopics({u"a"_s, u"b"_s, u"c"_s});
  auto ds = DataSet(u"select * from Topics"_s);
  ds->Next();
  const TBookmark b = ds->GetBookmark();
  ds->SetSort(u"Title DESC"_s);
  // Reads the rows anew, so a bookmark must not rest on the row objects held before.
  ds->Requery();
  ds->GotoBookmark(b);
  EXPECT_EQ(ds->FieldByName(u"Title"_s).AsString(), u"b"_s);
  EXPECT_TRUE(ds->BookmarkValid(b));
  // Deleted past the dataset, which learns of it at Refresh; the bookmark turns invalid then.
  db.Execute(u"DELETE FROM Topics WHERE Title='b'"_s);
  ds->Refresh();
  EXPECT_FALSE(ds->BookmarkValid(b));
  // Going to a bookmark whose row is gone throws, so where rows may have been deleted
  // BookmarkValid has to be asked first.
  EXPECT_THROW(ds->GotoBookmark(b), EDatabaseError);
}

TEST_F(DataSetTest, CalculatedFieldsAndAfterOpen) {
  db.Execute(u"INSERT INTO Tasks (Done, Priority, ToDo) VALUES (1, 1, 'a')"_s);
  db.Execute(u"INSERT INTO Tasks (Done, Priority, ToDo) VALUES (0, 2, 'b')"_s);
  TADODataSet tasks(nullptr, u"dsTasks"_s);
  tasks.SetConnection(&db);
  tasks.SetCommandText(u"select * from Tasks order by Priority, Done"_s);
  // Added before Open, as are both handlers, so that the first row is already calculated when Open
  // returns.
  tasks.AddCalculatedField(u"OK"_s, FieldKind::Boolean);
  int opened = 0;
  tasks.AfterOpen = [&](TDataSet&) { ++opened; };
  tasks.OnCalcFields = [](TDataSet& ds) {
    EXPECT_EQ(ds.State(), DsState::CalcFields);
    ds.FieldByName(u"OK"_s).SetAsBoolean(ds.FieldByName(u"Done"_s).AsInteger() != 0);
    // While the handler runs, calculated fields take values but a stored field refuses them, so a
    // calculation cannot change the row it is made from.
    EXPECT_THROW(ds.FieldByName(u"Done"_s).SetAsInteger(5), EDatabaseError);
  };
  tasks.Open();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(tasks.FieldByName(u"OK"_s).AsBoolean());
  tasks.Next();
  EXPECT_FALSE(tasks.FieldByName(u"OK"_s).AsBoolean());
  tasks.Edit();
  tasks.FieldByName(u"Done"_s).SetAsInteger(1);
  EXPECT_TRUE(tasks.FieldByName(u"OK"_s).AsBoolean());   // recomputed on assignment
  tasks.Post();
  EXPECT_TRUE(tasks.FieldByName(u"OK"_s).AsBoolean());
  EXPECT_EQ(tasks.FieldNames().last(), u"OK"_s);
}

TEST_F(DataSetTest, BooleansDatesAndNulls) {
  db.Execute(u"INSERT INTO Topics (Title, Completed) VALUES ('jet', -1)"_s);
  auto ds = DataSet(u"select * from Topics"_s);
  EXPECT_TRUE(ds->FieldByName(u"Completed"_s).AsBoolean());   // Jet's True
  EXPECT_EQ(ds->FieldByName(u"Completed"_s).AsString(), u"True"_s);
  ds->Append();
  ds->FieldByName(u"MarkAsNew"_s).SetAsBoolean(true);
  const QDateTime when(QDate(2025, 6, 1), QTime(9, 15, 30, 250));
  ds->FieldByName(u"ModifiedDateTime"_s).SetAsDateTime(when);
  ds->FieldByName(u"Title"_s).SetAsString(QString());
  ds->Post();
  EXPECT_EQ(ds->FieldByName(u"ReferencedProject"_s).AsInteger(), 0);   // table defaults read back
  EXPECT_FALSE(ds->FieldByName(u"Completed"_s).AsBoolean());
  // The key given by the database can be read straight after Post, without a Requery.
  const qint64 id = ds->FieldByName(u"ID"_s).AsLargeInt();
  // Asks SQLite itself to see the stored form: true goes in as 1, not as Jet's -1, and the date as
  // ISO text with its milliseconds.
  sqlite3_stmt* s = db.Prepare(u"SELECT MarkAsNew, ModifiedDateTime, Title IS NULL FROM Topics WHERE ID=?"_s);
  sqlite3_bind_int64(s, 1, id);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), "2025-06-01T09:15:30.250");
  EXPECT_EQ(sqlite3_column_int(s, 2), 1);   // "" is stored as Null
  // Reset and not finalized; a statement left standing on a row would keep its read transaction
  // open.
  sqlite3_reset(s);
  ds->Requery();
  ds->Last();
  EXPECT_EQ(ds->FieldByName(u"ModifiedDateTime"_s).AsDateTime(), when);
  ds->First();
  // The first row has no date. As a date that reads as 30 December 1899, day zero of the OLE date
  // count, but as text it is empty.
  EXPECT_EQ(ds->FieldByName(u"ModifiedDateTime"_s).AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
  EXPECT_EQ(ds->FieldByName(u"ModifiedDateTime"_s).AsString(), QString());
}

TEST_F(DataSetTest, ConversionsTable) {
  auto ds = DataSet(u"select * from Topics"_s);
  // Puts the dataset on a new row, since fields take values only while a row is being edited or
  // added.
  ds->Append();
  struct Case {
    const char* field;
    QString in;
    bool fails;
    // Left empty where the loop does not compare the text: in the failing cases, and for the date
    // that is checked after the loop.
    QString out;
  } cases[] = {
      {"HelpID", u" 42 "_s, false, u"42"_s},  {"HelpID", u"abc"_s, true, {}},
      {"Completed", u"Yes"_s, false, u"True"_s}, {"Completed", u"0"_s, false, u"False"_s},
      {"Completed", u"maybe"_s, true, {}},   {"Title", u"plain"_s, false, u"plain"_s},
      {"ModifiedDateTime", u"2024-01-02T03:04:05"_s, false, {}},
      {"ModifiedDateTime", u"not a date"_s, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    TField& f = ds->FieldByName(QString::fromLatin1(c.field));
    if (c.fails) {
      EXPECT_THROW(f.SetAsString(c.in), EDatabaseError);
      continue;
    }
    f.SetAsString(c.in);
    if (!c.out.isEmpty()) {
      EXPECT_EQ(f.AsString(), c.out);
    }
  }
  // The last case, not a date, was refused after this value had been set, so a failed conversion
  // must leave the field as it was.
  EXPECT_EQ(ds->FieldByName(u"ModifiedDateTime"_s).AsDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
  // A number given to a text field is kept so that it can be read back as the number 7.
  ds->FieldByName(u"Title"_s).SetValue(QVariant(qlonglong(7)));
  EXPECT_EQ(ds->FieldByName(u"Title"_s).AsInteger(), 7);
  EXPECT_THROW(ds->FieldByName(u"Nope"_s), EDatabaseError);
  try {
    ds->FieldByName(u"ExcludeHtmlHelpX"_s);
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"ds: Field 'ExcludeHtmlHelpX' not found"_s);
  }
}

TEST_F(DataSetTest, BlobRoundTripIsLazy) {
  QByteArray big(1 << 20, Qt::Uninitialized);
  // i * 7 repeats after 256 bytes, and i >> 9 shifts the pattern by one every 512, so neighbouring
  // blocks lost or swapped would not compare equal.
  for (int i = 0; i < big.size(); ++i) big[i] = char(i * 7 + (i >> 9));
  auto ds = DataSet(u"select * from Topics"_s);
  ds->Append();
  QBuffer in(&big);
  in.open(QIODevice::ReadOnly);
  in.seek(100);   // loading reads the whole stream from its start
  ds->FieldByName(u"RV"_s).LoadFromStream(in);
  ds->Post();
  // A second dataset reads the row from the database, so the checks do not meet the bytes still
  // held by ds.
  auto other = DataSet(u"select * from Topics"_s, u"other"_s);
  EXPECT_EQ(other->FieldByName(u"RV"_s).BlobSize(), big.size());
  EXPECT_TRUE(other->FieldByName(u"RVNonscroll"_s).IsNull());
  QByteArray outBytes;
  QBuffer out(&outBytes);
  out.open(QIODevice::WriteOnly);
  other->FieldByName(u"RV"_s).SaveToStream(out);
  EXPECT_EQ(outBytes, big);
  const QString file = dir.filePath(u"rv.bin"_s);
  other->FieldByName(u"RV"_s).SaveToFile(file);
  other->Edit();
  other->FieldByName(u"RVNonscroll"_s).LoadFromFile(file);
  other->Post();
  // Reads the row again after Post, so that the comparison is with what was stored and not with
  // the edit buffer.
  other->Requery();
  EXPECT_EQ(other->FieldByName(u"RVNonscroll"_s).AsBytes(), big);
}

TEST_F(DataSetTest, MemoStreamsAreEightBit) {
  // The codec holds for the whole process, so the test puts the default back with empty functions
  // at its end. Latin-1 here makes one byte of each character.
  SetAnsiCodec([](QByteArrayView b) { return QString::fromLatin1(b.data(), b.size()); },
               [](QStringView s) { return s.toLatin1(); });
  const QByteArray cafe("caf\xe9", 4);
  auto ds = DataSet(u"select * from Topics"_s);
  ds->Append();
  // QBuffer works on an array it may change, and cafe is const.
  QByteArray copy = cafe;
  QBuffer in(&copy);
  in.open(QIODevice::ReadOnly);
  ds->FieldByName(u"Bookmarks"_s).LoadFromStream(in);
  ds->Post();
  ds->Requery();
  EXPECT_EQ(ds->FieldByName(u"Bookmarks"_s).AsString(), u"café"_s);
  QByteArray back;
  QBuffer out(&back);
  out.open(QIODevice::WriteOnly);
  ds->FieldByName(u"Bookmarks"_s).SaveToStream(out);
  // The four bytes come back as they went in; UTF-8 would have made five, with two for é.
  EXPECT_EQ(back, cafe);
  SetAnsiCodec({}, {});
}

TEST_F(DataSetTest, ParametersBindByNameThenPosition) {
  AddTopics({u"Intro"_s, u"Other"_s});
  auto ds = DataSet(u"select * from Topics where ContextString=:X"_s, u"q"_s, false);
  // The list comes from the command text and is there before Open, so values can be set on a
  // closed dataset.
  ASSERT_EQ(ds->Parameters().Count(), 1);
  // The name is found whatever its case, x for :X, and so is the value, INTRO for Intro.
  ds->Parameters().ParamByName(u"x"_s).SetValue(u"INTRO"_s);
  ds->Open();
  EXPECT_EQ(ds->RecordCount(), 1);
  ds->Close();
  ds->Parameters().Clear();   // the "rebuilt list" habit: one unnamed parameter
  // Without a name to go by, the value is bound by its position, here to the one mark in the text.
  ds->Parameters().AddParameter().SetValue(u"other"_s);
  ds->Open();
  EXPECT_EQ(ds->FieldByName(u"Title"_s).AsString(), u"Other"_s);
  ds->Close();
  ds->Parameters().Clear();
  try {
    ds->Open();
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"No value given for one or more required parameters."_s);
  }
  // A typed parameter keeps its type across a new command text and cuts its value.
  ds->SetCommandText(u"select * from Topics where ContextString=:X"_s);
  ds->Parameters()[0].DataType = FieldKind::WideString;
  ds->Parameters()[0].Size = 5;
  ds->SetCommandText(u"select * from Topics where Title=:X"_s);
  EXPECT_EQ(ds->Parameters()[0].Size, 5);
  // Size 5 cuts this to Intro, which is why a row is found.
  ds->Parameters()[0].SetValue(u"IntroXYZ"_s);
  ds->Open();
  EXPECT_EQ(ds->RecordCount(), 1);
  // Values never become SQL.
  ds->Close();
  ds->Parameters()[0].SetValue(u"x' OR '1'='1"_s);
  // 0 lifts the limit. With 5 the value would be cut to x' OR, and the rest of the text would not
  // be put to the test.
  ds->Parameters()[0].Size = 0;
  ds->Open();
  EXPECT_EQ(ds->RecordCount(), 0);
}

}  // namespace
}  // namespace zdb
