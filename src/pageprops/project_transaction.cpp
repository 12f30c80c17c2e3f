// project_transaction.cpp
#include "pageprops/project_transaction.h"

#include "platform/db/connection.h"

namespace zeruzi {

TProjectTransaction::TProjectTransaction(zdb::TADOConnection& db) : FDb(db) { FDb.BeginTrans(); }

TProjectTransaction::~TProjectTransaction() {
  if (FOpen) FDb.RollbackTrans();
}

void TProjectTransaction::Commit() {
  FDb.CommitTrans();
  // Cleared only after CommitTrans has returned, so when the commit throws, the destructor still
  // rolls the transaction back.
  FOpen = false;
}

}  // namespace zeruzi
