// tr_list_core.cpp
//
// The list kinds as tables of field names and the one routine per step that
// every list runs over its kind.
#include "translation/lists/tr_list_core.h"

#include "app/diagnostic_log.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/vt/vt_dbfill.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Serves four translation lists with one set of routines: each kind is a constant table of
// dataset, field names, counter prefix and typing rule, and TTrListStore reads that table instead
// of branching per list. Load, Save, SetStatus and CopyKeywordToFirstLink first put the dataset on
// the wanted row through Locate, while LoadTree and Rows walk all rows and return to the first.
// The datasets belong to Tdm and are shared, so these calls move a cursor that other code may be
// using. A status change also moves the totals in dsTrStatus, which Counters reads.
zdb::TDataSet* WindowsData(Tdm& dm) { return dm.dsTrW; }
zdb::TDataSet* IndexData(Tdm& dm) { return dm.dsTrK; }
zdb::TDataSet* StringsData(Tdm& dm) { return dm.dsTrSt; }
zdb::TDataSet* VariablesData(Tdm& dm) { return dm.dsTrVar; }

// Null reads as an empty string, so Save sees no difference between a null field and an empty text
// and does not write just to turn one into the other.
QString Field(zdb::TDataSet& ds, const char* name) {
  zdb::TField& field = ds.FieldByName(QString::fromLatin1(name));
  return field.IsNull() ? QString() : field.AsString();
}

// Joins prefix and status letter: "W" with status 1 gives "WA", "Strings" with 2 gives "StringsG".
// The status indexes the array unchecked, so callers must pass 0, 1 or 2.
QString CounterName(const TTrListKind& kind, int status) {
  static const char* const suffix[] = {"R", "A", "G"};
  return QString::fromLatin1(kind.counterPrefix) + QLatin1String(suffix[status]);
}

}  // namespace

// The kind holds a function for its dataset, not a pointer, because this one static table serves
// whichever Tdm a store is given. The order of the text pairs matters: Save matches the texts it
// receives to them by position.
const TTrListKind& TrWindowsListKind() {
  static const TTrListKind kind{"Windows",
                                &WindowsData,
                                "Name",
                                nullptr,
                                "W",
                                {{"TranslatedTitle", "OriginalTitle"},
                                 {"TranslatedHJump1Caption", "OriginalHJump1Caption"},
                                 {"TranslatedHJump2Caption", "OriginalHJump2Caption"}},
                                TTrTypingRule::SavedRedTurnsAmber};
  return kind;
}

// The translated keyword is both the name shown and the text edited, so saving a translation also
// changes the row's name in the list.
const TTrListKind& TrIndexListKind() {
  static const TTrListKind kind{"Index",
                                &IndexData,
                                "KeywordTranslated",
                                "KeywordOriginal",
                                "Index",
                                {{"KeywordTranslated", "KeywordOriginal"}},
                                TTrTypingRule::KeyTurnsGreen};
  return kind;
}

// The last two values switch on the translation column that LoadTree fills from the first text
// pair, and name the field Load reads the notes from.
const TTrListKind& TrStringsListKind() {
  static const TTrListKind kind{"Strings",
                                &StringsData,
                                "StringID",
                                "OriginalString",
                                "Strings",
                                {{"TranslatedString", "OriginalString"}},
                                TTrTypingRule::KeyTurnsGreen,
                                true,
                                "Notes"};
  return kind;
}

// Without text pairs, Load returns empty text lists and Save can change only the revision. The
// translation column must stay off here, since LoadTree would take it from the first pair.
const TTrListKind& TrVariablesListKind() {
  static const TTrListKind kind{"Variables", &VariablesData, "Variable", nullptr, "V", {}, TTrTypingRule::None};
  return kind;
}

void TTrListStore::LoadTree(TVTreeModel& tree) const {
  zdb::TDataSet* ds = FKind.dataSet(FDm);
  if (!ds || !ds->Active()) {
    tree.Clear();
    return;
  }
  // The fields are looked up once, before the walk; each then gives the value of whichever row the
  // dataset is on.
  zdb::TField& name = ds->FieldByName(QString::fromLatin1(FKind.nameField));
  zdb::TField* second = FKind.secondField ? &ds->FieldByName(QString::fromLatin1(FKind.secondField)) : nullptr;
  zdb::TField& revision = ds->FieldByName(QStringLiteral("TrRevision"));
  zdb::TField& status = ds->FieldByName(QStringLiteral("StatusIndex"));
  zdb::TField& id = ds->FieldByName(QStringLiteral("ID"));
  zdb::TField* translation =
      FKind.listsTranslation ? &ds->FieldByName(QString::fromLatin1(FKind.texts[0].translated)) : nullptr;
  // Each row names itself as its parent, so every item is a top-level node.
  TDbTreeFields fields;
  fields.ParentFieldName = fields.KeyFieldName;
  FillTreeFromDataSet(tree, *ds, fields, [&](TVNode* node, zdb::TDataSet&) {
    node->Data.TableID = id.AsInteger();
    node->Data.Title = name.AsString();
    if (second) node->Data.OriginalTitle = second->AsString();
    node->Data.TrRevision = revision.AsString().toUtf8();
    node->Data.ImageIndex = status.AsInteger();
    if (translation) node->Data.ExtraText = translation->IsNull() ? QString() : translation->AsString();
  });
  // Filling the tree moved the shared cursor, so it is put back on the first row, not on the one
  // it had before.
  ds->First();
}

// A closed or absent dataset gives an empty list. The cursor ends on the first row, so code that
// needs a certain row must locate it again.
QList<TTrListRow> TTrListStore::Rows() const {
  QList<TTrListRow> rows;
  zdb::TDataSet* ds = FKind.dataSet(FDm);
  if (!ds || !ds->Active()) return rows;
  rows.reserve(ds->RecordCount());
  zdb::TField& id = ds->FieldByName(QStringLiteral("ID"));
  zdb::TField& name = ds->FieldByName(QString::fromLatin1(FKind.nameField));
  zdb::TField* second = FKind.secondField ? &ds->FieldByName(QString::fromLatin1(FKind.secondField)) : nullptr;
  zdb::TField& revision = ds->FieldByName(QStringLiteral("TrRevision"));
  zdb::TField& status = ds->FieldByName(QStringLiteral("StatusIndex"));
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TTrListRow row;
    row.id = id.AsInteger();
    row.name = name.AsString();
    if (second) row.second = second->AsString();
    row.revision = revision.AsString();
    row.status = status.AsInteger();
    rows.append(row);
  }
  ds->First();
  return rows;
}

bool TTrListStore::Locate(int id) const {
  zdb::TDataSet* ds = FKind.dataSet(FDm);
  if (!ds || !ds->Active()) return false;
  // When the cursor is already on the row, no search is made. The checks before it make sure there
  // is a current row to read the ID from.
  if (!ds->Eof() && !ds->IsEmpty() && ds->FieldByName(QStringLiteral("ID")).AsInteger() == id) return true;
  return ds->Locate(QStringLiteral("ID"), id);
}

std::optional<TTrListItem> TTrListStore::Load(int id) const {
  if (!Locate(id)) return std::nullopt;
  zdb::TDataSet& ds = *FKind.dataSet(FDm);
  TTrListItem item;
  item.id = id;
  item.name = Field(ds, FKind.nameField);
  item.revision = Field(ds, "TrRevision");
  item.status = ds.FieldByName(QStringLiteral("StatusIndex")).AsInteger();
  // Both lists follow the order of the kind's text pairs, so the same index gives a translation
  // and its original; a window yields three of each.
  for (const TTrListText& text : FKind.texts) {
    item.translated << Field(ds, text.translated);
    item.original << Field(ds, text.original);
  }
  if (FKind.notesField) {
    // Unlike the other fields, this one may be absent from the dataset; the notes then stay empty.
    zdb::TField* notes = ds.FindField(QString::fromLatin1(FKind.notesField));
    if (notes && !notes->IsNull()) item.notes = notes->AsBytes();
  }
  return item;
}

// Returns true only when the row was written; false means either that the row was not found or
// that nothing differed. In the first case statusAfter is left untouched, in the second it holds
// the stored status.
bool TTrListStore::Save(int id, const QStringList& translated, const QString& revision, int* statusAfter) {
  if (!Locate(id)) return false;
  zdb::TDataSet& ds = *FKind.dataSet(FDm);
  // An empty revision box keeps the revision stored.
  const QString revisionToWrite = revision.isEmpty() ? Field(ds, "TrRevision") : revision;
  QStringList texts;
  // A missing entry reads as empty, so a list shorter than the kind's pairs clears the remaining
  // translations. Cutting to the limit comes before the comparison, so characters beyond it do not
  // count as a change.
  for (int i = 0; i < FKind.texts.size(); ++i) texts << translated.value(i).left(kTrListTextLimit);
  bool differs = Field(ds, "TrRevision") != revisionToWrite;
  for (int i = 0; i < texts.size() && !differs; ++i) differs = Field(ds, FKind.texts[i].translated) != texts[i];
  const int status = ds.FieldByName(QStringLiteral("StatusIndex")).AsInteger();
  if (statusAfter) *statusAfter = status;
  if (!differs) return false;
  MainLog().LogMessage(QStringLiteral("Tr") + QLatin1String(FKind.key) + QStringLiteral(": Saving \"") +
                       Field(ds, FKind.nameField) + u'"');
  // An edit already open on the row is carried on and posted together with these values.
  if (ds.State() != zdb::DsState::Edit) ds.Edit();
  ds.FieldByName(QStringLiteral("TrRevision")).SetAsString(revisionToWrite);
  for (int i = 0; i < texts.size(); ++i)
    ds.FieldByName(QString::fromLatin1(FKind.texts[i].translated)).SetAsString(texts[i]);
  ds.Post();
  if (FKind.typing == TTrTypingRule::SavedRedTurnsAmber && status == 0) {
    // Goes through SetStatus, not a direct write to StatusIndex, so that the red total drops and
    // the amber one rises with the row.
    SetStatus(id, 1);
    if (statusAfter) *statusAfter = 1;
  }
  return true;
}

// Moves one row between the status totals, then writes the row. A window going from red to green
// with WR at 5 and WG at 2 leaves 4 and 3. False means a status outside 0 to 2 or an unknown row.
bool TTrListStore::SetStatus(int id, int status) {
  if (status < 0 || status > 2 || !Locate(id)) return false;
  zdb::TDataSet& ds = *FKind.dataSet(FDm);
  const int old = ds.FieldByName(QStringLiteral("StatusIndex")).AsInteger();
  // Asking for the status the row already has is a success, and the totals must not move.
  if (old == status) return true;
  zdb::TDataSet* counters = FDm.dsTrStatus;
  // Without an open, filled counter table the row still gets its new status; only the totals are
  // left out.
  if (counters && counters->Active() && !counters->IsEmpty()) {
    if (counters->State() != zdb::DsState::Edit) counters->Edit();
    // A stored status outside 0 to 2 has no counter to take from, so only the new one is raised.
    if (old >= 0 && old <= 2) {
      zdb::TField& field = counters->FieldByName(CounterName(FKind, old));
      field.SetAsInteger(field.AsInteger() - 1);
    }
    zdb::TField& field = counters->FieldByName(CounterName(FKind, status));
    field.SetAsInteger(field.AsInteger() + 1);
    counters->Post();
  }
  if (ds.State() != zdb::DsState::Edit) ds.Edit();
  ds.FieldByName(QStringLiteral("StatusIndex")).SetAsInteger(status);
  ds.Post();
  return true;
}

// Works only with the index kind, as it reads the keyword fields by name. The first link row whose
// original matches exactly, case included, gets the translation; later rows with the same original
// stay as they are. False means that no row was written.
bool TTrListStore::CopyKeywordToFirstLink(int id) {
  if (!Locate(id)) return false;
  zdb::TDataSet& keys = *FKind.dataSet(FDm);
  const QString original = Field(keys, "KeywordOriginal");
  const QString translated = Field(keys, "KeywordTranslated");
  zdb::TDataSet* links = FDm.dsTrKT;
  if (!links || !links->Active()) return false;
  for (links->First(); !links->Eof(); links->Next()) {
    if (Field(*links, "KeywordOriginal") != original) continue;
    if (links->State() != zdb::DsState::Edit) links->Edit();
    links->FieldByName(QStringLiteral("KeywordTranslated")).SetAsString(translated);
    links->Post();
    return true;
  }
  return false;
}

void TTrListStore::Counters(int& red, int& amber, int& green) const {
  // Zeroed first, so a closed or empty counter table reports 0 for all three colours.
  red = amber = green = 0;
  zdb::TDataSet* counters = FDm.dsTrStatus;
  if (!counters || !counters->Active() || counters->IsEmpty()) return;
  red = counters->FieldByName(CounterName(FKind, 0)).AsInteger();
  amber = counters->FieldByName(CounterName(FKind, 1)).AsInteger();
  green = counters->FieldByName(CounterName(FKind, 2)).AsInteger();
}

}  // namespace zeruzi
