// tq_tasks_grid.h
//
// TTasksGrid: the Tasks tab. A toolbar (add, delete, three priorities), the
// grid on the tasks model with pictures for the priority and done columns,
// and the calendar that drops down below a date cell. Every change is posted
// to the project's Tasks table at once; the grid cannot append rows by itself.
#pragma once

#include <QDate>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QPushButton;
class QTableView;
class QToolButton;

namespace zeruzi {

class Tdm;
class TTasksModel;

// Paints the priority and done cells as pictures (priority 1 to 3 only; any
// other value leaves the cell empty).
class TTasksCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TTasksGrid : public QWidget {
  Q_OBJECT
 public:
  explicit TTasksGrid(Tdm& dm, QWidget* parent = nullptr);
  ~TTasksGrid() override;

  // The tab's caption, the column titles and the toolbar hints.
  void LoadInternationalStrings();
  // The project was opened or closed: the rows are read again.
  void Reload();
  // The main tab switch: hides the picker and, when the Tasks tab became
  // active and the list holds rows, selects the To Do column.
  void TabChanged(bool tasksActive);

  void btnAddTaskClick();
  void btnDeleteTaskClick();
  // priority is 1, 2 or 3 after the button pressed.
  void btnTaskPriClick(int priority);
  // The current cell moved: the done column toggles, the priority column
  // passes the selection on to To Do.
  void gridTasksColEnter(const QModelIndex& current);
  // A date cell was clicked: the picker drops down below it; any other cell hides it.
  void ShowDatePickerFor(const QModelIndex& index);
  void rxCalendarClick(QDate date);
  void btnCalOkClick();
  void btnCalCancelClick();

  TTasksModel* Model;
  QTableView* gridTasks;
  QToolButton *btnAddTask, *btnDeleteTask, *btnTaskPri1, *btnTaskPri2, *btnTaskPri3;
  QFrame* pnlDatePicker;
  QCalendarWidget* rxCalendar;
  QPushButton *btnCalOk, *btnCalCancel;

 private:
  int CurrentRow() const;
  Tdm& dm;
  QPersistentModelIndex FPickerCell;
  bool FEntering = false;
};

}  // namespace zeruzi
