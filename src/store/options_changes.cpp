// options_changes.cpp
#include "store/options_changes.h"

#include <memory>

#include "app/diagnostic_log.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Does nothing for a null or closed dataset, or for one that is merely browsing; only a pending
// edit or insert is dropped.
void CancelEdit(zdb::TDataSet* rows) {
  if (rows && rows->Active() && (rows->State() == zdb::DsState::Edit || rows->State() == zdb::DsState::Insert))
    rows->Cancel();
}

}  // namespace

// Takes the copies that Undo puts back. A failed window read is logged rather than thrown, and
// FWindowsRead then stays false.
TOptionsDialogChanges::TOptionsDialogChanges(Tdm& module) : dm(module) {
  FProperties = dm.rvProperties.Items();
  FPropertiesModified = dm.rvProperties.Modified();
  try {
    if (dm.db->Connected()) {
      FWindows = ReadWindows();
      FWindowsRead = true;
    }
  } catch (const std::exception& e) {
    // Without the copy, help windows changed in the dialog stay after
    // Cancel; the option store is still put back.
    MainLog().LogError(QStringLiteral("Options dialog: the help windows could not be read: ") + What(e));
  }
}

TOptionsDialogChanges::~TOptionsDialogChanges() {
  if (!FDone) Undo();
}

void TOptionsDialogChanges::Keep() { FDone = true; }

// Reads through a dataset of its own, so the cursor of dm.dsW stays put. The fixed order by ID
// lets two results be compared row by row.
TOptionsDialogChanges::TRows TOptionsDialogChanges::ReadWindows() const {
  TRows rows;
  auto windows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsWindowsKept"));
  windows->SetConnection(dm.db);
  windows->SetCommandText(QStringLiteral("select * from Windows order by ID"));
  windows->Open();
  rows.columns = windows->FieldNames();
  for (windows->First(); !windows->Eof(); windows->Next()) {
    QVariantList values;
    for (int i = 0; i < windows->FieldCount(); ++i) values << windows->Fields(i).Value();
    rows.values << values;
  }
  windows->Close();
  return rows;
}

void TOptionsDialogChanges::Undo() {
  FDone = true;
  try {
    CancelEdit(dm.ds);
    CancelEdit(dm.dsW);
    dm.rvProperties.SetItems(FProperties);
    // Set after the items, so the flag ends at its kept value whatever SetItems does to it.
    dm.rvProperties.SetModified(FPropertiesModified);
    // Without the FWindowsRead test, a failed first read would leave FWindows empty and the delete
    // below would clear the table.
    if (!FWindowsRead || !dm.db->Connected() || ReadWindows() == FWindows) return;
    // Only when the dialog changed them: the rows are written back as they were.
    QStringList marks;
    // One mark per column: for columns A and B the statement becomes INSERT INTO Windows (A, B)
    // VALUES (?, ?).
    for (qsizetype i = 0; i < FWindows.columns.size(); ++i) marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO Windows (") + FWindows.columns.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
    // Delete and inserts share one transaction, so a failing insert cannot leave the table emptied
    // or half filled.
    dm.db->BeginTrans();
    try {
      dm.db->Execute(QStringLiteral("DELETE FROM Windows"));
      for (const QVariantList& values : FWindows.values) dm.db->Execute(insert, values);
      dm.db->CommitTrans();
    } catch (...) {
      dm.db->RollbackTrans();
      throw;
    }
    MainLog().LogMessage(QStringLiteral("Options dialog cancelled: the help windows were put back"));
    if (dm.dsW && dm.dsW->Active()) dm.dsW->Requery();
    dm.LoadWindowNames();
  } catch (const std::exception& e) {
    // Undo runs from the destructor, where an escaping exception would end the program.
    MainLog().LogError(QStringLiteral("Options dialog undo exception: ") + What(e));
  }
}

}  // namespace zeruzi
