// referenced_original.cpp
#include "pageprops/referenced_original.h"

#include <QCoreApplication>

#include "app/diagnostic_log.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/sys/process.h"

namespace zeruzi {

bool StartSecondInstance(const QString& projectPath, const QString& switchArgument) {
  const QString program = QCoreApplication::applicationFilePath();
  MainLog().LogMessage(QStringLiteral("Starting a second instance on ") + projectPath + QStringLiteral(" ") + switchArgument);
  return ProcessRunner().StartDetached(program, {projectPath, switchArgument}, QString());
}

QString RegisteredProjectPath(zdb::TADOConnection& db, int registerId) {
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsRegisteredPath"));
  rows.SetConnection(&db);
  rows.SetCommandText(QStringLiteral("select FolderPath, FolderPath2 from ProjectRegister where ID=%1").arg(registerId));
  rows.Open();
  if (rows.IsEmpty()) return {};
  // The two columns are joined with nothing between them, so a separator at the seam must be part
  // of the stored text.
  return rows.FieldByName(QStringLiteral("FolderPath")).AsString() + rows.FieldByName(QStringLiteral("FolderPath2")).AsString();
}

QString OriginalPageSwitch(bool popup, int referencedId) {
  return (popup ? QStringLiteral("-openpopup=") : QStringLiteral("-opentopic=")) + QString::number(referencedId);
}

bool RefreshFromOriginal(zdb::TDataSet& local, zdb::TDataSet& original, int referencedId, bool popup) {
  if (!original.Active()) original.Open();
  // Runs the query again even when the set was open already, so that the copy is taken from the
  // source row as it is now.
  original.Requery();
  // Leaves before the local row is touched, so false means nothing was changed.
  if (!original.Locate(QStringLiteral("ID"), referencedId)) return false;
  const QStringList fields =
      popup ? QStringList{QStringLiteral("Title"), QStringLiteral("RV"), QStringLiteral("Properties"),
                          QStringLiteral("BuildTags"), QStringLiteral("ModifiedDateTime")}
            : QStringList{QStringLiteral("PageType"), QStringLiteral("Title"), QStringLiteral("RV"),
                          QStringLiteral("Properties"), QStringLiteral("RVNonscroll"), QStringLiteral("Bookmarks"),
                          QStringLiteral("BuildTags"), QStringLiteral("ModifiedDateTime")};
  try {
    // A row already being edited keeps its pending changes, and the Post below stores them
    // together with the copied fields.
    if (local.State() != zdb::DsState::Edit) local.Edit();
    if (!popup) local.FieldByName(QStringLiteral("ImageIndex")).SetAsInteger(55);
    for (const QString& name : fields) {
      // A field that either side lacks is skipped, and the others are still copied.
      if (zdb::TField* from = original.FindField(name))
        if (zdb::TField* to = local.FindField(name)) to->SetValue(from->Value());
    }
    local.Post();
  } catch (...) {
    // Cancel drops the half-copied row, including edits that were pending before the call. The
    // error is passed on, which keeps false for the one case of a missing source row.
    if (local.State() == zdb::DsState::Edit) local.Cancel();
    throw;
  }
  return true;
}

}  // namespace zeruzi
