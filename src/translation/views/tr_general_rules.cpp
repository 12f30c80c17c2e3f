// tr_general_rules.cpp
#include "translation/views/tr_general_rules.h"

#include <QStringList>

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/views/tr_section_store.h"

namespace zeruzi {

// Answers questions about text direction and package kind from the open translation, and repairs
// damaged text. TrRightToLeftOnLoad goes by an exact Yes or No in the properties and turns to the
// general titles row only when neither is stored; a missing row or null field means false.
bool TrRightToLeftOnLoad(Tdm& dm) {
  const QString stored = dm.GetTrProjectProperty(TrProjectProp::RightToLeft);
  if (stored == QLatin1String("Yes")) return true;
  if (stored == QLatin1String("No")) return false;
  TTrSectionStore row(dm, TrGeneralTitlesSection());
  if (!row.HasRow()) return false;
  zdb::TField& field = dm.dsTr->FieldByName(QStringLiteral("RightToLeft"));
  return !field.IsNull() && field.AsBoolean();
}

// An unset property gives false.
bool TrHtmlRightToLeft(Tdm& dm) { return dm.GetTrProjectProperty(TrProjectProp::HtmlRightToLeft) == QLatin1String("Yes"); }

bool TrIsTranslatorPackage(Tdm& dm) {
  if (!dm.db || !dm.db->Connected()) return false;
  return dm.db->GetTableNames().contains(QStringLiteral("TranslatedStatus"), Qt::CaseInsensitive);
}

QString TrRepairedText(const QString& text) {
  // U+266A is the sign of damage: without it the text is returned as it is, even if it holds
  // U+25D9. With it, A, U+266A, U+25D9, B becomes A, CR LF, B.
  if (!text.contains(QChar(0x266A))) return text;
  QString repaired = text;
  repaired.remove(QChar(0x266A));
  repaired.replace(QChar(0x25D9), QStringLiteral("\r\n"));
  return repaired;
}

}  // namespace zeruzi
