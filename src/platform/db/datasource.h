// datasource.h
//
// TDataSource: what data-aware views listen to. A data set tells its sources
// about resets, cursor moves, assignments, inserted, removed and updated rows and
// state changes (never while its controls are disabled). TDataSetModel shows a
// data source in a Qt item view without moving the cursor to read, and moves it
// (posting the row left behind) when the view edits or selects a row.
#pragma once

#include "platform/db/dataset.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QPointer>

#include <functional>

namespace zdb {

class TDataSource : public QObject {
  Q_OBJECT

 public:
  explicit TDataSource(QObject* owner = nullptr, const QString& name = {});
  ~TDataSource() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* ds);
  bool Enabled = true;
  std::function<void(TDataSource& sender, TField* field)> OnDataChange;
  std::function<void(TDataSource& sender)> OnStateChange;

  // --- called by the data set ---
  void DataSetReset();
  void RowMoved(int visibleRow);
  void FieldAssigned(TField* f);
  void RowInserted(int visibleRow);
  void RowRemoved(int visibleRow);
  void RowUpdated(int visibleRow);
  void StateChanged(DsState s);
  void DataSetDestroyed();

 signals:
  void dataSetChanged();
  void rowChanged(int visibleRow);
  void fieldChanged(zdb::TField* field);
  void rowInserted(int visibleRow);
  void rowRemoved(int visibleRow);
  void rowUpdated(int visibleRow);
  void stateChanged(zdb::DsState state);

 private:
  void DataChange(TField* f);
  TDataSet* dataSet_ = nullptr;
};

struct ModelColumn {
  QString fieldName;
  QString title;
  int width = 0;
  bool readOnly = false;
};

class TDataSetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TDataSetModel(TDataSource* source, QObject* parent = nullptr);
  void SetColumns(const QList<ModelColumn>& columns);
  const QList<ModelColumn>& Columns() const { return columns_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // Moves the cursor; the row left behind is posted (or cancelled when unchanged).
  void setCurrentRow(int row);

 signals:
  void currentRowChanged(int row);

 private:
  int FieldIndex(int column) const;
  QPointer<TDataSource> source_;
  QList<ModelColumn> columns_;
  int rows_ = 0;
};

}  // namespace zdb
