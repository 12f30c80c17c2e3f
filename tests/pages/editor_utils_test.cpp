// editor_utils_test.cpp
//
// The shared editor operations: replacing throughout a document (the count
// of replacements, adjacent matches, a replacement holding the search text,
// markers in table cells), whole paragraphs, UTF-8 text files, the caret at
// either end, Unicode conversion and bookmark buttons inside and outside
// tables.
#include "pages/editor_utils.h"

#include "pages/page_controls.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvlinear.h"
#include "platform/richview/rvtable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// The count is the number of matches replaced. In "baab" with "a" turned into "aa", both letters
// double to give "baaaab" and 2; a search that resumed inside the inserted text would find "a"
// again and never finish. With an empty replacement the next match moves up to the place of the
// removed one, so stepping one character on would miss it and leave "bab".
TEST(ReplaceAllRv2, CountsEveryReplacement) {
  struct Case {
    const char* name;
    QString text, search, replacement, result;
    int count;
  } cases[] = {
      {"banana", u"banana"_s, u"a"_s, u"b"_s, u"bbnbnb"_s, 3},
      {"ignores case", u"Banana"_s, u"BAN"_s, u"x"_s, u"xana"_s, 1},
      {"adjacent matches removed", u"baab"_s, u"a"_s, QString(), u"bb"_s, 2},
      {"replacement holds the search text", u"baab"_s, u"a"_s, u"aa"_s, u"baaaab"_s, 2},
      {"nothing found", u"text"_s, u"z"_s, u"y"_s, u"text"_s, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rv::TRichViewEdit editor;
    editor.RVData()->AddNL(c.text, 0, 0);
    EXPECT_EQ(ReplaceAllRv2(&editor, c.search, c.replacement), c.count);
    EXPECT_EQ(editor.RVData()->GetItemText(0), c.result);
  }
}

// The marker is only in the table cell, so a result of 1 proves that the replacement goes down
// into tables.
TEST(ReplaceTextInRVData, ReachesTableCellsAndResumesAfterTheReplacement) {
  rv::TRichViewEdit editor;
  editor.RVData()->AddNL(u"no marker here"_s, 0, 0);
  auto table = std::make_unique<rv::TRVTableItemInfo>(1, 1);
  table->Cells(0, 0)->Clear();
  table->Cells(0, 0)->AddNL(u"a [$#FOOTNOTE] b"_s, 0, 0);
  rv::TRVTableItemInfo* cells = table.get();
  editor.RVData()->AddItem(std::move(table));
  EXPECT_EQ(ReplaceTextInRVData(*editor.RVData(), u"[$#FOOTNOTE]"_s, u"{\\footnote}"_s), 1);
  EXPECT_EQ(cells->Cells(0, 0)->GetItemText(0), u"a {\\footnote} b"_s);
  // The replacement holds the search text twice, yet the count must stay 1, because the search
  // goes on behind what it has just inserted. No other "b" exists in the document.
  EXPECT_EQ(ReplaceTextInRVData(*editor.RVData(), u"b"_s, u"bb"_s), 1);
  EXPECT_EQ(cells->Cells(0, 0)->GetItemText(0), u"a {\\footnote} bb"_s);
}

// AddNL starts a paragraph and Add continues it, so items 1 and 2 form one paragraph. With the
// caret inside item 1 the selection must reach both items and leave out "first", although no later
// paragraph marks where the end is.
TEST(EditorUtils, SelectWholeParagraphsFromTheLastParagraph) {
  rv::TRichViewEdit editor;
  editor.RVData()->AddNL(u"first"_s, 0, 0);
  editor.RVData()->AddNL(u"second "_s, 0, 0);
  editor.RVData()->Add(u"continued"_s, 0);
  editor.Format();
  editor.MoveCaretToItem(1, 3);
  SelectWholeParagraphs(&editor);
  EXPECT_EQ(editor.GetSelText(), u"second continued"_s);
}

// The items are 0 "see ", 1 "the ", 2 "manual", 3 " now" and 4 "next", with 1, 2 and 4 in the link
// style. From item 2 the run grows back to item 1 and stops at the plain items 0 and 3.
TEST(EditorUtils, SelectCurrentLinkTakesTheWholeLinkRun) {
  rv::TRichViewEdit editor;
  rv::TFontInfo link;
  // Jump is what makes a text style a link; the text itself carries no mark.
  link.Jump = true;
  const int linkNo = editor.Style()->AddTextStyle(link);
  editor.RVData()->AddNL(u"see "_s, 0, 0);
  editor.RVData()->Add(u"the "_s, linkNo);
  editor.RVData()->Add(u"manual"_s, linkNo);
  editor.RVData()->Add(u" now"_s, 0);
  editor.RVData()->AddNL(u"next"_s, linkNo, 0);
  editor.Format();
  editor.MoveCaretToItem(2, 3);
  EXPECT_EQ(SelectCurrentLink(&editor), u"the manual"_s);
  EXPECT_EQ(editor.GetSelText(), u"the manual"_s);
  editor.MoveCaretToItem(4, 2);
  EXPECT_EQ(SelectCurrentLink(&editor), u"next"_s);
  // The caret is on plain text, so there is no link and an empty string comes back.
  editor.MoveCaretToItem(0, 1);
  EXPECT_EQ(SelectCurrentLink(&editor), QString());

  // A link filling a table cell stops at the cell's edges.
  auto table = std::make_unique<rv::TRVTableItemInfo>(1, 2);
  table->Cells(0, 0)->Clear();
  table->Cells(0, 0)->AddNL(u"cell link"_s, linkNo, 0);
  // The neighbouring cell is a link in the same style, so a run that crossed the cell border would
  // return both texts.
  table->Cells(0, 1)->Clear();
  table->Cells(0, 1)->AddNL(u"other link"_s, linkNo, 0);
  rv::TCustomRVData* cell = table->Cells(0, 0);
  editor.RVData()->AddItem(std::move(table));
  // The table was added after the first Format, so the document is laid out again before the caret
  // goes into it.
  editor.Format();
  // A position inside a table names the cell's own data, and its item number counts within that
  // cell.
  const rv::TRVPosition inCell{cell, 0, 4};
  editor.SetCaretPosition(inCell, inCell);
  EXPECT_EQ(SelectCurrentLink(&editor), u"cell link"_s);
}

// A document without items still gives a file, which holds just the three bytes of the byte order
// mark.
TEST(EditorUtils, SaveRvToUTF8AndTheCaretAtEitherEnd) {
  QTemporaryDir dir;
  rv::TRichViewEdit editor;
  const QString empty = dir.filePath(u"empty.txt"_s);
  ASSERT_TRUE(SaveRvToUTF8(&editor, empty));
  QFile file(empty);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF"));
  MoveCursorToEOF(&editor);  // nothing to do

  editor.RVData()->AddNL(u"Ωmega"_s, 0, 0);
  editor.Format();
  const QString text = dir.filePath(u"text.txt"_s);
  ASSERT_TRUE(SaveRvToUTF8(&editor, text));
  QFile written(text);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().startsWith(QByteArray("\xEF\xBB\xBF") + u"Ωmega"_s.toUtf8()));
  MoveCursorToEOF(&editor);
  // The position counts characters, not bytes: "Ωmega" has five characters but takes six bytes in
  // UTF-8.
  EXPECT_EQ(rv::RVGetLinearCaretPos(&editor), 5);
  MoveCursorToBOF(&editor);
  EXPECT_EQ(rv::RVGetLinearCaretPos(&editor), 0);
}

// Every style in the list must be marked, those the editor started with as well as the one added
// here. The second call meets styles that are already Unicode and must leave the text unchanged.
TEST(EditorUtils, ConvertEditorToUnicodeMarksEveryTextStyle) {
  rv::TRichViewEdit editor;
  rv::TFontInfo plain;
  plain.FontName = u"Courier New"_s;
  const int styleNo = editor.Style()->AddTextStyle(plain);
  editor.RVData()->AddNL(u"text"_s, styleNo, 0);
  ConvertEditorToUnicode(&editor);
  for (const rv::TFontInfo& f : editor.Style()->TextStyles) EXPECT_TRUE(f.Unicode);
  ConvertEditorToUnicode(&editor);
  EXPECT_EQ(editor.RVData()->GetItemText(0), u"text"_s);
}

TEST(EditorUtils, GoToBookmarkControlFindsTheButtonByHint) {
  // The classes are registered before the first button is created, because CreateStoredControl is
  // given the class as a name.
  rv::RegisterGenericControlClasses();
  // Both buttons are added under the same name, "Bookmark", so the hint is all that tells them
  // apart.
  auto button = [](const QString& hint) {
    auto b = rv::CreateStoredControl(u"TRzToolButton"_s, {});
    b->Hint = hint;
    return b;
  };
  rv::TRichViewEdit editor;
  editor.RVData()->AddNL(u"start"_s, 0, 0);
  auto table = std::make_unique<rv::TRVTableItemInfo>(1, 1);
  table->Cells(0, 0)->Clear();
  table->Cells(0, 0)->AddNL(u"cell"_s, 0, 0);
  table->Cells(0, 0)->AddControl(u"Bookmark"_s, button(u"inside"_s), 0, rv::rvvaBaseline);
  editor.RVData()->AddItem(std::move(table));
  editor.RVData()->AddNL(u"end"_s, 0, 0);
  editor.RVData()->AddControl(u"Bookmark"_s, button(u"outside"_s), 0, rv::rvvaBaseline);
  editor.Format();

  GoToBookmarkControl(&editor, u"outside"_s);
  EXPECT_EQ(editor.CaretPosition().Data, editor.RVData());
  EXPECT_EQ(editor.CaretPosition().ItemNo, 3);
  GoToBookmarkControl(&editor, u"inside"_s);
  // The item number alone would not prove much: item 1 of the body is the table, and item 1 of the
  // cell is the button. The data the caret is in decides between them.
  EXPECT_NE(editor.CaretPosition().Data, editor.RVData());
  EXPECT_EQ(editor.CaretPosition().ItemNo, 1);
  GoToBookmarkControl(&editor, u"Inside"_s);  // names are case-sensitive: the caret stays
  EXPECT_EQ(editor.CaretPosition().ItemNo, 1);
}

}  // namespace
}  // namespace zeruzi
