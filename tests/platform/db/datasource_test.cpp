// datasource_test.cpp
#include "platform/db/datasource.h"

#include "db_fixture.h"


using namespace Qt::StringLiterals;

namespace zdb {
namespace {

// Counts a signal's emissions.
struct Spy {
  template <typename Obj, typename Signal>
  Spy(Obj* obj, Signal sig) {
    // The member context is the receiver, so Qt drops the connection when the Spy dies and the
    // lambda never runs with a dangling this. A QObject cannot be copied, so neither can a Spy,
    // and the captured address stays right.
    QObject::connect(obj, sig, &context, [this] { ++count; });
  }
  QObject context;
  int count = 0;
};

// Members are destroyed in reverse order: the model first, then the source, then the data set, and
// last the connection from the base class. Keep that order when adding members, since each one
// uses the one before it.
class DataSourceTest : public test::DbTest {
 protected:
  void SetUp() override {
    OpenProject();
    db.Execute(u"INSERT INTO Tasks (Priority, ToDo, Done) VALUES (1, 'first', 0)"_s);
    db.Execute(u"INSERT INTO Tasks (Priority, ToDo, Done) VALUES (2, 'second', 1)"_s);
    // The sort makes 'first' model row 0 and 'second' row 1; the row numbers in the tests rest on
    // this.
    tasks = DataSet(u"select * from Tasks order by Priority, Done"_s, u"dsTasks"_s);
    src.SetDataSet(tasks.get());
    model.SetColumns({{u"ToDo"_s, u"To do"_s, 100, false}, {u"Priority"_s, {}, 40, false}});
  }
  std::unique_ptr<TADODataSet> tasks;
  TDataSource src{nullptr, u"srcTasks"_s};
  TDataSetModel model{&src};
};

TEST_F(DataSourceTest, ModelFollowsInsertPostDelete) {
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), u"second"_s);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), u"To do"_s);
  Spy inserted(&model, &QAbstractItemModel::rowsInserted);
  Spy removed(&model, &QAbstractItemModel::rowsRemoved);
  Spy changed(&model, &QAbstractItemModel::dataChanged);
  // The model shows the new row as soon as Append runs, before anything is posted: 2 rows become
  // 3.
  tasks->Append();
  EXPECT_EQ(inserted.count, 1);
  EXPECT_EQ(model.rowCount(), 3);
  tasks->FieldByName(u"ToDo"_s).SetAsString(u"third"_s);
  EXPECT_EQ(model.data(model.index(2, 0)).toString(), u"third"_s);
  tasks->Post();
  EXPECT_GE(changed.count, 1);
  tasks->First();
  // Deleting row 0 of first, second, third leaves two rows and moves 'second' up to row 0.
  tasks->Delete();
  EXPECT_EQ(removed.count, 1);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), u"second"_s);
}

TEST_F(DataSourceTest, NothingWhileControlsAreDisabledThenOneReset) {
  Spy reset(&model, &QAbstractItemModel::modelReset);
  Spy inserted(&model, &QAbstractItemModel::rowsInserted);
  int dataChanges = 0;
  src.OnDataChange = [&](TDataSource&, TField*) { ++dataChanges; };
  tasks->DisableControls();
  // Disabling nests. After two calls the first EnableControls still emits nothing, and only the
  // second sends one reset that covers the append, the post and the move.
  tasks->DisableControls();
  tasks->Append();
  tasks->FieldByName(u"ToDo"_s).SetAsString(u"x"_s);
  tasks->Post();
  tasks->Next();
  tasks->EnableControls();
  EXPECT_EQ(reset.count, 0);
  tasks->EnableControls();
  EXPECT_EQ(inserted.count, 0);
  EXPECT_EQ(reset.count, 1);
  EXPECT_EQ(dataChanges, 1);
  EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(DataSourceTest, EditingACellAndLeavingTheRowPostsIt) {
  EXPECT_TRUE(model.setData(model.index(0, 0), u"edited"_s));
  EXPECT_EQ(tasks->State(), DsState::Edit);
  QList<int> current;
  QObject context;
  QObject::connect(&model, &TDataSetModel::currentRowChanged, &context, [&](int row) { current << row; });
  // Leaving row 0 posts the pending edit, which takes the data set from Edit back to Browse.
  model.setCurrentRow(1);
  EXPECT_EQ(tasks->State(), DsState::Browse);
  EXPECT_EQ(current, QList<int>{1});
  // A separate query shows that the edit reached the table and not just the model.
  auto check = DataSet(u"select * from Tasks where ToDo='edited'"_s, u"check"_s);
  EXPECT_EQ(check->RecordCount(), 1);
  EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

// A data module owns its connection, data sets and sources as children and
// frees them in creation order; any order must be safe.
TEST(DataModuleTeardown, ChildrenInAnyOrder) {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"p.mdb"_s);
  CreateDatabaseFromScript(path, SchemaScript(), {u"core"_s});
  for (int order = 0; order < 2; ++order) {
    auto module = std::make_unique<QObject>();
    TADOConnection* db = nullptr;
    TADODataSet* ds = nullptr;
    TDataSource* src = nullptr;
    if (order == 0) {
      db = new TADOConnection(module.get(), u"db"_s);
      ds = new TADODataSet(module.get(), u"dsT"_s);
      src = new TDataSource(module.get(), u"srcT"_s);
    } else {
      src = new TDataSource(module.get(), u"srcT"_s);
      ds = new TADODataSet(module.get(), u"dsT"_s);
      db = new TADOConnection(module.get(), u"db"_s);
    }
    // The model lives outside the module, so it is still there when its source is destroyed and
    // must then report no rows.
    TDataSetModel model(src);
    db->Open(path);
    ds->SetConnection(db);
    ds->SetCommandText(u"select * from Topics"_s);
    ds->Open();
    src->SetDataSet(ds);
    // The insert is left pending on purpose, so the teardown also has to cope with an unposted
    // row.
    ds->Append();
    ds->FieldByName(u"Title"_s).SetAsString(u"unposted"_s);
    module.reset();
    EXPECT_EQ(model.rowCount(), 0);
  }
}

}  // namespace
}  // namespace zdb
