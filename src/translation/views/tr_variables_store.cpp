// tr_variables_store.cpp
#include "translation/views/tr_variables_store.h"

#include "app/diagnostic_log.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString Text(zdb::TDataSet& ds, const char* name) {
  zdb::TField& field = ds.FieldByName(QString::fromLatin1(name));
  return field.IsNull() ? QString() : field.AsString();
}

QByteArray Bytes(zdb::TDataSet& ds, const char* name) {
  zdb::TField& field = ds.FieldByName(QString::fromLatin1(name));
  return field.IsNull() ? QByteArray() : field.AsBytes();
}

// On success the cursor stands on the variable's row, which Load and Save then read and write
// directly. A row that is already current is not searched for again.
bool Locate(zdb::TDataSet* ds, int id) {
  if (!ds || !ds->Active() || ds->IsEmpty()) return false;
  if (!ds->Eof() && ds->FieldByName(QStringLiteral("ID")).AsInteger() == id) return true;
  return ds->Locate(QStringLiteral("ID"), id);
}

}  // namespace

// Moves the list's cursor to the variable. The status is passed on as stored, without bringing it
// into 0..2.
std::optional<TTrVariableItem> TTrVariableStore::Load(int id) const {
  zdb::TDataSet* ds = FDm.dsTrVar;
  if (!Locate(ds, id)) return std::nullopt;
  TTrVariableItem item;
  item.id = id;
  item.name = Text(*ds, "Variable");
  item.revision = Text(*ds, "TrRevision");
  item.status = ds->FieldByName(QStringLiteral("StatusIndex")).AsInteger();
  item.translated = Bytes(*ds, "ReplaceWithTranslated");
  item.original = Bytes(*ds, "ReplaceWithOriginal");
  return item;
}

// The document pointer tells two cases apart: null leaves the stored translation alone, while a
// pointer to an empty array writes an empty one.
bool TTrVariableStore::Save(int id, const QByteArray* document, const QString& revision) {
  zdb::TDataSet* ds = FDm.dsTrVar;
  if (!Locate(ds, id)) return false;
  // An empty revision box keeps the revision stored.
  const QString revisionToWrite = revision.isEmpty() ? Text(*ds, "TrRevision") : revision;
  // With revision "3" stored, a save without a document and with "3" or an empty box ends here,
  // before the row enters edit mode.
  if (!document && Text(*ds, "TrRevision") == revisionToWrite) return false;
  MainLog().LogMessage(QStringLiteral("vtTrVChange: Saving \"") + Text(*ds, "Variable") + u'"');
  if (ds->State() != zdb::DsState::Edit) ds->Edit();
  ds->FieldByName(QStringLiteral("TrRevision")).SetAsString(revisionToWrite);
  if (document) ds->FieldByName(QStringLiteral("ReplaceWithTranslated")).SetAsBytes(*document);
  // Posted at once, so revision and translation reach the row together and no edit stays open.
  ds->Post();
  return true;
}

}  // namespace zeruzi
