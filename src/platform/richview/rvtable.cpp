// rvtable.cpp
//
// Table cells, row and column operations, merging and the column layout.
#include "platform/richview/rvtable.h"

#include <algorithm>

namespace zeruzi::rv {

// Keeps a table as a grid of slots in which a merged cell lives in its top-left slot and carries
// the spans, while the other slots it covers are null. Row and column edits, merging and splitting
// all have to preserve two rules: each row has one slot per column, and each position is covered
// by exactly one cell. They look up the covering cell with GetCellMain and then adjust spans and
// slots together. The table owns its cells, so raw pointers handed out last only until an edit
// removes the cell. ComputeLayout is separate and turns preferred widths into pixel columns.
TRVTableCellData::TRVTableCellData(TRVTableItemInfo* table) : FTable(table) {}

// The copy is bound to the table passed in, not to this cell's table, which is how copying a whole
// table gives the new cells their new owner. Spans are copied as they are, so the clone only fits
// a grid with the same null slots around it. A new cell field has to be added here by hand.
std::unique_ptr<TRVTableCellData> TRVTableCellData::Clone(TRVTableItemInfo* table) const {
  auto cell = std::make_unique<TRVTableCellData>(table);
  cell->Color = Color;
  cell->BorderColor = BorderColor;
  cell->BorderLightColor = BorderLightColor;
  cell->BestWidth = BestWidth;
  cell->BestHeight = BestHeight;
  cell->VisibleBorders = VisibleBorders;
  cell->VAlign = VAlign;
  cell->BackgroundImage = BackgroundImage;
  cell->BackgroundStyle = BackgroundStyle;
  cell->BackgroundImageFileName = BackgroundImageFileName;
  cell->RowSpan = RowSpan;
  cell->ColSpan = ColSpan;
  cell->TrailingCheckpoint = TrailingCheckpoint;
  cell->ReplaceItems(CopyItems(0, ItemCount()));
  return cell;
}

// TrailingCheckpoint is left out although Clone copies it, so two cells that differ only there
// count as equal.
bool TRVTableCellData::SameCell(const TRVTableCellData& o) const {
  return Color == o.Color && BorderColor == o.BorderColor && BorderLightColor == o.BorderLightColor &&
         BestWidth == o.BestWidth && BestHeight == o.BestHeight && VisibleBorders == o.VisibleBorders &&
         VAlign == o.VAlign && BackgroundImage == o.BackgroundImage && BackgroundStyle == o.BackgroundStyle &&
         BackgroundImageFileName == o.BackgroundImageFileName && RowSpan == o.RowSpan && ColSpan == o.ColSpan &&
         SameContent(o);
}

// The empty text added here matters to MergeCells, which skips a cell holding a single empty text
// item when it gathers contents.
std::unique_ptr<TRVTableCellData> TRVTableItemInfo::NewCell() {
  auto cell = std::make_unique<TRVTableCellData>(this);
  cell->AddNL(QString(), 0, 0);
  return cell;
}

TRVTableItemInfo::TRVTableItemInfo(int rows, int cols) : FColCount(std::max(0, cols)) {
  rows = std::max(0, rows);
  Rows.resize(size_t(rows));
  for (auto& row : Rows)
    for (int c = 0; c < FColCount; ++c) row.Cells.push_back(NewCell());
}

TRVTableItemInfo::TRVTableItemInfo(const TRVTableItemInfo& o)
    : TCustomRVItemInfo(o),
      FormattedWidth(o.FormattedWidth),
      ColumnStarts(o.ColumnStarts),
      ColumnWidths(o.ColumnWidths),
      BestWidth(o.BestWidth),
      BorderWidth(o.BorderWidth),
      BorderColor(o.BorderColor),
      BorderLightColor(o.BorderLightColor),
      BorderStyle(o.BorderStyle),
      BorderHSpacing(o.BorderHSpacing),
      BorderVSpacing(o.BorderVSpacing),
      CellBorderWidth(o.CellBorderWidth),
      CellBorderColor(o.CellBorderColor),
      CellBorderLightColor(o.CellBorderLightColor),
      CellBorderStyle(o.CellBorderStyle),
      CellHSpacing(o.CellHSpacing),
      CellVSpacing(o.CellVSpacing),
      CellHPadding(o.CellHPadding),
      CellVPadding(o.CellVPadding),
      Color(o.Color),
      VisibleBorders(o.VisibleBorders),
      HRuleWidth(o.HRuleWidth),
      HRuleColor(o.HRuleColor),
      VRuleWidth(o.VRuleWidth),
      VRuleColor(o.VRuleColor),
      HOutermostRule(o.HOutermostRule),
      VOutermostRule(o.VOutermostRule),
      HeadingRowCount(o.HeadingRowCount),
      Options(o.Options),
      PrintOptions(o.PrintOptions),
      TextColSeparator(o.TextColSeparator),
      TextRowSeparator(o.TextRowSeparator),
      BackgroundImage(o.BackgroundImage),
      BackgroundStyle(o.BackgroundStyle),
      BackgroundImageFileName(o.BackgroundImageFileName),
      FColCount(o.FColCount) {
  // Null slots are copied as null, so the covered positions stay in place and the copied spans
  // still match the grid.
  Rows.resize(o.Rows.size());
  for (size_t r = 0; r < o.Rows.size(); ++r) {
    Rows[r].VAlign = o.Rows[r].VAlign;
    for (const auto& cell : o.Rows[r].Cells) Rows[r].Cells.push_back(cell ? cell->Clone(this) : nullptr);
  }
}

std::unique_ptr<TCustomRVItemInfo> TRVTableItemInfo::Clone() const {
  return std::unique_ptr<TCustomRVItemInfo>(new TRVTableItemInfo(*this));
}

bool TRVTableItemInfo::SameAs(const TCustomRVItemInfo& other) const {
  // The base comparison has to come first, because the cast below needs the other item to be a
  // table as well.
  if (!TCustomRVItemInfo::SameAs(other)) return false;
  const auto& o = static_cast<const TRVTableItemInfo&>(other);
  // FormattedWidth, ColumnStarts and ColumnWidths are not compared. ComputeLayout derives them, so
  // the same table laid out at two widths still counts as equal.
  if (!(BestWidth == o.BestWidth && BorderWidth == o.BorderWidth && BorderColor == o.BorderColor &&
        BorderLightColor == o.BorderLightColor && BorderStyle == o.BorderStyle &&
        BorderHSpacing == o.BorderHSpacing && BorderVSpacing == o.BorderVSpacing &&
        CellBorderWidth == o.CellBorderWidth && CellBorderColor == o.CellBorderColor &&
        CellBorderLightColor == o.CellBorderLightColor && CellBorderStyle == o.CellBorderStyle &&
        CellHSpacing == o.CellHSpacing && CellVSpacing == o.CellVSpacing && CellHPadding == o.CellHPadding &&
        CellVPadding == o.CellVPadding && Color == o.Color && VisibleBorders == o.VisibleBorders &&
        HRuleWidth == o.HRuleWidth && HRuleColor == o.HRuleColor && VRuleWidth == o.VRuleWidth &&
        VRuleColor == o.VRuleColor && HOutermostRule == o.HOutermostRule && VOutermostRule == o.VOutermostRule &&
        HeadingRowCount == o.HeadingRowCount && Options == o.Options && PrintOptions == o.PrintOptions &&
        TextColSeparator == o.TextColSeparator && TextRowSeparator == o.TextRowSeparator &&
        BackgroundImage == o.BackgroundImage && BackgroundStyle == o.BackgroundStyle &&
        BackgroundImageFileName == o.BackgroundImageFileName && FColCount == o.FColCount &&
        Rows.size() == o.Rows.size()))
    return false;
  for (size_t r = 0; r < Rows.size(); ++r) {
    if (Rows[r].VAlign != o.Rows[r].VAlign || Rows[r].Cells.size() != o.Rows[r].Cells.size()) return false;
    for (size_t c = 0; c < Rows[r].Cells.size(); ++c) {
      const auto* a = Rows[r].Cells[c].get();
      const auto* b = o.Rows[r].Cells[c].get();
      // A covered slot matches only another covered slot, so both tables must be merged at the
      // same places.
      if (bool(a) != bool(b)) return false;
      if (a && !a->SameCell(*b)) return false;
    }
  }
  return true;
}

void TRVTableItemInfo::SetContainer(TCustomRVData* container) {
  TCustomRVItemInfo::SetContainer(container);
  for (auto& row : Rows)
    for (auto& cell : row.Cells)
      if (cell) cell->SetTable(this);
}

TRVTableCellData* TRVTableItemInfo::Cells(int r, int c) const {
  if (r < 0 || r >= RowCount() || c < 0 || c >= FColCount) return nullptr;
  // The row's own length is checked too, because DeleteEmptyCols shortens the rows one by one
  // before it lowers FColCount, and a lookup in between can meet a row that is already shorter.
  if (size_t(c) >= Rows[size_t(r)].Cells.size()) return nullptr;
  return Rows[size_t(r)].Cells[size_t(c)].get();
}

// Searches from the position leftwards, then row by row upwards, for a cell whose spans reach it.
// With a cell at (1, 1) spanning 2 rows and 3 columns, position (2, 3) gives mr = 1 and mc = 1,
// since 1 + 2 > 2 and 1 + 3 > 3. An unmerged cell finds itself at once. The outputs are left
// unchanged when the result is false.
bool TRVTableItemInfo::GetCellMain(int r, int c, int& mr, int& mc) const {
  if (r < 0 || r >= RowCount() || c < 0 || c >= FColCount) return false;
  for (int rr = r; rr >= 0; --rr) {
    for (int cc = c; cc >= 0; --cc) {
      const TRVTableCellData* cell = Cells(rr, cc);
      if (cell && rr + cell->RowSpan > r && cc + cell->ColSpan > c) {
        mr = rr;
        mc = cc;
        return true;
      }
    }
  }
  return false;
}

std::vector<TRVTableCellData*> TRVTableItemInfo::MainCells() const {
  std::vector<TRVTableCellData*> cells;
  for (const auto& row : Rows)
    for (const auto& cell : row.Cells)
      if (cell) cells.push_back(cell.get());
  return cells;
}

// Compares by address, not by content. The split methods call it for each cell because earlier
// splits may have moved the cell to another row or column.
bool TRVTableItemInfo::FindCell(const TRVTableCellData* cell, int& r, int& c) const {
  for (int rr = 0; rr < RowCount(); ++rr)
    for (int cc = 0; cc < int(Rows[size_t(rr)].Cells.size()); ++cc)
      if (Rows[size_t(rr)].Cells[size_t(cc)].get() == cell) {
        r = rr;
        c = cc;
        return true;
      }
  return false;
}

// Index is the row to insert before, and RowCount() appends. Each pass tests the same index: from
// the second pass on, that row is the one just added, so a spanning cell grows once per pass and
// ordinary columns get fresh cells again.
void TRVTableItemInfo::InsertRows(int index, int count, int copyFromRow) {
  index = std::clamp(index, 0, RowCount());
  for (int k = 0; k < count; ++k) {
    TRVTableRow row;
    if (copyFromRow >= 0 && copyFromRow < RowCount()) row.VAlign = Rows[size_t(copyFromRow)].VAlign;
    for (int c = 0; c < FColCount; ++c) {
      int mr = 0, mc = 0;
      // A merged cell spanning across the insertion point grows instead.
      if (index > 0 && index < RowCount() && GetCellMain(index, c, mr, mc) && mr < index) {
        // A cell that is several columns wide is met once per column, so it grows only at its own
        // first column. The other columns just get a null slot.
        if (mc == c) Cells(mr, mc)->RowSpan++;
        row.Cells.push_back(nullptr);
        continue;
      }
      auto cell = NewCell();
      if (copyFromRow >= 0 && copyFromRow < RowCount()) {
        if (const auto* src = Cells(copyFromRow, c)) {
          cell->Color = src->Color;
          cell->BestWidth = src->BestWidth;
          cell->VAlign = src->VAlign;
          cell->VisibleBorders = src->VisibleBorders;
        }
      }
      row.Cells.push_back(std::move(cell));
    }
    Rows.insert(Rows.begin() + index + k, std::move(row));
  }
}

void TRVTableItemInfo::InsertCols(int index, int count, int copyFromCol) {
  index = std::clamp(index, 0, FColCount);
  for (int k = 0; k < count; ++k) {
    for (int r = 0; r < RowCount(); ++r) {
      int mr = 0, mc = 0;
      std::unique_ptr<TRVTableCellData> cell;
      if (index > 0 && index < FColCount && GetCellMain(r, index, mr, mc) && mc < index) {
        // Growing only in the cell's top row keeps a cell that is several rows high from being
        // widened once per row.
        if (mr == r) Cells(mr, mc)->ColSpan++;
      } else {
        cell = NewCell();
        if (const auto* src = Cells(r, copyFromCol)) {
          cell->Color = src->Color;
          cell->BestWidth = src->BestWidth;
        }
      }
      auto& cells = Rows[size_t(r)].Cells;
      cells.insert(cells.begin() + index + k, std::move(cell));
    }
    ++FColCount;
  }
}

void TRVTableItemInfo::DeleteRows(int index, int count) {
  if (index < 0 || count <= 0 || index >= RowCount()) return;
  count = std::min(count, RowCount() - index);
  const int end = index + count;
  // Cells starting above and spanning into the range shrink; cells starting
  // inside and spanning below move their remaining part below the range.
  for (int c = 0; c < FColCount; ++c) {
    for (int r = 0; r < index; ++r) {
      // Takes off only the rows that overlap the deleted range. Deleting rows 2 and 3 (end = 4)
      // from a cell at row 0 with RowSpan 6 removes min(6, 4) - 2 = 2 and leaves 4; a cell at row
      // 1 with RowSpan 2 loses 1.
      if (auto* cell = Cells(r, c); cell && r + cell->RowSpan > index)
        cell->RowSpan -= std::min(r + cell->RowSpan, end) - index;
    }
    for (int r = index; r < end; ++r) {
      auto* cell = Cells(r, c);
      if (cell && r + cell->RowSpan > end) {
        auto moved = std::move(Rows[size_t(r)].Cells[size_t(c)]);
        // With end = 4, a cell at row 3 spanning 3 rows keeps 3 + 3 - 4 = 2 and moves to row 4.
        // That row exists because the span reaches past end, and its slot is null because this
        // cell covered it. The move must happen before the erase, which would destroy the cell
        // with its contents.
        moved->RowSpan = r + moved->RowSpan - end;
        Rows[size_t(end)].Cells[size_t(c)] = std::move(moved);
      }
    }
  }
  Rows.erase(Rows.begin() + index, Rows.begin() + end);
}

void TRVTableItemInfo::DeleteCols(int index, int count) {
  if (index < 0 || count <= 0 || index >= FColCount) return;
  count = std::min(count, FColCount - index);
  const int end = index + count;
  for (int r = 0; r < RowCount(); ++r) {
    for (int c = 0; c < index; ++c)
      if (auto* cell = Cells(r, c); cell && c + cell->ColSpan > index)
        cell->ColSpan -= std::min(c + cell->ColSpan, end) - index;
    for (int c = index; c < end; ++c) {
      auto* cell = Cells(r, c);
      if (cell && c + cell->ColSpan > end) {
        auto moved = std::move(Rows[size_t(r)].Cells[size_t(c)]);
        moved->ColSpan = c + moved->ColSpan - end;
        Rows[size_t(r)].Cells[size_t(end)] = std::move(moved);
      }
    }
    auto& cells = Rows[size_t(r)].Cells;
    cells.erase(cells.begin() + index, cells.begin() + end);
  }
  // Lowered only after the loop, since Cells rejects columns from FColCount on and the rows still
  // to be handled have their old width.
  FColCount -= count;
}

bool TRVTableItemInfo::CanMergeCells(int topRow, int leftCol, int colSpan, int rowSpan, bool allowMergeRC) const {
  if (topRow < 0 || leftCol < 0 || colSpan < 1 || rowSpan < 1) return false;
  if (topRow + rowSpan > RowCount() || leftCol + colSpan > FColCount) return false;
  if (colSpan == 1 && rowSpan == 1) return false;
  // Without allowMergeRC, a block more than one cell in both directions may not take the full
  // width or height. In a 3 by 3 table, 3 columns by 2 rows is refused, while 3 by 1 and 2 by 2
  // pass.
  if (!allowMergeRC && (colSpan == FColCount || rowSpan == RowCount()) && (colSpan > 1 && rowSpan > 1)) return false;
  // Every cell touching the rectangle must lie inside it.
  for (int r = topRow; r < topRow + rowSpan; ++r)
    for (int c = leftCol; c < leftCol + colSpan; ++c) {
      int mr = 0, mc = 0;
      if (!GetCellMain(r, c, mr, mc)) return false;
      const auto* cell = Cells(mr, mc);
      if (mr < topRow || mc < leftCol || mr + cell->RowSpan > topRow + rowSpan ||
          mc + cell->ColSpan > leftCol + colSpan)
        return false;
    }
  return true;
}

bool TRVTableItemInfo::MergeCells(int topRow, int leftCol, int colSpan, int rowSpan, bool allowMergeRC) {
  if (!CanMergeCells(topRow, leftCol, colSpan, rowSpan, allowMergeRC)) return false;
  // Not null here: CanMergeCells has shown that the cell covering this corner starts inside the
  // rectangle, and so at the corner itself.
  TRVTableCellData* main = Cells(topRow, leftCol);
  for (int r = topRow; r < topRow + rowSpan; ++r)
    for (int c = leftCol; c < leftCol + colSpan; ++c) {
      if (r == topRow && c == leftCol) continue;
      auto& slot = Rows[size_t(r)].Cells[size_t(c)];
      if (!slot) continue;
      // Contents are appended to the main cell, skipping empty cells.
      const bool empty = slot->ItemCount() == 1 && slot->GetItemStyle(0) >= 0 && slot->GetItemText(0).isEmpty();
      if (!empty) {
        // Contents are taken out before the slot is reset, as the reset destroys the cell. They
        // arrive row by row, left to right.
        auto items = slot->TakeAllItems();
        for (auto& item : items) main->AddItem(std::move(item));
      }
      slot.reset();
    }
  main->RowSpan = rowSpan;
  main->ColSpan = colSpan;
  main->NormalizeItems();
  return true;
}

// Only cells whose top-left slot lies in the range are split, but such a cell is split over its
// whole span, even beyond the range. The contents stay in the original cell.
void TRVTableItemInfo::UnmergeCells(int topRow, int leftCol, int colSpan, int rowSpan, bool unmergeRows,
                                    bool unmergeCols) {
  for (int r = topRow; r < topRow + rowSpan && r < RowCount(); ++r)
    for (int c = leftCol; c < leftCol + colSpan && c < FColCount; ++c) {
      auto* cell = Cells(r, c);
      if (!cell) continue;
      const int rs = cell->RowSpan, cs = cell->ColSpan;
      for (int rr = r; rr < r + rs; ++rr)
        for (int cc = c; cc < c + cs; ++cc) {
          if (rr == r && cc == c) continue;
          const bool splitRow = rr > r && unmergeRows;
          const bool splitCol = cc > c && unmergeCols;
          // New cells go only where a piece begins. A cell of 2 rows by 3 columns split by rows
          // alone gets one new cell below it with ColSpan 3; split by columns alone, two to its
          // right with RowSpan 2; split both ways, five single cells.
          if ((rr == r || splitRow) && (cc == c || splitCol) && !Rows[size_t(rr)].Cells[size_t(cc)]) {
            auto fresh = NewCell();
            fresh->RowSpan = unmergeRows ? 1 : (rr == r ? rs : 1);
            fresh->ColSpan = unmergeCols ? 1 : (cc == c ? cs : 1);
            Rows[size_t(rr)].Cells[size_t(cc)] = std::move(fresh);
          }
        }
      if (unmergeRows) cell->RowSpan = 1;
      if (unmergeCols) cell->ColSpan = 1;
    }
}

std::vector<TRVTableCellData*> TRVTableItemInfo::MainCellsIn(int topRow, int leftCol, int colSpan, int rowSpan) const {
  std::vector<TRVTableCellData*> cells;
  for (int r = std::max(0, topRow); r < std::min(RowCount(), topRow + rowSpan); ++r)
    for (int c = std::max(0, leftCol); c < std::min(FColCount, leftCol + colSpan); ++c)
      if (TRVTableCellData* cell = Cells(r, c)) cells.push_back(cell);
  return cells;
}

void TRVTableItemInfo::SplitCellsVertically(int topRow, int leftCol, int colSpan, int rowSpan, int n) {
  if (n < 2) return;
  // The list is taken before the first split, so the pieces made here are not split again. Its
  // pointers survive the inserts below, which move the owning pointers and not the cells.
  for (TRVTableCellData* cell : MainCellsIn(topRow, leftCol, colSpan, rowSpan)) {
    int r = 0, c = 0;
    if (!FindCell(cell, r, c)) continue;
    // Columns are added only when the cell has fewer than n. Splitting the top-left cell of a 2 by
    // 2 table in 3 adds 2 columns, and the cell below it then spans 3.
    const int extra = n - cell->ColSpan;
    if (extra > 0) {
      const int at = c + cell->ColSpan;
      for (auto& row : Rows)
        for (int k = 0; k < extra; ++k) row.Cells.insert(row.Cells.begin() + at, nullptr);
      FColCount += extra;
      // Other rows take the new columns into the cell to their left.
      std::vector<TRVTableCellData*> widened;
      for (int rr = 0; rr < RowCount(); ++rr) {
        int mr = 0, mc = 0;
        if (rr >= r && rr < r + cell->RowSpan) continue;
        if (!GetCellMain(rr, at - 1, mr, mc)) continue;
        TRVTableCellData* left = Cells(mr, mc);
        // A neighbour several rows high turns up once per row but may be widened only once.
        if (std::find(widened.begin(), widened.end(), left) != widened.end()) continue;
        left->ColSpan += extra;
        widened.push_back(left);
      }
      cell->ColSpan += extra;
    }
    const int width = cell->ColSpan;
    int x = c;
    for (int k = 0; k < n; ++k) {
      // The first pieces take the remainder: width 5 in 3 pieces gives 2, 2 and 1. As n is at most
      // width by now, no piece is empty.
      const int w = width / n + (k < width % n ? 1 : 0);
      if (k == 0) {
        cell->ColSpan = w;
      } else {
        auto piece = NewCell();
        piece->RowSpan = cell->RowSpan;
        piece->ColSpan = w;
        piece->Color = cell->Color;
        piece->VAlign = cell->VAlign;
        Rows[size_t(r)].Cells[size_t(x)] = std::move(piece);
      }
      x += w;
    }
  }
}

void TRVTableItemInfo::SplitCellsHorizontally(int topRow, int leftCol, int colSpan, int rowSpan, int n) {
  if (n < 2) return;
  for (TRVTableCellData* cell : MainCellsIn(topRow, leftCol, colSpan, rowSpan)) {
    int r = 0, c = 0;
    if (!FindCell(cell, r, c)) continue;
    const int extra = n - cell->RowSpan;
    if (extra > 0) {
      const int at = r + cell->RowSpan;
      std::vector<TRVTableCellData*> widened;
      for (int cc = 0; cc < FColCount; ++cc) {
        int mr = 0, mc = 0;
        if (cc >= c && cc < c + cell->ColSpan) continue;
        if (!GetCellMain(at - 1, cc, mr, mc)) continue;
        TRVTableCellData* above = Cells(mr, mc);
        if (std::find(widened.begin(), widened.end(), above) != widened.end()) continue;
        above->RowSpan += extra;
        widened.push_back(above);
      }
      for (int k = 0; k < extra; ++k) {
        TRVTableRow row;
        // Inserting at the fixed position leaves row at - 1 in place, so all added rows take the
        // same alignment.
        row.VAlign = Rows[size_t(at - 1)].VAlign;
        row.Cells.resize(size_t(FColCount));
        Rows.insert(Rows.begin() + at, std::move(row));
      }
      cell->RowSpan += extra;
    }
    const int height = cell->RowSpan;
    int y = r;
    for (int k = 0; k < n; ++k) {
      const int h = height / n + (k < height % n ? 1 : 0);
      if (k == 0) {
        cell->RowSpan = h;
      } else {
        auto piece = NewCell();
        piece->RowSpan = h;
        piece->ColSpan = cell->ColSpan;
        piece->Color = cell->Color;
        piece->BestWidth = cell->BestWidth;
        Rows[size_t(y)].Cells[size_t(c)] = std::move(piece);
      }
      y += h;
    }
  }
}

// Removes rows made up solely of covered slots. Working from the bottom keeps the indexes of the
// rows still to be checked valid.
void TRVTableItemInfo::DeleteEmptyRows() {
  for (int r = RowCount() - 1; r >= 0; --r) {
    bool own = false;
    for (const auto& cell : Rows[size_t(r)].Cells) own = own || cell;
    if (!own) {
      for (int c = 0; c < FColCount; ++c) {
        int mr = 0, mc = 0;
        if (GetCellMain(r, c, mr, mc) && mc == c) Cells(mr, mc)->RowSpan--;
      }
      Rows.erase(Rows.begin() + r);
    }
  }
}

void TRVTableItemInfo::DeleteEmptyCols() {
  for (int c = FColCount - 1; c >= 0; --c) {
    bool own = false;
    for (const auto& row : Rows) own = own || row.Cells[size_t(c)];
    if (!own) {
      for (int r = 0; r < RowCount(); ++r) {
        int mr = 0, mc = 0;
        // The cell loses one column, counted in its top row only. GetCellMain looks in row r
        // first, so the rows above, already shortened, cannot hide a cell that starts in this row.
        if (GetCellMain(r, c, mr, mc) && mr == r) Cells(mr, mc)->ColSpan--;
        Rows[size_t(r)].Cells.erase(Rows[size_t(r)].Cells.begin() + c);
      }
      --FColCount;
    }
  }
}

// A positive BestWidth is in pixels, a negative one is a percentage and zero leaves the choice to
// the layout. With 600 available, -50 gives a table width of 300.
void TRVTableItemInfo::ComputeLayout(int availableWidth) {
  const int cols = FColCount;
  int width = availableWidth;
  if (BestWidth > 0) width = BestWidth;
  else if (BestWidth < 0) width = availableWidth * -BestWidth / 100;
  FormattedWidth = width;
  ColumnStarts = QVector<int>(cols, 0);
  ColumnWidths = QVector<int>(cols, 0);
  if (cols == 0) return;
  const int content = std::max(cols, width - 2 * (BorderWidth + BorderHSpacing) - (cols - 1) * CellHSpacing);
  QVector<int> fixedPx(cols, 0), percent(cols, 0);
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < cols; ++c) {
      const auto* cell = Cells(r, c);
      // Merged cells have no say in column widths. Among the others the largest wish in a column
      // wins, and a pixel width beats a percentage.
      if (!cell || cell->ColSpan != 1) continue;
      if (cell->BestWidth > 0) fixedPx[c] = std::max(fixedPx[c], cell->BestWidth);
      else if (cell->BestWidth < 0) percent[c] = std::max(percent[c], -cell->BestWidth);
    }
  QVector<double> w(cols, 0);
  double used = 0;
  int freeCols = 0;
  for (int c = 0; c < cols; ++c) {
    if (fixedPx[c] > 0) w[c] = fixedPx[c];
    else if (percent[c] > 0) w[c] = content * percent[c] / 100.0;
    else { ++freeCols; continue; }
    used += w[c];
  }
  if (used > content) {
    // Wishes that exceed the room shrink in proportion: two columns of 200 in a content width of
    // 300 become 150 each.
    const double scale = content / used;
    for (int c = 0; c < cols; ++c) w[c] *= scale;
    used = content;
  }
  if (freeCols > 0) {
    // Columns without a wish share what is left, at least 1 pixel each, even if the total then
    // exceeds content. If there are none, spare room stays unused.
    const double share = std::max(1.0, (content - used) / freeCols);
    for (int c = 0; c < cols; ++c)
      if (fixedPx[c] <= 0 && percent[c] <= 0) w[c] = share;
  }
  int x = BorderWidth + BorderHSpacing;
  for (int c = 0; c < cols; ++c) {
    ColumnStarts[c] = x;
    // Each column is rounded on its own, so the sum can differ slightly from content: 100 over 3
    // free columns gives 33 each, 99 in all.
    ColumnWidths[c] = std::max(1, int(w[c] + 0.5));
    x += ColumnWidths[c] + CellHSpacing;
  }
}

}  // namespace zeruzi::rv
