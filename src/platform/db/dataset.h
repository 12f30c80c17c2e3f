// dataset.h
//
// TDataSet and its three faces (TADODataSet, TADOQuery, TADOTable): a static
// client cursor over the rows of one statement, with the VCL cursor rules,
// client-side Sort and Filter, Locate, bookmarks, calculated fields, events, and
// editing written through to the file at once (Post writes only the assigned
// columns of the row, found by its key). Large binary columns of "select *"
// statements are read on first use. A data set may also defer its rows until
// something looks at them (DeferRows). Sort and filter parsing is in
// sortfilter.cpp.
#pragma once

#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/jetsql.h"
#include "platform/db/params.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

namespace zdb {

class TADOConnection;
struct TRowData;
class TDataSource;
struct SortKey;
struct FilterNode;

enum class DsState { Inactive, Browse, Edit, Insert, SetKey, CalcFields };
enum class LocateOption { CaseInsensitive = 1, PartialKey = 2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

struct TBookmark {
  qint64 key = 0;
  bool valid = false;
};

struct FieldDef {
  QString Name;
  FieldKind DataType;
  int Size;
};

class TDataSet : public QObject {
 public:
  explicit TDataSet(QObject* owner = nullptr, const QString& name = {});
  ~TDataSet() override;

  TADOConnection* Connection() const { return connection_; }
  void SetConnection(TADOConnection* c);
  QString CommandText() const { return commandText_; }
  void SetCommandText(const QString& text);
  TParameters& Parameters() { return params_; }

  // Rows read on first use: Open prepares the statement and its fields at
  // once, and the rows are read the first time anything looks at them (moves,
  // counts, Eof, values, Locate, bookmarks, editing, a bound view). What is
  // read then holds every row written before that moment, so a large table
  // the opening of a project opens for later use costs nothing until used.
  // Requery and Refresh of a data set whose rows are not read yet leave them
  // to be read on first use. Parameters are bound when the rows are read.
  bool DeferRows = false;
  // False while an open data set with DeferRows has not read its rows yet.
  bool RowsRead() const { return Active() && !rowsPending_; }

  void Open();
  void Close();
  bool Active() const { return state_ != DsState::Inactive; }
  void SetActive(bool on) { on ? Open() : Close(); }
  void Requery();
  void Refresh();
  DsState State() const { return state_; }
  bool Modified() const;
  bool CanModify() const { return Active() && updatable_; }

  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int n);
  bool Eof() const {
    ReadPendingRows();
    return eof_;
  }
  bool Bof() const {
    ReadPendingRows();
    return bof_;
  }
  bool IsEmpty() const {
    ReadPendingRows();
    return visible_.isEmpty();
  }
  int RecordCount() const {
    ReadPendingRows();
    return int(visible_.size());
  }
  int RecNo() const {
    ReadPendingRows();
    return cur_ < 0 ? 0 : cur_ + 1;
  }
  void SetRecNo(int oneBased);
  bool Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = {});
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& b);
  void FreeBookmark(TBookmark& b) { b = {}; }
  bool BookmarkValid(const TBookmark& b) const;

  QString Sort() const { return sort_; }
  void SetSort(const QString& s);
  QString Filter() const { return filter_; }
  void SetFilter(const QString& f);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on);

  TField& FieldByName(const QString& name);
  TField* FindField(const QString& name);
  int FieldCount() const { return int(fields_.size()); }
  TField& Fields(int i);
  QList<TField*> FieldList() const;
  QStringList FieldNames() const;
  const QList<FieldDef>& FieldDefs() const { return fieldDefs_; }
  TField& AddCalculatedField(const QString& name, FieldKind kind, int size = 0);
  bool AutoCalcFields = true;

  void Edit();
  void Insert();
  void Append() { Insert(); }
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();

  void DisableControls() { ++disabled_; }
  void EnableControls();
  bool ControlsDisabled() const { return disabled_ > 0; }

  std::function<void(TDataSet&)> AfterOpen, BeforeInsert, BeforePost, AfterPost, AfterCancel, AfterDelete, AfterScroll,
      OnCalcFields;

  void SetCursorLocation(int) {}
  void SetCursorType(int) {}
  void SetUpdateCriteria(int) {}
  bool SupportsBookmarks() const { return true; }

  QVariant RowValue(int visibleRow, int fieldIndex);
  QString RowDisplayText(int visibleRow, int fieldIndex);

  // --- for fields, data sources and the connection ---
  QVariant StoredValue(int fieldIndex);
  void AssignStored(int fieldIndex, const QVariant& stored);
  qint64 LazyBlobSize(int fieldIndex);
  void AddDataSource(TDataSource* s);
  void RemoveDataSource(TDataSource* s);
  void ConnectionRolledBack(quint64 writeMark);
  void ConnectionDestroyed() { connection_ = nullptr; }
  QString Name() const { return objectName(); }

 protected:
  QString commandText_;

 private:
  using Row = TRowData;
  struct CalcDef {
    QString name;
    FieldKind kind;
    int size;
  };

  void CheckActive() const;
  void CheckUpdatable();
  void Load(bool readRows = true);
  void ReadRows(void* stmt, const TranslatedStatement& st);
  // Reads the rows a data set with DeferRows left unread (a no-op otherwise).
  void ReadPendingRows() const {
    if (rowsPending_) const_cast<TDataSet*>(this)->ReadDeferredRows();
  }
  void ReadDeferredRows();
  void BuildFields(void* stmt, const TranslatedStatement& st);
  void Rebuild(qint64 keepKey, bool keepPosition);
  void ComputeCalc(QVector<QVariant>& values, qint64 key);
  void SetCurrent(int visibleIndex);
  void AfterMove();
  void ClearBlobCache();
  QByteArray LoadBlob(int fieldIndex, qint64 key);
  QVariant CellValue(int visibleRow, int fieldIndex);
  void InvalidateLocate() { locateCache_.clear(); }
  void NotifyReset();
  void NotifyRow();
  void NotifyField(TField* f);
  void NotifyInserted(int row);
  void NotifyRemoved(int row);
  void NotifyUpdated(int row);
  void NotifyState();
  void SetState(DsState s);
  void DoPostEdit();
  void DoPostInsert();

  TADOConnection* connection_ = nullptr;
  TParameters params_;
  DsState state_ = DsState::Inactive;
  TranslatedStatement statement_;
  bool updatable_ = false;
  QString table_;
  std::vector<std::unique_ptr<TField>> fields_;
  QList<FieldDef> fieldDefs_;
  QList<CalcDef> calcDefs_;
  int resultColumns_ = 0;
  QVector<Row> rows_;
  QVector<int> visible_;
  int cur_ = -1;
  bool bof_ = true, eof_ = true;
  // edit buffer
  QVector<QVariant> buf_;
  QVector<bool> assigned_;
  QVector<bool> bufBlobLoaded_;
  int prevCur_ = -1;
  // calculated-field evaluation
  QVector<QVariant>* calcValues_ = nullptr;
  qint64 calcKey_ = 0;
  DsState calcSavedState_ = DsState::Browse;
  // lazy blobs of the current row
  qint64 blobKey_ = 0;
  QHash<int, QByteArray> blobCache_;
  QString sort_, filter_;
  bool filtered_ = false;
  QHash<QString, QHash<QString, int>> locateCache_;
  int disabled_ = 0;
  QList<TDataSource*> sources_;
  quint64 lastWrite_ = 0;
  bool notifying_ = false;
  bool rowsPending_ = false;
};

class TADODataSet : public TDataSet {
 public:
  using TDataSet::TDataSet;
};

class TADOQuery : public TDataSet {
 public:
  using TDataSet::TDataSet;
  QString SQL() const { return CommandText(); }
  void SetSQL(const QString& s) { SetCommandText(s); }
  int ExecSQL();
};

class TADOTable : public TDataSet {
 public:
  using TDataSet::TDataSet;
  QString TableName() const { return tableName_; }
  void SetTableName(const QString& t);

 private:
  QString tableName_;
};

}  // namespace zdb
