// rvtableactions.cpp
//
// The table commands of rvtableactions.h. The change is made at the level of
// the table item (the caret is put on the item while the change runs), so the
// undo record holds the whole table as it was; the caret then goes to a cell
// that still exists.
#include "platform/richview/actions/rvtableactions.h"

#include "platform/richview/rvtable.h"

#include <algorithm>

namespace zeruzi::rv {

// Finds the table around the caret and runs each table command as one modification of the table's
// item in its container. GetTableAtCaret turns the selection into a table, an item number and a
// cell rectangle, and the commands pass that record to ModifyTableAtCaret with a callback that
// edits the table. The callback's result decides the caret: a cell to go to, or nothing to restore
// the saved selection. Deleting the whole table goes through DeleteTable instead, and Tab
// navigation calls ModifyTableAtCaret just to append a row.
bool GetTableAtCaret(const TCustomRichViewEdit& edit, TRVTableAtCaret& at) {
  at = {};
  edit.GetSelectedCells(at.Table, at.TopRow, at.LeftCol, at.RowSpan, at.ColSpan);
  if (!at.Table || !at.Table->Container() || at.RowSpan < 1 || at.ColSpan < 1) {
    at = {};
    return false;
  }
  at.Container = at.Table->Container();
  for (int i = 0; i < at.Container->ItemCount(); ++i)
    if (at.Container->GetItem(i) == at.Table) at.ItemNo = i;
  if (at.ItemNo < 0) at = {};
  return at.Table != nullptr;
}

// The record must come from the current state of the document, since ItemNo is used as it stands.
// The callback runs before this returns, so it may capture the caller's locals by reference.
bool ModifyTableAtCaret(TCustomRichViewEdit& edit, const TRVTableAtCaret& at,
                        const std::function<std::optional<std::pair<int, int>>(TRVTableItemInfo&)>& change) {
  TCustomRichViewEdit& top = *edit.TopLevelEditor();
  if (!at.Table || top.ReadOnly) return false;
  // Saved before the selection moves onto the table item, for the case where the callback names no
  // cell.
  const TRVPosition anchor = top.AnchorPosition(), caret = top.CaretPosition();
  top.SetCaretPosition({at.Container, at.ItemNo, 0}, {at.Container, at.ItemNo, 1});
  // The item number counts within at.Container, so the caret is placed in that container first;
  // for a nested table this is the outer cell, not the root document.
  top.BeginItemModify(at.ItemNo);
  const std::optional<std::pair<int, int>> cell = change(*at.Table);
  top.EndItemModify(at.ItemNo);
  if (!cell) {
    top.SetCaretPosition(anchor, caret);
    return true;
  }
  // The cell may lie past the new end: deleting rows 2 and 3 of four asks for row 2, which becomes
  // row 1. The inner max keeps the upper bound from falling below 0, as std::clamp requires.
  int r = std::clamp(cell->first, 0, std::max(0, at.Table->RowCount() - 1));
  int c = std::clamp(cell->second, 0, std::max(0, at.Table->ColCount() - 1));
  int mr = 0, mc = 0;
  // The position can be covered by a merged cell, so the caret goes to the main cell that covers
  // it. If none is found, the caret stays on the table item.
  if (at.Table->GetCellMain(r, c, mr, mc)) {
    TRVTableCellData* target = at.Table->Cells(mr, mc);
    top.SetCaretPosition({target, 0, 0}, {target, 0, 0});
  }
  return true;
}

bool MoveToNextCell(TCustomRichViewEdit& edit, bool forward, bool addRow) {
  TCustomRichViewEdit& top = *edit.TopLevelEditor();
  auto* cell = dynamic_cast<TRVTableCellData*>(top.CaretPosition().Data);
  TRVTableItemInfo* table = cell ? cell->ParentTable() : nullptr;
  if (!table) return false;
  // Main cells only, so a merged cell is one stop however many rows and columns it spans.
  const std::vector<TRVTableCellData*> cells = table->MainCells();
  const auto at = std::find(cells.begin(), cells.end(), cell);
  if (at == cells.end()) return false;
  TRVTableCellData* target = nullptr;
  if (forward && at + 1 != cells.end()) target = *(at + 1);
  else if (!forward && at != cells.begin()) target = *(at - 1);
  if (target) {
    top.SetCaretPosition({target, 0, 0}, {target, 0, 0});
    return true;
  }
  if (!forward || !addRow) return false;
  TRVTableAtCaret place;
  place.Table = table;
  place.Container = table->Container();
  for (int i = 0; place.Container && i < place.Container->ItemCount(); ++i)
    if (place.Container->GetItem(i) == table) place.ItemNo = i;
  if (place.ItemNo < 0) return false;
  return ModifyTableAtCaret(top, place, [](TRVTableItemInfo& t) -> std::optional<std::pair<int, int>> {
    // Read before the insertion, the row count is also the index of the new row: with three rows,
    // the new one is row 3 and the caret goes to (3, 0).
    const int last = t.RowCount();
    t.InsertRows(last, 1, last - 1);
    return std::make_pair(last, 0);
  });
}

namespace {

// Deletes the table item itself through the editor's own deletion of a
// selection, which keeps the container a valid document.
bool DeleteTable(TCustomRichViewEdit& edit, const TRVTableAtCaret& at) {
  TCustomRichViewEdit& top = *edit.TopLevelEditor();
  if (top.ReadOnly) return false;
  // Offsets 0 to 1 select the table as a single item of its container.
  top.SetCaretPosition({at.Container, at.ItemNo, 0}, {at.Container, at.ItemNo, 1});
  return top.DeleteSelection();
}

}  // namespace

TrvActionTableCommand::TrvActionTableCommand(TRVTableCommand command, QObject* parent)
    : TrvAction(parent), FCommand(command) {}

bool TrvActionTableCommand::CanExecute(const TCustomRichViewEdit& edit) const {
  if (edit.TopLevelEditor()->ReadOnly) return false;
  TRVTableAtCaret at;
  if (!GetTableAtCaret(edit, at)) return false;
  // Needs several selected cells, as a single cell has nothing to merge with. CanMergeCells and
  // MergeCells take the column span before the row span, unlike the order of the fields in the
  // record.
  if (FCommand == rvtcMergeCells)
    return edit.MultiCellSelection() && at.Table->CanMergeCells(at.TopRow, at.LeftCol, at.ColSpan, at.RowSpan, true);
  return true;
}

bool TrvActionTableCommand::ExecuteTarget(TCustomRichViewEdit* edit) {
  if (!edit || !CanExecute(*edit)) return false;
  TRVTableAtCaret at;
  // The result needs no check, because CanExecute has just found the table for the same editor.
  GetTableAtCaret(*edit, at);
  using TCell = std::optional<std::pair<int, int>>;
  switch (FCommand) {
    case rvtcInsertRowAbove:
      return ModifyTableAtCaret(*edit, at, [&](TRVTableItemInfo& t) -> TCell {
        t.InsertRows(at.TopRow, 1, at.TopRow);
        // Positions hold a pointer to the cell's data rather than its row and column, so the saved
        // caret still names the same cell after the insertion.
        return std::nullopt;
      });
    case rvtcInsertColLeft:
      return ModifyTableAtCaret(*edit, at, [&](TRVTableItemInfo& t) -> TCell {
        t.InsertCols(at.LeftCol, 1, at.LeftCol);
        return std::nullopt;
      });
    case rvtcInsertColRight:
      return ModifyTableAtCaret(*edit, at, [&](TRVTableItemInfo& t) -> TCell {
        // The column after the selection: with LeftCol 1 and ColSpan 2 the new one goes in at 3,
        // and the last argument names column 2, the selection's last.
        t.InsertCols(at.LeftCol + at.ColSpan, 1, at.LeftCol + at.ColSpan - 1);
        return std::nullopt;
      });
    case rvtcDeleteRows:
      // A selection covering all rows removes the item itself, so the table is not left with no
      // rows.
      if (at.TopRow == 0 && at.RowSpan >= at.Table->RowCount()) return DeleteTable(*edit, at);
      return ModifyTableAtCaret(*edit, at, [&](TRVTableItemInfo& t) -> TCell {
        t.DeleteRows(at.TopRow, at.RowSpan);
        // The caret's old cell goes with the deleted rows, so a cell is named instead of restoring
        // the saved position.
        return std::pair(at.TopRow, at.LeftCol);
      });
    case rvtcDeleteCols:
      if (at.LeftCol == 0 && at.ColSpan >= at.Table->ColCount()) return DeleteTable(*edit, at);
      return ModifyTableAtCaret(*edit, at, [&](TRVTableItemInfo& t) -> TCell {
        t.DeleteCols(at.LeftCol, at.ColSpan);
        return std::pair(at.TopRow, at.LeftCol);
      });
    case rvtcDeleteTable:
      return DeleteTable(*edit, at);
    case rvtcMergeCells:
      return ModifyTableAtCaret(*edit, at, [&](TRVTableItemInfo& t) -> TCell {
        t.MergeCells(at.TopRow, at.LeftCol, at.ColSpan, at.RowSpan, true);
        // Rows and columns left without a cell of their own go.
        t.DeleteEmptyRows();
        t.DeleteEmptyCols();
        return std::pair(at.TopRow, at.LeftCol);
      });
  }
  return false;
}

}  // namespace zeruzi::rv
