// errors.cpp
//
// Mapping of SQLite result codes and messages to the Jet engine's texts.
#include "platform/db/errors.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace zdb {

// what() returns a pointer, so the UTF-8 text is kept as a member that lives as long as the
// exception.
EDatabaseError::EDatabaseError(Code code, const QString& message, int sqliteExtendedCode)
    : code_(code), message_(message), utf8_(message.toStdString()), sqliteCode_(sqliteExtendedCode) {}

// EAbort does not derive from EDatabaseError, so a handler for database errors lets it pass, while
// one for std::exception catches it.
void Abort() { throw EAbort(); }

void StateError(const QString& dataSetName, const QString& text) {
  // Unnamed data sets still get a readable prefix, as in "DataSet: text".
  const QString name = dataSetName.isEmpty() ? QStringLiteral("DataSet") : dataSetName;
  throw EDatabaseError(EDatabaseError::Code::State, name + QStringLiteral(": ") + text);
}

namespace msg {
QString FileNotFound(const QString& path) { return QStringLiteral("Could not find file '%1'.").arg(path); }
QString Exclusive(const QString& path) {
  return QStringLiteral("The database engine cannot open the file '%1'. It is already opened exclusively by another "
                        "user, or you need permission to view its data.").arg(path);
}
QString OlderEngine() { return QStringLiteral("This project was made with an older database engine and cannot be opened."); }
QString Unrecognized(const QString& path) { return QStringLiteral("Unrecognized database format '%1'.").arg(path); }
QString NoSuchTable(const QString& name) {
  return QStringLiteral("The database engine cannot find the input table or query '%1'. Make sure it exists and that "
                        "its name is spelled correctly.").arg(name);
}
QString MissingParameter() { return QStringLiteral("No value given for one or more required parameters."); }
QString DuplicateColumn(const QString& column, const QString& table) {
  // Both values go into one arg() call, so a "%2" inside the column name is not taken for a
  // placeholder.
  return QStringLiteral("Field '%1' already exists in table '%2'.").arg(column, table);
}
QString TableExists(const QString& name) { return QStringLiteral("Table '%1' already exists.").arg(name); }
QString DuplicateKey() {
  return QStringLiteral("The changes you requested to the table were not successful because they would create "
                        "duplicate values in the index, primary key, or relationship.");
}
QString NullNotAllowed(const QString& tableColumn) {
  return QStringLiteral("The field '%1' cannot contain a Null value.").arg(tableColumn);
}
QString TextTooLong() {
  return QStringLiteral("The field is too small to accept the amount of data you attempted to add. Try inserting or "
                        "pasting less data.");
}
QString Locked() { return QStringLiteral("Could not update; currently locked."); }
QString ReadOnly() { return QStringLiteral("Cannot update. Database or object is read-only."); }
QString DiskError() { return QStringLiteral("Disk or network error."); }
QString RowNotFound() {
  return QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read.");
}
QString Syntax() { return QStringLiteral("Syntax error in SQL statement."); }
QString TrailingText() { return QStringLiteral("Characters found after end of SQL statement."); }
QString UndefinedFunction(const QString& name) { return QStringLiteral("Undefined function '%1' in expression.").arg(name); }
}  // namespace msg

namespace {
// Returns the first capture group, or an empty string without a match, which callers read as "try
// the next pattern". A new pattern must therefore have its wanted name in group 1.
QString Capture(const QString& text, const QString& pattern) {
  const auto m = QRegularExpression(pattern).match(text);
  return m.hasMatch() ? m.captured(1) : QString();
}
}  // namespace

// Classifies by primary result code first, then by extended code or message text, and ends at
// Generic. It returns the exception and leaves throwing to the caller. Call it right after the
// failure, because another SQLite call on the same connection can replace the error code and
// message read here.
EDatabaseError SqliteError(sqlite3* db, int rc, const QString& context) {
  using C = EDatabaseError::Code;
  // Without a connection handle only rc is known, so the detail is SQLite's fixed text for that
  // code.
  const int ext = db ? sqlite3_extended_errcode(db) : rc;
  const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  const auto make = [&](C code, const QString& text) {
    // The arguments fill only the bracketed part, so percent signs in text stay untouched. A busy
    // database gives "Could not update; currently locked. [SQLite 5: database is locked]".
    return EDatabaseError(code, text + QStringLiteral(" [SQLite %1: %2]").arg(ext).arg(detail), ext);
  };
  // The low byte of an extended code is its primary code: 2067, a unique violation, gives 19,
  // which is SQLITE_CONSTRAINT.
  const int primary = rc & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return make(C::Locked, msg::Locked());
  if (primary == SQLITE_READONLY) return make(C::ReadOnly, msg::ReadOnly());
  if (primary == SQLITE_IOERR || primary == SQLITE_FULL) return make(C::DiskError, msg::DiskError());
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return make(C::NotADatabase, msg::Unrecognized(context));
  // Tests ext, since rc may hold just the primary code. Other constraints, such as CHECK or
  // foreign keys, match nothing further down and end as Generic.
  if (primary == SQLITE_CONSTRAINT) {
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
      return make(C::DuplicateKey, msg::DuplicateKey());
    if (ext == SQLITE_CONSTRAINT_NOTNULL)
      return make(C::NullNotAllowed, msg::NullNotAllowed(Capture(detail, QStringLiteral("NOT NULL constraint failed: (\\S+)"))));
  }
  // SQLITE_ERROR covers many unrelated failures, so only the English message text can tell them
  // apart. These patterns depend on SQLite's wording.
  if (primary == SQLITE_ERROR) {
    // The schema prefix is dropped: "no such table: main.Orders" yields "Orders".
    QString name = Capture(detail, QStringLiteral("^no such table: (?:main\\.)?(\\S+)"));
    if (!name.isEmpty()) return make(C::NoSuchTable, msg::NoSuchTable(name));
    // Jet treats an unknown name in a query as a parameter without a value, hence the
    // missing-parameter text for an unknown column.
    if (detail.startsWith(QStringLiteral("no such column"))) return make(C::NoSuchColumn, msg::MissingParameter());
    name = Capture(detail, QStringLiteral("^duplicate column name: (\\S+)"));
    // SQLite names only the column here, so the table name has to come from context.
    if (!name.isEmpty()) return make(C::DuplicateColumn, msg::DuplicateColumn(name, context));
    name = Capture(detail, QStringLiteral("^table \"?([^\" ]+)\"? already exists"));
    if (!name.isEmpty()) return make(C::TableExists, msg::TableExists(name));
    name = Capture(detail, QStringLiteral("^no such function: (\\S+)"));
    if (!name.isEmpty()) return make(C::UndefinedFunction, msg::UndefinedFunction(name));
    if (detail.contains(QStringLiteral("syntax error")) || detail.startsWith(QStringLiteral("incomplete input")))
      return make(C::Syntax, msg::Syntax());
  }
  if (primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_AUTH)
    return make(C::ExclusiveOrDenied, msg::Exclusive(context));
  // Nothing matched, so SQLite's own message serves as the main text and appears again in the
  // brackets.
  return make(C::Generic, detail);
}

}  // namespace zdb
