// rvlinear_test.cpp
//
// Linear positions: every position of the every-kind document maps back to
// itself, and a selection given linearly across a paragraph break and a table
// deletes the expected items.
#include "platform/richview/rvlinear.h"

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvtable.h"
#include "rv_fixture.h"

#include <gtest/gtest.h>

namespace zeruzi::rv {
namespace {

TEST(LinearPositions, RoundTripOverEveryPosition) {
  TRichViewEdit edit;
  test::BuildEveryKindDocument(edit);
  const int length = RVLinearLength(*edit.RVData());
  ASSERT_GT(length, 100);
  for (int p = 0; p <= length; ++p) {
    RVSetLinearCaretPos(&edit, p);
    ASSERT_EQ(RVGetLinearCaretPos(&edit), p) << p;
  }
  // Every (item, offset) of every container maps to a linear position that
  // leads back to an equivalent place.
  int positions = 0;
  edit.RVData()->ForEachItem([&](TCustomRVData* d, int i) {
    for (int o = 0; o <= RVItemEndOffset(*d, i); ++o) {
      const int linear = RVPositionToLinear(*edit.RVData(), {d, i, o});
      const TRVPosition back = RVLinearToPosition(*edit.RVData(), linear);
      EXPECT_EQ(RVPositionToLinear(*edit.RVData(), back), linear);
      ++positions;
    }
    return true;
  });
  EXPECT_GT(positions, length / 2);
  RVSetLinearCaretPos(&edit, length + 50);
  EXPECT_EQ(RVGetLinearCaretPos(&edit), length);
}

TEST(LinearPositions, CellsAreCountedInRowOrder) {
  TRichViewEdit edit;
  TCustomRVData& d = *edit.RVData();
  d.AddNL(QStringLiteral("ab"), 0, 0);
  auto table = std::make_unique<TRVTableItemInfo>(1, 2);
  table->Cells(0, 0)->SetItemText(0, QStringLiteral("x"));
  table->Cells(0, 1)->SetItemText(0, QStringLiteral("yz"));
  TRVTableCellData* second = table->Cells(0, 1);
  d.AddItem(std::move(table));
  d.AddNL(QStringLiteral("c"), 0, 0);
  edit.Format();
  // "ab" 0-2, separator, table from 3: "x" 3-4, then "yz" 5-7, after the table 8, separator, "c" 9-10.
  EXPECT_EQ(RVLinearLength(d), 10);
  RVSetLinearCaretPos(&edit, 6);
  EXPECT_EQ(edit.CaretPosition(), (TRVPosition{second, 0, 1}));
  RVSetLinearCaretPos(&edit, 8);
  EXPECT_EQ(edit.CaretPosition(), (TRVPosition{&d, 1, 1}));
  RVSetLinearCaretPos(&edit, 9);
  EXPECT_EQ(edit.CaretPosition(), (TRVPosition{&d, 2, 0}));
}

TEST(LinearPositions, SelectionAcrossAParagraphBreakAndATableIsDeleted) {
  TRichViewEdit edit;
  TCustomRVData& d = *edit.RVData();
  d.AddNL(QStringLiteral("Hello world"), 0, 0);  // 0-11
  d.AddNL(QStringLiteral("second para"), 0, 0);  // 12-23
  auto table = std::make_unique<TRVTableItemInfo>(1, 2);  // 24-28
  table->Cells(0, 0)->SetItemText(0, QStringLiteral("x"));
  table->Cells(0, 1)->SetItemText(0, QStringLiteral("y"));
  d.AddItem(std::move(table));
  d.AddNL(QStringLiteral("tail text"), 0, 0);  // 29-38
  edit.Format();

  // From "world" to the end of the table, 22 characters.
  RVSetSelection(&edit, 6, 22);
  int start = 0, length = 0;
  RVGetSelection(&edit, start, length);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(length, 22);
  ASSERT_TRUE(edit.DeleteSelection());
  EXPECT_EQ(test::DumpItems(d), QStringLiteral("\"Hello \" | \"tail text\""));
  EXPECT_EQ(RVGetLinearCaretPos(&edit), 6);
  ASSERT_TRUE(edit.Undo());

  // From "world" to "tail| text", 20 characters ending inside a cell: the
  // end widens to the whole table.
  RVSetSelection(&edit, 6, 20);
  ASSERT_TRUE(edit.DeleteSelection());
  EXPECT_EQ(test::DumpItems(d), QStringLiteral("\"Hello \" | \"tail text\""));
  ASSERT_TRUE(edit.Undo());

  // Through the paragraph start after the table: the rest joins the first paragraph.
  RVSetSelection(&edit, 6, 27);
  ASSERT_TRUE(edit.DeleteSelection());
  EXPECT_EQ(test::DumpItems(d), QStringLiteral("\"Hello  text\""));
}

}  // namespace
}  // namespace zeruzi::rv
