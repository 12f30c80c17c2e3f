// rvlinear.cpp
//
// Linear positions over containers and nested table cells.
#include "platform/richview/rvlinear.h"

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvtable.h"

#include <algorithm>

namespace zeruzi::rv {

namespace {

// Converts between a place in a document, which may lie in nested table cells, and a single
// character count from the start. This helper decides where one extra position stands before an
// item: at a paragraph start or line break, but never before the first item. Item and container
// lengths call each other to reach into nested tables. Both directions rely on the same lengths
// and separators, so a change to the counting must be made for both. The last four functions apply
// this to the caret and selection of an editor.
bool HasSeparator(const TCustomRVData& data, int itemNo) {
  if (itemNo <= 0) return false;
  const TCustomRVItemInfo* item = data.GetItem(itemNo);
  return item->IsParaStart() || item->BR;
}

int IndexOf(const TCustomRVData& data, const TCustomRVItemInfo* item) {
  for (int i = 0; i < data.ItemCount(); ++i)
    if (data.GetItem(i) == item) return i;
  return -1;
}

// Linear start of items[itemNo] (after its separator) within data.
int LocalStart(const TCustomRVData& data, int itemNo) {
  // With paragraphs "abc" and "de", item 1 starts at 3 + 1 = 4. An itemNo past the end gives the
  // length of the whole container.
  int p = 0;
  for (int i = 0; i < itemNo && i < data.ItemCount(); ++i) p += (HasSeparator(data, i) ? 1 : 0) + RVItemLinearLength(data, i);
  if (itemNo < data.ItemCount() && HasSeparator(data, itemNo)) ++p;
  return p;
}

}  // namespace

int RVItemEndOffset(const TCustomRVData& data, int itemNo) {
  const TCustomRVItemInfo* item = data.GetItem(itemNo);
  if (!item) return 0;
  return item->IsText() ? int(static_cast<const TRVTextItemInfo*>(item)->Text.size()) : 1;
}

int RVItemLinearLength(const TCustomRVData& data, int itemNo) {
  const TCustomRVItemInfo* item = data.GetItem(itemNo);
  if (!item) return 0;
  if (item->IsText()) return int(static_cast<const TRVTextItemInfo*>(item)->Text.size());
  if (item->Kind() == TRVItemKind::Table) {
    int length = 0;
    // Cells of length 3 and 2 make a table length of (3 + 1) + (2 + 1) = 7.
    for (const TRVTableCellData* cell : static_cast<const TRVTableItemInfo*>(item)->MainCells())
      length += RVLinearLength(*cell) + 1;
    return length;
  }
  return 1;
}

int RVLinearLength(const TCustomRVData& data) {
  int length = 0;
  for (int i = 0; i < data.ItemCount(); ++i) length += (HasSeparator(data, i) ? 1 : 0) + RVItemLinearLength(data, i);
  return length;
}

int RVPositionToLinear(const TCustomRVData& root, const TRVPosition& pos) {
  if (!pos.Data) return 0;
  int local = LocalStart(*pos.Data, pos.ItemNo);
  const TCustomRVItemInfo* item = pos.Data->GetItem(pos.ItemNo);
  if (item) {
    // An offset beyond the text is pulled back to its end. For other items any offset above 0
    // means after the item, which for a table adds the length of all its cells.
    if (item->IsText()) local += std::clamp(pos.Offset, 0, RVItemEndOffset(*pos.Data, pos.ItemNo));
    else if (pos.Offset > 0) local += RVItemLinearLength(*pos.Data, pos.ItemNo);
  }
  const TCustomRVData* data = pos.Data;
  // Each turn climbs from a cell to the container of its table, adding the cells before it and
  // whatever stands before the table. If the chain ends before root, the number counts from the
  // container reached.
  while (data != &root) {
    const TRVTableItemInfo* table = data->ParentTable();
    if (!table || !table->Container()) break;
    int before = 0;
    for (const TRVTableCellData* cell : table->MainCells()) {
      if (cell == data) break;
      before += RVLinearLength(*cell) + 1;
    }
    const TCustomRVData* parent = table->Container();
    local += before + LocalStart(*parent, IndexOf(*parent, table));
    data = parent;
  }
  return local;
}

TRVPosition RVLinearToPosition(TCustomRVData& root, int linear) {
  TCustomRVData* data = &root;
  int p = std::max(0, linear);
  for (;;) {
    const int count = data->ItemCount();
    // An empty container has no item 0, yet its one position is written that way.
    if (count == 0) return {data, 0, 0};
    bool descended = false;
    for (int i = 0; i < count; ++i) {
      if (HasSeparator(*data, i)) {
        if (p == 0) return {data, i - 1, RVItemEndOffset(*data, i - 1)};
        --p;
      }
      TCustomRVItemInfo* item = data->GetItem(i);
      const int length = RVItemLinearLength(*data, i);
      if (item->Kind() == TRVItemKind::Table) {
        // The place before the table and the start of its first cell have the same number; the
        // place before the table wins.
        if (p == 0) return {data, i, 0};
        if (p < length) {
          for (TRVTableCellData* cell : static_cast<TRVTableItemInfo*>(item)->MainCells()) {
            const int cellLength = RVLinearLength(*cell);
            // The end of a cell still belongs to it, which is why each cell takes one position
            // more than its length. With cells of length 3 and 2, p = 5 passes the first, becomes
            // 1 and lands in the second. The outer loop then starts over inside that cell.
            if (p <= cellLength) {
              data = cell;
              descended = true;
              break;
            }
            p -= cellLength + 1;
          }
          if (descended) break;
        }
        if (p == length) return {data, i, 1};
      } else if (p <= length) {
        // At the border of two items on one line this picks the end of the first, not the start of
        // the second.
        return {data, i, p};
      }
      p -= length;
    }
    // Reached when linear is larger than the document: the end of the last item is returned.
    if (!descended) return {data, count - 1, RVItemEndOffset(*data, count - 1)};
  }
}

int RVGetLinearCaretPos(TCustomRichViewEdit* edit) {
  return RVPositionToLinear(*edit->RVData(), edit->CaretPosition());
}

void RVSetLinearCaretPos(TCustomRichViewEdit* edit, int linear) {
  const TRVPosition pos = RVLinearToPosition(*edit->RVData(), linear);
  edit->SetCaretPosition(pos, pos);
}

void RVSetSelection(TCustomRichViewEdit* edit, int start, int length) {
  const TRVPosition anchor = RVLinearToPosition(*edit->RVData(), start);
  const TRVPosition caret = RVLinearToPosition(*edit->RVData(), start + length);
  edit->SetCaretPosition(anchor, caret);
}

void RVGetSelection(TCustomRichViewEdit* edit, int& start, int& length) {
  const int a = RVPositionToLinear(*edit->RVData(), edit->AnchorPosition());
  const int c = RVPositionToLinear(*edit->RVData(), edit->CaretPosition());
  // The start is the smaller end and the length is not negative, so a selection made backwards
  // comes back from RVSetSelection with its caret at the far end.
  start = std::min(a, c);
  length = std::abs(c - a);
}

}  // namespace zeruzi::rv
