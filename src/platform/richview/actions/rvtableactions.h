// rvtableactions.h
//
// The table commands that change the table at the caret without asking
// anything: rows above and below, columns left and right, deleting the
// selected rows, the selected columns or the whole table, and merging the
// selected cells. Each acts on the cells the selection covers (else on the
// caret's cell) and makes its change as one undoable change of the table
// item, so undo, read-only editors and the document's Modified flag behave as
// for typing. Deleting every row or every column deletes the table.
#pragma once

#include "platform/richview/actions/rvactions.h"

namespace zeruzi::rv {

// The table the caret is in (the innermost one), the cell rectangle of the
// selection in it, and the table's place in its container.
struct TRVTableAtCaret {
  TRVTableItemInfo* Table = nullptr;
  TCustomRVData* Container = nullptr;
  int ItemNo = -1;
  int TopRow = 0, LeftCol = 0, RowSpan = 0, ColSpan = 0;
};
// False when the caret is in no table.
bool GetTableAtCaret(const TCustomRichViewEdit& edit, TRVTableAtCaret& at);

// Runs change on the table of at as one undoable change of its item; change
// returns the cell (row, column) the caret goes to afterwards, or nothing to
// leave the caret and selection where they were. False, and nothing changed,
// on a read-only editor.
bool ModifyTableAtCaret(TCustomRichViewEdit& edit, const TRVTableAtCaret& at,
                        const std::function<std::optional<std::pair<int, int>>(TRVTableItemInfo&)>& change);

// Tab and Shift+Tab in a table: the caret goes to the start of the next
// (previous) cell in reading order. From the last cell, forward with addRow
// adds a row below as one undoable change and goes to its first cell. False
// when the caret is in no table, or there is no cell to go to.
bool MoveToNextCell(TCustomRichViewEdit& edit, bool forward, bool addRow);

enum TRVTableCommand {
  rvtcInsertRowAbove,
  rvtcInsertColLeft,
  rvtcInsertColRight,
  rvtcDeleteRows,
  rvtcDeleteCols,
  rvtcDeleteTable,
  rvtcMergeCells,
};

class TrvActionTableCommand : public TrvAction {
  Q_OBJECT
 public:
  explicit TrvActionTableCommand(TRVTableCommand command, QObject* parent = nullptr);
  bool ExecuteTarget(TCustomRichViewEdit* edit) override;
  // Whether the command can change edit now: a writable editor with the
  // caret in a table; merging also needs a selection of several cells that
  // form a rectangle no merged cell sticks out of.
  bool CanExecute(const TCustomRichViewEdit& edit) const;
  TRVTableCommand Command() const { return FCommand; }

 private:
  TRVTableCommand FCommand;
};

}  // namespace zeruzi::rv
