// condition_markers.cpp
#include "editing/condition_markers.h"

#include <algorithm>

#include "pages/page_controls.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvlinear.h"

namespace zeruzi {

// Finds the condition open at the caret, and drops a selection while keeping its text. The marker
// search compares linear positions, so markers in table cells and in the main text share one
// order.
int OpenConditionBefore(rv::TCustomRichViewEdit& edit) {
  rv::TCustomRVData& root = *edit.RVData();
  int start = 0, length = 0;
  rv::RVGetSelection(&edit, start, length);
  // A selection made backwards has a negative length: start 40 with length -10 begins at 30.
  start = std::min(start, start + length);
  const TCondition* nearest = nullptr;
  int nearestAt = -1;
  root.ForEachItem([&](rv::TCustomRVData* data, int itemNo) {
    const auto* item = dynamic_cast<const rv::TRVControlItemInfo*>(data->GetItem(itemNo));
    const auto* marker = item ? dynamic_cast<const TCondition*>(item->Control.get()) : nullptr;
    if (!marker) return true;
    const int at = rv::RVPositionToLinear(root, {data, itemNo, 0});
    // Comparing with nearestAt makes the result independent of the visiting order.
    if (at < start && at > nearestAt) {
      nearest = marker;
      nearestAt = at;
    }
    return true;
  });
  if (!nearest || !nearest->IsBegin()) return 0;
  return nearest->Caption.trimmed().toInt();
}

void CollapseSelectionToStart(rv::TCustomRichViewEdit& edit) {
  if (!edit.SelectionExists()) return;
  int startItem = 0, startOffs = 0, endItem = 0, endOffs = 0;
  edit.GetSelectionBounds(startItem, startOffs, endItem, endOffs, true);
  // The item numbers belong to the data holding the caret, so the position must name that same
  // data.
  rv::TCustomRVData* data = edit.CaretData() ? edit.CaretData() : edit.RVData();
  edit.SetCaretPosition({data, startItem, startOffs}, {data, startItem, startOffs});
}

}  // namespace zeruzi
