// dataset_edit.cpp
//
// Editing of TDataSet and its write-through: every Post and Delete runs one
// statement at once, in autocommit or inside the connection's transaction. Post
// writes only the columns assigned since Edit (several cursors may hold the same
// row, and writing every column would undo what another one posted), locating the
// row by its never-reused key. On any failure the state and buffer stay as they
// were, so the caller can Cancel.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/params.h"

#include <QScopeGuard>

#include <sqlite3.h>

namespace zdb {
namespace {
bool IsNullish(const QVariant& v) { return !v.isValid() || v.isNull(); }
}  // namespace

// Looks only at assigned_, which AssignStored leaves false for calculated fields, so an edit that
// touched nothing but calculated fields counts as unmodified.
bool TDataSet::Modified() const {
  if (state_ != DsState::Edit && state_ != DsState::Insert) return false;
  for (bool a : assigned_)
    if (a) return true;
  return false;
}

void TDataSet::AssignStored(int i, const QVariant& stored) {
  TField& f = *fields_[size_t(i)];
  // While calculated fields are being evaluated, the value goes into the vector under calculation,
  // leaving the edit buffer, the assigned marks and the field notification alone.
  if (state_ == DsState::CalcFields && calcValues_) {
    if (!f.Calculated()) StateError(objectName(), QStringLiteral("Field '%1' cannot be modified").arg(f.FieldName()));
    (*calcValues_)[i] = stored;
    return;
  }
  CheckActive();
  if (state_ != DsState::Edit && state_ != DsState::Insert)
    StateError(objectName(), QStringLiteral("Dataset not in edit or insert mode"));
  // A non-calculated field with no source column can't be written. An AutoInc value may be
  // supplied during Insert but not changed during Edit.
  if (!f.Calculated() && (f.column_.isEmpty() || (f.DataType() == FieldKind::AutoInc && state_ == DsState::Edit)))
    StateError(objectName(), QStringLiteral("Field '%1' cannot be modified").arg(f.FieldName()));
  buf_[i] = stored;
  if (!f.Calculated()) assigned_[i] = true;
  // The slot now holds the value itself. Before this, a lazy column's slot holds at most the
  // length copied from the row.
  bufBlobLoaded_[i] = true;
  // Recomputes at once so calculated fields follow the buffer before Post.
  if (AutoCalcFields && !f.Calculated() && !calcDefs_.isEmpty()) ComputeCalc(buf_, rows_[visible_[cur_]].key);
  NotifyField(&f);
}

void TDataSet::Edit() {
  CheckUpdatable();
  // Must come before the visible_ test, or a deferred data set would look empty and Edit would
  // turn into Insert.
  ReadPendingRows();
  if (state_ == DsState::Edit || state_ == DsState::Insert) return;
  if (visible_.isEmpty()) {
    Insert();
    return;
  }
  const Row& r = rows_[visible_[cur_]];
  // The row keeps its old values until the write succeeds, so cancelling an edit only has to drop
  // this copy.
  buf_ = r.v;
  assigned_ = QVector<bool>(buf_.size(), false);
  bufBlobLoaded_ = QVector<bool>(buf_.size(), true);
  for (int i = 0; i < resultColumns_; ++i)
    if (fields_[size_t(i)]->lazy_) bufBlobLoaded_[i] = false;
  SetState(DsState::Edit);
}

// Adds a placeholder row in memory; the file gets nothing until Post.
void TDataSet::Insert() {
  CheckUpdatable();
  // Finishes a pending edit first: a modified row is posted, an untouched one cancelled. If that
  // Post throws, no new row is started.
  CheckBrowseMode();
  ReadPendingRows();
  if (BeforeInsert) BeforeInsert(*this);   // an EAbort leaves the data set as it was
  Row r;
  r.v = QVector<QVariant>(int(fields_.size()));
  prevCur_ = cur_;
  // The placeholder goes last in both lists whatever the sort, and Cancel relies on that. With 8
  // rows of which 5 are visible, it becomes rows_[8] and cur_ becomes 5.
  rows_.append(r);
  visible_.append(int(rows_.size()) - 1);
  cur_ = int(visible_.size()) - 1;
  ClearBlobCache();
  bof_ = eof_ = false;
  buf_ = r.v;
  assigned_ = QVector<bool>(buf_.size(), false);
  bufBlobLoaded_ = QVector<bool>(buf_.size(), true);
  InvalidateLocate();
  SetState(DsState::Insert);
  ComputeCalc(buf_, 0);
  NotifyInserted(cur_);
}

void TDataSet::CheckBrowseMode() {
  if (state_ != DsState::Edit && state_ != DsState::Insert) return;
  if (Modified()) Post();
  else Cancel();
}

void TDataSet::Post() {
  CheckActive();
  if (state_ != DsState::Edit && state_ != DsState::Insert)
    StateError(objectName(), QStringLiteral("Dataset not in edit or insert mode"));
  // Runs ahead of the length check and the write, so values the handler assigns are checked and
  // stored too.
  if (BeforePost) BeforePost(*this);
  for (int i = 0; i < resultColumns_; ++i) {
    const TField& f = *fields_[size_t(i)];
    // Only assigned text is measured, so an overlong value already in an untouched column doesn't
    // block the post. With Size 50, 50 UTF-16 units pass and 51 throw.
    if (!assigned_[i] || f.DataType() != FieldKind::WideString || f.Size() <= 0 || IsNullish(buf_[i])) continue;
    if (buf_[i].toString().size() > f.Size()) throw EDatabaseError(EDatabaseError::Code::TextTooLong, msg::TextTooLong());
  }
  // Either call throws on failure, before the state and buffer are cleared below.
  if (state_ == DsState::Edit) DoPostEdit();
  else DoPostInsert();
  Row& r = rows_[visible_[cur_]];
  // Works on the stored row, whose key is final by now even after an insert.
  ComputeCalc(r.v, r.key);
  state_ = DsState::Browse;
  buf_.clear();
  assigned_.clear();
  InvalidateLocate();
  NotifyState();
  if (AfterPost) AfterPost(*this);
  NotifyUpdated(cur_);
}

void TDataSet::DoPostEdit() {
  QStringList sets;
  QList<int> cols;
  for (int i = 0; i < resultColumns_; ++i)
    if (assigned_[i]) {
      cols << i;
      sets << QuoteName(fields_[size_t(i)]->column_) + QStringLiteral("=?");
    }
  Row& r = rows_[visible_[cur_]];
  // With no stored column assigned there is nothing to write, and Post still returns to Browse.
  if (cols.isEmpty()) return;
  const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(QuoteName(table_), sets.join(u','));
  sqlite3_stmt* s = connection_->Prepare(sql);
  // The statement is reset, not finalized, on every exit. When a throw leaves the function, the
  // error object is built before this reset runs.
  const auto reset = qScopeGuard([s] {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  });
  int p = 1;
  for (int i : cols) BindValue(s, p++, buf_[i]);
  // After the loop p is the slot of the WHERE key: two assigned columns take 1 and 2, the key 3.
  sqlite3_bind_int64(s, p, r.key);
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_DONE) throw SqliteError(connection_->Handle(), rc, table_);
  // An UPDATE that matches no row still ends in SQLITE_DONE, so the change count is what reveals
  // that the row is gone.
  if (sqlite3_changes(connection_->Handle()) == 0)
    throw EDatabaseError(EDatabaseError::Code::RowNotFound, msg::RowNotFound());
  connection_->NoteWrite();
  lastWrite_ = connection_->WriteCounter();
  // The cache serves one row at a time, so another row's blobs must go before this key is
  // recorded.
  if (blobKey_ != r.key) ClearBlobCache();
  blobKey_ = r.key;
  for (int i : cols) {
    if (fields_[size_t(i)]->lazy_) {
      const QByteArray bytes = buf_[i].toByteArray();
      // A lazy column's row value is its length, while the bytes go to the cache: a 3000-byte
      // picture is stored here as 3000, and null stays null.
      r.v[i] = IsNullish(buf_[i]) ? QVariant() : QVariant(qlonglong(bytes.size()));
      blobCache_.insert(i, bytes);
    } else {
      r.v[i] = buf_[i];
    }
  }
}

void TDataSet::DoPostInsert() {
  QStringList names, marks, returning;
  QList<int> cols, back;
  for (int i = 0; i < resultColumns_; ++i) {
    const TField& f = *fields_[size_t(i)];
    if (f.column_.isEmpty()) continue;
    back << i;
    // Reads back what the file really stored, including defaults and generated numbers. Lazy
    // columns return just their length, matching what rows hold for them.
    returning << (f.lazy_ ? QStringLiteral("length(%1)").arg(QuoteName(f.column_)) : QuoteName(f.column_));
    if (assigned_[i]) {
      cols << i;
      names << QuoteName(f.column_);
      marks << QStringLiteral("?");
    }
  }
  QString sql = QStringLiteral("INSERT INTO ") + QuoteName(table_);
  // An empty column list is not valid SQL, so a row with nothing assigned uses DEFAULT VALUES.
  sql += cols.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                        : QStringLiteral(" (%1) VALUES (%2)").arg(names.join(u','), marks.join(u','));
  sql += QStringLiteral(" RETURNING rowid");
  if (!returning.isEmpty()) sql += u',' + returning.join(u',');
  sqlite3_stmt* s = connection_->Prepare(sql);
  const auto reset = qScopeGuard([s] {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  });
  int p = 1;
  for (int i : cols) BindValue(s, p++, buf_[i]);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) throw SqliteError(connection_->Handle(), rc, table_);
  Row& r = rows_[visible_[cur_]];
  // Starts from the buffer so that fields without a source column keep their values; the rest are
  // overwritten below.
  QVector<QVariant> values = buf_;
  const qint64 key = sqlite3_column_int64(s, 0);
  for (int k = 0; k < back.size(); ++k) {
    const int i = back[k];
    // Result column 0 is the rowid, so back[k] is found at k + 1.
    switch (sqlite3_column_type(s, k + 1)) {
      case SQLITE_INTEGER: values[i] = QVariant(qlonglong(sqlite3_column_int64(s, k + 1))); break;
      case SQLITE_FLOAT: values[i] = sqlite3_column_double(s, k + 1); break;
      case SQLITE_TEXT:
        values[i] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, k + 1)), sqlite3_column_bytes(s, k + 1));
        break;
      case SQLITE_BLOB:
        values[i] = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, k + 1)), sqlite3_column_bytes(s, k + 1));
        break;
      default: values[i] = QVariant();
    }
  }
  // The first step delivered the returned row; this one must run the statement to its end before
  // the write is counted.
  rc = sqlite3_step(s);
  if (rc != SQLITE_DONE) throw SqliteError(connection_->Handle(), rc, table_);
  connection_->NoteWrite();
  lastWrite_ = connection_->WriteCounter();
  ClearBlobCache();
  blobKey_ = key;
  for (int i : cols)
    if (fields_[size_t(i)]->lazy_) blobCache_.insert(i, buf_[i].toByteArray());
  // The placeholder takes its key and values only after both steps succeeded.
  r.key = key;
  r.v = values;
}

void TDataSet::Cancel() {
  if (state_ != DsState::Edit && state_ != DsState::Insert) return;
  const bool inserting = state_ == DsState::Insert;
  state_ = DsState::Browse;
  buf_.clear();
  assigned_.clear();
  if (inserting) {
    const int removed = cur_;
    visible_.removeAt(cur_);
    rows_.removeLast();
    // Goes back to the row that was current before Insert, or to -1 if no rows remain.
    cur_ = visible_.isEmpty() ? -1 : std::clamp(prevCur_, 0, int(visible_.size()) - 1);
    bof_ = eof_ = visible_.isEmpty();
    ClearBlobCache();
    InvalidateLocate();
    NotifyState();
    if (AfterCancel) AfterCancel(*this);
    NotifyRemoved(removed);
  } else {
    NotifyState();
    if (AfterCancel) AfterCancel(*this);
    NotifyUpdated(cur_);
  }
}

void TDataSet::Delete() {
  CheckUpdatable();
  // An unposted row isn't in the file, so deleting it just cancels the insert.
  if (state_ == DsState::Insert) {
    Cancel();
    return;
  }
  if (state_ == DsState::Edit) Cancel();
  ReadPendingRows();
  if (visible_.isEmpty()) StateError(objectName(), QStringLiteral("Cannot perform this operation on an empty dataset"));
  Row& r = rows_[visible_[cur_]];
  sqlite3_stmt* s = connection_->Prepare(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(QuoteName(table_)));
  const auto reset = qScopeGuard([s] {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  });
  sqlite3_bind_int64(s, 1, r.key);
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_DONE) throw SqliteError(connection_->Handle(), rc, table_);
  if (sqlite3_changes(connection_->Handle()) == 0)
    throw EDatabaseError(EDatabaseError::Code::RowNotFound, msg::RowNotFound());
  connection_->NoteWrite();
  lastWrite_ = connection_->WriteCounter();
  // The row is marked rather than removed from rows_, because visible_ holds indexes into rows_
  // that would otherwise shift.
  r.deleted = true;
  const int removed = cur_;
  visible_.removeAt(cur_);
  // The following row becomes current. Deleting the last of three moves cur_ from 2 to 1, and
  // deleting the only row gives -1.
  if (cur_ >= visible_.size()) cur_ = int(visible_.size()) - 1;
  bof_ = eof_ = visible_.isEmpty();
  ClearBlobCache();
  InvalidateLocate();
  if (AfterDelete) AfterDelete(*this);
  NotifyRemoved(removed);
  NotifyRow();
}

}  // namespace zdb
