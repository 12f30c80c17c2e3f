// command.cpp
#include "platform/db/command.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"

namespace zdb {

// Opens a closed connection on demand, translates the text and runs it with the bound parameters;
// a missing connection throws before anything runs.
int TADOCommand::Execute() {
  if (!connection_) throw EDatabaseError(EDatabaseError::Code::State, QStringLiteral("Missing Connection or ConnectionString"));
  if (!connection_->Connected()) connection_->Open();
  const TranslatedStatement st = connection_->Translate(text_);
  return connection_->Run(st, &params_);
}

}  // namespace zdb
