// tag_replace_test.cpp
//
// Replacing within the tag lines of the tag panels of a page body: which
// lines count and how they change, cells walked too, the limit of 3000
// controls per document, and tables widened only when a PDF page width is
// known.
#include "pagetools/tag_replace.h"

#include <gtest/gtest.h>

#include "pages/orv_controls.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvtable.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

TorvButtonPanel* AddPanel(rv::TCustomRVData& data, const QStringList& lines) {
  auto panel = std::make_unique<TorvButtonPanel>();
  panel->Lines = lines;
  TorvButtonPanel* raw = panel.get();
  data.AddControl(u"panel"_s, std::move(panel), 0, rv::rvvaBaseline);
  return raw;
}

TEST(ReplaceWithinTags, LinesWithTheTextMatchingCaseChangeInAnyCase) {
  rv::TRichViewEdit editor;
  editor.RVData()->AddNL(u"text before"_s, 0, 0);
  TorvButtonPanel* panel = AddPanel(*editor.RVData(), {u"Aa and aa"_s, u"only AA"_s, u"aa aa aa"_s, u"none"_s});
  const TTagReplaceResult result = ReplaceWithinTags(*editor.RVData(), u"aa"_s, u"b"_s);
  EXPECT_EQ(result.LinesChanged, 2);  // the "AA"-only line does not hold "aa"
  EXPECT_EQ(panel->Lines, (QStringList{u"b and b"_s, u"only AA"_s, u"b b b"_s, u"none"_s}));
  EXPECT_EQ(editor.RVData()->GetItemText(0), u"text before"_s);  // text items are not touched
}

TEST(ReplaceWithinTags, CellsAreWalkedAndTablesWidenOnlyWithAPageWidth) {
  rv::TRichViewEdit editor;
  auto table = std::make_unique<rv::TRVTableItemInfo>(1, 1);
  table->BestWidth = 900;
  table->Cells(0, 0)->Clear();
  TorvButtonPanel* inCell = AddPanel(*table->Cells(0, 0), {u"see $x$"_s});
  rv::TRVTableItemInfo* raw = table.get();
  editor.RVData()->AddItem(std::move(table));

  TTagReplaceResult result = ReplaceWithinTags(*editor.RVData(), u"$x$"_s, u"$y$"_s);
  EXPECT_EQ(result.LinesChanged, 1);
  EXPECT_EQ(inCell->Lines.value(0), u"see $y$"_s);
  EXPECT_FALSE(result.TablesWidened);
  EXPECT_EQ(raw->BestWidth, 900);  // no PDF page known: the stored table keeps its width

  result = ReplaceWithinTags(*editor.RVData(), u"nothing"_s, u"x"_s, 700);
  EXPECT_TRUE(result.TablesWidened);
  EXPECT_EQ(raw->BestWidth, -100);
}

TEST(ReplaceWithinTags, OnlyTheFirst3000ControlsOfADocumentAreExamined) {
  rv::TRichViewEdit editor;
  for (int i = 0; i < 3001; ++i) AddPanel(*editor.RVData(), {u"tag"_s});
  const TTagReplaceResult result = ReplaceWithinTags(*editor.RVData(), u"tag"_s, u"TAG"_s);
  EXPECT_EQ(result.LinesChanged, 3000);
  EXPECT_TRUE(result.Truncated);
}

}  // namespace
}  // namespace zeruzi
