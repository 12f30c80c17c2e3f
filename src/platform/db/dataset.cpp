// dataset.cpp
//
// The row store and cursor of TDataSet: opening, navigation, Sort/Filter/Locate,
// bookmarks, calculated fields and notifications. Editing and write-through are
// in dataset_edit.cpp.
#include "platform/db/dataset.h"

#include "platform/db/connection.h"
#include "platform/db/datasource.h"
#include "platform/db/errors.h"
#include "platform/db/jettext.h"
#include "platform/db/params.h"
#include "platform/db/sortfilter.h"
#include "platform/sys/platform_log.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>

namespace zdb {
namespace {

bool IsNullish(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A hashable form of a stored value for Locate; equal keys mean a match.
QString LocateKey(const QVariant& stored, FieldKind kind, bool caseInsensitive) {
  if (IsNullish(stored)) return QStringLiteral("\x01");
  switch (kind) {
    case FieldKind::Integer: case FieldKind::AutoInc:
      if (stored.typeId() == QMetaType::Double) return QString::number(stored.toDouble(), 'g', 17);
      return QString::number(stored.toLongLong());
    case FieldKind::Boolean: return stored.toDouble() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case FieldKind::Float: return QString::number(stored.toDouble(), 'g', 17);
    case FieldKind::DateTime: {
      const QDateTime dt = DateFromStorage(stored.toString());
      return dt.isValid() ? DateToStorage(dt) : stored.toString();
    }
    case FieldKind::Blob: return QString::fromLatin1(stored.toByteArray().toHex());
    default: return caseInsensitive ? JetTextKey(stored.toString()) : stored.toString();
  }
}

}  // namespace

TDataSet::TDataSet(QObject* owner, const QString& name) : QObject(owner) { setObjectName(name); }

TDataSet::~TDataSet() {
  for (TDataSource* s : QList<TDataSource*>(sources_)) s->DataSetDestroyed();
  if (connection_) connection_->Detach(this);
}

void TDataSet::SetConnection(TADOConnection* c) {
  if (c == connection_) return;
  if (Active()) Close();
  if (connection_) connection_->Detach(this);
  connection_ = c;
  if (connection_) connection_->Attach(this);
}

void TDataSet::SetCommandText(const QString& text) {
  if (Active()) Close();
  commandText_ = text;
  params_.ParseSQL(text);
}

void TDataSet::CheckActive() const {
  if (!Active()) StateError(objectName(), QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckUpdatable() {
  CheckActive();
  if (!updatable_) StateError(objectName(), QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::Open() {
  if (Active()) return;
  if (!connection_) throw EDatabaseError(EDatabaseError::Code::State, QStringLiteral("Missing Connection or ConnectionString"));
  if (!connection_->Connected()) connection_->Open();
  if (commandText_.trimmed().isEmpty())
    StateError(objectName(), QStringLiteral("CommandText does not return a result set"));
  Load(!DeferRows);
  state_ = DsState::Browse;
  if (DeferRows) {
    rowsPending_ = true;
    cur_ = -1;
    bof_ = eof_ = true;
  } else {
    try {
      Rebuild(0, false);
    } catch (...) {
      state_ = DsState::Inactive;
      rows_.clear();
      visible_.clear();
      cur_ = -1;
      throw;
    }
  }
  if (AfterOpen) AfterOpen(*this);
  NotifyReset();
}

void TDataSet::ReadDeferredRows() {
  if (!rowsPending_) return;
  rowsPending_ = false;
  try {
    sqlite3_stmt* s = connection_->Prepare(statement_.sql);
    const auto reset = qScopeGuard([s] {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    });
    params_.Bind(s);
    ReadRows(s, statement_);
    Rebuild(0, false);
  } catch (...) {
    // Left unread, so the next look tries again rather than seeing no rows.
    rowsPending_ = true;
    rows_.clear();
    visible_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    throw;
  }
}

void TDataSet::Load(bool readRows) {
  const TranslatedStatement st = connection_->Translate(commandText_);
  if (st.kind != StatementKind::Select)
    throw EDatabaseError(EDatabaseError::Code::State, QStringLiteral("CommandText does not return a result set"));
  sqlite3_stmt* s = connection_->Prepare(st.sql);
  const auto reset = qScopeGuard([s] {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  });
  params_.Bind(s);
  statement_ = st;
  updatable_ = st.updatable;
  table_ = st.table;
  BuildFields(s, st);
  rows_.clear();
  blobKey_ = 0;
  blobCache_.clear();
  InvalidateLocate();
  if (readRows) ReadRows(s, st);
}

void TDataSet::ReadRows(void* stmtPtr, const TranslatedStatement& st) {
  auto* s = static_cast<sqlite3_stmt*>(stmtPtr);
  const int offset = st.updatable ? 1 : 0;
  const int total = int(fields_.size());
  rows_.clear();
  // Identical statements with identical values and nothing written since share rows.
  QString snapshotKey;
  if (calcDefs_.isEmpty()) {
    snapshotKey = st.sql;
    for (int p = 0; p < params_.Count(); ++p) {
      const QVariant v = params_[p].Value();
      snapshotKey += QChar(0x1e) + params_[p].Name + u'=' + QString::number(v.typeId()) + u':' + v.toString() +
                     u':' + QString::number(params_[p].Size);
    }
  }
  if (snapshotKey.isEmpty() || !connection_->FindSnapshot(snapshotKey, &rows_)) {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      Row r;
      r.key = offset ? sqlite3_column_int64(s, 0) : qint64(rows_.size() + 1);
      r.v.resize(total);
      for (int i = 0; i < resultColumns_; ++i) r.v[i] = ColumnValue(s, i + offset);
      rows_.append(std::move(r));
    }
    if (rc != SQLITE_DONE) throw SqliteError(connection_->Handle(), rc, table_);
    if (!snapshotKey.isEmpty()) connection_->StoreSnapshot(snapshotKey, rows_);
  }
  // Expression columns without a declared type take the kind of their first value.
  for (int i = 0; i < resultColumns_; ++i) {
    TField& f = *fields_[size_t(i)];
    if (f.DataType() != FieldKind::Unknown) continue;
    for (const Row& r : std::as_const(rows_)) {
      const QVariant& v = r.v[i];
      if (IsNullish(v)) continue;
      FieldKind k = FieldKind::WideMemo;
      if (v.typeId() == QMetaType::LongLong) k = FieldKind::Integer;
      else if (v.typeId() == QMetaType::Double) k = FieldKind::Float;
      else if (v.typeId() == QMetaType::QByteArray) k = FieldKind::Blob;
      fields_[size_t(i)] = std::make_unique<TField>(this, i, f.FieldName(), k, 0, false);
      fieldDefs_[i].DataType = k;
      break;
    }
  }
  if (!calcDefs_.isEmpty() && OnCalcFields)
    for (Row& r : rows_) ComputeCalc(r.v, r.key);
}

void TDataSet::BuildFields(void* stmtPtr, const TranslatedStatement& st) {
  auto* s = static_cast<sqlite3_stmt*>(stmtPtr);
  const int offset = st.updatable ? 1 : 0;
  const int count = sqlite3_column_count(s) - offset;
  const TableInfo* info = st.updatable ? connection_->Table(st.table) : nullptr;
  QList<FieldDef> defs;
  QList<ColumnInfo> cols;
  for (int i = 0; i < count; ++i) {
    const QString name = QString::fromUtf8(sqlite3_column_name(s, i + offset));
    const ColumnInfo* col = info ? info->Column(name) : nullptr;
    FieldKind kind = FieldKind::Unknown;
    int size = 0;
    if (col && !col->hidden) {
      kind = col->kind;
      size = col->size;
    } else if (const char* decl = sqlite3_column_decltype(s, i + offset)) {
      kind = KindFromDeclType(QString::fromUtf8(decl), &size);
    }
    defs.append({name, kind, size});
    cols.append(col && !col->hidden ? *col : ColumnInfo{});
  }
  fields_.clear();
  fieldDefs_ = defs;
  resultColumns_ = count;
  for (int i = 0; i < count; ++i) {
    auto f = std::make_unique<TField>(this, i, defs[i].Name, defs[i].DataType, defs[i].Size, false);
    if (!cols[i].name.isEmpty()) {
      f->column_ = cols[i].name;
      f->required_ = cols[i].notNull && cols[i].kind != FieldKind::Boolean;
      f->lazy_ = st.lazyBlobs.contains(cols[i].name);
    }
    fields_.push_back(std::move(f));
  }
  for (const CalcDef& c : std::as_const(calcDefs_)) {
    const int index = int(fields_.size());
    fields_.push_back(std::make_unique<TField>(this, index, c.name, c.kind, c.size, true));
    fieldDefs_.append({c.name, c.kind, c.size});
  }
}

void TDataSet::ComputeCalc(QVector<QVariant>& values, qint64 key) {
  if (calcDefs_.isEmpty() || !OnCalcFields) return;
  for (int i = resultColumns_; i < values.size(); ++i) values[i] = QVariant();
  calcSavedState_ = state_;
  state_ = DsState::CalcFields;
  calcValues_ = &values;
  calcKey_ = key;
  const auto restore = qScopeGuard([this] {
    state_ = calcSavedState_;
    calcValues_ = nullptr;
  });
  OnCalcFields(*this);
}

void TDataSet::Rebuild(qint64 keepKey, bool keepPosition) {
  visible_.clear();
  visible_.reserve(rows_.size());
  const FieldResolver resolve = [this](const QString& n) { return FieldByName(n).Index(); };
  const KindOf kindOf = [this](int i) { return fields_[size_t(i)]->DataType(); };
  std::shared_ptr<FilterNode> filter;
  if (filtered_) filter = ParseFilterString(filter_, resolve, kindOf);
  for (int i = 0; i < rows_.size(); ++i) {
    if (std::as_const(rows_)[i].deleted) continue;
    if (filter && !EvaluateFilter(*filter, std::as_const(rows_)[i].v)) continue;
    visible_.append(i);
  }
  const QVector<SortKey> keys = ParseSortString(sort_, resolve);
  if (!keys.isEmpty()) {
    const auto before = [&](int a, int b) {
      for (const SortKey& k : keys) {
        const int c = CompareStored(std::as_const(rows_)[a].v[k.field], std::as_const(rows_)[b].v[k.field], fields_[size_t(k.field)]->DataType());
        if (c != 0) return k.descending ? c > 0 : c < 0;
      }
      return false;
    };
    // Rows mostly come from a query that already ordered them: one pass to
    // see that costs far less than sorting them again.
    if (!std::is_sorted(visible_.begin(), visible_.end(), before)) std::stable_sort(visible_.begin(), visible_.end(), before);
  }
  InvalidateLocate();
  int target = visible_.isEmpty() ? -1 : 0;
  if (keepPosition) {
    for (int i = 0; i < visible_.size(); ++i)
      if (std::as_const(rows_)[visible_[i]].key == keepKey) { target = i; break; }
  }
  cur_ = target;
  bof_ = target <= 0;
  eof_ = visible_.isEmpty();
  ClearBlobCache();
}

void TDataSet::Close() {
  if (!Active()) return;
  if ((state_ == DsState::Edit || state_ == DsState::Insert) && Modified()) {
    QStringList names;
    for (int i = 0; i < assigned_.size(); ++i)
      if (assigned_[i]) names << fields_[size_t(i)]->FieldName();
    zeruzi::PlatformLogWarning(QStringLiteral("closing %1 discarded unposted changes to: %2").arg(objectName(), names.join(QStringLiteral(", "))));
  }
  state_ = DsState::Inactive;
  rowsPending_ = false;
  rows_.clear();
  visible_.clear();
  buf_.clear();
  assigned_.clear();
  cur_ = -1;
  bof_ = eof_ = true;
  blobCache_.clear();
  InvalidateLocate();
  if (connection_) connection_->PruneSnapshots();
  NotifyReset();
}

void TDataSet::Requery() {
  CheckActive();
  CheckBrowseMode();
  if (rowsPending_) return;   // read on first use, as they are then
  Load();
  Rebuild(0, false);
  NotifyReset();
}

void TDataSet::Refresh() {
  CheckActive();
  CheckBrowseMode();
  if (rowsPending_) return;
  const qint64 key = cur_ >= 0 ? std::as_const(rows_)[visible_[cur_]].key : 0;
  Load();
  Rebuild(key, true);
  NotifyReset();
}

void TDataSet::ConnectionRolledBack(quint64 writeMark) {
  if (!Active() || rowsPending_) return;
  if (state_ == DsState::Edit || state_ == DsState::Insert) Cancel();
  if (lastWrite_ > writeMark) {
    try {
      Refresh();
    } catch (const std::exception& e) {
      zeruzi::PlatformLogError(QStringLiteral("%1: refresh after rollback failed: %2").arg(objectName(), QString::fromUtf8(e.what())));
    }
  }
}

// ---------------------------------------------------------------- navigation

void TDataSet::ClearBlobCache() {
  blobCache_.clear();
  blobKey_ = 0;
}

void TDataSet::SetCurrent(int visibleIndex) {
  cur_ = visibleIndex;
  const qint64 key = cur_ >= 0 ? std::as_const(rows_)[visible_[cur_]].key : 0;
  if (key != blobKey_) ClearBlobCache();
}

void TDataSet::AfterMove() {
  if (AfterScroll) AfterScroll(*this);
  NotifyRow();
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  ReadPendingRows();
  SetCurrent(visible_.isEmpty() ? -1 : 0);
  bof_ = true;
  eof_ = visible_.isEmpty();
  AfterMove();
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  ReadPendingRows();
  SetCurrent(int(visible_.size()) - 1);
  eof_ = true;
  bof_ = visible_.isEmpty();
  AfterMove();
}

void TDataSet::Next() {
  CheckActive();
  CheckBrowseMode();
  ReadPendingRows();
  if (cur_ + 1 < visible_.size()) {
    SetCurrent(cur_ + 1);
    bof_ = eof_ = false;
    AfterMove();
  } else {
    eof_ = true;
  }
}

void TDataSet::Prior() {
  CheckActive();
  CheckBrowseMode();
  ReadPendingRows();
  if (cur_ > 0) {
    SetCurrent(cur_ - 1);
    bof_ = eof_ = false;
    AfterMove();
  } else {
    bof_ = true;
  }
}

int TDataSet::MoveBy(int n) {
  CheckActive();
  CheckBrowseMode();
  ReadPendingRows();
  if (visible_.isEmpty()) {
    bof_ = eof_ = true;
    return 0;
  }
  const int target = std::clamp(cur_ + n, 0, int(visible_.size()) - 1);
  const int moved = target - cur_;
  if (moved != 0) SetCurrent(target);
  bof_ = n < 0 && moved != n;
  eof_ = n > 0 && moved != n;
  if (moved != 0) AfterMove();
  return moved;
}

void TDataSet::SetRecNo(int oneBased) {
  CheckActive();
  CheckBrowseMode();
  ReadPendingRows();
  if (visible_.isEmpty()) return;
  SetCurrent(std::clamp(oneBased, 1, int(visible_.size())) - 1);
  bof_ = eof_ = false;
  AfterMove();
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  ReadPendingRows();
  const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
  QVariantList values = names.size() > 1 ? keyValues.toList() : QVariantList{keyValues};
  if (values.size() != names.size()) StateError(objectName(), QStringLiteral("Locate needs one value per field"));
  const bool ci = options.testFlag(LocateOption::CaseInsensitive);
  const bool partial = options.testFlag(LocateOption::PartialKey);
  QList<int> idx;
  QStringList wanted;
  for (int k = 0; k < names.size(); ++k) {
    TField& f = FieldByName(names[k].trimmed());
    idx << f.Index();
    QVariant stored;
    try {
      stored = TField::ToStored(values[k], f.DataType());
    } catch (const EDatabaseError&) {
      return false;   // a value the field cannot hold matches no row
    }
    wanted << LocateKey(stored, f.DataType(), ci);
  }
  int found = -1;
  if (!partial && idx.size() == 1) {
    const QString cacheKey = QString::number(idx[0]) + (ci ? u'i' : u's');
    auto it = locateCache_.find(cacheKey);
    if (it == locateCache_.end()) {
      QHash<QString, int> map;
      map.reserve(visible_.size());
      const FieldKind kind = fields_[size_t(idx[0])]->DataType();
      for (int i = int(visible_.size()) - 1; i >= 0; --i) map.insert(LocateKey(std::as_const(rows_)[visible_[i]].v[idx[0]], kind, ci), i);
      it = locateCache_.insert(cacheKey, map);
    }
    found = it.value().value(wanted[0], -1);
  } else {
    for (int i = 0; i < visible_.size() && found < 0; ++i) {
      bool all = true;
      for (int k = 0; k < idx.size() && all; ++k) {
        const QString have = LocateKey(std::as_const(rows_)[visible_[i]].v[idx[k]], fields_[size_t(idx[k])]->DataType(), ci);
        all = partial ? have.startsWith(wanted[k]) : have == wanted[k];
      }
      if (all) found = i;
    }
  }
  if (found < 0) return false;
  SetCurrent(found);
  bof_ = eof_ = false;
  AfterMove();
  return true;
}

TBookmark TDataSet::GetBookmark() const {
  ReadPendingRows();
  if (!Active() || cur_ < 0 || state_ == DsState::Insert) return {};
  return {std::as_const(rows_)[visible_[cur_]].key, true};
}

bool TDataSet::BookmarkValid(const TBookmark& b) const {
  if (!b.valid || !Active()) return false;
  ReadPendingRows();
  for (int i : visible_)
    if (std::as_const(rows_)[i].key == b.key) return true;
  return false;
}

void TDataSet::GotoBookmark(const TBookmark& b) {
  CheckActive();
  CheckBrowseMode();
  ReadPendingRows();
  if (b.valid)
    for (int i = 0; i < visible_.size(); ++i)
      if (std::as_const(rows_)[visible_[i]].key == b.key) {
        SetCurrent(i);
        bof_ = eof_ = false;
        AfterMove();
        return;
      }
  StateError(objectName(), QStringLiteral("Record not found"));
}

void TDataSet::SetSort(const QString& s) {
  if (Active()) CheckBrowseMode();
  const QString old = sort_;
  sort_ = s;
  if (!Active() || rowsPending_) return;
  try {
    Rebuild(0, false);
  } catch (...) {
    sort_ = old;
    Rebuild(0, false);
    throw;
  }
  NotifyReset();
}

void TDataSet::SetFilter(const QString& f) {
  if (Active()) CheckBrowseMode();
  filter_ = f;
  if (!Active() || !filtered_ || rowsPending_) return;
  Rebuild(0, false);
  NotifyReset();
}

void TDataSet::SetFiltered(bool on) {
  if (Active()) CheckBrowseMode();
  filtered_ = on;
  if (!Active() || rowsPending_) return;
  Rebuild(0, false);
  NotifyReset();
}

// ---------------------------------------------------------------- fields

TField* TDataSet::FindField(const QString& name) {
  for (auto& f : fields_)
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const QString& name) {
  if (TField* f = FindField(name)) return *f;
  StateError(objectName(), QStringLiteral("Field '%1' not found").arg(name));
}

TField& TDataSet::Fields(int i) {
  if (i < 0 || i >= int(fields_.size())) StateError(objectName(), QStringLiteral("List index out of bounds (%1)").arg(i));
  return *fields_[size_t(i)];
}

QList<TField*> TDataSet::FieldList() const {
  QList<TField*> out;
  for (const auto& f : fields_) out << f.get();
  return out;
}

QStringList TDataSet::FieldNames() const {
  QStringList out;
  for (const auto& f : fields_) out << f->FieldName();
  return out;
}

TField& TDataSet::AddCalculatedField(const QString& name, FieldKind kind, int size) {
  if (Active()) StateError(objectName(), QStringLiteral("Cannot perform this operation on an open dataset"));
  calcDefs_.append({name, kind, size});
  const int index = int(fields_.size());
  fields_.push_back(std::make_unique<TField>(this, index, name, kind, size, true));
  return *fields_.back();
}

QVariant TDataSet::StoredValue(int i) {
  if (state_ == DsState::CalcFields && calcValues_) {
    TField& f = *fields_[size_t(i)];
    const QVariant& v = (*calcValues_)[i];
    if (f.lazy_ && !IsNullish(v) && v.typeId() != QMetaType::QByteArray) return LoadBlob(i, calcKey_);
    return v;
  }
  CheckActive();
  ReadPendingRows();
  if (cur_ < 0) return {};
  TField& f = *fields_[size_t(i)];
  if (state_ == DsState::Edit || state_ == DsState::Insert) {
    if (f.lazy_ && !bufBlobLoaded_[i]) {
      buf_[i] = IsNullish(buf_[i]) ? QVariant() : QVariant(LoadBlob(i, std::as_const(rows_)[visible_[cur_]].key));
      bufBlobLoaded_[i] = true;
    }
    return buf_[i];
  }
  const Row& r = std::as_const(rows_)[visible_[cur_]];
  if (f.lazy_ && !IsNullish(r.v[i])) return LoadBlob(i, r.key);
  return r.v[i];
}

qint64 TDataSet::LazyBlobSize(int i) {
  CheckActive();
  ReadPendingRows();
  if (cur_ < 0) return 0;
  if ((state_ == DsState::Edit || state_ == DsState::Insert) && bufBlobLoaded_[i])
    return IsNullish(buf_[i]) ? 0 : buf_[i].toByteArray().size();
  const QVariant& v = std::as_const(rows_)[visible_[cur_]].v[i];
  return IsNullish(v) ? 0 : v.toLongLong();
}

QByteArray TDataSet::LoadBlob(int i, qint64 key) {
  if (key != blobKey_) {
    blobCache_.clear();
    blobKey_ = key;
  }
  auto it = blobCache_.find(i);
  if (it != blobCache_.end()) return it.value();
  const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?1")
                          .arg(QuoteName(fields_[size_t(i)]->column_), QuoteName(table_));
  sqlite3_stmt* s = connection_->Prepare(sql);
  const auto reset = qScopeGuard([s] { sqlite3_reset(s); });
  sqlite3_bind_int64(s, 1, key);
  QByteArray bytes;
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    const void* p = sqlite3_column_blob(s, 0);
    bytes = QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(s, 0));
  } else if (rc != SQLITE_DONE) {
    throw SqliteError(connection_->Handle(), rc, table_);
  }
  blobCache_.insert(i, bytes);
  return bytes;
}

QVariant TDataSet::CellValue(int visibleRow, int i) {
  ReadPendingRows();
  if (!Active() || visibleRow < 0 || visibleRow >= visible_.size() || i < 0 || i >= int(fields_.size())) return {};
  if (visibleRow == cur_ && (state_ == DsState::Edit || state_ == DsState::Insert)) {
    if (fields_[size_t(i)]->lazy_ && !bufBlobLoaded_[i]) return {};
    return buf_[i];
  }
  if (fields_[size_t(i)]->lazy_) return {};
  return std::as_const(rows_)[visible_[visibleRow]].v[i];
}

QVariant TDataSet::RowValue(int visibleRow, int i) {
  const QVariant v = CellValue(visibleRow, i);
  try {
    return TField::ToValue(v, fields_[size_t(i)]->DataType());
  } catch (const EDatabaseError&) {
    return v;
  }
}

QString TDataSet::RowDisplayText(int visibleRow, int i) {
  const QVariant v = CellValue(visibleRow, i);
  try {
    return TField::ToText(v, fields_[size_t(i)]->DataType());
  } catch (const EDatabaseError&) {
    return v.toString();
  }
}

// ---------------------------------------------------------------- notifications

void TDataSet::AddDataSource(TDataSource* s) {
  if (!sources_.contains(s)) sources_.append(s);
}
void TDataSet::RemoveDataSource(TDataSource* s) { sources_.removeAll(s); }

void TDataSet::EnableControls() {
  if (disabled_ > 0 && --disabled_ == 0) NotifyReset();
}

#define ZDB_NOTIFY(call)                                            \
  do {                                                              \
    if (disabled_ > 0 || notifying_ || sources_.isEmpty()) return;  \
    notifying_ = true;                                              \
    const auto done = qScopeGuard([this] { notifying_ = false; });  \
    for (TDataSource* s : QList<TDataSource*>(sources_)) s->call;   \
  } while (0)

void TDataSet::NotifyReset() { ZDB_NOTIFY(DataSetReset()); }
void TDataSet::NotifyRow() { ZDB_NOTIFY(RowMoved(cur_)); }
void TDataSet::NotifyField(TField* f) { ZDB_NOTIFY(FieldAssigned(f)); }
void TDataSet::NotifyInserted(int row) { ZDB_NOTIFY(RowInserted(row)); }
void TDataSet::NotifyRemoved(int row) { ZDB_NOTIFY(RowRemoved(row)); }
void TDataSet::NotifyUpdated(int row) { ZDB_NOTIFY(RowUpdated(row)); }
void TDataSet::NotifyState() { ZDB_NOTIFY(StateChanged(state_)); }

#undef ZDB_NOTIFY

void TDataSet::SetState(DsState s) {
  if (state_ == s) return;
  state_ = s;
  NotifyState();
}

// ---------------------------------------------------------------- faces

void TADOTable::SetTableName(const QString& t) {
  tableName_ = t;
  SetCommandText(QStringLiteral("select * from ") + t);
}

int TADOQuery::ExecSQL() {
  if (!Connection()) throw EDatabaseError(EDatabaseError::Code::State, QStringLiteral("Missing Connection or ConnectionString"));
  if (!Connection()->Connected()) Connection()->Open();
  const TranslatedStatement st = Connection()->Translate(commandText_);
  return Connection()->Run(st, &Parameters());
}

}  // namespace zdb
