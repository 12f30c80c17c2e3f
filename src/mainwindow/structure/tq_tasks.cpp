// tq_tasks.cpp
//
// The tasks model: reads and writes the tasks data set row by row. Dates are
// days (time part 0); Done and its completion date change together.
#include "mainwindow/structure/tq_tasks.h"

#include <QDate>
#include <QScopeGuard>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/db/dataset.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Indexed by model column, so the order must match the column constants; adding or moving a column
// means changing both together.
const char* const kFields[] = {"Priority", "Done", "ToDo", "DateDue", "DateCompleted", "DateAdded", "AssignedTo"};

// Midnight of the current local day, in line with the rule that task dates carry no time.
QDateTime Today() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

}  // namespace

TTasksModel::TTasksModel(Tdm& dataModule, QObject* parent) : QAbstractTableModel(parent), dm(dataModule) {}

zdb::TDataSet& TTasksModel::Tasks() const { return *dm.dsTasks; }

// Model rows count from 0 and record numbers from 1, so row 0 is record 1. Although const, this
// moves the current record of the shared data set; any other call into the model may move it
// again, so position right before using fields.
bool TTasksModel::MoveTo(int row) const {
  if (!Tasks().Active() || row < 0 || row >= Tasks().RecordCount()) return false;
  Tasks().SetRecNo(row + 1);
  return true;
}

// The empty reset makes attached views drop what they hold and ask for all rows again.
void TTasksModel::Reload() {
  beginResetModel();
  endResetModel();
}

int TTasksModel::AddTask() {
  if (dm.mw.Busy || !Tasks().Active()) return -1;
  // Inserting is allowed only for the length of this call; the guard withdraws it on every way
  // out, exceptions included.
  dm.AllowTasksInsert = true;
  const auto clear = qScopeGuard([this] { dm.AllowTasksInsert = false; });
  try {
    beginResetModel();
    // Declared inside the try block, so the reset is closed before the catch block runs.
    const auto end = qScopeGuard([this] { endResetModel(); });
    Tasks().Insert();
    Tasks().FieldByName(QStringLiteral("Done")).SetAsInteger(0);
    Tasks().FieldByName(QStringLiteral("DateAdded")).SetAsDateTime(Today());
    // The middle of the range 1 to 3 that SetTaskPriority accepts.
    Tasks().FieldByName(QStringLiteral("Priority")).SetAsInteger(2);
    Tasks().Post();
    // The row number is worked out before the guard ends the reset. Views reading data after that
    // move the current record, so asking for RecNo later could give another row.
    return Tasks().RecNo() - 1;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnAddTaskClick exception: ") + QString::fromUtf8(e.what()));
    // Drops the half-filled record, but only if the failure left the data set in insert state.
    if (Tasks().State() == zdb::DsState::Insert) Tasks().Cancel();
    return -1;
  }
}

bool TTasksModel::DeleteTask(int row) {
  MainLog().LogMessage(QStringLiteral("btnDeleteTaskClick"));
  if (dm.mw.Busy || !MoveTo(row)) return false;
  beginRemoveRows({}, row, row);
  // A view closing its editor here writes that cell first, which moves the
  // data set; the row to delete is found again.
  MoveTo(row);
  Tasks().Delete();
  endRemoveRows();
  return true;
}

// Values outside 1 to 3 are ignored silently. The write goes through setData, which positions the
// record, posts it and notifies the views.
void TTasksModel::SetTaskPriority(int row, int priority) {
  if (priority < 1 || priority > 3 || !MoveTo(row)) return;
  setData(index(row, ColPriority), priority);
}

void TTasksModel::ToggleTaskDone(int row) {
  if (!MoveTo(row)) return;
  zdb::TDataSet& t = Tasks();
  // Both fields change within one Edit and Post, so a task is not stored as done without its date,
  // or open with one.
  t.Edit();
  if (t.FieldByName(QStringLiteral("Done")).AsInteger() != 0) {
    t.FieldByName(QStringLiteral("Done")).SetAsInteger(0);
    t.FieldByName(QStringLiteral("DateCompleted")).Clear();
  } else {
    t.FieldByName(QStringLiteral("Done")).SetAsInteger(1);
    t.FieldByName(QStringLiteral("DateCompleted")).SetAsDateTime(Today());
  }
  t.Post();
  // The whole row is announced, because the completion date changes along with Done.
  emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

// The table is flat: a valid parent is a cell, and cells have no children.
int TTasksModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !Tasks().Active()) return 0;
  return Tasks().RecordCount();
}

int TTasksModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Each read positions the data set first, so painting a view moves the current record. Display and
// edit roles give the same value; a null field gives an empty one.
QVariant TTasksModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || !MoveTo(index.row())) return {};
  const zdb::TField& f = Tasks().FieldByName(QString::fromLatin1(kFields[index.column()]));
  if (f.IsNull()) return {};
  switch (index.column()) {
    case ColPriority:
    case ColDone:
      return f.AsInteger();
    case ColDateDue:
    case ColDateCompleted:
    case ColDateAdded:
      // Only the day is passed on; setData puts the midnight time back when a date is written.
      return f.AsDateTime().date();
    default:
      return f.AsString();
  }
}

bool TTasksModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !MoveTo(index.row())) return false;
  try {
    zdb::TDataSet& t = Tasks();
    t.Edit();
    zdb::TField& f = t.FieldByName(QString::fromLatin1(kFields[index.column()]));
    switch (index.column()) {
      // Text is clipped before it is stored: 255 characters for the task, 15 for the assignee.
      case ColToDo: f.SetAsString(value.toString().left(255)); break;
      case ColAssignedTo: f.SetAsString(value.toString().left(15)); break;
      case ColPriority: f.SetAsInteger(value.toInt()); break;
      default: f.SetAsDateTime(QDateTime(value.toDate(), QTime(0, 0))); break;
    }
    t.Post();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("gridTasks exception: ") + QString::fromUtf8(e.what()));
    // Leaves edit state after a failure, so the partly changed record is not posted later by
    // another operation.
    if (Tasks().State() == zdb::DsState::Edit) Tasks().Cancel();
    return false;
  }
  emit dataChanged(index, index);
  return true;
}

QVariant TTasksModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case ColPriority: return QStringLiteral("!");
    case ColDone: return QString(QChar(0x2713));
    case ColToDo: return GetUIText(QStringLiteral("IDS_TODO"));
    case ColDateDue: return GetUIText(QStringLiteral("IDS_DATE_DUE"));
    case ColDateCompleted: return GetUIText(QStringLiteral("IDS_COMPLETED"));
    case ColDateAdded: return GetUIText(QStringLiteral("IDS_ADDED"));
    case ColAssignedTo: return GetUIText(QStringLiteral("IDS_ASSIGNED_TO"));
    default: return {};
  }
}

Qt::ItemFlags TTasksModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // The remaining columns are not edited in the grid: priority goes through SetTaskPriority, Done
  // and its date through ToggleTaskDone, and the added date is set in AddTask.
  if (index.column() == ColToDo || index.column() == ColAssignedTo || index.column() == ColDateDue) f |= Qt::ItemIsEditable;
  return f;
}

}  // namespace zeruzi
