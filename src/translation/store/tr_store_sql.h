// tr_store_sql.h
//
// What the language routines share inside the translation store: statements
// run straight on the language connection's handle (the project database
// attached beside it), and the rich-text log a run writes into its revision.
#pragma once

#include <QBuffer>
#include <QDateTime>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

#include <functional>
#include <memory>
#include <stdexcept>

#include <sqlite3.h>

#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"

namespace zeruzi {

inline constexpr int kPlainStyle = 11;
inline constexpr int kChangedStyle = 12;

void PrepareRevisionLogStyles(rv::TRVStyle& style);

// Now in the data layer's storage form.
inline QString Now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

inline QString Quoted(const QString& name) {
  return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Statements on the language connection's handle, with bound values.
class TSqlRunner {
 public:
  explicit TSqlRunner(sqlite3* handle) : FHandle(handle) {}

  void Exec(const QString& sql, const QVariantList& values = {}) {
    sqlite3_stmt* stmt = Prepare(sql, values);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(sql);
  }

  qint64 Integer(const QString& sql, const QVariantList& values = {}) {
    sqlite3_stmt* stmt = Prepare(sql, values);
    const int rc = sqlite3_step(stmt);
    const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(sql);
    return value;
  }

  // Runs a query and calls row for each result row.
  void Rows(const QString& sql, const QVariantList& values, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* stmt = Prepare(sql, values);
    int rc;
    try {
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
    } catch (...) {
      sqlite3_finalize(stmt);
      throw;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) Fail(sql);
  }

  // Each result row as column name -> value, one at a time.
  void Each(const QString& sql, const QVariantList& values, const std::function<void(const QVariantHash&)>& row) {
    Rows(sql, values, [&row](sqlite3_stmt* stmt) {
      QVariantHash values;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        values.insert(QString::fromUtf8(sqlite3_column_name(stmt, i)), Value(stmt, i));
      row(values);
    });
  }

  // The columns of a table that hold no documents (declared type other than a blob's).
  QStringList PlainColumns(const QString& schema, const QString& table) {
    QStringList names;
    Rows(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, Quoted(table)), {}, [&names](sqlite3_stmt* stmt) {
      const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2))).toUpper();
      if (type.contains(QLatin1String("OLEOBJECT")) || type.contains(QLatin1String("BLOB")) || type.contains(QLatin1String("MEMO")))
        return;
      names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    });
    return names;
  }

  // A column of a result row as the value it holds (Null: invalid QVariant).
  static QVariant Value(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
      case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(stmt, column)));
      case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, column));
      case SQLITE_BLOB: {
        const char* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(stmt, column)));
      }
      case SQLITE_NULL: return QVariant();
      default: return QVariant(Text(stmt, column));
    }
  }

  // Every row of a query, each as column name -> value.
  QList<QVariantHash> Table(const QString& sql, const QVariantList& values = {}) {
    QList<QVariantHash> rows;
    Each(sql, values, [&rows](const QVariantHash& row) { rows << row; });
    return rows;
  }

  // INSERT of the given column values (names are program constants).
  void Insert(const QString& table, const QVariantHash& values) {
    QStringList names;
    QVariantList bound;
    for (auto it = values.begin(); it != values.end(); ++it) {
      names << Quoted(it.key());
      bound << it.value();
    }
    Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
         bound);
  }

  // UPDATE of the given columns of the rows where holds (nothing when empty).
  void Update(const QString& table, const QVariantHash& sets, const QString& where, const QVariantList& keys) {
    if (sets.isEmpty()) return;
    QStringList assignments;
    QVariantList bound;
    for (auto it = sets.begin(); it != sets.end(); ++it) {
      assignments << Quoted(it.key()) + QStringLiteral("=?");
      bound << it.value();
    }
    bound << keys;
    Exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, assignments.join(u','), where), bound);
  }

  static QString Text(sqlite3_stmt* stmt, int column) {
    const void* text = sqlite3_column_text16(stmt, column);
    return text ? QString::fromUtf16(static_cast<const char16_t*>(text), sqlite3_column_bytes16(stmt, column) / 2)
                : QString();
  }

  QStringList Columns(const QString& schema, const QString& table) {
    QStringList names;
    sqlite3_stmt* stmt = Prepare(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, Quoted(table)), {});
    while (sqlite3_step(stmt) == SQLITE_ROW)
      names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    return names;
  }

 private:
  sqlite3_stmt* Prepare(const QString& sql, const QVariantList& values) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(FHandle, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) Fail(sql);
    for (int i = 0; i < values.size(); ++i) {
      const QVariant& v = values[i];
      if (v.isNull()) {
        sqlite3_bind_null(stmt, i + 1);
      } else if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = v.toByteArray();
        sqlite3_bind_blob(stmt, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
      } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool) {
        sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
      } else if (v.typeId() == QMetaType::Double) {
        sqlite3_bind_double(stmt, i + 1, v.toDouble());
      } else {
        const QString s = v.toString();
        sqlite3_bind_text16(stmt, i + 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
      }
    }
    return stmt;
  }

  [[noreturn]] void Fail(const QString& sql) {
    throw std::runtime_error(std::string(sqlite3_errmsg(FHandle)) + " in: " + sql.left(200).toStdString());
  }

  sqlite3* FHandle;
};

// The rich-text log of the revision, built as the work goes.
class TCascadeLog {
 public:
  TCascadeLog() {
    PrepareRevisionLogStyles(FStyle);
    FView = std::make_unique<rv::TCustomRichView>(nullptr, &FStyle);
  }
  void Line(const QString& text, bool changed = false) {
    FView->RVData()->AddNL(text, changed ? kChangedStyle : kPlainStyle, 0);
    FLines << text;
  }
  void Separator() { FView->RVData()->AddBreak(1, rv::rvbsLine, rv::clBlue); }
  QByteArray Bytes() {
    FView->Format();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FView->SaveRVFToStream(buffer);
    return buffer.data();
  }
  QStringList Lines() const { return FLines; }
  // The log as an RTF file (written whole or not at all).
  bool SaveRtf(const QString& path) {
    FView->Format();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!FView->SaveRTFToStream(file)) {
      file.cancelWriting();
      return false;
    }
    return file.commit();
  }

 private:
  rv::TRVStyle FStyle;
  std::unique_ptr<rv::TCustomRichView> FView;
  QStringList FLines;
};

}  // namespace zeruzi
