// edit_test.cpp
//
// Editing and write-through: changed-columns-only posts, auto-number read-back,
// cursor rules while editing, events, transactions and the errors posts raise.
#include "platform/db/dataset.h"

#include "db_fixture.h"
#include "platform/db/errors.h"
#include "platform/sys/platform_log.h"

using namespace Qt::StringLiterals;

namespace zdb {
namespace {

class EditTest : public test::DbTest {
 protected:
  void SetUp() override { OpenProject(); }
  // Runs its own query on each call, so the result does not depend on the cursor under test. The
  // table name is pasted into the SQL as it stands.
  int Count(const QString& table) {
    auto ds = DataSet(u"select * from "_s + table, u"count"_s);
    return ds->RecordCount();
  }
};

TEST_F(EditTest, PostWritesOnlyAssignedColumns) {
  db.Execute(u"INSERT INTO Topics (Title, ImageIndex) VALUES ('page', 1)"_s);
  auto a = DataSet(u"select * from Topics"_s, u"qT"_s);
  // Both data sets are opened before either one writes, so each holds its own picture of the same
  // row.
  auto b = DataSet(u"select * from Topics order by ParentID, Sequence"_s, u"dsT"_s);
  a->Edit();
  a->FieldByName(u"RV"_s).SetAsBytes("document A");
  a->Post();
  b->Edit();   // b still holds the old row, without RV
  b->FieldByName(u"ImageIndex"_s).SetAsInteger(9);
  // Only ImageIndex may be written here. If Post wrote the whole row, b's empty RV would wipe out
  // the bytes that a has just stored.
  b->Post();
  auto c = DataSet(u"select * from Topics"_s, u"third"_s);
  EXPECT_EQ(c->FieldByName(u"RV"_s).AsBytes(), QByteArray("document A"));
  EXPECT_EQ(c->FieldByName(u"ImageIndex"_s).AsInteger(), 9);
  // Assigning a field its own value still writes it.
  db.Execute(u"UPDATE Topics SET Title='changed elsewhere'"_s);
  // The cursor a still holds 'page', although the table now says 'changed elsewhere'. Assigning
  // the same text marks the field as modified, so Post puts 'page' back.
  a->Edit();
  a->FieldByName(u"Title"_s).SetAsString(a->FieldByName(u"Title"_s).AsString());
  EXPECT_TRUE(a->Modified());
  a->Post();
  // c was read before the last two writes and needs a Requery to see them.
  c->Requery();
  EXPECT_EQ(c->FieldByName(u"Title"_s).AsString(), u"page"_s);
  // Reopening sees everything.
  db.Close();
  // Open without a path reopens the database used before.
  db.Open();
  auto d = DataSet(u"select * from Topics"_s);
  EXPECT_EQ(d->FieldByName(u"ImageIndex"_s).AsInteger(), 9);
}

TEST_F(EditTest, AutoNumbersAreReadBackAndNeverReused) {
  auto links = DataSet(u"select * from Links order by LinkID"_s, u"dsLinks"_s);
  links->Append();
  links->FieldByName(u"LinkFromCS"_s).SetAsString(u"a"_s);
  links->Post();
  // The number is readable straight after Post, with no Requery.
  const int first = links->FieldByName(u"LinkID"_s).AsInteger();
  EXPECT_GT(first, 0);
  links->Append();
  // An explicit Post writes a row even when no field was assigned, unlike CheckBrowseMode, which
  // drops such a row.
  links->Post();
  const int second = links->FieldByName(u"LinkID"_s).AsInteger();
  EXPECT_EQ(second, first + 1);
  // The highest number is deleted to show that it is not handed out again: if the rows were 1 and
  // 2, the next one is 3, not 2.
  links->Delete();
  links->Append();
  links->Post();
  EXPECT_EQ(links->FieldByName(u"LinkID"_s).AsInteger(), second + 1);
  // An explicit ID can be inserted (exchange copies keep theirs), not edited.
  auto conditions = DataSet(u"select * from Conditions"_s);
  conditions->Append();
  conditions->FieldByName(u"ID"_s).SetAsInteger(77);
  conditions->FieldByName(u"Condition"_s).SetAsString(u"web"_s);
  conditions->Post();
  EXPECT_EQ(conditions->FieldByName(u"ID"_s).AsInteger(), 77);
  conditions->Edit();
  EXPECT_THROW(conditions->FieldByName(u"ID"_s).SetAsInteger(78), EDatabaseError);
  // The refused assignment leaves the data set in Edit, so the edit is cancelled here.
  conditions->Cancel();
}

TEST_F(EditTest, DeleteLandsOnTheNextRow) {
  struct Case {
    int deleteAt;     // 1-based
    QString landsOn;  // "" = empty
  } cases[] = {{1, u"b"_s}, {2, u"c"_s}, {3, u"b"_s}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deleteAt);
    db.Execute(u"DELETE FROM Keys"_s);
    for (const char* k : {"a", "b", "c"}) db.Execute(u"INSERT INTO Keys (Keyword) VALUES (?)"_s, {QString::fromLatin1(k)});
    auto ds = DataSet(u"select * from Keys"_s);
    ds->SetRecNo(c.deleteAt);
    ds->Delete();
    EXPECT_EQ(ds->FieldByName(u"Keyword"_s).AsString(), c.landsOn);
    EXPECT_EQ(ds->RecordCount(), 2);
  }
  // The last case deleted c, so a and b are still in the table; that is why the loop below counts
  // 2 deletions.
  auto ds = DataSet(u"select * from Keys"_s);
  int deleted = 0;
  ds->AfterDelete = [&](TDataSet&) { ++deleted; };
  while (!ds->IsEmpty()) ds->Delete();
  EXPECT_EQ(deleted, 2);
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(Count(u"Keys"_s), 0);
  EXPECT_THROW(ds->Delete(), EDatabaseError);
}

TEST_F(EditTest, EditOnEmptyAppendsAndMovesPost) {
  auto ds = DataSet(u"select * from Keys"_s);
  // There is no row to edit in an empty table, so Edit starts an insert instead.
  ds->Edit();
  EXPECT_EQ(ds->State(), DsState::Insert);
  ds->FieldByName(u"Keyword"_s).SetAsString(u"one"_s);
  ds->First();   // moving posts
  EXPECT_EQ(ds->State(), DsState::Browse);
  EXPECT_EQ(Count(u"Keys"_s), 1);
  ds->Append();
  ds->CheckBrowseMode();   // nothing assigned: no row
  EXPECT_EQ(Count(u"Keys"_s), 1);
  EXPECT_EQ(ds->RecordCount(), 1);
  ds->Append();
  ds->FieldByName(u"Keyword"_s).SetAsString(u"two"_s);
  // Cancel removes the pending row even though a field was assigned, and the cursor returns to
  // 'one'.
  ds->Cancel();
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName(u"Keyword"_s).AsString(), u"one"_s);
  EXPECT_THROW(ds->FieldByName(u"Keyword"_s).SetAsString(u"x"_s), EDatabaseError);   // not editing
  // Closing while editing discards and reports.
  QStringList log;
  // The sink holds a reference to the local log, so it has to be replaced before this test
  // returns.
  zeruzi::SetPlatformLogSink([&](zeruzi::TPlatformLogLevel, const QString& t) { log << t; });
  ds->Edit();
  ds->FieldByName(u"Keyword"_s).SetAsString(u"lost"_s);
  ds->Close();
  zeruzi::SetPlatformLogSink({});
  EXPECT_TRUE(log.join(u'\n').contains(u"closing ds discarded unposted changes to: Keyword"_s));
  // Reopening reads the table again, and 'one' shows that Close did not write 'lost'.
  ds->Open();
  EXPECT_EQ(ds->FieldByName(u"Keyword"_s).AsString(), u"one"_s);
}

TEST_F(EditTest, RefreshKeepsTheRowRequeryGoesFirst) {
  for (const char* k : {"a", "b", "c"}) db.Execute(u"INSERT INTO Keys (Keyword) VALUES (?)"_s, {QString::fromLatin1(k)});
  auto ds = DataSet(u"select * from Keys"_s);
  // The cursor stands on b. Refresh stays on record 2 and picks up both the new text B and the
  // added row d, while Requery goes back to record 1.
  ds->SetRecNo(2);
  db.Execute(u"UPDATE Keys SET Keyword='B' WHERE Keyword='b'"_s);
  db.Execute(u"INSERT INTO Keys (Keyword) VALUES ('d')"_s);
  ds->Refresh();
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(ds->FieldByName(u"Keyword"_s).AsString(), u"B"_s);
  EXPECT_EQ(ds->RecordCount(), 4);
  ds->Requery();
  EXPECT_EQ(ds->RecNo(), 1);
  // Moving while editing posts; sorting while inserting an untouched row drops it.
  ds->Last();
  ds->Edit();
  ds->FieldByName(u"Keyword"_s).SetAsString(u"D"_s);
  // Prior posts D. The Append after it assigns nothing, so SetSort drops that row and the count
  // stays at 4.
  ds->Prior();
  ds->Append();
  ds->SetSort(u"Keyword DESC"_s);
  EXPECT_EQ(ds->FieldByName(u"Keyword"_s).AsString(), u"D"_s);
  EXPECT_EQ(ds->RecordCount(), 4);
}

TEST_F(EditTest, BeforeInsertAbortLeavesNoRow) {
  auto ds = DataSet(u"select * from Strings"_s, u"dsStrings"_s);
  bool allow = false;
  // The handler captures allow by reference, so setting it to true later lets the same handler
  // pass. Abort throws EAbort through Append before any row is added, which leaves the state at
  // Browse.
  ds->BeforeInsert = [&](TDataSet&) {
    if (!allow) Abort();
  };
  int afterPost = 0;
  ds->AfterPost = [&](TDataSet&) { ++afterPost; };
  EXPECT_THROW(ds->Append(), EAbort);
  EXPECT_EQ(ds->State(), DsState::Browse);
  EXPECT_EQ(ds->RecordCount(), 0);
  allow = true;
  ds->Append();
  ds->FieldByName(u"StringID"_s).SetAsString(u"s1"_s);
  ds->Post();
  EXPECT_EQ(afterPost, 1);
  EXPECT_EQ(Count(u"Strings"_s), 1);
}

TEST_F(EditTest, PostErrorsKeepTheBuffer) {
  auto reg = DataSet(u"select * from ProjectRegister"_s);
  reg->Append();
  // One character more than the field takes: 51 is refused, 50 is accepted below.
  reg->FieldByName(u"ReferencedProject"_s).SetAsString(QString(51, u'p'));
  try {
    reg->Post();
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().startsWith(u"The field is too small"_s));
  }
  EXPECT_EQ(reg->State(), DsState::Insert);
  // The failed Post kept the pending row, so it is enough to correct the one field and post again.
  reg->FieldByName(u"ReferencedProject"_s).SetAsString(QString(50, u'p'));
  reg->Post();
  EXPECT_EQ(Count(u"ProjectRegister"_s), 1);

  auto kt = DataSet(u"select * from KeysTopics"_s, u"dsKT"_s);
  // The second pair differs from the first only in case and still counts as a duplicate, so the
  // index compares without regard to case.
  for (const char* keyword : {"Printing", "printing"}) {
    kt->Append();
    kt->FieldByName(u"Keyword"_s).SetAsString(QString::fromLatin1(keyword));
    kt->FieldByName(u"ContextString"_s).SetAsString(keyword[0] == 'P' ? u"Intro"_s : u"intro"_s);
    if (keyword[0] == 'P') {
      kt->Post();
      continue;
    }
    try {
      kt->Post();
      ADD_FAILURE();
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(u"would create duplicate values in the index"_s));
    }
    EXPECT_EQ(kt->State(), DsState::Insert);
    kt->Cancel();
  }
  EXPECT_EQ(Count(u"KeysTopics"_s), 1);

  // A row deleted behind the cursor's back.
  auto keys = DataSet(u"select * from KeysTopics"_s, u"k2"_s);
  // keys has already read the row, so Edit still works; only Post finds that there is nothing left
  // to update.
  db.Execute(u"DELETE FROM KeysTopics"_s);
  keys->Edit();
  keys->FieldByName(u"Title"_s).SetAsString(u"t"_s);
  try {
    keys->Post();
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.code(), EDatabaseError::Code::RowNotFound);
  }
  // The edit stays open after the failure, so the typed text is not lost.
  EXPECT_EQ(keys->State(), DsState::Edit);
}

TEST_F(EditTest, RollbackRemovesPhantomRowsAndPendingInserts) {
  auto links = DataSet(u"select * from Links order by LinkID"_s, u"dsLinks"_s);
  // Append + successful post, then a failure: the rollback leaves no phantom row.
  db.BeginTrans();
  try {
    links->Append();
    links->FieldByName(u"LinkFromCS"_s).SetAsString(u"from"_s);
    links->Post();
    // Starts a second insert, so the rollback has to deal with a posted row and a pending one
    // together.
    links->Append();
    links->FieldByName(u"HtmlPopupWidth"_s).SetAsString(u"abc"_s);   // conversion error
    links->Post();
    db.CommitTrans();
    ADD_FAILURE();
  } catch (const EDatabaseError&) {
    // The rollback also acts on the open data set: the pending insert ends, the state returns to
    // Browse and the posted row disappears from the cursor.
    db.RollbackTrans();
  }
  EXPECT_EQ(links->State(), DsState::Browse);
  EXPECT_EQ(links->RecordCount(), 0);
  EXPECT_EQ(Count(u"Links"_s), 0);
  EXPECT_FALSE(db.InTransaction());
}

TEST_F(EditTest, SharedRowsFollowWritesAndRollbacks) {
  db.Execute(u"INSERT INTO Keys (Keyword) VALUES ('a')"_s);
  auto first = DataSet(u"select * from Keys"_s, u"first"_s);
  auto second = DataSet(u"select * from Keys"_s, u"second"_s);   // shares the rows of `first`
  first->Edit();
  first->FieldByName(u"Keyword"_s).SetAsString(u"changed"_s);
  first->Post();
  EXPECT_EQ(second->FieldByName(u"Keyword"_s).AsString(), u"a"_s);   // a static cursor until refreshed
  // The write ended the sharing for later openings: third reads the table again, while second
  // keeps the rows it had.
  auto third = DataSet(u"select * from Keys"_s, u"third"_s);
  EXPECT_EQ(third->FieldByName(u"Keyword"_s).AsString(), u"changed"_s);
  db.BeginTrans();
  db.Execute(u"INSERT INTO Keys (Keyword) VALUES ('phantom')"_s);
  // Opened inside the transaction, so it sees 'changed' and 'phantom'. Those rows must not be
  // reused after the rollback, when the same query has to give 1.
  auto inside = DataSet(u"select * from Keys"_s, u"inside"_s);
  EXPECT_EQ(inside->RecordCount(), 2);
  db.RollbackTrans();
  auto after = DataSet(u"select * from Keys"_s, u"after"_s);
  EXPECT_EQ(after->RecordCount(), 1);
  // A write by another connection is seen by the next opening.
  TADOConnection other(nullptr, u"other"_s);
  // A write through a second connection does not pass through db, yet the next opening on db must
  // notice it: 1 row plus 'elsewhere' makes 2.
  other.Open(db.DatabasePath());
  other.Execute(u"INSERT INTO Keys (Keyword) VALUES ('elsewhere')"_s);
  EXPECT_EQ(DataSet(u"select * from Keys"_s, u"last"_s)->RecordCount(), 2);
}

TEST_F(EditTest, NestedTransactions) {
  auto keys = DataSet(u"select * from Keys"_s);
  db.BeginTrans();
  keys->Append();
  keys->FieldByName(u"Keyword"_s).SetAsString(u"outer"_s);
  keys->Post();
  // BeginTrans returns the new nesting level.
  EXPECT_EQ(db.BeginTrans(), 2);
  keys->Append();
  keys->FieldByName(u"Keyword"_s).SetAsString(u"inner"_s);
  keys->Post();
  // Undoes only the inner level: 'inner' goes, 'outer' stays, and the open cursor drops from 2
  // rows to 1.
  db.RollbackTrans();
  EXPECT_EQ(db.TransactionLevel(), 1);
  EXPECT_EQ(keys->RecordCount(), 1);
  db.BeginTrans();
  keys->Append();
  keys->FieldByName(u"Keyword"_s).SetAsString(u"kept"_s);
  keys->Post();
  db.CommitTrans();
  // The first commit closes the inner level and this one the outer, which leaves 'outer' and
  // 'kept' in the table.
  db.CommitTrans();
  EXPECT_EQ(Count(u"Keys"_s), 2);
  db.CommitTrans();   // without a transaction: reported, nothing happens
  EXPECT_FALSE(db.InTransaction());
}

TEST_F(EditTest, ReadOnlyDataSetsRefuseEdits) {
  // A grouped row stands for several table rows, so there is no single row that an edit could be
  // written to.
  auto report = DataSet(u"select ParentID, count(*) as N from Keys group by ParentID"_s, u"qReport"_s);
  try {
    report->Edit();
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"qReport: Cannot modify a read-only dataset"_s);
  }
  // The table alias has the same name as the field, and the query must still count as editable.
  auto project = DataSet(u"select Project from Project AS Project"_s);
  project->Edit();
  project->FieldByName(u"Project"_s).SetAsString(u"Atlas"_s);
  project->Post();
  auto full = DataSet(u"select * from Project"_s, u"ds2"_s);
  EXPECT_EQ(full->FieldByName(u"Project"_s).AsString(), u"Atlas"_s);
  // A column that the one-column query did not select keeps its value after the Post.
  EXPECT_EQ(full->FieldByName(u"NextHelpID"_s).AsInteger(), 10000);
}

}  // namespace
}  // namespace zdb
