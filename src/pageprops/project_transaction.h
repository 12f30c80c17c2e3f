// project_transaction.h
//
// One transaction on the project connection for a command that writes many
// rows: either every row it wrote is kept, or (on an error, or when the scope
// is left without Commit) none is, so a failure never leaves half the
// project changed.
#pragma once

#include <QString>

#include <stdexcept>

#include "app/diagnostic_log.h"

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

class TProjectTransaction {
 public:
  explicit TProjectTransaction(zdb::TADOConnection& db);
  ~TProjectTransaction();
  TProjectTransaction(const TProjectTransaction&) = delete;
  TProjectTransaction& operator=(const TProjectTransaction&) = delete;
  void Commit();

 private:
  zdb::TADOConnection& FDb;
  bool FOpen = true;
};

// Runs body in one transaction. An error rolls it back, is logged as
// "<command> exception: <message>" and thrown on as Failure with that text.
template <typename Failure, typename Body>
auto RunInTransaction(zdb::TADOConnection& db, const char* command, Body body) {
  try {
    TProjectTransaction transaction(db);
    auto result = body();
    transaction.Commit();
    return result;
  } catch (const std::exception& e) {
    const QString message = QString::fromLatin1(command) + QStringLiteral(" exception: ") + QString::fromUtf8(e.what());
    MainLog().LogError(message);
    throw Failure(message.toStdString());
  }
}

}  // namespace zeruzi
