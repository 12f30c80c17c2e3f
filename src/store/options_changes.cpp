// options_changes.cpp
#include "store/options_changes.h"

#include "app/diagnostic_log.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

void CancelEdit(zdb::TDataSet* rows) {
  if (rows && rows->Active() && (rows->State() == zdb::DsState::Edit || rows->State() == zdb::DsState::Insert))
    rows->Cancel();
}

}  // namespace

TOptionsDialogChanges::TOptionsDialogChanges(Tdm& module) : dm(module) {
  FProperties = dm.rvProperties.Items();
  FPropertiesModified = dm.rvProperties.Modified();
  try {
    if (dm.db->Connected()) {
      dm.db->BeginTrans();
      FInTransaction = true;
    }
  } catch (const std::exception& e) {
    // Without the transaction the rows a dialog writes stay even after
    // Cancel; the option store is still put back.
    MainLog().LogError(QStringLiteral("Options dialog transaction exception: ") + What(e));
  }
}

TOptionsDialogChanges::~TOptionsDialogChanges() {
  if (!FDone) Undo();
}

void TOptionsDialogChanges::Keep() {
  if (FDone) return;
  FDone = true;
  try {
    if (FInTransaction && dm.db->Connected() && dm.db->InTransaction()) dm.db->CommitTrans();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("Options dialog commit exception: ") + What(e));
  }
}

void TOptionsDialogChanges::Undo() {
  FDone = true;
  try {
    CancelEdit(dm.ds);
    CancelEdit(dm.dsW);
    if (FInTransaction && dm.db->Connected() && dm.db->InTransaction()) {
      dm.db->RollbackTrans();
      MainLog().LogMessage(QStringLiteral("Options dialog cancelled: its changes were rolled back"));
    }
    dm.rvProperties.SetItems(FProperties);
    dm.rvProperties.SetModified(FPropertiesModified);
    // The cached rows may hold what was rolled back.
    if (FInTransaction && dm.db->Connected()) {
      for (zdb::TDataSet* rows : {static_cast<zdb::TDataSet*>(dm.ds), static_cast<zdb::TDataSet*>(dm.dsW)})
        if (rows && rows->Active()) rows->Requery();
      dm.LoadWindowNames();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("Options dialog undo exception: ") + What(e));
  }
}

}  // namespace zeruzi
