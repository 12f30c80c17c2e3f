// page_row_copy.cpp
//
// The shared field copy of page rows between projects.
#include "import/page_row_copy.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace zeruzi {

// Looks each name up in both rows and hands the value straight to the target's field. Neither Edit
// nor Post is called here, so the caller makes the target row writable and posts it.
void CopyFields(zdb::TDataSet& from, zdb::TDataSet& to, const QStringList& fields) {
  for (const QString& name : fields) {
    zdb::TField* source = from.FindField(name);
    zdb::TField* target = to.FindField(name);
    if (source && target) target->SetValue(source->Value());
  }
}

// The list is built on the first call, and the same object is returned from then on.
const QStringList& PageExcludeFlags() {
  static const QStringList flags = {
      QStringLiteral("ExcludeHtmlHelp"),  QStringLiteral("ExcludeWinHelp"), QStringLiteral("ExcludeWebsiteHelp"),
      QStringLiteral("ExcludePrintable"), QStringLiteral("ExcludeRTF"),     QStringLiteral("ExcludePDF"),
      QStringLiteral("ExcludePocketPC"),  QStringLiteral("ExcludeEBook")};
  return flags;
}

}  // namespace zeruzi
