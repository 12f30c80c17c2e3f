// errors.h
//
// The exceptions of the data layer. Every SQLite failure is turned into an
// EDatabaseError whose text reads like the Jet engine's own message, so callers
// that look for a phrase ("already opened exclusively", "cannot find the input
// table", "already exists") keep working; the SQLite detail follows in brackets
// for the diagnostic log. EAbort is the silent abort an event handler raises.
#pragma once

#include <QString>

#include <exception>
#include <string>

struct sqlite3;

namespace zdb {

class EDatabaseError : public std::exception {
 public:
  enum class Code {
    Generic, FileNotFound, ExclusiveOrDenied, OlderEngine, NotADatabase, NoSuchTable, NoSuchColumn,
    MissingParameter, DuplicateColumn, TableExists, DuplicateKey, NullNotAllowed, TextTooLong,
    Locked, ReadOnly, DiskError, RowNotFound, Syntax, TrailingText, UndefinedFunction,
    State, Conversion
  };

  EDatabaseError(Code code, const QString& message, int sqliteExtendedCode = 0);

  QString Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }
  Code code() const { return code_; }
  int SqliteCode() const { return sqliteCode_; }

 private:
  Code code_;
  QString message_;
  std::string utf8_;
  int sqliteCode_;
};

// Raised by an event handler (BeforeInsert) to stop an operation without a message.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Abort();

// Builds the Jet-style error for the last failure on `db`. `context` names the
// table or file the statement was about, used in the texts that name one.
EDatabaseError SqliteError(sqlite3* db, int rc, const QString& context = {});

// Raises the layer-state error "<ds>: <text>".
[[noreturn]] void StateError(const QString& dataSetName, const QString& text);

// The texts the layer's callers compare with.
namespace msg {
QString FileNotFound(const QString& path);
QString Exclusive(const QString& path);
QString OlderEngine();
QString Unrecognized(const QString& path);
QString NoSuchTable(const QString& name);
QString MissingParameter();
QString DuplicateColumn(const QString& column, const QString& table);
QString TableExists(const QString& name);
QString DuplicateKey();
QString NullNotAllowed(const QString& tableColumn);
QString TextTooLong();
QString Locked();
QString ReadOnly();
QString DiskError();
QString RowNotFound();
QString Syntax();
QString TrailingText();
QString UndefinedFunction(const QString& name);
}  // namespace msg

}  // namespace zdb
