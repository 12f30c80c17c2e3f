// locatew.cpp
#include "platform/db/locatew.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/platform_log.h"

namespace zdb {

// Reopens the caller's search data set on a one-condition select and reports whether a row came
// back; a standard exception is logged and also ends as false.
bool LocateW(TADOConnection& db, TDataSet& dsFind, const QString& table, const QString& field, const QVariant& value) {
  zeruzi::PlatformLogMessage(QStringLiteral("LocateW. wsTable=") + table + QStringLiteral(", wsField=") + field);
  // In SQL "field = NULL" is never true, so a null could not find a row.
  if (!value.isValid() || value.isNull()) {
    zeruzi::PlatformLogWarning(QStringLiteral("v=null, exiting"));
    return false;
  }
  try {
    // Both names are pasted into the statement, so they must be known columns before it is built.
    if (!db.HasColumn(table, field)) {
      zeruzi::PlatformLogError(QStringLiteral("LocateW exception: unknown column ") + table + u'.' + field);
      return false;
    }
    dsFind.Close();
    dsFind.SetConnection(&db);
    dsFind.SetCommandText(QStringLiteral("select * from ") + table + QStringLiteral(" where ") + field + QStringLiteral("=:V"));
    // Parameter V exists only once the command text has been parsed.
    dsFind.Parameters().ParamByName(QStringLiteral("V")).SetValue(value);
    dsFind.Open();
    if (dsFind.IsEmpty()) {
      zeruzi::PlatformLogWarning(QStringLiteral("NOT Found"));
      return false;
    }
    zeruzi::PlatformLogMessage(QStringLiteral("Found it"));
    return true;
  } catch (const std::exception& e) {
    zeruzi::PlatformLogError(QStringLiteral("LocateW exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace zdb
