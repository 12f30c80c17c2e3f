// richviewedit_undo_test.cpp
//
// Undo and redo of typical edits on a long page: each step restores exactly
// the document before it (items, caret-independent), and link and list
// numbers stay those a full renumbering gives. Undo records keep only the
// part of a container an edit changed, so these cases edit the middle of a
// long page, next to links, lists and tables, where a stretch cut too short
// would show.
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvtable.h"
#include "rv_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace zeruzi::rv;
using zeruzi::rv::test::DumpItems;

namespace {

// The cases below look up paragraphs as far as 351, and the replace-all case expects one
// replacement per paragraph, so a lower count must still cover those paragraphs.
constexpr int kParagraphs = 400;

// Running text with a bold word and a link in every paragraph, a numbered
// list item every 25 paragraphs and a 2 x 2 table with a link every 100.
void BuildLongPage(TRichViewEdit& edit) {
  test::AddTestStyles(*edit.Style());
  TCustomRVData& d = *edit.RVData();
  for (int p = 0; p < kParagraphs; ++p) {
    d.AddNL(QStringLiteral("Paragraph %1 running text ").arg(p), 0, 0);
    d.Add(QStringLiteral("bold"), 1);
    d.Add(QStringLiteral(" and then "), 0);
    auto link = std::make_unique<TRVTextItemInfo>(QStringLiteral("link %1").arg(p), 2);
    // SameAsPrev keeps the link in the running paragraph. The marker and the table below leave it
    // unset and so start paragraphs of their own.
    link->SameAsPrev = true;
    link->Tag = QStringLiteral("target%1").arg(p);
    d.AddItem(std::move(link));
    d.Add(QStringLiteral(" end."), 0);
    // This holds for paragraphs 10, 35, 60 and so on up to 385, among them 135 and 160, which the
    // list cases use.
    if (p % 25 == 10) {
      auto marker = std::make_unique<TRVMarkerItemInfo>();
      marker->ListNo = 0;
      d.AddItem(std::move(marker));
      d.Add(QStringLiteral("list item %1").arg(p), 0);
    }
    // Tables follow paragraphs 50, 150, 250 and 350. None of these also gets a list item, so the
    // item just before "Paragraph 51 " or "Paragraph 351 " is the table, and the table cases find
    // it that way.
    if (p % 100 == 50) {
      auto table = std::make_unique<TRVTableItemInfo>(2, 2);
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) table->Cells(r, c)->SetItemText(0, QStringLiteral("cell %1%2").arg(r).arg(c));
      auto link = std::make_unique<TRVTextItemInfo>(QStringLiteral("cell link"), 2);
      link->SameAsPrev = true;
      // The link becomes item 1 of the last cell, behind "cell 11", so link numbers have to run on
      // through tables.
      table->Cells(1, 1)->AddItem(std::move(link));
      d.AddItem(std::move(table));
    }
  }
  edit.Format();
}

// The first item whose text contains text, searched from item from.
int ItemWith(const TCustomRVData& d, const QString& text, int from = 0) {
  // The match is on part of the text, so callers searching for a paragraph include the space after
  // its number: "Paragraph 20" would also fit paragraph 200. Only items of d itself are looked at,
  // not those in table cells.
  for (int i = from; i < d.ItemCount(); ++i)
    if (d.GetItem(i)->IsText() && d.GetItemText(i).contains(text)) return i;
  return -1;
}

QVector<int> Jumps(TCustomRichView& view) {
  QVector<int> out;
  view.RVData()->ForEachItem([&](TCustomRVData* data, int i) {
    out.push_back(data->GetItem(i)->JumpIndex);
    return true;
  });
  return out;
}

QStringList Markers(TCustomRichView& view) {
  QStringList out;
  view.RVData()->ForEachItem([&](TCustomRVData* data, int i) {
    if (data->GetItem(i)->Kind() == TRVItemKind::Marker)
      out << static_cast<TRVMarkerItemInfo*>(data->GetItem(i))->DisplayString;
    return true;
  });
  return out;
}

// The numbers the editor keeps equal those a full renumbering gives.
void ExpectNumbered(TRichViewEdit& edit, const char* when) {
  // Both lists must be read before RefreshNumbering, which overwrites the numbers being tested.
  // Afterwards the document holds the fresh numbers, and the following steps go on from those.
  const QVector<int> jumps = Jumps(edit);
  const QStringList markers = Markers(edit);
  edit.RefreshNumbering();
  EXPECT_EQ(jumps, Jumps(edit)) << when;
  EXPECT_EQ(markers, Markers(edit)) << when;
}

struct TUndoCase {
  const char* name;
  // The edit, as one or more editor operations; returns the number of undo
  // steps it made.
  std::function<int(TRichViewEdit&)> apply;
};

// The characters go in one by one, as typing does. They are expected to merge, so the function
// returns 1 step however long the text is, or -1 when a character is refused.
int TypeAt(TRichViewEdit& edit, int item, int offset, const QString& text) {
  edit.MoveCaretToItem(item, offset);
  for (QChar c : text)
    if (!edit.InsertText(QString(c))) return -1;
  return 1;
}

// Each case finds its place by text and not by a fixed item number, because the lists and tables
// shift the numbers. A negative result means that the edit was refused.
const TUndoCase kCases[] = {
    {"typing inside a paragraph",
     [](TRichViewEdit& e) { return TypeAt(e, ItemWith(*e.RVData(), "Paragraph 200 "), 4, QStringLiteral("xyz")); }},
    {"typing at the end of a link",
     [](TRichViewEdit& e) {
       const int i = ItemWith(*e.RVData(), "link 120");
       return TypeAt(e, i, 8, QStringLiteral("ab"));
     }},
    {"typing in two places",
     [](TRichViewEdit& e) {
       // Moving the caret to another paragraph ends the first run of typing, so this makes two
       // steps. If the second run is refused the sum is 1 - 1 = 0, which the test rejects as well.
       if (TypeAt(e, ItemWith(*e.RVData(), "Paragraph 300 "), 2, QStringLiteral("qq")) < 0) return -1;
       return 1 + TypeAt(e, ItemWith(*e.RVData(), "Paragraph 100 "), 2, QStringLiteral("rr"));
     }},
    {"typing a link-style word",
     [](TRichViewEdit& e) {
       // With no selection, ApplyTextStyle sets the style for the text typed next and adds no undo
       // step of its own. The new item is a link, so the links after it must be renumbered.
       e.MoveCaretToItem(ItemWith(*e.RVData(), "Paragraph 150 "), 3);
       e.ApplyTextStyle(2);
       return e.InsertText(QStringLiteral("new link")) ? 1 : -1;
     }},
    {"text of several lines",
     [](TRichViewEdit& e) {
       e.MoveCaretToItem(ItemWith(*e.RVData(), "Paragraph 210 "), 6);
       return e.InsertText(QStringLiteral("one\ntwo\r\nthree")) ? 1 : -1;
     }},
    {"paragraph break before a link",
     [](TRichViewEdit& e) {
       e.MoveCaretToItem(ItemWith(*e.RVData(), "link 99"), 0);
       return e.InsertParagraphBreak() ? 1 : -1;
     }},
    {"line break in a list item",
     [](TRichViewEdit& e) {
       e.MoveCaretToItem(ItemWith(*e.RVData(), "list item 135"), 4);
       return e.InsertLineBreak() ? 1 : -1;
     }},
    {"delete across paragraphs",
     [](TRichViewEdit& e) {
       const TCustomRVData& d = *e.RVData();
       // The deletion takes out the links of paragraphs 180, 181 and 182. It ends in the first
       // item of 183, before that paragraph's link, and meets no list item or table.
       e.SetSelectionBounds(ItemWith(d, "Paragraph 180 "), 5, ItemWith(d, "Paragraph 183 "), 7);
       return e.DeleteSelection() ? 1 : -1;
     }},
    {"delete across a list item",
     [](TRichViewEdit& e) {
       const TCustomRVData& d = *e.RVData();
       // List item 160 lies between the two ends, so its marker goes too, and the later markers
       // have to count one less until the undo.
       e.SetSelectionBounds(ItemWith(d, "link 160"), 2, ItemWith(d, "Paragraph 161 "), 3);
       return e.DeleteSelection() ? 1 : -1;
     }},
    {"delete across a table",
     [](TRichViewEdit& e) {
       const TCustomRVData& d = *e.RVData();
       e.SetSelectionBounds(ItemWith(d, "link 250"), 1, ItemWith(d, "Paragraph 251 "), 2);
       return e.DeleteSelection() ? 1 : -1;
     }},
    {"joining two paragraphs",
     [](TRichViewEdit& e) {
       const TCustomRVData& d = *e.RVData();
       // The item before a paragraph's first one is the " end." of paragraph 221. The selection
       // runs from its end to offset 0 of the next item, so it holds no characters, only the
       // paragraph boundary.
       const int next = ItemWith(d, "Paragraph 222 ");
       e.SetSelectionBounds(next - 1, d.GetItemText(next - 1).size(), next, 0);
       return e.DeleteSelection() ? 1 : -1;
     }},
    {"deleting a whole link",
     [](TRichViewEdit& e) {
       e.SelectItem(ItemWith(*e.RVData(), "link 77"));
       return e.DeleteSelection() ? 1 : -1;
     }},
    {"bold over two paragraphs",
     [](TRichViewEdit& e) {
       const TCustomRVData& d = *e.RVData();
       e.SetSelectionBounds(ItemWith(d, "Paragraph 40 "), 3, ItemWith(d, "Paragraph 41 "), 9);
       return e.ApplyTextStyle(1) ? 1 : -1;
     }},
    {"paragraph style",
     [](TRichViewEdit& e) {
       e.MoveCaretToItem(ItemWith(*e.RVData(), "Paragraph 333 "), 1);
       return e.ApplyParaStyle(1) ? 1 : -1;
     }},
    {"typing in a table cell",
     [](TRichViewEdit& e) {
       const int t = ItemWith(*e.RVData(), "Paragraph 351 ") - 1;
       auto* table = static_cast<TRVTableItemInfo*>(e.RVData()->GetItem(t));
       e.SetCaretPosition({table->Cells(1, 0), 0, 2}, {table->Cells(1, 0), 0, 2});
       // Two separate insertions in a cell must merge into one step, just as typing in the main
       // text does.
       if (!e.InsertText(QStringLiteral("A"))) return -1;
       return e.InsertText(QStringLiteral("B")) ? 1 : -1;
     }},
    {"clearing selected cells",
     [](TRichViewEdit& e) {
       const int t = ItemWith(*e.RVData(), "Paragraph 151 ") - 1;
       auto* table = static_cast<TRVTableItemInfo*>(e.RVData()->GetItem(t));
       // The selection reaches from the first cell to the last, so all four cells are emptied,
       // including the link in the last one, although the caret stands in the middle of that link.
       e.SetCaretPosition({table->Cells(0, 0), 0, 0}, {table->Cells(1, 1), 1, 4});
       return e.DeleteSelection() ? 1 : -1;
     }},
    {"inserting a table row",
     [](TRichViewEdit& e) {
       const int t = ItemWith(*e.RVData(), "Paragraph 51 ") - 1;
       auto* table = static_cast<TRVTableItemInfo*>(e.RVData()->GetItem(t));
       // As the table commands do it: the table item selected in its container.
       e.SetCaretPosition({e.RVData(), t, 0}, {e.RVData(), t, 1});
       // InsertRows changes the table directly, past the editor. The Begin and End calls around it
       // let the editor record the change as one undo step.
       e.BeginItemModify(t);
       table->InsertRows(1, 1, 1);
       e.EndItemModify(t);
       return 1;
     }},
    {"inserting a table",
     [](TRichViewEdit& e) {
       e.MoveCaretToItem(ItemWith(*e.RVData(), "Paragraph 260 "), 5);
       return e.InsertItem(QString(), std::make_unique<TRVTableItemInfo>(2, 3)) ? 1 : -1;
     }},
    {"replace all",
     [](TRichViewEdit& e) {
       e.MoveCaretToItem(0, 0);
       int steps = 0;
       while (e.SearchText(QStringLiteral("running"), rvseoDown | rvseoMatchCase) &&
              e.InsertText(QStringLiteral("RUNNING")))
         ++steps;
       // Each replacement is its own undo step. Every paragraph contains "running" once, so any
       // other count than kParagraphs means that a match was missed or refused.
       return steps == kParagraphs ? steps : -1;
     }},
};

class LongPageUndo : public ::testing::TestWithParam<TUndoCase> {};

TEST_P(LongPageUndo, UndoRestoresTheDocumentAndRedoTheEdit) {
  const TUndoCase& c = GetParam();
  TRichViewEdit edit;
  BuildLongPage(edit);
  TCustomRVData& d = *edit.RVData();
  TRichView before;
  before.RVData()->ReplaceItems(d.CopyItems(0, d.ItemCount()));

  const int steps = c.apply(edit);
  ASSERT_GT(steps, 0) << "the edit was refused";
  // Without this check an edit that does nothing would pass all the comparisons below.
  ASSERT_FALSE(d.SameContent(*before.RVData())) << "the edit changed nothing";
  ExpectNumbered(edit, "after the edit");
  TRichView after;
  after.RVData()->ReplaceItems(d.CopyItems(0, d.ItemCount()));

  for (int k = 0; k < steps; ++k) ASSERT_TRUE(edit.Undo()) << "undo step " << k;
  // Undoing exactly the reported number of steps must empty the history, so a case that returns
  // too low a count fails here.
  EXPECT_FALSE(edit.CanUndo());
  EXPECT_TRUE(d.SameContent(*before.RVData())) << DumpItems(d).left(2000).toStdString();
  ExpectNumbered(edit, "after undo");

  for (int k = 0; k < steps; ++k) ASSERT_TRUE(edit.Redo()) << "redo step " << k;
  EXPECT_TRUE(d.SameContent(*after.RVData())) << DumpItems(d).left(2000).toStdString();
  ExpectNumbered(edit, "after redo");

  // The second round of undo runs on the records that redo left behind, which must restore the
  // page as fully as the first ones did.
  for (int k = 0; k < steps; ++k) ASSERT_TRUE(edit.Undo());
  EXPECT_TRUE(d.SameContent(*before.RVData()));
}

INSTANTIATE_TEST_SUITE_P(Edits, LongPageUndo, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TUndoCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "2 x 2" would become "2_x_2". Case names must still differ
                           // after the replacement.
                           QString name = QString::fromLatin1(info.param.name);
                           name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                           return name.toStdString();
                         });

// An edit refused halfway (the selection already deleted and a line typed
// when the paragraph refuses a return) puts back exactly what it had changed
// in the middle of a long page, with or without undo.
TEST(LongPageUndo, EditRefusedHalfwayLeavesThePageAsItWas) {
  // The first pass keeps undo records and the second keeps none, so the rollback can't depend on
  // the undo history being there.
  for (const int limit : {-1, 0}) {
    TRichViewEdit edit;
    BuildLongPage(edit);
    edit.UndoLimit = limit;
    TCustomRVData& d = *edit.RVData();
    TParaInfo single;
    single.StyleName = QStringLiteral("Single line");
    single.Options = rvpaoDoNotWantReturns;
    edit.Style()->AddParaStyle(single);
    // The new style is appended, so its number is the last index of the list.
    const int para = int(edit.Style()->ParaStyles.size()) - 1;
    // The paragraph number is set on every item of paragraph 200, directly in the document. This
    // leaves no undo step, which the CanUndo check below relies on.
    for (int i = ItemWith(d, "Paragraph 200 "); i < ItemWith(d, "Paragraph 201 "); ++i) d.GetItem(i)->ParaNo = para;
    TRichView before;
    before.RVData()->ReplaceItems(d.CopyItems(0, d.ItemCount()));
    edit.SetSelectionBounds(ItemWith(d, "Paragraph 200 "), 3, ItemWith(d, "Paragraph 201 "), 3);
    // The selection is removed and "one" goes in before the line end asks for a new paragraph,
    // which this paragraph style refuses. By then two paragraphs have already been changed, and
    // all of that has to be put back.
    EXPECT_FALSE(edit.InsertText(QStringLiteral("one\ntwo"))) << "undo limit " << limit;
    EXPECT_TRUE(d.SameContent(*before.RVData())) << "undo limit " << limit;
    EXPECT_FALSE(edit.CanUndo());
    ExpectNumbered(edit, "after the refusal");
  }
}

}  // namespace
