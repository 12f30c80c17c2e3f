// tq_tasks_grid_test.cpp
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

#include "mainwindow/structure/tq_tasks.h"
#include "mainwindow/structure/tq_tasks_grid.h"
#include "structure_fixture.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Drives a TTasksGrid through widget events and button clicks, then checks with SQL what reached
// the Tasks table. Each test gets its own grid over the base fixture's module, shown at a fixed
// size so that cells have rectangles to click. ClickCell turns a model index into a press and
// release on the viewport; PressDelete queues the confirmation's answer before it clicks. Count
// and Value read the stored side, while Model and currentIndex show the grid's side.
class TasksGridTest : public StructureTest {
 protected:
  void SetUp() override {
    StructureTest::SetUp();
    // The grid is built on the base fixture's module, so the base SetUp runs before this line and
    // TearDown drops the grid before the base TearDown.
    grid = std::make_unique<TTasksGrid>(*module);
    grid->resize(900, 400);
    grid->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    grid.reset();
    StructureTest::TearDown();
  }
  // The rectangle is in viewport coordinates, so events made from it go to the viewport and not to
  // the table itself.
  QRect Cell(int row, int column) { return grid->gridTasks->visualRect(grid->Model->index(row, column)); }
  void ClickCell(int row, int column) {
    QWidget* viewport = grid->gridTasks->viewport();
    const QPointF at = Cell(row, column).center();
    const QPointF global = viewport->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &press);
    // The last button argument is the state after the event: the left button is still held during
    // the press and no button is held after the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(viewport, &release);
    QCoreApplication::processEvents();
  }
  // Presses the delete button; the confirmation is answered OK or Cancel.
  void PressDelete(bool agree) {
    // The answer is queued first because the question is asked and answered inside click(). The
    // lambda presses the form's own button and returns the matching result, so the two agree.
    dialogs->ExpectForm(u"DeleteTask"_s, [agree](QDialog& d) {
      Click(d, agree ? "btnOK" : "btnCancel");
      return agree ? int(mrOk) : int(mrCancel);
    });
    grid->btnDeleteTask->click();
  }

  std::unique_ptr<TTasksGrid> grid;
};

TEST_F(TasksGridTest, AddButtonWritesAnOpenTaskOfPriorityTwoDatedToday) {
  grid->btnAddTask->click();
  ASSERT_EQ(grid->Model->rowCount(), 1);
  EXPECT_EQ(Count(u"select count(*) from Tasks"_s), 1);
  EXPECT_EQ(Count(u"select Priority from Tasks"_s), 2);
  EXPECT_EQ(Count(u"select Done from Tasks"_s), 0);
  EXPECT_EQ(Value(u"select DateAdded from Tasks"_s).toDateTime().date(), QDate::currentDate());
  // Adding leaves the current cell in the text column, ready for typing.
  EXPECT_EQ(grid->gridTasks->currentIndex().column(), TTasksModel::ColToDo);
}

TEST_F(TasksGridTest, TypingIntoTheToDoCellWritesTheRow) {
  grid->btnAddTask->click();
  ClickCell(0, TTasksModel::ColToDo);
  grid->gridTasks->edit(grid->Model->index(0, TTasksModel::ColToDo));
  auto* editor = grid->gridTasks->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(u"Proofread the index"_s);
  // The delegate commits on Return through a queued call, so the database is read only after
  // processEvents.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, {});
  QApplication::sendEvent(editor, &enter);
  QCoreApplication::processEvents();
  EXPECT_EQ(Value(u"select ToDo from Tasks"_s).toString(), u"Proofread the index"_s);
  EXPECT_EQ(grid->Model->data(grid->Model->index(0, TTasksModel::ColToDo)).toString(), u"Proofread the index"_s);
}

TEST_F(TasksGridTest, DoneCellTogglesAndTheSelectionMovesToTheText) {
  grid->btnAddTask->click();
  ClickCell(0, TTasksModel::ColDone);
  EXPECT_EQ(Count(u"select Done from Tasks"_s), 1);
  EXPECT_EQ(Value(u"select DateCompleted from Tasks"_s).toDateTime().date(), QDate::currentDate());
  EXPECT_EQ(grid->gridTasks->currentIndex().column(), TTasksModel::ColToDo);
  // The first click moved the current cell on to the text, so this click enters the Done column
  // anew.
  ClickCell(0, TTasksModel::ColDone);
  EXPECT_EQ(Count(u"select Done from Tasks"_s), 0);
  // Undoing clears the completion date to NULL instead of keeping the old one.
  EXPECT_TRUE(Value(u"select DateCompleted from Tasks"_s).isNull());
  // The priority cell only passes the selection on.
  ClickCell(0, TTasksModel::ColPriority);
  EXPECT_EQ(Count(u"select Priority from Tasks"_s), 2);
  EXPECT_EQ(grid->gridTasks->currentIndex().column(), TTasksModel::ColToDo);
}

TEST_F(TasksGridTest, PriorityButtonsSetTheCurrentTaskAndDoNothingOnAnEmptyList) {
  // With no task there is no current row; the button must not create one.
  grid->btnTaskPri1->click();
  EXPECT_EQ(Count(u"select count(*) from Tasks"_s), 0);
  grid->btnAddTask->click();
  grid->btnTaskPri3->click();
  EXPECT_EQ(Count(u"select Priority from Tasks"_s), 3);
  grid->btnTaskPri1->click();
  EXPECT_EQ(Count(u"select Priority from Tasks"_s), 1);
}

TEST_F(TasksGridTest, DeleteAsksFirstAndRemovesOnlyTheCurrentTask) {
  grid->btnAddTask->click();
  grid->btnAddTask->click();
  ASSERT_EQ(Count(u"select count(*) from Tasks"_s), 2);
  // With nothing current, the setCurrentIndex below is a real change of cell, and that change is
  // what opens the editor.
  grid->gridTasks->setCurrentIndex({});
  grid->Model->setData(grid->Model->index(0, TTasksModel::ColToDo), u"keep"_s);
  grid->Model->setData(grid->Model->index(1, TTasksModel::ColToDo), u"remove"_s);
  // The current cell's editor is open while the question shows.
  grid->gridTasks->setCurrentIndex(grid->Model->index(1, TTasksModel::ColToDo));
  ASSERT_NE(grid->gridTasks->findChild<QLineEdit*>(), nullptr);

  PressDelete(false);

  EXPECT_EQ(Count(u"select count(*) from Tasks"_s), 2);
  // The row is not chosen again, so the cancelled question must have left the second task current.
  PressDelete(true);
  EXPECT_EQ(Count(u"select count(*) from Tasks"_s), 1);
  EXPECT_EQ(Value(u"select ToDo from Tasks"_s).toString(), u"keep"_s);
  EXPECT_EQ(grid->Model->rowCount(), 1);
}

TEST_F(TasksGridTest, CalendarWritesTheClickedDayAndCancelKeepsIt) {
  grid->btnAddTask->click();
  ClickCell(0, TTasksModel::ColDateDue);
  ASSERT_TRUE(grid->pnlDatePicker->isVisible());
  EXPECT_EQ(grid->gridTasks->findChild<QLineEdit*>(), nullptr) << "dates are not typed";
  const QDate day(2027, 3, 14);
  grid->rxCalendar->setSelectedDate(day);
  // setSelectedDate alone does not emit clicked, so the signal is sent by hand as a mouse click
  // would send it.
  emit grid->rxCalendar->clicked(day);
  EXPECT_EQ(Value(u"select DateDue from Tasks"_s).toDateTime().date(), day);
  // The day was written at the click, so Cancel only closes the panel and takes nothing back.
  grid->btnCalCancel->click();
  EXPECT_FALSE(grid->pnlDatePicker->isVisible());
  EXPECT_EQ(Value(u"select DateDue from Tasks"_s).toDateTime().date(), day);

  ClickCell(0, TTasksModel::ColDateCompleted);
  ASSERT_TRUE(grid->pnlDatePicker->isVisible());
  // No clicked signal this time: OK itself has to write the selected day, here 15 March 2027.
  grid->rxCalendar->setSelectedDate(day.addDays(1));
  grid->btnCalOk->click();
  EXPECT_FALSE(grid->pnlDatePicker->isVisible());
  EXPECT_EQ(Value(u"select DateCompleted from Tasks"_s).toDateTime().date(), day.addDays(1));

  // A click into a text cell hides an open picker.
  ClickCell(0, TTasksModel::ColDateAdded);
  ASSERT_TRUE(grid->pnlDatePicker->isVisible());
  ClickCell(0, TTasksModel::ColAssignedTo);
  EXPECT_FALSE(grid->pnlDatePicker->isVisible());
}

}  // namespace
}  // namespace zeruzi::test
