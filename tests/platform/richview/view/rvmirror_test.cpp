// rvmirror_test.cpp
//
// The mirror: every model position survives the trip through the mirror,
// serials in the mirror name the items they came from, phantom blocks map to
// table edges, updates rewrite only the paragraphs that changed, and a pass
// over one band of the laid-out mirror is handed the blocks near it only.
#include "platform/richview/view/rvmirror.h"

#include "../rv_fixture.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvtable.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zeruzi::rv;

namespace {

// Every caret position of a container and its cells, in document order.
void AllPositions(TCustomRVData& data, std::vector<TRVPosition>& out) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Kind() == TRVItemKind::Table) {
      out.push_back({&data, i, 0});
      for (TRVTableCellData* cell : static_cast<TRVTableItemInfo*>(item)->MainCells()) AllPositions(*cell, out);
      out.push_back({&data, i, 1});
      continue;
    }
    const int end = RVItemEndOffset(data, i);
    for (int o = 0; o <= end; ++o) out.push_back({&data, i, o});
  }
}

// The canonical form of a model position: where the mirror would put the caret.
bool SamePlace(const TRVMirror& m, const TRVPosition& a, const TRVPosition& b) {
  return m.ModelToMirror(a) == m.ModelToMirror(b);
}

}  // namespace

TEST(RVMirror, EveryPositionMapsBackToTheSamePlace) {
  TRichViewEdit edit;
  test::BuildEveryKindDocument(edit);
  QTextDocument doc;
  TRVMirror mirror(edit, doc);
  mirror.Rebuild();
  std::vector<TRVPosition> positions;
  AllPositions(*edit.RVData(), positions);
  ASSERT_GT(positions.size(), 100u);
  for (const TRVPosition& p : positions) {
    const int m = mirror.ModelToMirror(p);
    const TRVPosition back = mirror.MirrorToModel(m);
    SCOPED_TRACE(QStringLiteral("item %1 offset %2 mirror %3 -> item %4 offset %5")
                     .arg(p.ItemNo).arg(p.Offset).arg(m).arg(back.ItemNo).arg(back.Offset).toStdString());
    const TCustomRVItemInfo* backItem = back.Data->GetItem(back.ItemNo);
    if (backItem->Kind() == TRVItemKind::Marker && back.Offset == 1) {
      // Nothing goes before a list marker: the caret moves after it.
      const int after = mirror.ModelToMirror(back);
      EXPECT_TRUE(after == m || after == m + 1) << after;
      continue;
    }
    EXPECT_EQ(mirror.ModelToMirror(back), m);
    EXPECT_TRUE(SamePlace(mirror, p, back));
  }
  // And every mirror position maps to a model position that maps back to it,
  // except the two that the model cannot hold (before a list marker).
  int moved = 0;
  for (int pos = 0; pos < doc.characterCount(); ++pos) {
    const TRVPosition p = mirror.MirrorToModel(pos);
    ASSERT_NE(p.Data, nullptr);
    if (mirror.ModelToMirror(p) != pos) ++moved;
  }
  EXPECT_LE(moved, 8);
}

TEST(RVMirror, CharactersCarryTheSerialsOfTheirItems) {
  TRichViewEdit edit;
  test::BuildEveryKindDocument(edit);
  QTextDocument doc;
  TRVMirror mirror(edit, doc);
  mirror.Rebuild();
  int checked = 0;
  edit.RVData()->ForEachItem([&](TCustomRVData* d, int i) {
    const TCustomRVItemInfo* item = d->GetItem(i);
    if (item->Kind() == TRVItemKind::Table || RVMirrorItemLength(*d, i) == 0) return true;
    const int pos = mirror.ModelToMirror({d, i, 0});
    QTextCursor c(&doc);
    c.setPosition(pos + 1);
    EXPECT_EQ(c.charFormat().property(RvSerial).toULongLong(), item->Serial) << "item " << i;
    ++checked;
    return true;
  });
  EXPECT_GT(checked, 30);
}

TEST(RVMirror, TextAndTablesAppearInTheMirror) {
  TRichViewEdit edit;
  test::BuildEveryKindDocument(edit);
  QTextDocument doc;
  TRVMirror mirror(edit, doc);
  mirror.Rebuild();
  const QString plain = doc.toPlainText();
  EXPECT_TRUE(plain.contains(QStringLiteral("Hello bold")));
  EXPECT_TRUE(plain.contains(QStringLiteral("inner")));
  EXPECT_TRUE(plain.contains(QStringLiteral("c22")));
  int tables = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    QTextCursor c(b);
    if (c.currentTable() && c.currentTable()->parentFrame() == doc.rootFrame()) ++tables;
  }
  EXPECT_GT(tables, 0);
}

TEST(RVMirror, TypingRewritesOneParagraph) {
  TRichViewEdit edit;
  for (int p = 0; p < 50; ++p) edit.RVData()->AddNL(QStringLiteral("Paragraph %1").arg(p), 0, 0);
  edit.Format();
  QTextDocument doc;
  TRVMirror mirror(edit, doc);
  mirror.Rebuild();
  const int rebuilds = mirror.RebuildCount();
  TCustomRVData* d = edit.RVData();
  edit.SetCaretPosition({d, 20, 3}, {d, 20, 3});
  ASSERT_TRUE(edit.InsertText(QStringLiteral("x")));
  EXPECT_EQ(mirror.Update(), 1);
  EXPECT_EQ(mirror.RebuildCount(), rebuilds);
  EXPECT_EQ(doc.findBlockByNumber(20).text(), QStringLiteral("Parxagraph 20"));
  ASSERT_TRUE(edit.InsertParagraphBreak());
  EXPECT_EQ(mirror.Update(), 2);
  EXPECT_EQ(doc.blockCount(), 51);
  EXPECT_EQ(doc.findBlockByNumber(21).text(), QStringLiteral("agraph 20"));
  // Joining paragraphs again.
  edit.SetCaretPosition({d, 20, 4}, {d, 21, 0});
  ASSERT_TRUE(edit.DeleteSelection());
  mirror.Update();
  EXPECT_EQ(doc.blockCount(), 50);
  EXPECT_EQ(doc.findBlockByNumber(20).text(), QStringLiteral("Parxagraph 20"));
  EXPECT_EQ(mirror.RebuildCount(), rebuilds);
  EXPECT_EQ(doc.toPlainText(), [&] {
    QTextDocument fresh;
    TRVMirror other(edit, fresh);
    other.Rebuild();
    return fresh.toPlainText();
  }());
}

TEST(RVMirror, PhantomBlocksMapToTableEdges) {
  TRichViewEdit edit;
  auto table = std::make_unique<TRVTableItemInfo>(1, 1);
  table->Cells(0, 0)->SetItemText(0, QStringLiteral("cell"));
  edit.RVData()->AddItem(std::move(table));
  edit.Format();
  QTextDocument doc;
  TRVMirror mirror(edit, doc);
  mirror.Rebuild();
  const TRVPosition first = mirror.MirrorToModel(0);
  EXPECT_EQ(first.Data, edit.RVData());
  EXPECT_EQ(first.ItemNo, 0);
  EXPECT_EQ(first.Offset, 0);
  const TRVPosition last = mirror.MirrorToModel(doc.characterCount() - 1);
  EXPECT_EQ(last.Data, edit.RVData());
  EXPECT_EQ(last.Offset, 1);
  // Typing after the table makes a new paragraph there.
  edit.SetCaretPosition(last, last);
  ASSERT_TRUE(edit.InsertText(QStringLiteral("after")));
  mirror.Update();
  EXPECT_EQ(edit.RVData()->ItemCount(), 2);
  EXPECT_EQ(doc.lastBlock().text(), QStringLiteral("after"));
}

// A drawing pass over one page of a long document is handed the blocks near
// that page only, yet every block that meets the page, in tables too.
TEST(RVMirror, ABandPassIsHandedTheBlocksNearTheBandOnly) {
  TRichViewEdit edit;
  TCustomRVData& d = *edit.RVData();
  for (int p = 0; p < 3000; ++p) {
    d.AddNL(QStringLiteral("Paragraph %1 with words enough to fill part of a line").arg(p), 0, 0);
    if (p % 50 == 25) {
      auto table = std::make_unique<TRVTableItemInfo>(3, 2);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) table->Cells(r, c)->SetItemText(0, QStringLiteral("cell %1 %2").arg(r).arg(c));
      d.AddItem(std::move(table));
    }
  }
  edit.Format();
  for (const bool paged : {false, true}) {
    QTextDocument doc;
    TRVMirror mirror(edit, doc);
    mirror.Rebuild();
    if (paged) doc.setPageSize(QSizeF(400, 600));
    else doc.setTextWidth(400);
    const double height = doc.documentLayout()->documentSize().height();
    ASSERT_GT(height, 20 * 600.0);
    for (const double top : {0.0, 37.0, height / 3, height / 2 + 11, height - 300, height - 40}) {
      SCOPED_TRACE(QStringLiteral("paged %1, band at %2 of %3").arg(paged).arg(top).arg(height).toStdString());
      const QRectF band(0, top, 400, 300);
      std::vector<int> handed;
      ForEachBlockNear(doc, band.top(), band.bottom(), [&](const QTextBlock& block, const QRectF& rect) {
        EXPECT_EQ(rect, doc.documentLayout()->blockBoundingRect(block));
        handed.push_back(block.blockNumber());
        return true;
      });
      EXPECT_LT(handed.size(), 80u);
      EXPECT_TRUE(std::is_sorted(handed.begin(), handed.end()));
      int meeting = 0;
      for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (!doc.documentLayout()->blockBoundingRect(b).intersects(band)) continue;
        ++meeting;
        EXPECT_TRUE(std::find(handed.begin(), handed.end(), b.blockNumber()) != handed.end()) << b.blockNumber();
      }
      EXPECT_GT(meeting, 0);
    }
  }
}

// A table many pages long is passed by its rows near the band, not whole for
// every page it spans; a cell that spans rows from above the band is handed
// too when it reaches into it.
TEST(RVMirror, ABandInALongTableIsHandedTheRowsNearItOnly) {
  TRichViewEdit edit;
  TCustomRVData& d = *edit.RVData();
  d.AddNL(QStringLiteral("Before the table"), 0, 0);
  constexpr int kRows = 600;
  auto table = std::make_unique<TRVTableItemInfo>(kRows, 3);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < 3; ++c) table->Cells(r, c)->SetItemText(0, QStringLiteral("row %1 cell %2").arg(r).arg(c));
  // The first column: cells of 40 rows each, of lines enough to reach far down
  // their rows, so a band meets the lines of a cell started well above it.
  for (int r = 0; r + 40 <= kRows; r += 40) {
    ASSERT_TRUE(table->MergeCells(r, 0, 1, 40, true));
    for (int line = 0; line < 30; ++line) table->Cells(r, 0)->AddNL(QStringLiteral("line %1").arg(line), 0, 0);
  }
  d.AddItem(std::move(table));
  d.AddNL(QStringLiteral("After the table"), 0, 0);
  edit.Format();
  QTextDocument doc;
  TRVMirror mirror(edit, doc);
  mirror.Rebuild();
  doc.setPageSize(QSizeF(400, 600));
  const double height = doc.documentLayout()->documentSize().height();
  ASSERT_GT(height, 20 * 600.0);
  for (const double top : {0.0, height / 3 + 7, height / 2, height - 300}) {
    SCOPED_TRACE(QStringLiteral("band at %1 of %2").arg(top).arg(height).toStdString());
    const QRectF band(0, top, 400, 300);
    std::vector<int> handed;
    ForEachBlockNear(doc, band.top(), band.bottom(), [&](const QTextBlock& block, const QRectF& rect) {
      EXPECT_EQ(rect, doc.documentLayout()->blockBoundingRect(block));
      handed.push_back(block.blockNumber());
      return true;
    });
    EXPECT_LT(handed.size(), 150u);
    EXPECT_TRUE(std::is_sorted(handed.begin(), handed.end()));
    int meeting = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
      if (!doc.documentLayout()->blockBoundingRect(b).intersects(band)) continue;
      ++meeting;
      EXPECT_TRUE(std::find(handed.begin(), handed.end(), b.blockNumber()) != handed.end()) << b.blockNumber();
    }
    EXPECT_GT(meeting, 0);
  }
}
