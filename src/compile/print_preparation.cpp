// print_preparation.cpp
#include "compile/print_preparation.h"

#include <memory>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// A text property of a marker control: its own field, else what it stored.
QString MarkerText(const rv::TRVControl& control, const QString& field, const QString& name) {
  if (!field.isEmpty()) return field;
  const rv::TStoredValue* value = rv::FindStoredProperty(rv::StoredPropertiesOf(control), name);
  return value && (value->Type == rv::TStoredType::String || value->Type == rv::TStoredType::Ident) ? value->String
                                                                                                    : QString();
}

}  // namespace

// Condition markers never print; the text between the markers of a condition
// not in use goes with them. A begin marker without its end keeps its text.
void RemoveConditions(rv::TCustomRVData& data, const QSet<int>& notInUse) {
  struct TMarker { int item; int id; bool begin; };
  std::vector<TMarker> markers;
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Table) {
      for (rv::TRVTableCellData* cell : static_cast<rv::TRVTableItemInfo*>(item)->MainCells()) {
        if (cell) RemoveConditions(*cell, notInUse);
      }
      continue;
    }
    if (item->Kind() != rv::TRVItemKind::Control) continue;
    const rv::TRVControl* control = static_cast<rv::TRVControlItemInfo*>(item)->Control.get();
    if (!control || control->ClassName() != QLatin1String("TCondition")) continue;
    bool isNumber = false;
    const int id = MarkerText(*control, control->Caption, QStringLiteral("Caption")).toInt(&isNumber);
    markers.push_back({i, isNumber ? id : -1,
                       MarkerText(*control, control->Hint, QStringLiteral("Hint")) == QLatin1String("IF")});
  }
  if (markers.empty()) return;
  std::vector<bool> drop(size_t(data.ItemCount()), false);
  for (size_t m = 0; m < markers.size(); ++m) {
    drop[size_t(markers[m].item)] = true;
    if (!markers[m].begin || !notInUse.contains(markers[m].id)) continue;
    for (size_t n = m + 1; n < markers.size(); ++n) {
      if (markers[n].begin || markers[n].id != markers[m].id) continue;
      for (int i = markers[m].item; i <= markers[n].item; ++i) drop[size_t(i)] = true;
      break;
    }
  }
  for (int i = data.ItemCount() - 1; i >= 0; --i) {
    if (!drop[size_t(i)]) continue;
    // A dropped item that started a paragraph hands the start on to the next one.
    rv::TCustomRVItemInfo* next = data.GetItem(i + 1);
    if (next && data.IsParaStart(i) && !(i + 1 < int(drop.size()) && drop[size_t(i + 1)])) next->SameAsPrev = false;
    data.DeleteItems(i, 1);
  }
}

QSet<int> ConditionsNotInUse(Tdm& module) {
  QSet<int> ids;
  auto conditions = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsPrintConditions"));
  conditions->SetConnection(module.db);
  conditions->SetCommandText(QStringLiteral("select ID, Use from Conditions"));
  conditions->Open();
  for (conditions->First(); !conditions->Eof(); conditions->Next()) {
    if (!conditions->FieldByName(QStringLiteral("Use")).AsBoolean())
      ids.insert(conditions->FieldByName(QStringLiteral("ID")).AsInteger());
  }
  return ids;
}

// Controls that only work on screen: buttons, control panels and the
// expandable-paragraph controls.
void RemoveScreenControls(rv::TCustomRVData& data) {
  for (int i = data.ItemCount() - 1; i >= 0; --i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Table) {
      for (rv::TRVTableCellData* cell : static_cast<rv::TRVTableItemInfo*>(item)->MainCells())
        if (cell) RemoveScreenControls(*cell);
      continue;
    }
    if (item->Kind() != rv::TRVItemKind::Control) continue;
    const rv::TRVControl* control = static_cast<rv::TRVControlItemInfo*>(item)->Control.get();
    const QString name = control ? control->ClassName() : QString();
    if (name != QLatin1String("TRzToolButton") && name != QLatin1String("TorvButtonPanel") &&
        name != QLatin1String("TExpandablePara"))
      continue;
    rv::TCustomRVItemInfo* next = data.GetItem(i + 1);
    if (next && data.IsParaStart(i) && next->SameAsPrev) next->SameAsPrev = false;
    data.DeleteItems(i, 1);
  }
}

void PreparePageForPrinting(Tdm& module, rv::TCustomRVData& data) {
  RemoveConditions(data, ConditionsNotInUse(module));
  RemoveScreenControls(data);
  data.NormalizeItems(true);
}

}  // namespace zeruzi
