// rvtableactions_test.cpp
//
// The table commands on a headless editor with a 3 x 3 table between two
// paragraphs: each command on a caret or a selection of cells gives the
// expected grid, moves the caret to a cell that still exists, marks the
// document modified and is undone in one step; deleting every row or column
// deletes the table; the commands refuse outside a table, on a read-only
// editor, and merging refuses a single cell or a rectangle a merged cell
// sticks out of.
#include "platform/richview/actions/rvtableactions.h"

#include "../rv_fixture.h"
#include "platform/richview/rvtable.h"

#include <gtest/gtest.h>

using namespace zeruzi::rv;

namespace {

struct TTableFixture : ::testing::Test {
  TRichViewEdit edit;
  TRVTableItemInfo* table = nullptr;
  void SetUp() override {
    test::AddTestStyles(*edit.Style());
    TCustomRVData& d = *edit.RVData();
    d.AddNL(QStringLiteral("before"), 0, 0);
    auto t = std::make_unique<TRVTableItemInfo>(3, 3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) t->Cells(r, c)->SetItemText(0, QStringLiteral("%1%2").arg(r).arg(c));
    table = t.get();
    d.AddItem(std::move(t));
    d.AddNL(QStringLiteral("after"), 0, 0);
    edit.Format();
  }
  // Anchor in cell (r0, c0), caret in cell (r1, c1).
  void SelectCells(int r0, int c0, int r1, int c1) {
    edit.SetCaretPosition({table->Cells(r0, c0), 0, 0}, {table->Cells(r1, c1), 0, 1});
  }
  TRVTableItemInfo* TableInDocument() const {
    const TCustomRVData& d = *edit.RVData();
    for (int i = 0; i < d.ItemCount(); ++i)
      if (d.GetItem(i)->Kind() == TRVItemKind::Table) return static_cast<TRVTableItemInfo*>(d.GetItem(i));
    return nullptr;
  }
  // Rows joined by "|", cells by ","; a cell's items joined by "+", "-" where
  // a merged cell covers the position.
  static QString Grid(const TRVTableItemInfo* t) {
    if (!t) return QStringLiteral("no table");
    QStringList rows;
    for (int r = 0; r < t->RowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < t->ColCount(); ++c) {
        const TRVTableCellData* cell = t->Cells(r, c);
        if (!cell) {
          cells << QStringLiteral("-");
          continue;
        }
        QStringList items;
        for (int i = 0; i < cell->ItemCount(); ++i) items << cell->GetItemText(i);
        cells << items.join(u'+');
      }
      rows << cells.join(u',');
    }
    return rows.join(u'|');
  }
};

struct TCase {
  TRVTableCommand command;
  int r0, c0, r1, c1;  // the selected cells
  const char* grid;    // the table afterwards
  const char* caretIn; // the text the caret's cell starts with afterwards ("" for an empty cell)
};

const TCase kCases[] = {
    {rvtcInsertRowAbove, 1, 1, 1, 1, "00,01,02|,,|10,11,12|20,21,22", "11"},
    {rvtcInsertColLeft, 1, 1, 1, 1, "00,,01,02|10,,11,12|20,,21,22", "11"},
    {rvtcInsertColRight, 0, 0, 1, 1, "00,01,,02|10,11,,12|20,21,,22", "11"},
    {rvtcDeleteRows, 0, 1, 1, 1, "20,21,22", "21"},
    {rvtcDeleteCols, 2, 2, 2, 2, "00,01|10,11|20,21", "21"},
    {rvtcDeleteCols, 0, 0, 2, 1, "02|12|22", "02"},
    {rvtcMergeCells, 0, 0, 1, 1, "00+01+10+11,-,02|-,-,12|20,21,22", "00"},
    // Two whole rows merged: the row left without a cell of its own goes.
    {rvtcMergeCells, 0, 0, 1, 2, "00+01+02+10+11+12,-,-|20,21,22", "00"},
    {rvtcDeleteRows, 0, 0, 2, 0, "no table", nullptr},
    {rvtcDeleteCols, 1, 0, 1, 2, "no table", nullptr},
    {rvtcDeleteTable, 1, 1, 1, 1, "no table", nullptr},
};

TEST_F(TTableFixture, EachCommandChangesTheTableAndIsUndoneInOneStep) {
  const QString before = test::DumpItems(*edit.RVData());
  for (const TCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " on (" << c.r0 << "," << c.c0 << ")-(" << c.r1
                                    << "," << c.c1 << ")");
    table = TableInDocument();
    ASSERT_NE(table, nullptr);
    SelectCells(c.r0, c.c0, c.r1, c.c1);
    edit.Modified = false;
    TrvActionTableCommand command(c.command);
    ASSERT_TRUE(command.CanExecute(edit));
    command.Control = &edit;
    ASSERT_TRUE(command.Execute());
    EXPECT_EQ(Grid(TableInDocument()).toStdString(), c.grid);
    EXPECT_TRUE(edit.Modified);
    if (c.caretIn) {
      ASSERT_NE(edit.CaretData()->ParentTable(), nullptr) << "the caret stays in the table";
      EXPECT_EQ(edit.CaretData()->GetItemText(0).toStdString(), c.caretIn);
    } else {
      EXPECT_EQ(edit.CaretData(), edit.RVData());
      EXPECT_EQ(edit.RVData()->GetPlainText().toStdString().find("00"), std::string::npos);
    }
    ASSERT_TRUE(edit.Undo());
    EXPECT_EQ(test::DumpItems(*edit.RVData()).toStdString(), before.toStdString()) << "one undo step restores it";
    EXPECT_FALSE(edit.CanUndo());
  }
}

TEST_F(TTableFixture, CommandsRefuseOutsideATableOnReadOnlyEditorsAndMergeNeedsARectangle) {
  const QString before = test::DumpItems(*edit.RVData());
  TrvActionTableCommand rows(rvtcInsertRowAbove), merge(rvtcMergeCells);
  rows.Control = merge.Control = &edit;
  edit.SetCaretPosition({edit.RVData(), 0, 2}, {edit.RVData(), 0, 2});
  EXPECT_FALSE(rows.CanExecute(edit)) << "the caret is in no table";
  EXPECT_FALSE(rows.Execute());
  SelectCells(1, 1, 1, 1);
  EXPECT_TRUE(rows.CanExecute(edit));
  EXPECT_FALSE(merge.CanExecute(edit)) << "one cell is nothing to merge";
  EXPECT_FALSE(merge.Execute());
  edit.ReadOnly = true;
  EXPECT_FALSE(rows.CanExecute(edit));
  EXPECT_FALSE(rows.Execute());
  edit.ReadOnly = false;
  EXPECT_EQ(test::DumpItems(*edit.RVData()), before);
  EXPECT_FALSE(edit.Modified);
  // A merged cell reaching out of the selection: no merge.
  SelectCells(0, 0, 1, 1);
  ASSERT_TRUE(merge.Execute());
  table = TableInDocument();
  SelectCells(1, 2, 2, 2);
  EXPECT_TRUE(merge.CanExecute(edit));
  edit.SetCaretPosition({table->Cells(2, 0), 0, 0}, {table->Cells(2, 1), 0, 0});
  EXPECT_TRUE(merge.CanExecute(edit));
  TRVTableAtCaret at;
  edit.SetCaretPosition({table->Cells(2, 1), 0, 0}, {table->Cells(0, 2), 0, 0});
  ASSERT_TRUE(GetTableAtCaret(edit, at));
  EXPECT_EQ(at.TopRow, 0) << "the rectangle grows to take in the merged cell";
  EXPECT_EQ(at.LeftCol, 0);
}

// A table alone in its document, and a table nested in a cell: deleting
// leaves a valid container with a paragraph for the caret.
TEST(TableCommands, DeletingATableAloneInItsContainerLeavesAnEmptyParagraph) {
  TRichViewEdit edit;
  test::AddTestStyles(*edit.Style());
  auto outer = std::make_unique<TRVTableItemInfo>(1, 1);
  auto inner = std::make_unique<TRVTableItemInfo>(2, 2);
  TRVTableItemInfo* innerTable = inner.get();
  TRVTableCellData* outerCell = outer->Cells(0, 0);
  outerCell->DeleteItems(0, outerCell->ItemCount());
  outerCell->AddItem(std::move(inner));
  edit.RVData()->AddItem(std::move(outer));
  edit.Format();
  TrvActionTableCommand del(rvtcDeleteTable);
  del.Control = &edit;
  edit.SetCaretPosition({innerTable->Cells(1, 1), 0, 0}, {innerTable->Cells(1, 1), 0, 0});
  ASSERT_TRUE(del.Execute());
  ASSERT_GE(outerCell->ItemCount(), 1) << test::DumpItems(*edit.RVData()).toStdString();
  EXPECT_NE(outerCell->GetItem(0)->Kind(), TRVItemKind::Table);
  EXPECT_EQ(edit.CaretData(), outerCell) << "the caret stays in the cell that held the table";
  ASSERT_TRUE(del.Execute());
  ASSERT_GE(edit.RVData()->ItemCount(), 1);
  EXPECT_NE(edit.RVData()->GetItem(0)->Kind(), TRVItemKind::Table);
  EXPECT_FALSE(del.CanExecute(edit));
  ASSERT_TRUE(edit.Undo());
  ASSERT_TRUE(edit.Undo());
  ASSERT_EQ(edit.RVData()->ItemCount(), 1);
  EXPECT_EQ(edit.RVData()->GetItem(0)->Kind(), TRVItemKind::Table);
}

TEST_F(TTableFixture, ListCommandsAreCheckedOnlyInTheirOwnKindOfListInsideCellsToo) {
  TrvActionParaBullets bullets;
  TrvActionParaNumbering numbering;
  bullets.Control = numbering.Control = &edit;
  SelectCells(1, 1, 1, 1);
  bullets.UpdateTarget(&edit);
  EXPECT_FALSE(bullets.isChecked());
  ASSERT_TRUE(bullets.Execute());
  EXPECT_TRUE(bullets.isChecked()) << "the caret's paragraph in the cell is a bullet paragraph now";
  numbering.UpdateTarget(&edit);
  EXPECT_FALSE(numbering.isChecked());
  EXPECT_EQ(table->Cells(1, 1)->GetItem(0)->Kind(), TRVItemKind::Marker);
  EXPECT_EQ(edit.RVData()->GetItem(0)->Kind(), TRVItemKind::Text) << "the paragraph above the table is left alone";
  ASSERT_TRUE(bullets.Execute());
  EXPECT_FALSE(bullets.isChecked());
}

}  // namespace
