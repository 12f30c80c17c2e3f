// datasource.cpp
#include "platform/db/datasource.h"

#include "platform/db/errors.h"
#include "platform/sys/platform_log.h"

namespace zdb {

// The name becomes the QObject object name, which DataChange puts in front of its log messages.
TDataSource::TDataSource(QObject* owner, const QString& name) : QObject(owner) { setObjectName(name); }

TDataSource::~TDataSource() {
  // Deregisters first, because the data set calls its sources through plain pointers and must not
  // keep one to a destroyed object.
  if (dataSet_) dataSet_->RemoveDataSource(this);
}

// Moves the registration from the old data set to the new one; null just detaches. The signal
// comes last, so a listener that calls DataSet() already sees the new one. It is sent even when
// Enabled is false.
void TDataSource::SetDataSet(TDataSet* ds) {
  if (dataSet_) dataSet_->RemoveDataSource(this);
  dataSet_ = ds;
  if (dataSet_) dataSet_->AddDataSource(this);
  emit dataSetChanged();
}

// The pointer is cleared before the signal, so a model that recounts its rows in response finds no
// data set and gets 0. RemoveDataSource is not called on an object that is being destroyed.
void TDataSource::DataSetDestroyed() {
  dataSet_ = nullptr;
  emit dataSetChanged();
}

// Runs the optional handler and logs any std::exception it throws, EAbort included, so a failing
// handler does not interrupt the data set that sent the notification.
void TDataSource::DataChange(TField* f) {
  if (!OnDataChange) return;
  try {
    OnDataChange(*this, f);
  } catch (const std::exception& e) {
    zeruzi::PlatformLogError(objectName() + QStringLiteral("DataChange exception: ") + QString::fromUtf8(e.what()));
  }
}

// The signal goes out before the handler, so directly connected models are already up to date when
// OnDataChange runs. A null field means that no single field is the cause. While Enabled is false
// the notification is dropped, not queued.
void TDataSource::DataSetReset() {
  if (!Enabled) return;
  emit dataSetChanged();
  DataChange(nullptr);
}
void TDataSource::RowMoved(int row) {
  if (!Enabled) return;
  emit rowChanged(row);
  DataChange(nullptr);
}
// The only notification that hands OnDataChange a field, which lets a handler tell one assignment
// from a row or data set event.
void TDataSource::FieldAssigned(TField* f) {
  if (!Enabled) return;
  emit fieldChanged(f);
  DataChange(f);
}
void TDataSource::RowInserted(int row) {
  if (!Enabled) return;
  emit rowInserted(row);
  DataChange(nullptr);
}
void TDataSource::RowRemoved(int row) {
  if (!Enabled) return;
  emit rowRemoved(row);
  DataChange(nullptr);
}
void TDataSource::RowUpdated(int row) {
  if (!Enabled) return;
  emit rowUpdated(row);
  DataChange(nullptr);
}
void TDataSource::StateChanged(DsState s) {
  if (!Enabled) return;
  emit stateChanged(s);
  if (OnStateChange) OnStateChange(*this);
}

// ---------------------------------------------------------------- model

TDataSetModel::TDataSetModel(TDataSource* source, QObject* parent) : QAbstractTableModel(parent), source_(source) {
  const auto count = [this] {
    return source_ && source_->DataSet() && source_->DataSet()->Active() ? source_->DataSet()->RecordCount() : 0;
  };
  // The row count is cached because Qt requires rowCount() to change only between the matching
  // begin and end calls.
  rows_ = count();
  connect(source_, &TDataSource::dataSetChanged, this, [this, count] {
    beginResetModel();
    rows_ = count();
    endResetModel();
  });
  connect(source_, &TDataSource::rowInserted, this, [this](int row) {
    beginInsertRows({}, row, row);
    ++rows_;
    endInsertRows();
  });
  connect(source_, &TDataSource::rowRemoved, this, [this](int row) {
    // Qt needs a valid range here: with rows_ at 3, only rows 0 to 2 can be removed.
    if (row < 0 || row >= rows_) return;
    beginRemoveRows({}, row, row);
    --rows_;
    endRemoveRows();
  });
  // Without columns the right-hand index would be column -1, so nothing is emitted then.
  const auto changed = [this](int row) {
    if (row >= 0 && row < rows_ && !columns_.isEmpty()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  };
  connect(source_, &TDataSource::rowUpdated, this, changed);
  connect(source_, &TDataSource::fieldChanged, this, [this, changed](TField*) {
    // RecNo counts from 1 and model rows from 0, so record 1 refreshes row 0. A RecNo of 0 gives
    // -1, which the range check in changed rejects.
    if (source_ && source_->DataSet()) changed(source_->DataSet()->RecNo() - 1);
  });
  connect(source_, &TDataSource::rowChanged, this, [this](int row) { emit currentRowChanged(row); });
  // destroyed is emitted from the QObject destructor, when the TDataSource part is already gone,
  // so the count is set to 0 directly.
  connect(source_, &QObject::destroyed, this, [this] {
    beginResetModel();
    rows_ = 0;
    endResetModel();
  });
}

void TDataSetModel::SetColumns(const QList<ModelColumn>& columns) {
  beginResetModel();
  columns_ = columns;
  endResetModel();
}

int TDataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int TDataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

// Looks the field up by name on each call, so columns may be set before the data set is opened. A
// result of 0 or more also guarantees a live source, an active data set and a column within
// columns_; the callers dereference these without checking again.
int TDataSetModel::FieldIndex(int column) const {
  TDataSet* ds = source_ ? source_->DataSet() : nullptr;
  if (!ds || !ds->Active() || column < 0 || column >= columns_.size()) return -1;
  TField* f = ds->FindField(columns_[column].fieldName);
  return f ? f->Index() : -1;
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
  const int fi = FieldIndex(index.column());
  if (fi < 0) return {};
  TDataSet* ds = source_->DataSet();
  const bool flag = ds->Fields(fi).DataType() == FieldKind::Boolean;
  // Boolean fields appear as a check box only; their display text stays empty so that "True" is
  // not drawn beside it.
  if (role == Qt::CheckStateRole && flag) return ds->RowValue(index.row(), fi).toBool() ? Qt::Checked : Qt::Unchecked;
  if (role == Qt::DisplayRole && !flag) return ds->RowDisplayText(index.row(), fi);
  if (role == Qt::EditRole) return ds->RowValue(index.row(), fi);
  return {};
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
    return columns_[section].title.isEmpty() ? columns_[section].fieldName : columns_[section].title;
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  const int fi = FieldIndex(index.column());
  if (fi < 0 || columns_[index.column()].readOnly || source_->DataSet()->Fields(fi).ReadOnly()) return f;
  // Flags are toggled through the check box, so no text editor is offered for them.
  if (source_->DataSet()->Fields(fi).DataType() == FieldKind::Boolean) return f | Qt::ItemIsUserCheckable;
  return f | Qt::ItemIsEditable;
}

// Field writes go to the current record, so the cursor moves first: model row 4 is record 5.
// Conversion and data set errors are logged and reported as false, since exceptions must not
// travel through Qt's view code. The view refreshes through the source's fieldChanged signal, not
// from here.
bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const int fi = FieldIndex(index.column());
  if (fi < 0 || columns_[index.column()].readOnly) return false;
  TDataSet* ds = source_->DataSet();
  try {
    if (ds->RecNo() != index.row() + 1) ds->SetRecNo(index.row() + 1);
    ds->Edit();
    if (role == Qt::CheckStateRole) ds->Fields(fi).SetAsBoolean(value.toInt() == Qt::Checked);
    else ds->Fields(fi).SetValue(value);
    return true;
  } catch (const std::exception& e) {
    zeruzi::PlatformLogError(QStringLiteral("TDataSetModel.setData exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

void TDataSetModel::setCurrentRow(int row) {
  TDataSet* ds = source_ ? source_->DataSet() : nullptr;
  if (!ds || !ds->Active()) return;
  try {
    ds->SetRecNo(row + 1);
  } catch (const std::exception& e) {
    zeruzi::PlatformLogError(QStringLiteral("TDataSetModel.setCurrentRow exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zdb
