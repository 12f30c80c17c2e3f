// tq_tasks_test.cpp
#include <gtest/gtest.h>

#include "mainwindow/structure/tq_tasks.h"
#include "structure_fixture.h"

namespace zeruzi::test {
namespace {

// Takes one task through TTasksModel without a grid and checks the Tasks table and the model's own
// data along the way. The steps build on each other, from add through edit, priority, done and
// undone to delete, so their order matters.
class TasksTest : public StructureTest {};

TEST_F(TasksTest, AddEditToggleAndDeleteWriteTheTable) {
  TTasksModel model(*module);
  EXPECT_EQ(model.rowCount(), 0);
  const int row = model.AddTask();
  ASSERT_GE(row, 0);
  // The permission to insert is off again after AddTask; the direct insert further down is
  // expected to throw.
  EXPECT_FALSE(module->AllowTasksInsert);
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(Count(QStringLiteral("select Priority from Tasks")), 2);
  EXPECT_EQ(model.data(model.index(0, TTasksModel::ColDateAdded)).toDate(), QDate::currentDate());

  ASSERT_TRUE(model.setData(model.index(0, TTasksModel::ColToDo), QStringLiteral("Write the index")));
  EXPECT_EQ(Value(QStringLiteral("select ToDo from Tasks")).toString(), u"Write the index");
  model.SetTaskPriority(0, 1);
  EXPECT_EQ(Count(QStringLiteral("select Priority from Tasks")), 1);

  model.ToggleTaskDone(0);
  EXPECT_EQ(Count(QStringLiteral("select Done from Tasks")), 1);
  EXPECT_TRUE(model.data(model.index(0, TTasksModel::ColDateCompleted)).toDate().isValid());
  model.ToggleTaskDone(0);
  EXPECT_EQ(Count(QStringLiteral("select Done from Tasks")), 0);
  EXPECT_FALSE(model.data(model.index(0, TTasksModel::ColDateCompleted)).isValid());

  // The grid cannot append rows by itself.
  EXPECT_ANY_THROW({
    module->dsTasks->Insert();
    module->dsTasks->Post();
  });
  // The throw may come from Post, with the dataset still inserting; the half-made row is dropped
  // before the count and the delete.
  if (module->dsTasks->State() == zdb::DsState::Insert) module->dsTasks->Cancel();
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Tasks")), 1);

  ASSERT_TRUE(model.DeleteTask(0));
  EXPECT_EQ(Count(QStringLiteral("select count(*) from Tasks")), 0);
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace zeruzi::test
