// tq_tasks.h
//
// The tasks list: a table model over the data module's tasks data set (one
// row per task, columns in the grid's order) and the commands of its toolbar.
// Rows can only be inserted while the data module allows it, so adding goes
// through AddTask. The grid widget is TTasksGrid (tq_tasks_grid.h).
#pragma once

#include <QAbstractTableModel>

namespace zdb {
class TDataSet;
}

namespace zeruzi {

class Tdm;

class TTasksModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { ColPriority, ColDone, ColToDo, ColDateDue, ColDateCompleted, ColDateAdded, ColAssignedTo, ColumnCount };

  explicit TTasksModel(Tdm& dm, QObject* parent = nullptr);

  // The rows were read again (project opened, tasks changed elsewhere).
  void Reload();
  // btnAddTaskClick: a row with Done 0, DateAdded today, Priority 2.
  int AddTask();
  // btnDeleteTaskClick after the user agreed.
  bool DeleteTask(int row);
  // btnTaskPri1Click and its two twins.
  void SetTaskPriority(int row, int priority);
  // Entering the Done column toggles it: DateCompleted today or empty.
  void ToggleTaskDone(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  zdb::TDataSet& Tasks() const;
  bool MoveTo(int row) const;

  Tdm& dm;
};

}  // namespace zeruzi
