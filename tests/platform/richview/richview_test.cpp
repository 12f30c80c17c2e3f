// richview_test.cpp
//
// Document owners: unused style removal over documents sharing one sheet,
// hyperlink numbering, plain-text loading and saving, and format detection.
#include "platform/richview/richview.h"

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvtable.h"
#include "rv_fixture.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace zeruzi::rv {
namespace {

TFontInfo Font(const char* name, bool standard, quint8 style = 0) {
  TFontInfo f;
  f.StyleName = QString::fromLatin1(name);
  f.Standard = standard;
  f.Style = style;
  return f;
}

TEST(DeleteUnusedStyles, KeepsStyleZeroStandardAndSharedUse) {
  // A new sheet already has text style 0 and paragraph style 0 but no list style, which is why the
  // numbers below start at 1, 1 and 0.
  TRVStyle sheet;
  sheet.AddTextStyle(Font("unused link", false, fsUnderline));  // 1: goes
  sheet.AddTextStyle(Font("master", true, fsBold));              // 2: stays (standard)
  sheet.AddTextStyle(Font("used here", false, fsItalic));        // 3: stays, becomes 2
  sheet.AddTextStyle(Font("used there", false, fsStrikeOut));    // 4: stays, becomes 3
  sheet.AddTextStyle(Font("unused", false));                     // 5: goes
  TParaInfo centred;
  centred.Standard = false;
  centred.Alignment = rvaCenter;
  sheet.AddParaStyle(centred);  // 1: unused, goes
  TParaInfo right;
  right.Standard = false;
  right.Alignment = rvaRight;
  // A reference from one style to another. It must follow the renumbering too, or the paragraph
  // style would point past the shortened text style list.
  right.DefStyleNo = 4;
  sheet.AddParaStyle(right);  // 2: used, becomes 1
  TRVListInfo list;
  list.Standard = false;
  list.Levels = {TRVListLevel()};
  sheet.AddListStyle(list);  // 0: unused, goes
  sheet.AddListStyle(list);  // 1: used, becomes 0

  // Both views use the one sheet. Style 4 appears as text in the second view alone, so a cleanup
  // started from the first must look at the other documents as well.
  TRichViewEdit here(nullptr, &sheet);
  here.RVData()->AddNL(QStringLiteral("a"), 3, 2);
  auto table = std::make_unique<TRVTableItemInfo>(1, 1);
  // A new cell already holds an empty text item; clearing it makes the marker item 0 of the cell.
  // Putting the marker in a table checks that the search for used styles enters cells.
  table->Cells(0, 0)->Clear();
  table->Cells(0, 0)->AddItem(std::make_unique<TRVMarkerItemInfo>(1, 0));
  table->Cells(0, 0)->Add(QStringLiteral("b"), 0);
  here.RVData()->AddItem(std::move(table));
  TRichView there(nullptr, &sheet);
  there.RVData()->AddNL(QStringLiteral("c"), 4, 0);
  // The style for newly typed text is an index into the sheet as well and has to be renumbered
  // with the rest.
  here.SetCurTextStyleNo(3);

  here.DeleteUnusedStyles(true, true, true);
  QStringList names;
  for (const TFontInfo& f : sheet.TextStyles) names << f.StyleName;
  // Old text styles 0, 2, 3 and 4 remain and become 0, 1, 2 and 3.
  EXPECT_EQ(names, (QStringList{QStringLiteral("Font Style"), QStringLiteral("master"), QStringLiteral("used here"),
                                QStringLiteral("used there")}));
  EXPECT_EQ(sheet.ParaStyles.size(), 2);
  // The paragraph style kept its default text style, "used there", under that style's new number.
  EXPECT_EQ(sheet.ParaStyles[1].DefStyleNo, 3);
  EXPECT_EQ(sheet.ListStyles.size(), 1);
  EXPECT_EQ(here.RVData()->GetItemStyle(0), 2);
  EXPECT_EQ(here.RVData()->GetItemPara(0), 1);
  EXPECT_EQ(there.RVData()->GetItemStyle(0), 3);
  auto* cellTable = static_cast<TRVTableItemInfo*>(here.RVData()->GetItem(1));
  ASSERT_EQ(cellTable->Cells(0, 0)->GetItemStyle(0), rvsListMarker);
  // List style 0 was removed, so the marker's 1 had to become 0.
  EXPECT_EQ(static_cast<TRVMarkerItemInfo*>(cellTable->Cells(0, 0)->GetItem(0))->ListNo, 0);
  EXPECT_EQ(here.CurTextStyleNo(), 2);
}

TEST(Hyperlinks, NumberedInDocumentOrderWithCells) {
  TRichView view;
  test::AddTestStyles(*view.Style());
  TCustomRVData& d = *view.RVData();
  d.AddNL(QStringLiteral("a"), 2, 0);
  d.SetItemTag(0, QStringLiteral("10"));
  auto table = std::make_unique<TRVTableItemInfo>(1, 2);
  table->Cells(0, 1)->SetItemText(0, QStringLiteral("cell link"));
  // The cell's existing text item is turned into a link by giving it the same style as the first
  // one.
  static_cast<TRVTextItemInfo*>(table->Cells(0, 1)->GetItem(0))->TextStyleNo = 2;
  table->Cells(0, 1)->SetItemTag(0, QStringLiteral("11"));
  d.AddItem(std::move(table));
  d.AddHotPicture(QStringLiteral("p"), TRVGraphic(), 0, rvvaBaseline, QStringLiteral("12"));
  // Numbering starts here instead of at 0, so three links get 100, 101 and 102. The link in the
  // cell comes between the one before the table and the picture after it.
  view.FirstJumpNo = 100;
  view.Format();
  EXPECT_EQ(view.JumpCount(), 3);
  EXPECT_EQ(view.GetJumpTag(100), QStringLiteral("10"));
  EXPECT_EQ(view.GetJumpTag(101), QStringLiteral("11"));
  EXPECT_EQ(view.GetJumpTag(102), QStringLiteral("12"));
  // One past the last link gives an empty tag, not a failure.
  EXPECT_EQ(view.GetJumpTag(103), QString());
}

TEST(PlainText, LoadAndSaveTable) {
  struct Case {
    const char* name;
    QByteArray input;
    int format;  // 0 8-bit 1252, 1 UTF-16, 2 UTF-8
    int items;
    QString text;
  };
  // A final line break counts as the start of one more, empty item, so two ended lines give 3.
  // Byte counts are spelled out where the data contains zero bytes, which would otherwise end the
  // string early. The first UTF-16 literal is split because a hex escape would swallow the
  // following "a".
  const Case cases[] = {
      {"empty", {}, 0, 0, {}},
      {"crlf lines", "one\r\ntwo\r\n", 0, 3, QStringLiteral("one\r\ntwo\r\n")},
      {"mixed ends", "a\rb\nc", 0, 3, QStringLiteral("a\r\nb\r\nc")},
      {"code page 1252", "caf\xE9 \x80", 0, 1, QStringLiteral("café €")},
      {"utf-16 with mark", QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0", 10), 1, 2, QStringLiteral("a\r\nb")},
      {"utf-16 big-endian mark", QByteArray("\xFE\xFF\0x\0y", 6), 1, 1, QStringLiteral("xy")},
      {"utf-16 without mark", QByteArray("h\0i\0", 4), 1, 1, QStringLiteral("hi")},
      {"utf-8 with mark", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", 2, 1, QStringLiteral("été")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRichView view;
    QBuffer in;
    in.setData(c.input);
    in.open(QIODevice::ReadOnly);
    bool ok = false;
    if (c.format == 0) ok = view.LoadTextFromStream(in, 0, 0, false, 1252);
    else if (c.format == 1) ok = view.LoadTextFromStreamW(in, 0, 0);
    else ok = view.LoadTextFromStreamUTF8(in, 0, 0);
    // The loader's result is checked first because the empty input must count as a success with no
    // items, not as a failure.
    ASSERT_TRUE(ok);
    EXPECT_EQ(view.RVData()->ItemCount(), c.items);
    EXPECT_EQ(view.RVData()->GetPlainText(), c.text);
    // Saving and loading again keeps the item count.
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    // Whatever the source encoding was, the text is saved as UTF-16 and read back as UTF-16, so
    // the item count must survive that step for the 8-bit and UTF-8 cases too.
    ASSERT_TRUE(view.SaveTextToStreamW(out, 80));
    TRichView again;
    QBuffer back;
    back.setData(saved);
    back.open(QIODevice::ReadOnly);
    ASSERT_TRUE(again.LoadTextFromStreamW(back, 0, 0));
    EXPECT_EQ(again.RVData()->ItemCount(), c.items);
  }
}

TEST(PlainText, ExportOfItemKinds) {
  TRichView view;
  test::AddTestStyles(*view.Style());
  TCustomRVData& d = *view.RVData();
  d.AddItem(std::make_unique<TRVMarkerItemInfo>(0, 0));
  d.Add(QStringLiteral("first"), 0);
  d.AddItem(std::make_unique<TRVMarkerItemInfo>(0, 0));
  d.Add(QStringLiteral("second"), 0);
  // The break's first number decides its character in plain text: 1 gives dashes and 2 gives
  // equals signs.
  d.AddBreak(1, rvbsLine, clNone);
  d.AddBreak(2, rvbsLine, clNone);
  auto table = std::make_unique<TRVTableItemInfo>(2, 2);
  table->TextColSeparator = QStringLiteral("\t");
  table->Cells(0, 0)->SetItemText(0, QStringLiteral("a"));
  table->Cells(0, 1)->SetItemText(0, QStringLiteral("b"));
  table->Cells(1, 0)->SetItemText(0, QStringLiteral("c"));
  // The bottom row becomes a single cell, so its line is "c" with no separator after it.
  table->MergeCells(1, 0, 2, 1, true);
  d.AddItem(std::move(table));
  d.AddNL(QStringLiteral("x"), 0, 0);
  auto tab = std::make_unique<TRVTabItemInfo>(0);
  // The tab continues the paragraph begun by "x" and is exported as a tab character within that
  // line.
  tab->SameAsPrev = true;
  d.AddItem(std::move(tab));
  d.AddPicture(QStringLiteral("pic"), TRVGraphic(), -1, rvvaBaseline);
  d.Add(QStringLiteral("y"), 0);
  view.Format();
  // The argument 5 sets how many characters a break is drawn with. The picture adds nothing to the
  // text, so "y" follows the tab directly.
  EXPECT_EQ(d.GetPlainText(5), QStringLiteral("1. first\r\n2. second\r\n-----\r\n=====\r\na\tb\r\nc\r\nx\ty"));
}

TEST(ListNumbering, LevelsRestartAndFormats) {
  TRichView view;
  test::AddTestStyles(*view.Style());
  TCustomRVData& d = *view.RVData();
  // A deeper level starts over once its parent moves on: after "1.b)" the next level 0 is "2." and
  // the following level 1 is "2.a)". The reset flag with start 7 gives "7." instead of "3.". List
  // 99 does not exist and gets an empty label.
  const struct {
    int list, level, start;
    bool reset;
  } markers[] = {{0, 0, 1, false}, {0, 1, 1, false}, {0, 1, 1, false}, {0, 0, 1, false},
                 {0, 1, 1, false}, {0, 0, 7, true},  {1, 0, 1, false}, {99, 0, 1, false}};
  for (const auto& m : markers) {
    d.AddItem(std::make_unique<TRVMarkerItemInfo>(m.list, m.level, m.start, m.reset));
    d.Add(QStringLiteral("t"), 0);
  }
  view.Format();
  QStringList shown;
  // Markers and texts were added in pairs, so the markers sit at the even indexes. Their labels
  // are read after Format has run.
  for (int i = 0; i < d.ItemCount(); i += 2) shown << static_cast<TRVMarkerItemInfo*>(d.GetItem(i))->DisplayString;
  EXPECT_EQ(shown, (QStringList{QStringLiteral("1."), QStringLiteral("1.a)"), QStringLiteral("1.b)"),
                                QStringLiteral("2."), QStringLiteral("2.a)"), QStringLiteral("7."),
                                QString(QChar(0xB7)), QString()}));
}

TEST(Tables, MergeLayoutAndRowOperations) {
  TRVTableItemInfo table(3, 3);
  // Refused because four columns do not fit in a table of three.
  EXPECT_FALSE(table.CanMergeCells(0, 0, 4, 1, true));
  ASSERT_TRUE(table.MergeCells(0, 0, 2, 2, true));
  // Positions covered by a merged cell hold null; GetCellMain leads from such a position back to
  // the cell that covers it.
  EXPECT_EQ(table.Cells(0, 1), nullptr);
  int mr = -1, mc = -1;
  ASSERT_TRUE(table.GetCellMain(1, 1, mr, mc));
  EXPECT_EQ(mr, 0);
  EXPECT_EQ(mc, 0);
  // A merge overlapping an existing merged cell only partly is refused.
  EXPECT_FALSE(table.CanMergeCells(1, 1, 2, 1, true));
  // The new row falls inside the merged cell, which grows from 2 rows to 3 rather than being torn
  // apart.
  table.InsertRows(1, 1, 0);
  EXPECT_EQ(table.RowCount(), 4);
  EXPECT_EQ(table.Cells(0, 0)->RowSpan, 3);
  // This deletes the row in which the merged cell begins. The cell must move to the next row and
  // lose one from its span, not vanish with the row.
  table.DeleteRows(0, 1);
  EXPECT_EQ(table.RowCount(), 3);
  ASSERT_NE(table.Cells(0, 0), nullptr);
  EXPECT_EQ(table.Cells(0, 0)->RowSpan, 2);
  // Nine positions, of which the merged cell takes four: 9 - 4 + 1 = 6.
  EXPECT_EQ(table.MainCells().size(), 6u);

  TRVTableItemInfo layout(1, 3);
  // The table's own width is used instead of the 600 offered to ComputeLayout.
  layout.BestWidth = 400;
  layout.Cells(0, 0)->BestWidth = 100;
  // A negative width is a percentage: -50 asks for half of the content width.
  layout.Cells(0, 1)->BestWidth = -50;
  layout.ComputeLayout(600);
  EXPECT_EQ(layout.FormattedWidth, 400);
  // Two outer edges and two gaps of 2 pixels leave 400 - 8 = 392. The columns get 100, 196 and the
  // remaining 96, and the second one starts at 2 + 100 + 2 = 104.
  const int content = 400 - 2 * (0 + 2) - 2 * 2;
  EXPECT_EQ(layout.ColumnWidths[0], 100);
  EXPECT_EQ(layout.ColumnWidths[1], content / 2);
  EXPECT_EQ(layout.ColumnWidths[2], content - 100 - content / 2);
  EXPECT_EQ(layout.ColumnStarts[1], 2 + 100 + 2);
}

// Every position covered exactly once, spans inside the table: what the
// stored form's reader insists on.
bool CoverageHolds(const TRVTableItemInfo& t) {
  // One counter for each grid position, row by row. Main cells add one to what they span, while
  // null positions are skipped because some main cell has to account for them.
  std::vector<int> covered(size_t(t.RowCount() * t.ColCount()), 0);
  for (int r = 0; r < t.RowCount(); ++r)
    for (int c = 0; c < t.ColCount(); ++c)
      if (const TRVTableCellData* cell = t.Cells(r, c)) {
        // This must come before the counting: a column span that is too wide would run into the
        // next row's counters, and a row span that is too long would leave the vector.
        if (r + cell->RowSpan > t.RowCount() || c + cell->ColSpan > t.ColCount()) return false;
        for (int a = r; a < r + cell->RowSpan; ++a)
          for (int b = c; b < c + cell->ColSpan; ++b) ++covered[size_t(a * t.ColCount() + b)];
      }
  // A 0 is a hole and a 2 or more is an overlap; both fail.
  return std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; });
}

TEST(Tables, SplitCellsTable) {
  struct Case {
    const char* name;
    bool vertical;
    int top, left, cols, rows, n;
    bool mergeFirst;
    int expectRows, expectCols, expectMainCells;
  };
  // Splitting one cell of a 2x2 table into three adds two columns, and the neighbour in the same
  // column stretches over the pieces: 4 - 1 + 3 = 6 main cells. A merged cell two columns wide
  // already spans enough grid to split in two, so no column is added. Splitting both cells of one
  // column gives 2 + 4 = 6.
  const Case cases[] = {
      {"one cell into three columns", true, 0, 0, 1, 1, 3, false, 2, 4, 6},
      {"one cell into three rows", false, 0, 0, 1, 1, 3, false, 4, 2, 6},
      {"merged cell back into two columns", true, 0, 0, 2, 1, 2, true, 2, 2, 4},
      {"two cells of a column into two columns", true, 0, 1, 1, 2, 2, false, 2, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRVTableItemInfo table(2, 2);
    if (c.mergeFirst) {
      ASSERT_TRUE(table.MergeCells(0, 0, 2, 1, true));
    }
    if (c.vertical) table.SplitCellsVertically(c.top, c.left, c.cols, c.rows, c.n);
    else table.SplitCellsHorizontally(c.top, c.left, c.cols, c.rows, c.n);
    EXPECT_EQ(table.RowCount(), c.expectRows);
    EXPECT_EQ(table.ColCount(), c.expectCols);
    EXPECT_EQ(int(table.MainCells().size()), c.expectMainCells);
    EXPECT_TRUE(CoverageHolds(table));
    // The stored form accepts the result.
    TRichView view;
    // The view takes ownership of its items, so it receives a clone while the local table stays
    // with the test.
    view.RVData()->AddItem(table.Clone());
    TRichView back;
    EXPECT_TRUE(test::LoadFromBytes(back, test::SaveToBytes(view)));
  }
}

TEST(Tables, UnmergeAlongRowsColumnsOrBoth) {
  struct Case {
    const char* name;
    bool rows, cols;
    int mainCells;
  };
  // The last number is one more than the pieces the merge falls into: two when just one direction
  // is split, four when both are.
  const Case cases[] = {{"rows", true, false, 3}, {"columns", false, true, 3}, {"both", true, true, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRVTableItemInfo table(3, 3);
    ASSERT_TRUE(table.MergeCells(0, 0, 2, 2, true));
    table.UnmergeCells(0, 0, 2, 2, c.rows, c.cols);
    EXPECT_TRUE(CoverageHolds(table));
    // Cells outside the merge are untouched: 5 of them, plus the pieces.
    EXPECT_EQ(int(table.MainCells().size()), 5 + c.mainCells - 1);
  }
}

TEST(FormatDetection, RvfRtfAndText) {
  struct Case {
    const char* name;
    QByteArray bytes;
    TRVLoadFormat format;
    bool loaded;
  };
  TRichView source;
  source.RVData()->AddNL(QStringLiteral("stored"), 0, 0);
  // The last entry begins like RTF but is too short to be taken for it, so it must load as
  // ordinary text.
  const Case cases[] = {
      {"rvf", test::SaveToBytes(source), rvlfRVF, true},
      {"rtf", "{\\rtf1\\ansi hello}", rvlfRTF, true},
      {"text", "plain\r\ntext", rvlfText, true},
      {"short rtf-like text", "{\\rtf", rvlfText, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRichView view;
    QBuffer in;
    in.setData(c.bytes);
    in.open(QIODevice::ReadOnly);
    // Starts with a format that no case expects, so a loader that left it unset would be noticed.
    TRVLoadFormat format = rvlfHTML;
    EXPECT_EQ(view.LoadFromStream(in, &format), c.loaded);
    EXPECT_EQ(format, c.format);
  }
}

}  // namespace
}  // namespace zeruzi::rv
