// document_markers.cpp
#include "output/document/document_markers.h"

#include "platform/db/dataset.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "store/tq_dm.h"

#include <memory>

namespace zeruzi {

// Replaces the markers typed into a rich-text document and reads the page values they need.
// ReplaceDocumentMarkers passes over items that are not text or hold no "[$", and writes an item
// back only when its text really changed, so its result counts items, not markers.
// DocumentMarkerRows supplies, by page id, rows of the type it takes as page.
int ReplaceDocumentMarkers(rv::TCustomRVData& data, TMarkerValues values, const TPageMarkerRow& page,
                           const QDateTime& now) {
  int changed = 0;
  data.ForEachItem([&](rv::TCustomRVData* in, int itemNo) {
    rv::TCustomRVItemInfo* item = in->GetItem(itemNo);
    if (!item->IsText()) return true;
    const QString text = in->GetItemText(itemNo);
    if (!text.contains(QLatin1String("[$"))) return true;
    const QString replaced = ReplaceMarkersAnyCase(text, values, page, now);
    if (replaced == text) return true;
    in->SetItemText(itemNo, replaced);
    ++changed;
    return true;
  });
  return changed;
}

// Reads the whole Topics table in one query, so a caller can look pages up without a query for
// each.
std::map<int, TPageMarkerRow> DocumentMarkerRows(Tdm& module) {
  std::map<int, TPageMarkerRow> rows;
  auto pages = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsDocumentMarkers"));
  pages->SetConnection(module.db);
  pages->SetCommandText(QStringLiteral("select ID, Title, HelpID, ContextString, ModifiedDateTime from Topics"));
  pages->Open();
  for (pages->First(); !pages->Eof(); pages->Next()) {
    TPageMarkerRow row;
    row.Title = pages->FieldByName(QStringLiteral("Title")).AsString();
    row.HelpID = pages->FieldByName(QStringLiteral("HelpID")).AsString();
    row.ContextString = pages->FieldByName(QStringLiteral("ContextString")).AsString();
    const zdb::TField& modified = pages->FieldByName(QStringLiteral("ModifiedDateTime"));
    // A page without a stored date keeps the row's default value.
    if (!modified.IsNull()) row.ModifiedDateTime = modified.AsDateTime();
    rows[pages->FieldByName(QStringLiteral("ID")).AsInteger()] = std::move(row);
  }
  return rows;
}

}  // namespace zeruzi
