// params.cpp
#include "platform/db/params.h"

#include "platform/db/errors.h"
#include "platform/db/jettext.h"

#include <sqlite3.h>

namespace zdb {

// Turns the :Name marks of a Jet statement into a parameter list and moves values between Qt
// variants and SQLite. ParseSQL rebuilds the list from ParameterNames, the caller fills in values,
// and Bind matches the parameters of the prepared statement to the entries and passes each value
// to BindValue. ColumnValue is the way back, for result columns. Entries live on the heap, so a
// reference from ParamByName survives further additions, but Clear and ParseSQL destroy the
// entries it may point to.
QStringList ParameterNames(const QString& s) {
  QStringList out;
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
      for (++i; i < n; ++i) {
        if (s[i] == c) {
          // A doubled quote stays inside the literal, so 'it''s :x' yields no parameter.
          if (i + 1 < n && s[i + 1] == c) { ++i; continue; }
          break;
        }
      }
    } else if (c == u'[' || c == u'#') {
      // Skipping date literals keeps the ":30" in #12:30:00# from being taken for a name. An
      // unclosed bracket or date ends the scan.
      const qsizetype close = s.indexOf(c == u'[' ? u']' : u'#', i + 1);
      if (close < 0) break;
      i = close;
    } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
      while (i < n && s[i] != u'\n') ++i;
    } else if (c == u':' && i + 1 < n && (s[i + 1].isLetterOrNumber() || s[i + 1] == u'_')) {
      qsizetype j = i + 1;
      while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_')) ++j;
      const QString name = s.mid(i + 1, j - i - 1);
      bool seen = false;
      for (const QString& o : out)
        if (o.compare(name, Qt::CaseInsensitive) == 0) seen = true;
      // Names differing only in case are one parameter, and the first spelling is kept: ":Id" and
      // ":ID" give just "Id".
      if (!seen) out << name;
      // The loop's own increment then lands on the character after the name.
      i = j - 1;
    }
  }
  return out;
}

TParameter* TParameters::FindParam(const QString& name) {
  for (auto& p : items_)
    if (p->Name.compare(name, Qt::CaseInsensitive) == 0) return p.get();
  return nullptr;
}

TParameter& TParameters::ParamByName(const QString& name) {
  if (TParameter* p = FindParam(name)) return *p;
  throw EDatabaseError(EDatabaseError::Code::State, QStringLiteral("Parameter '%1' not found").arg(name));
}

TParameter& TParameters::AddParameter() {
  items_.push_back(std::make_unique<TParameter>());
  return *items_.back();
}

TParameter& TParameters::CreateParameter(const QString& name, FieldKind type, int size, const QVariant& value) {
  TParameter& p = AddParameter();
  p.Name = name;
  p.DataType = type;
  p.Size = size;
  // Without a value the entry stays unassigned, which Assigned() reports.
  if (value.isValid()) p.SetValue(value);
  return p;
}

void TParameters::ParseSQL(const QString& jetSql) {
  std::vector<std::unique_ptr<TParameter>> old;
  // The old entries are set aside to look up types and sizes. Values are not carried over, so they
  // must be set again after a new command text.
  old.swap(items_);
  for (const QString& name : ParameterNames(jetSql)) {
    TParameter& p = AddParameter();
    p.Name = name;
    for (const auto& o : old)
      if (o->Name.compare(name, Qt::CaseInsensitive) == 0) {
        p.DataType = o->DataType;
        p.Size = o->Size;
      }
  }
}

QVariant ColumnValue(sqlite3_stmt* s, int i) {
  switch (sqlite3_column_type(s, i)) {
    // Integers keep the 64-bit type that CompareStored looks for when it compares without going
    // through double.
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return sqlite3_column_double(s, i);
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      return QString::fromUtf8(p, sqlite3_column_bytes(s, i));
    }
    case SQLITE_BLOB: {
      const void* p = sqlite3_column_blob(s, i);
      return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(s, i));
    }
    default: return {};
  }
}

void BindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
  if (!v.isValid() || v.isNull()) {
    sqlite3_bind_null(stmt, index);
    return;
  }
  switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0); return;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
      sqlite3_bind_int64(stmt, index, v.toLongLong());
      return;
    case QMetaType::Double: case QMetaType::Float: sqlite3_bind_double(stmt, index, v.toDouble()); return;
    case QMetaType::QDateTime: {
      // The byte array ends with this block, so SQLITE_TRANSIENT is needed to make SQLite take its
      // own copy.
      const QByteArray t = DateToStorage(v.toDateTime()).toUtf8();
      sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::QDate: {
      // A bare date is written as midnight in the full form, so it compares as text with stored
      // date-times.
      const QByteArray t = DateToStorage(QDateTime(v.toDate(), QTime(0, 0))).toUtf8();
      sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      sqlite3_bind_blob64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
      return;
    }
    default: {
      const QByteArray t = v.toString().toUtf8();
      sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
  }
}

void TParameters::Bind(sqlite3_stmt* stmt) const {
  // A name used twice in the statement has one index in SQLite and is bound once.
  const int count = sqlite3_bind_parameter_count(stmt);
  for (int i = 1; i <= count; ++i) {
    const char* raw = sqlite3_bind_parameter_name(stmt, i);
    const TParameter* p = nullptr;
    if (raw && raw[0] == ':') {
      const QString name = QString::fromUtf8(raw + 1);
      for (const auto& item : items_)
        if (item->Name.compare(name, Qt::CaseInsensitive) == 0) { p = item.get(); break; }
    }
    // After a name match fails, an unnamed entry at the same position serves: a cleared list with
    // one added parameter fills the statement's first :Name. The next line lets a bare "?" take
    // the entry at its position whatever its name.
    if (!p && i - 1 < int(items_.size()) && items_[size_t(i - 1)]->Name.isEmpty()) p = items_[size_t(i - 1)].get();
    if (!p && raw == nullptr && i - 1 < int(items_.size())) p = items_[size_t(i - 1)].get();
    if (!p) throw EDatabaseError(EDatabaseError::Code::MissingParameter, msg::MissingParameter());
    QVariant value = p->Value();
    if (p->DataType == FieldKind::WideString && !value.isNull() && value.isValid()) {
      QString text = value.toString();
      // Size 0 means no limit; otherwise "abcdef" with size 4 is bound as "abcd".
      if (p->Size > 0 && text.size() > p->Size) text.truncate(p->Size);
      value = text;
    }
    BindValue(stmt, i, value);
  }
}

}  // namespace zdb
