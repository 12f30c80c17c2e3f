// condition_markers.cpp
#include "editing/condition_markers.h"

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"

namespace zeruzi {

void CollapseSelectionToStart(rv::TCustomRichViewEdit& edit) {
  if (!edit.SelectionExists()) return;
  int startItem = 0, startOffs = 0, endItem = 0, endOffs = 0;
  edit.GetSelectionBounds(startItem, startOffs, endItem, endOffs, true);
  rv::TCustomRVData* data = edit.CaretData() ? edit.CaretData() : edit.RVData();
  edit.SetCaretPosition({data, startItem, startOffs}, {data, startItem, startOffs});
}

}  // namespace zeruzi
