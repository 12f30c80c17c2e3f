// jetsql.h
//
// The translator from the Jet SQL the program sends to SQLite: Jet type words in
// DDL, "DELETE *", double-quoted strings, [bracketed] names, True/False, #dates#,
// "&" concatenation, ADD PRIMARY KEY and ALTER COLUMN (which the connection
// carries out itself), and the rewrite of single-table SELECTs that makes a data
// set updatable: the hidden row key first, "*" expanded with large binary columns
// read lazily, and insertion order when no ORDER BY is given.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zdb {

enum class FieldKind { Unknown, Integer, AutoInc, Boolean, Float, DateTime, WideString, WideMemo, Blob };

struct ColumnInfo {
  QString name;
  QString declType;      // as SQLite stores it: "TEXT(255)", "BOOLEAN", …
  FieldKind kind = FieldKind::Unknown;
  int size = 0;          // n of TEXT(n)
  bool notNull = false;
  bool isKey = false;    // the INTEGER PRIMARY KEY (auto-number) column
  bool hidden = false;   // _RowKey
};

struct TableInfo {
  QString name;
  QList<ColumnInfo> columns;   // declared order, hidden row key included
  QString keyColumn;           // "ID", "LinkID", … or "_RowKey"
  const ColumnInfo* Column(const QString& name) const;   // case-insensitive
  QStringList VisibleNames() const;
};

// Kind and size from a declared SQLite column type.
FieldKind KindFromDeclType(const QString& declType, int* size);

enum class StatementKind {
  Select, Insert, Update, Delete, CreateTable, CreateIndex, AlterAddColumn, AddPrimaryKey, AlterColumn, Drop, Noop, Other
};

struct TranslatedStatement {
  QString sql;
  StatementKind kind = StatementKind::Other;
  QString table;                // the statement's base table
  bool updatable = false;       // single-table SELECT: column 0 is the hidden row key
  QStringList lazyBlobs;        // result columns that hold length(blob) instead of the bytes
  // ALTER COLUMN
  QString column;
  QString columnDefinition;     // mapped SQLite definition of the new type
  // ADD COLUMN
  QString addedColumn;
};

using TableLookup = std::function<const TableInfo*(const QString& table)>;

// Translates one Jet statement. Throws EDatabaseError (Syntax, TrailingText, or
// the refusal of ADD COLUMN … COUNTER).
TranslatedStatement TranslateJetSql(const QString& jet, const TableLookup& lookup);

// The name of the hidden row-key result column of updatable statements.
inline constexpr const char* kRowKeyAlias = "_zdb_key";
inline constexpr const char* kHiddenRowKey = "_RowKey";

// The CREATE TABLE text of `newTable`: `createSql` with `column`'s definition
// replaced (the rebuild behind ALTER COLUMN).
QString ReplaceColumnInCreate(const QString& createSql, const QString& newTable, const QString& column,
                              const QString& definition);

// Quotes an identifier for SQLite.
QString QuoteName(const QString& name);

}  // namespace zdb
