// deferred_rows_test.cpp
//
// Data sets that read their rows on first use: every way of looking at the
// rows reads them, and what is read holds the rows written after the opening;
// until then the data set costs no rows, keeps its fields and stays current
// through Requery, Refresh, Sort and Filter.
#include "platform/db/dataset.h"

#include "db_fixture.h"
#include "platform/db/datasource.h"
#include "platform/db/errors.h"

#include <QFile>

#include <sqlite3.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace zdb {
namespace {

class DeferredRowsTest : public test::DbTest {
 protected:
  void SetUp() override {
    OpenProject();
    AddLink(u"a"_s, u"First"_s);
    AddLink(u"b"_s, u"Second"_s);
  }
  void AddLink(const QString& from, const QString& to) {
    db.Execute(u"INSERT INTO Links (LinkFromCS, LinkToCS, LinkType) VALUES (?, ?, 'T')"_s, {from, to});
  }
  std::unique_ptr<TADODataSet> Deferred() {
    auto ds = DataSet(u"select * from Links order by LinkID"_s, u"dsLinks"_s, false);
    ds->DeferRows = true;
    ds->Open();
    return ds;
  }
};

// Each look at the rows, made after a third link was written behind the
// data set's back, sees all three.
TEST_F(DeferredRowsTest, EveryLookReadsTheRowsWrittenSinceTheOpening) {
  struct Look {
    const char* name;
    std::function<void(TDataSet&)> check;
  };
  const auto targets = [](TDataSet& ds) {
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName(u"LinkToCS"_s).AsString();
    return out;
  };
  const Look looks[] = {
      {"RecordCount", [](TDataSet& ds) { EXPECT_EQ(ds.RecordCount(), 3); }},
      {"Eof", [](TDataSet& ds) { EXPECT_FALSE(ds.Eof()); }},
      {"IsEmpty", [](TDataSet& ds) { EXPECT_FALSE(ds.IsEmpty()); }},
      {"field of the first row", [](TDataSet& ds) { EXPECT_EQ(ds.FieldByName(u"LinkToCS"_s).AsString(), u"First"_s); }},
      {"walk", [&](TDataSet& ds) { EXPECT_EQ(targets(ds), QStringList({u"First"_s, u"Second"_s, u"Third"_s})); }},
      {"Last", [](TDataSet& ds) {
         ds.Last();
         EXPECT_EQ(ds.FieldByName(u"LinkToCS"_s).AsString(), u"Third"_s);
       }},
      {"Locate", [](TDataSet& ds) {
         ASSERT_TRUE(ds.Locate(u"LinkToCS"_s, u"Third"_s));
         EXPECT_EQ(ds.FieldByName(u"LinkFromCS"_s).AsString(), u"c"_s);
       }},
      {"RecNo", [](TDataSet& ds) { EXPECT_EQ(ds.RecNo(), 1); }},
      {"bookmark", [](TDataSet& ds) { EXPECT_TRUE(ds.GetBookmark().valid); }},
      {"MoveBy", [](TDataSet& ds) {
         EXPECT_EQ(ds.MoveBy(2), 2);
         EXPECT_EQ(ds.FieldByName(u"LinkToCS"_s).AsString(), u"Third"_s);
       }},
      {"Edit", [](TDataSet& ds) {
         ds.Edit();
         ds.FieldByName(u"Bookmark"_s).SetAsString(u"top"_s);
         ds.Post();
         EXPECT_EQ(ds.RecordCount(), 3);
       }},
      {"Append", [&](TDataSet& ds) {
         ds.Append();
         ds.FieldByName(u"LinkToCS"_s).SetAsString(u"Fourth"_s);
         ds.Post();
         EXPECT_EQ(targets(ds), QStringList({u"First"_s, u"Second"_s, u"Third"_s, u"Fourth"_s}));
       }},
      {"Delete", [&](TDataSet& ds) {
         ds.Delete();
         EXPECT_EQ(targets(ds), QStringList({u"Second"_s, u"Third"_s}));
       }},
      {"bound view", [](TDataSet& ds) {
         TDataSource source(nullptr, u"src"_s);
         source.SetDataSet(&ds);
         TDataSetModel model(&source);
         EXPECT_EQ(model.rowCount(), 3);
       }},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    db.Execute(u"DELETE FROM Links"_s);
    AddLink(u"a"_s, u"First"_s);
    AddLink(u"b"_s, u"Second"_s);
    auto ds = Deferred();
    EXPECT_TRUE(ds->Active());
    EXPECT_FALSE(ds->RowsRead());
    AddLink(u"c"_s, u"Third"_s);
    look.check(*ds);
    EXPECT_TRUE(ds->RowsRead());
  }
}

TEST_F(DeferredRowsTest, UnreadRowsStayUnreadThroughRequerySortAndFilter) {
  auto ds = Deferred();
  TField& target = ds->FieldByName(u"LinkToCS"_s);   // fields exist before the rows
  ds->Requery();
  ds->Refresh();
  ds->SetSort(u"LinkToCS DESC"_s);
  ds->SetFilter(u"LinkFromCS<>'b'"_s);
  ds->SetFiltered(true);
  EXPECT_FALSE(ds->RowsRead());
  AddLink(u"c"_s, u"Third"_s);
  // Read now, under the sort and filter set meanwhile; the field held from
  // before the reading still reads the current row.
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(target.AsString(), u"Third"_s);
  ds->Next();
  EXPECT_EQ(target.AsString(), u"First"_s);
  // Once read, the rows are a static cursor again until Requery.
  AddLink(u"d"_s, u"Fourth"_s);
  EXPECT_EQ(ds->RecordCount(), 2);
  ds->Requery();
  EXPECT_EQ(ds->RecordCount(), 3);
}

TEST_F(DeferredRowsTest, ClosingAndReopeningDefersAgain) {
  auto ds = Deferred();
  EXPECT_EQ(ds->RecordCount(), 2);
  ds->Close();
  EXPECT_FALSE(ds->RowsRead());
  EXPECT_THROW(ds->First(), EDatabaseError);   // closed is closed, rows or not
  ds->Open();
  EXPECT_FALSE(ds->RowsRead());
  AddLink(u"c"_s, u"Third"_s);
  EXPECT_EQ(ds->RecordCount(), 3);
}

TEST_F(DeferredRowsTest, AFailedReadIsTriedAgainNotTakenForNoRows) {
  auto ds = Deferred();
  // Another program holds the file exclusively: the read fails, the rows
  // stay unread, and the next look reads them once the file is free.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(db.DatabasePath()).constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  db.SetBusyTimeout(10);
  EXPECT_THROW(ds->First(), EDatabaseError);
  EXPECT_FALSE(ds->RowsRead());
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_TRUE(ds->RowsRead());
}

TEST_F(DeferredRowsTest, RollbackOfAnUnreadDataSetLeavesItUnread) {
  auto ds = Deferred();
  db.BeginTrans();
  AddLink(u"c"_s, u"Gone"_s);
  db.RollbackTrans();
  EXPECT_FALSE(ds->RowsRead());
  EXPECT_EQ(ds->RecordCount(), 2);
}

}  // namespace
}  // namespace zdb
