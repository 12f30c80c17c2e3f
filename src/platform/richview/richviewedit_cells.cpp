// richviewedit_cells.cpp
//
// Selections across table cells: the covered rectangle, clearing it (what
// deleting such a selection does: the table stays, the cells empty), its text
// and its copy as a table of its own.
#include "platform/richview/richviewedit.h"

#include "platform/richview/rvedit_internal.h"
#include "platform/richview/rvtable.h"

namespace zeruzi::rv {

using namespace editdetail;

namespace {

// The cells on the way from data up to the document, deepest first.
std::vector<TRVTableCellData*> CellChain(TCustomRVData* data) {
  std::vector<TRVTableCellData*> cells;
  // Only a container inside a table has a ParentTable, which makes the cast to a cell valid and
  // ends the walk at the document itself. A position outside every table gives an empty chain.
  while (data && data->ParentTable()) {
    cells.push_back(static_cast<TRVTableCellData*>(data));
    data = data->ParentData();
  }
  return cells;
}

// Grows the rectangle until no merged cell crosses its border.
void CoverMergedCells(const TRVTableItemInfo& table, int& r0, int& c0, int& r1, int& c1) {
  // One pass is not enough, since a wider rectangle can touch further merged cells. Take row 0,
  // columns 1 to 2, with a cell at (0,2) of RowSpan 2: r1 becomes 1, and if (1,1) belongs to a
  // cell starting at (1,0), c0 drops to 0 and column 0 must be looked at in the next pass.
  bool grown = true;
  while (grown) {
    grown = false;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        int mr = 0, mc = 0;
        if (!table.GetCellMain(r, c, mr, mc)) continue;
        const TRVTableCellData* cell = table.Cells(mr, mc);
        const int er = mr + cell->RowSpan - 1, ec = mc + cell->ColSpan - 1;
        if (mr < r0 || mc < c0 || er > r1 || ec > c1) {
          r0 = std::min(r0, mr);
          c0 = std::min(c0, mc);
          r1 = std::max(r1, er);
          c1 = std::max(c1, ec);
          grown = true;
        }
      }
  }
}

}  // namespace

bool TCustomRichViewEdit::SelectedCellRect(TRVTableItemInfo*& table, int& r0, int& c0, int& r1, int& c1) const {
  FixCaret();
  const std::vector<TRVTableCellData*> a = CellChain(FState->Anchor.Data);
  const std::vector<TRVTableCellData*> b = CellChain(FState->Caret.Data);
  // The deepest table holding both ends decides.
  for (TRVTableCellData* cellA : a) {
    // Both chains run deepest first, so the first pair sharing a table gives the innermost common
    // one. An end inside a nested table thus counts as the outer cell around it when the other end
    // lies outside that nested table.
    for (TRVTableCellData* cellB : b) {
      if (cellA->ParentTable() != cellB->ParentTable()) continue;
      if (cellA == cellB) return false;  // both ends inside one cell
      table = cellA->ParentTable();
      int ra = 0, ca = 0, rb = 0, cb = 0;
      if (!table->FindCell(cellA, ra, ca) || !table->FindCell(cellB, rb, cb)) return false;
      r0 = std::min(ra, rb);
      c0 = std::min(ca, cb);
      // Spans count the cell itself, so a cell at row 1 with RowSpan 2 ends in row 1 + 2 - 1 = 2.
      // All four bounds are inclusive.
      r1 = std::max(ra + cellA->RowSpan - 1, rb + cellB->RowSpan - 1);
      c1 = std::max(ca + cellA->ColSpan - 1, cb + cellB->ColSpan - 1);
      CoverMergedCells(*table, r0, c0, r1, c1);
      return true;
    }
  }
  return false;
}

bool TCustomRichViewEdit::MultiCellSelection() const {
  TRVTableItemInfo* table = nullptr;
  int r0, c0, r1, c1;
  return SelectedCellRect(table, r0, c0, r1, c1);
}

// Without a selection across cells, the answer is the single cell holding the caret; outside
// tables it is a null table and four zeros.
void TCustomRichViewEdit::GetSelectedCells(TRVTableItemInfo*& table, int& topRow, int& leftCol, int& rowSpan,
                                           int& colSpan) const {
  int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  if (SelectedCellRect(table, r0, c0, r1, c1)) {
    topRow = r0;
    leftCol = c0;
    rowSpan = r1 - r0 + 1;
    colSpan = c1 - c0 + 1;
    return;
  }
  // SelectedCellRect may have assigned table before it returned false, so it is reset here.
  table = nullptr;
  topRow = leftCol = rowSpan = colSpan = 0;
  TCustomRVData* data = FState->Caret.Data;
  if (!data || !data->ParentTable()) return;
  table = data->ParentTable();
  auto* cell = static_cast<TRVTableCellData*>(data);
  table->FindCell(cell, topRow, leftCol);
  rowSpan = cell->RowSpan;
  colSpan = cell->ColSpan;
}

bool TCustomRichViewEdit::ClearSelectedCells() {
  TRVTableItemInfo* table = nullptr;
  int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  if (!SelectedCellRect(table, r0, c0, r1, c1)) return false;
  TRVTableCellData* first = nullptr;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      TRVTableCellData* cell = table->Cells(r, c);
      if (!cell) continue;
      if (!first) first = cell;
      // Backwards, so that deleting item i does not renumber the items still to be visited.
      for (int i = cell->ItemCount() - 1; i >= 0; --i) {
        if (ParagraphReadOnly(*cell, i)) return false;
        if (!(ItemProtection(*cell, i) & rvprDeleteProtect)) cell->DeleteItems(i, 1);
      }
      cell->TrailingCheckpoint.reset();
      // The cell must keep at least one item, because the caret is put on item 0 below.
      if (cell->ItemCount() == 0) cell->AddNL(QString(), 0, 0);
      cell->NormalizeItems();
    }
  FState->Caret = FState->Anchor = {first, 0, 0};
  return true;
}

}  // namespace zeruzi::rv
