// richviewedit_test.cpp
//
// Headless editing: search and replace, typing at links (plain and
// protected), deletion with protected items, insertion of stored documents
// with style merging, undo, the modified flag and change events.
#include "platform/richview/richviewedit.h"

#include "platform/richview/rvtable.h"
#include "rv_fixture.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace zeruzi::rv {
namespace {

using test::DumpItems;

// The replace-all loop the page utilities build on these two operations.
int ReplaceAll(TCustomRichViewEdit& edit, const QString& find, const QString& replace, TRVESearchOptions options) {
  // The search starts at the caret, so the loop first moves it to the document start. Each match
  // comes back selected, InsertText replaces that selection, and the next downward search goes on
  // from there.
  edit.MoveCaretToItem(0, 0);
  int count = 0;
  while (edit.SearchText(find, options | rvseoDown)) {
    // A refused insertion ends the loop, so count holds only the replacements that really took
    // place and a match that can't be changed is not tried again and again.
    if (!edit.InsertText(replace)) break;
    ++count;
  }
  return count;
}

// Each of the three "a" in "banana" is replaced on its own. The text inserted has the style of its
// surroundings, so the pieces must join up again and leave one item, not a row of fragments.
TEST(RichViewEdit, ReplaceAllInOneItem) {
  TRichViewEdit edit;
  edit.RVData()->AddNL(QStringLiteral("banana"), 0, 0);
  edit.Format();
  EXPECT_EQ(ReplaceAll(edit, QStringLiteral("a"), QStringLiteral("b"), 0), 3);
  EXPECT_EQ(edit.RVData()->GetPlainText(), QStringLiteral("bbnbnb"));
  EXPECT_EQ(edit.RVData()->ItemCount(), 1);
  EXPECT_TRUE(edit.Modified);
}

// Each row searches a fresh copy of the same document from its start. When found is false the item
// and offset are not looked at. For the cell row, the item number counts inside the cell, not in
// the document.
TEST(RichViewEdit, SearchTable) {
  struct Case {
    const char* name;
    TRVESearchOptions options;
    const char* find;
    bool found;
    int item, offset;
  };
  // The offsets come from "Cat category cat.": "Cat" starts at 0, "category" at 4 and the last
  // "cat" at 13. Match case therefore lands on 4, inside "category", and adding whole word moves
  // the result on to 13, where the full stop ends the word.
  const Case cases[] = {
      {"plain finds first ignoring case", 0, "cat", true, 0, 0},
      {"match case skips Cat", rvseoMatchCase, "cat", true, 0, 4},
      {"whole word ignores category", rvseoWholeWord | rvseoMatchCase, "cat", true, 0, 13},
      {"whole word any case", rvseoWholeWord, "CAT", true, 0, 0},
      {"never across items", 0, "tch", false, 0, 0},
      {"never across paragraphs", 0, "cat.next", false, 0, 0},
      {"unicode folding", 0, "ÉTÉ", true, 2, 0},
      {"inside a table cell", 0, "cell", true, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRichViewEdit edit;
    TFontInfo bold;
    bold.Style = fsBold;
    // The added style gets number 1, after the default style 0. The "ch" below needs it: in
    // another style it stays an item of its own, so "tch" exists only across the boundary between
    // two items.
    edit.Style()->AddTextStyle(bold);
    TCustomRVData& d = *edit.RVData();
    d.AddNL(QStringLiteral("Cat category cat."), 0, 0);  // item 0
    d.AddNL(QStringLiteral("next mat"), 0, 0);           // item 1
    d.Add(QStringLiteral("ch"), 1);                      // item 2 would make "match" across items
    d.SetItemText(2, QStringLiteral("ch"));
    d.AddNL(QStringLiteral("été"), 0, 0);
    auto table = std::make_unique<TRVTableItemInfo>(1, 1);
    table->Cells(0, 0)->SetItemText(0, QStringLiteral("in cell"));
    // The cell pointer is taken before the table is moved into the document, because the local
    // unique_ptr is empty afterwards. AddItem takes over the table itself, so the pointer still
    // names the cell that the caret is compared with.
    TRVTableCellData* cell = table->Cells(0, 0);
    d.AddItem(std::move(table));
    edit.Format();
    edit.MoveCaretToItem(0, 0);
    const bool found = edit.SearchText(QString::fromUtf8(c.find), c.options | rvseoDown);
    EXPECT_EQ(found, c.found);
    // Rows that expect no match end here, as there is no selection to look at. If only one side is
    // false, the expectation above has already reported it.
    if (!found || !c.found) continue;
    const TRVPosition caret = edit.CaretPosition();
    if (QByteArray(c.name) == "inside a table cell") {
      EXPECT_EQ(caret.Data, cell);
    } else if (QByteArray(c.name) == "unicode folding") {
      // This row checks the text of the item that the caret stands in, then skips the position
      // checks below.
      EXPECT_EQ(caret.Data->GetItemText(caret.ItemNo), QStringLiteral("été"));
      continue;
    }
    EXPECT_EQ(edit.AnchorPosition().ItemNo, c.item);
    EXPECT_EQ(edit.AnchorPosition().Offset, c.offset);
    // A match is left selected with the anchor at its start and the caret at its end, so the
    // distance between them is the length of the searched text, 3 for "cat".
    EXPECT_EQ(caret.Offset - edit.AnchorPosition().Offset, int(QString::fromUtf8(c.find).size()));
  }
}

// Leaving out rvseoDown searches towards the start. The "a" characters stand at 0, 3 and 6. From
// the end the first call selects 6, and the second must look before that selection, or it would
// report 6 again instead of 3.
TEST(RichViewEdit, SearchUpFindsThePreviousMatch) {
  TRichViewEdit edit;
  edit.RVData()->AddNL(QStringLiteral("a1 a2 a3"), 0, 0);
  edit.Format();
  edit.MoveCaretToItem(0, 8);
  ASSERT_TRUE(edit.SearchText(QStringLiteral("a"), 0));
  EXPECT_EQ(edit.AnchorPosition().Offset, 6);
  ASSERT_TRUE(edit.SearchText(QStringLiteral("a"), 0));
  EXPECT_EQ(edit.AnchorPosition().Offset, 3);
}

// "see " | link "link" #137 [| " more"]
void LinkParagraph(TRichViewEdit& edit, int linkStyle, bool textAfter) {
  // The link is item 1 whatever the arguments are, which the callers' caret positions rely on.
  // "next" is item 3 with textAfter and item 2 without, and shows whether an edit spills over into
  // the following paragraph.
  test::AddTestStyles(*edit.Style());
  edit.Clear();
  TCustomRVData& d = *edit.RVData();
  d.AddNL(QStringLiteral("see "), 0, 0);
  d.Add(QStringLiteral("link"), linkStyle);
  d.SetItemTag(1, QStringLiteral("137"));
  if (textAfter) d.Add(QStringLiteral(" more"), 0);
  d.AddNL(QStringLiteral("next"), 0, 0);
  edit.Format();
}

TEST(RichViewEdit, TypingAtLinksTable) {
  struct Case {
    const char* name;
    int linkStyle;
    bool textAfter;
    int caretItem, caretOffset;
    bool accepted;
    const char* expected;
  };
  // In the expected dumps each quoted string is an item, sN gives its style when it isn't 0, #137
  // is its tag and | starts a paragraph. "link" has four characters, so caret offset 4 is its end.
  // Style 2 lets typing extend the link; style 3 pushes typed text out into an item with no tag
  // and refuses it in the middle.
  const Case cases[] = {
      {"end of a link extends it", 2, true, 1, 4, true, "\"see \" \"linkxy\"s2#137 \" more\" | \"next\""},
      {"inside a link", 2, true, 1, 2, true, "\"see \" \"lixynk\"s2#137 \" more\" | \"next\""},
      {"protected link: new item in the style after", 3, true, 1, 4, true,
       "\"see \" \"link\"s3#137 \"xy\" \" more\" | \"next\""},
      {"protected link at paragraph end: new item", 3, false, 1, 4, true,
       "\"see \" \"link\"s3#137 \"xy\" | \"next\""},
      {"protected link start: new item in the style before", 3, true, 1, 0, true,
       "\"see \" \"xy\" \"link\"s3#137 \" more\" | \"next\""},
      {"protected link inside: refused", 3, true, 1, 2, false, "\"see \" \"link\"s3#137 \" more\" | \"next\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRichViewEdit edit;
    LinkParagraph(edit, c.linkStyle, c.textAfter);
    int changes = 0;
    // The handler is set after the paragraph is built, so the counter sees only what the insertion
    // reports.
    edit.OnChange = [&](TCustomRichViewEdit*) { ++changes; };
    edit.MoveCaretToItem(c.caretItem, c.caretOffset);
    EXPECT_EQ(edit.InsertText(QStringLiteral("xy")), c.accepted);
    EXPECT_EQ(DumpItems(*edit.RVData()), QString::fromUtf8(c.expected));
    // An accepted insertion raises exactly one change event, even where it has to create a new
    // item. A refused one raises none and leaves Modified false.
    EXPECT_EQ(changes, c.accepted ? 1 : 0);
    EXPECT_EQ(edit.Modified, c.accepted);
  }
}

TEST(RichViewEdit, ProtectedLinkCannotBeDeleted) {
  TRichViewEdit edit;
  LinkParagraph(edit, 3, true);
  // Part of the link: refused, nothing changes.
  edit.SetSelectionBounds(0, 2, 1, 2);
  // The selection runs from the middle of "see " to the middle of the link. Deletion is all or
  // nothing here: the unprotected "e " before the link must stay as well, since the protected item
  // is only partly covered.
  EXPECT_FALSE(edit.DeleteSelection());
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("\"see \" \"link\"s3#137 \" more\" | \"next\""));
  // The whole paragraph: the link survives.
  edit.SetSelectionBounds(0, 0, 2, 5);
  // Here the link lies wholly inside the selection, so the deletion goes ahead and takes away "see
  // " and " more" around it. The kept link then becomes the first item of its paragraph, with its
  // style and tag unchanged.
  EXPECT_TRUE(edit.DeleteSelection());
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("\"link\"s3#137 | \"next\""));
}

TEST(RichViewEdit, DeleteProtectedControlSurvivesAndUndoRestoresTheTree) {
  test::RegisterTestControls();
  TRichViewEdit edit;
  TCustomRVData& d = *edit.RVData();
  d.AddNL(QStringLiteral("before "), 0, 0);
  d.AddControl(QStringLiteral("button"), CreateStoredControl(QStringLiteral("TRzToolButton"), {}), -1, rvvaBaseline);
  d.GetItem(1)->DeleteProtect = true;
  d.Add(QStringLiteral(" after"), 0);
  d.AddNL(QStringLiteral("second"), 0, 0);
  edit.Format();
  // The snapshot is a second document filled with copied items, so the edits below can't change
  // what the result is compared with.
  TRichView before;
  before.RVData()->ReplaceItems(d.CopyItems(0, d.ItemCount()));

  edit.SelectAll();
  ASSERT_TRUE(edit.DeleteSelection());
  // Selecting everything covers the protected control and both paragraphs. Only the control is
  // left, shown as <7>, and the second paragraph is gone.
  EXPECT_EQ(DumpItems(d), QStringLiteral("<7>"));
  ASSERT_TRUE(edit.InsertText(QStringLiteral("new")));
  // The typing and the deletion are separate undo steps, so it takes two calls to get back to the
  // start, and a third must return false. One redo then brings back the deletion alone, without
  // the typed "new".
  ASSERT_TRUE(edit.Undo());
  ASSERT_TRUE(edit.Undo());
  EXPECT_TRUE(d.SameContent(*before.RVData())) << DumpItems(d).toStdString();
  EXPECT_FALSE(edit.Undo());
  ASSERT_TRUE(edit.Redo());
  EXPECT_EQ(DumpItems(d), QStringLiteral("<7>"));
}

// Three insertions of one character at adjoining positions form one undo step, so a single Undo
// goes from "abcde" to "ab". CanUndo is false after it, which also shows that filling the document
// through RVData records no undo step.
TEST(RichViewEdit, TypedCharactersMergeIntoOneUndoStep) {
  TRichViewEdit edit;
  edit.RVData()->AddNL(QStringLiteral("ab"), 0, 0);
  edit.Format();
  edit.MoveCaretToItem(0, 2);
  for (QChar c : QStringLiteral("cde")) ASSERT_TRUE(edit.InsertText(QString(c)));
  EXPECT_EQ(edit.RVData()->GetItemText(0), QStringLiteral("abcde"));
  ASSERT_TRUE(edit.Undo());
  EXPECT_EQ(edit.RVData()->GetItemText(0), QStringLiteral("ab"));
  EXPECT_FALSE(edit.CanUndo());
}

// ReadOnly guards the editor's own commands, not the document behind them. Text can be added
// through RVData both before and after the refusals, and that is how a program fills a read-only
// editor.
TEST(RichViewEdit, ReadOnlyRefusesEditingButNotContentOperations) {
  TRichViewEdit edit;
  edit.ReadOnly = true;
  edit.RVData()->AddNL(QStringLiteral("text"), 0, 0);
  edit.Format();
  edit.MoveCaretToItem(0, 4);
  int refused = 0;
  edit.OnRefused = [&] { ++refused; };
  EXPECT_FALSE(edit.InsertText(QStringLiteral("x")));
  EXPECT_FALSE(edit.InsertParagraphBreak());
  // Each refused command calls OnRefused once, so two attempts give 2.
  EXPECT_EQ(refused, 2);
  EXPECT_FALSE(edit.Modified);
  edit.RVData()->Add(QStringLiteral(" more"), 0);
  EXPECT_EQ(edit.RVData()->GetPlainText(), QStringLiteral("text more"));
}

TEST(RichViewEdit, TextWithLineEndsStartsParagraphs) {
  TRichViewEdit edit;
  edit.RVData()->AddNL(QStringLiteral("ab"), 0, 0);
  edit.Format();
  edit.MoveCaretToItem(0, 1);
  // "\r\n" and a lone "\n" each count as one paragraph break. The first piece joins the text
  // before the caret and the last joins the text after it, giving "a1", "2" and "3b". The caret
  // ends behind the inserted "3", which is item 2, offset 1.
  ASSERT_TRUE(edit.InsertText(QStringLiteral("1\r\n2\n3")));
  EXPECT_EQ(edit.RVData()->GetPlainText(), QStringLiteral("a1\r\n2\r\n3b"));
  EXPECT_EQ(edit.GetCurrentItemNo(), 2);
  EXPECT_EQ(edit.GetOffsetInCurrentItem(), 1);
}

// Builds a document in a temporary view and returns its stored form. The buffer writes straight
// into bytes, so the result holds everything once SaveRVFToStream has returned.
QByteArray DocumentBytes(const std::function<void(TRichView&)>& build) {
  TRichView view;
  build(view);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  view.SaveRVFToStream(buffer);
  return bytes;
}

TEST(RichViewEdit, InsertRVFFromStreamEdMergesStylesAndJoinsParagraphs) {
  TFontInfo bold;
  bold.StyleName = QStringLiteral("Bold");
  bold.Style = fsBold;
  TFontInfo red;
  red.StyleName = QStringLiteral("Red");
  red.Color = clRed;
  // Red and bold get the numbers 1 and 2 here, while the target below has bold as 1. If the stored
  // numbers were used unchanged, "R" would turn bold, so the test fails unless styles are matched
  // by their properties.
  const QByteArray piece = DocumentBytes([&](TRichView& v) {
    v.Style()->AddTextStyle(red);   // 1
    v.Style()->AddTextStyle(bold);  // 2
    v.RVData()->AddNL(QStringLiteral("R"), 1, 0);
    v.RVData()->Add(QStringLiteral("B"), 2);
    v.RVData()->AddNL(QStringLiteral("second"), 0, 0);
  });
  TRichViewEdit edit;
  edit.Style()->AddTextStyle(bold);  // 1
  edit.RVData()->AddNL(QStringLiteral("xy"), 0, 0);
  edit.Format();
  edit.MoveCaretToItem(0, 1);
  QBuffer buffer;
  buffer.setData(piece);
  buffer.open(QIODevice::ReadOnly);
  ASSERT_TRUE(edit.InsertRVFFromStreamEd(buffer));
  // Bold is found in the target and reused as 1, and red is new and becomes 2. With the default
  // style that makes three; appending without matching would give more.
  EXPECT_EQ(edit.Style()->TextStyles.size(), 3);
  // The first stored paragraph continues the one holding the caret, and the last takes over the
  // text behind it, so "second" and "y" share style 0 and join into one item. The caret stops
  // between them: item 3, offset 6, the length of "second".
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("\"x\" \"R\"s2 \"B\"s1 | \"secondy\""));
  EXPECT_EQ(edit.CaretPosition(), (TRVPosition{edit.RVData(), 3, 6}));
  EXPECT_TRUE(edit.Modified);
  // One Undo takes back the whole insertion, including the split of "xy" and both joined
  // paragraphs.
  ASSERT_TRUE(edit.Undo());
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("\"xy\""));

  // Bad data: false, nothing changes, no change event.
  int changes = 0;
  edit.OnChange = [&](TCustomRichViewEdit*) { ++changes; };
  QBuffer bad;
  // Half of a valid stream has a good beginning and then breaks off. The editor must find that out
  // before the document is touched, or the first items would already be in place when the reading
  // fails.
  bad.setData(piece.left(piece.size() / 2));
  bad.open(QIODevice::ReadOnly);
  EXPECT_FALSE(edit.InsertRVFFromStreamEd(bad));
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("\"xy\""));
  EXPECT_EQ(changes, 0);
}

TEST(RichViewEdit, ParagraphBreaksAndPageBreaks) {
  TRichViewEdit edit;
  edit.RVData()->AddNL(QStringLiteral("abcd"), 0, 0);
  edit.Format();
  edit.MoveCaretToItem(0, 2);
  ASSERT_TRUE(edit.InsertParagraphBreak());
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("\"ab\" | \"cd\""));
  edit.MoveCaretToItem(1, 2);
  // At the end of a paragraph there is no text to carry over, so the break leaves an empty item,
  // which gives the new paragraph something for the caret to stand in.
  ASSERT_TRUE(edit.InsertParagraphBreak());
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("\"ab\" | \"cd\" | \"\""));
  edit.MoveCaretToItem(0, 1);
  // A page break splits the paragraph as well: "ab" at offset 1 becomes "a" and "b", and the flag
  // goes on the item that starts the second part.
  ASSERT_TRUE(edit.InsertPageBreak());
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("\"a\" | \"b\" | \"cd\" | \"\""));
  EXPECT_TRUE(edit.RVData()->GetItem(1)->PageBreakBefore);
}

TEST(RichViewEdit, ApplyTextStyleSplitsAtTheSelection) {
  TRichViewEdit edit;
  test::AddTestStyles(*edit.Style());
  edit.RVData()->AddNL(QStringLiteral("abcdef"), 0, 0);
  edit.Format();
  edit.SetSelectionBounds(0, 2, 0, 4);
  // The selection end is exclusive, so 2 to 4 covers "cd". The item is cut at both ends and only
  // the middle part gets style 1.
  ASSERT_TRUE(edit.ApplyTextStyle(1));
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("\"ab\" \"cd\"s1 \"ef\""));
}

TEST(RichViewEdit, ListCommandsOnSelectedParagraphs) {
  TRichViewEdit edit;
  test::AddTestStyles(*edit.Style());
  for (const char* text : {"one", "two", "three"}) edit.RVData()->AddNL(QString::fromLatin1(text), 0, 0);
  edit.Format();
  edit.SetSelectionBounds(0, 1, 1, 1);
  // The selection covers only parts of "one" and "two", but the command works on whole paragraphs
  // and puts a marker item before each. This shifts the items: markers are 0 and 2, texts 1, 3 and
  // 4. The numbering starts at 4, so the second marker reads "5.".
  ASSERT_TRUE(edit.ApplyListStyle(0, 0, 4, true, false));
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("<9> \"one\" | <9> \"two\" | \"three\""));
  EXPECT_EQ(static_cast<TRVMarkerItemInfo*>(edit.RVData()->GetItem(2))->DisplayString, QStringLiteral("5."));
  edit.SetSelectionBounds(3, 0, 3, 0);
  // With nothing but a caret in "two", the command acts on that paragraph alone and raises its
  // marker from level 0 to level 1.
  ASSERT_TRUE(edit.ChangeListLevels(1));
  EXPECT_EQ(static_cast<TRVMarkerItemInfo*>(edit.RVData()->GetItem(2))->Level, 1);
  edit.SelectAll();
  ASSERT_TRUE(edit.RemoveLists(false));
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("\"one\" | \"two\" | \"three\""));
  // RemoveLists took out both markers in one undo step, so one Undo brings back five items: three
  // texts and two markers.
  ASSERT_TRUE(edit.Undo());
  EXPECT_EQ(edit.RVData()->ItemCount(), 5);
}

// The text selected before a list is applied stays selected, so the next
// command (a colour, bold) reaches the same words and not the new marker.
TEST(RichViewEdit, AListKeepsTheSelectionOnItsText) {
  TRichViewEdit edit;
  test::AddTestStyles(*edit.Style());
  for (const char* text : {"one", "two"}) edit.RVData()->AddNL(QString::fromLatin1(text), 0, 0);
  edit.Format();
  edit.SelectAll();
  ASSERT_TRUE(edit.ApplyListStyle(0, 0, 1, false, false));
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("<9> \"one\" | <9> \"two\""));
  int startItem = -1, startOffs = -1, endItem = -1, endOffs = -1;
  edit.GetSelectionBounds(startItem, startOffs, endItem, endOffs, true);
  EXPECT_EQ(startItem, 1);  // "one", after its marker
  EXPECT_EQ(endItem, 3);    // "two" to its end
  EXPECT_EQ(endOffs, 3);
  // If the selection had kept its old item numbers, 0 to 1, it would now start on the first marker
  // and end at "one". The style reaching both words, and no marker, shows that the bounds moved
  // with the inserted items.
  ASSERT_TRUE(edit.ApplyTextStyle(1));
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("<9> \"one\"s1 | <9> \"two\"s1"));
}

TEST(RichViewEdit, CopyAndPasteKeepFormatting) {
  TRichViewEdit source;
  test::AddTestStyles(*source.Style());
  source.RVData()->AddNL(QStringLiteral("plain "), 0, 0);
  source.RVData()->Add(QStringLiteral("bold"), 1);
  source.Format();
  // The copy takes "in " from the first item and "bo" from the second, so both ends cut through an
  // item.
  source.SetSelectionBounds(0, 3, 1, 2);
  source.CopyDef();

  TRichViewEdit target;
  target.RVData()->AddNL(QStringLiteral("[]"), 0, 0);
  target.Format();
  target.MoveCaretToItem(0, 1);
  bool asked = false;
  // The handler must be called before anything is inserted. Setting doDefault to true lets the
  // editor's own paste go ahead.
  target.OnPaste = [&](TCustomRichViewEdit*, bool& doDefault) {
    asked = true;
    doDefault = true;
  };
  ASSERT_TRUE(target.Paste());
  EXPECT_TRUE(asked);
  // The target was not given the test styles, so bold has to arrive together with the copied
  // items. "in " has the style of "[" and joins it, while "bo" stays a separate item.
  EXPECT_EQ(DumpItems(*target.RVData()), QStringLiteral("\"[in \" \"bo\"s1 \"]\""));
  ASSERT_TRUE(target.PasteText());
  // The caret stood behind the first paste, before "]", so the plain text "in bo" lands there and
  // gives "[in bo" + "in bo" + "]".
  EXPECT_EQ(target.RVData()->GetPlainText(), QStringLiteral("[in boin bo]"));
}

// A line of plain text, bold text and a short last piece, copied whole: the
// first piece keeps every character (the copy once cut it at the last
// piece's end offset, so "Then go on to " + link + "." pasted as "T" + link
// + "."), pasted into a new empty paragraph and into another editor.
TEST(RichViewEdit, ALineCopiedWholeKeepsAllItsText) {
  const struct {
    const char* last;
    int from;  // selection start in the first piece
  } cases[] = {{" program.", 0}, {".", 0}, {".", 5}};
  // With "." as the last piece the end offset is 1, smaller than the length of the first piece
  // and, in the third case, smaller than its start offset 5. Offsets in different items can't be
  // compared, and these cases show it if the copy does so.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    TRichViewEdit edit;
    test::AddTestStyles(*edit.Style());
    edit.RVData()->AddNL(QStringLiteral("Acme is a "), 0, 0);
    edit.RVData()->Add(QStringLiteral("small"), 1);
    const QString last = QString::fromLatin1(c.last);
    edit.RVData()->Add(last, 0);
    edit.Format();
    edit.SetSelectionBounds(0, c.from, 2, int(last.size()));
    const QString line = QStringLiteral("Acme is a small").mid(c.from) + last;
    ASSERT_EQ(edit.GetSelText(), line);
    edit.CopyDef();
    TRichViewEdit other;
    test::AddTestStyles(*other.Style());
    other.Format();
    ASSERT_TRUE(other.Paste());
    EXPECT_EQ(other.RVData()->GetPlainText(), line) << DumpItems(*other.RVData()).toStdString();
    // The caret goes to the end of the line before the break, so the paste lands in an empty
    // paragraph below it. The original line must stay whole above its copy.
    edit.MoveCaretToItem(2, int(last.size()));
    ASSERT_TRUE(edit.InsertParagraphBreak());
    ASSERT_TRUE(edit.Paste());
    // Paragraphs are separated by "\r\n" in plain text. Removing the "\r" lets the expected string
    // use a plain "\n".
    EXPECT_EQ(edit.RVData()->GetPlainText().remove(u'\r'), QStringLiteral("Acme is a small") + last + u'\n' + line)
        << DumpItems(*edit.RVData()).toStdString();
  }
}

TEST(RichViewEdit, StyleConversionsAndCurrentWord) {
  TRichViewEdit edit;
  test::AddTestStyles(*edit.Style());
  edit.RVData()->AddNL(QStringLiteral("one two"), 0, 0);
  edit.RVData()->Add(QStringLiteral(" bold"), 1);
  edit.RVData()->AddNL(QStringLiteral("next"), 0, 0);
  edit.Format();
  edit.MoveCaretToItem(0, 5);
  edit.SelectCurrentWord();
  EXPECT_EQ(edit.GetSelText(), QStringLiteral("two"));
  std::vector<std::pair<int, int>> seen;
  // The handler is asked for each stretch of one style in the selection and gets the caller's
  // number, 747, passed through. It turns style 0 into 2 and leaves others as they are, so " bold"
  // is asked about but not changed.
  edit.OnStyleConversion = [&](TCustomRichViewEdit*, int styleNo, int, int userData, int& newStyleNo) {
    seen.push_back({styleNo, userData});
    newStyleNo = styleNo == 0 ? 2 : styleNo;
  };
  // The selection starts at offset 4, inside "one two", so only "two" is converted and the item is
  // split. That makes four items, and "next" is item 3 in the paragraph checks below.
  edit.SetSelectionBounds(0, 4, 1, 5);
  ASSERT_TRUE(edit.ApplyStyleConversion(747));
  EXPECT_EQ(DumpItems(*edit.RVData()), QStringLiteral("\"one \" \"two\"s2 \" bold\"s1 | \"next\""));
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 747}, {1, 747}}));
  edit.OnParaStyleConversion = [](TCustomRichViewEdit*, int paraNo, int, int& newParaNo) { newParaNo = paraNo + 1; };
  edit.SelectAll();
  ASSERT_TRUE(edit.ApplyParaStyleConversion(0));
  EXPECT_EQ(edit.RVData()->GetItemPara(0), 1);
  EXPECT_EQ(edit.RVData()->GetItemPara(3), 1);
}

TEST(RichViewEdit, CaretSurvivesContentChangesBehindItsBack) {
  TRichViewEdit edit;
  TCustomRVData& d = *edit.RVData();
  d.AddNL(QStringLiteral("long paragraph"), 0, 0);
  auto table = std::make_unique<TRVTableItemInfo>(1, 1);
  TRVTableCellData* cell = table->Cells(0, 0);
  d.AddItem(std::move(table));
  edit.Format();
  // The caret is placed in a table cell that the next content call destroys, so the editor is left
  // with a position in a container that no longer exists.
  edit.SetCaretPosition({cell, 0, 0}, {cell, 0, 0});
  // The program rebuilds the document with content-level calls.
  d.Clear();
  d.AddNL(QStringLiteral("ab"), 0, 0);
  // The editor has to notice that the cell is gone and fall back to the start of the document.
  // Typing there gives "xab".
  EXPECT_EQ(edit.GetCurrentItemNo(), 0);
  ASSERT_TRUE(edit.InsertText(QStringLiteral("x")));
  EXPECT_EQ(d.GetPlainText(), QStringLiteral("xab"));
  edit.MoveCaretToItem(0, 3);
  // The item stays, but its text shrinks below the caret offset of 3. The offset must be brought
  // back into range before the insertion, which then gives just "y".
  d.SetItemText(0, QString());
  ASSERT_TRUE(edit.InsertText(QStringLiteral("y")));
  EXPECT_EQ(d.GetPlainText(), QStringLiteral("y"));
}

TEST(RichViewEdit, SelectionAcrossCellsEmptiesThemAndCopiesTheRectangle) {
  TRichViewEdit edit;
  TCustomRVData& d = *edit.RVData();
  d.AddNL(QStringLiteral("above"), 0, 0);
  auto table = std::make_unique<TRVTableItemInfo>(3, 3);
  // Each cell holds its own row and column as digits, so "12" is row 1, column 2, and the expected
  // texts show which cells were taken.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) table->Cells(r, c)->SetItemText(0, QStringLiteral("%1%2").arg(r).arg(c));
  table->TextColSeparator = QStringLiteral("|");
  table->MergeCells(1, 1, 1, 2, true);  // (1,1) spans two rows
  TRVTableItemInfo* t = table.get();
  d.AddItem(std::move(table));
  edit.Format();

  // From (0,0) to (1,1): the merged cell reaches row 2, so the rectangle does too.
  edit.SetCaretPosition({t->Cells(0, 0), 0, 1}, {t->Cells(1, 1), 0, 1});
  TRVTableItemInfo* selected = nullptr;
  int top = -1, left = -1, rows = 0, cols = 0;
  edit.GetSelectedCells(selected, top, left, rows, cols);
  EXPECT_EQ(selected, t);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(cols, 2);
  // The merged cell kept the text of the cell it covered as a second paragraph, "11" and "21". Row
  // 2 therefore adds only "20", because its column 1 belongs to the merged cell.
  EXPECT_EQ(edit.GetSelText(), QStringLiteral("00|01\r\n10|11\r\n21\r\n20"));
  auto copy = edit.CreateSelectionDocument();
  ASSERT_EQ(copy->RVData()->ItemCount(), 1);
  auto* part = static_cast<TRVTableItemInfo*>(copy->RVData()->GetItem(0));
  EXPECT_EQ(part->RowCount(), 3);
  EXPECT_EQ(part->ColCount(), 2);
  EXPECT_EQ(part->Cells(1, 1)->RowSpan, 2);

  ASSERT_TRUE(edit.DeleteSelection());
  // Deleting a cell selection empties the cells but keeps the table, so the document still has
  // "above" and the table. "02" lies outside the two selected columns and is untouched, and the
  // caret goes to the top left cell of the rectangle.
  ASSERT_EQ(d.ItemCount(), 2);
  EXPECT_EQ(t->Cells(0, 0)->GetPlainText(), QString());
  EXPECT_EQ(t->Cells(1, 1)->GetPlainText(), QString());
  EXPECT_EQ(t->Cells(0, 2)->GetPlainText(), QStringLiteral("02"));
  EXPECT_EQ(edit.CaretPosition().Data, t->Cells(0, 0));
  ASSERT_TRUE(edit.InsertText(QStringLiteral("new")));
  EXPECT_EQ(t->Cells(0, 0)->GetPlainText(), QStringLiteral("new"));
  ASSERT_TRUE(edit.Undo());
  ASSERT_TRUE(edit.Undo());
  // The table is fetched again from the document, so the check reads the item that is there after
  // the undo and doesn't depend on t still pointing to it.
  auto* restored = static_cast<TRVTableItemInfo*>(d.GetItem(1));
  EXPECT_EQ(restored->Cells(1, 1)->GetPlainText(), QStringLiteral("11\r\n21"));
}

TEST(RichViewEdit, TablesNestNoDeeperThanTheStoredFormAllows) {
  TRichViewEdit edit;
  edit.RVData()->AddNL(QString(), 0, 0);
  edit.Format();
  for (int depth = 0; depth < kRVFMaxTableNesting; ++depth) {
    ASSERT_TRUE(edit.InsertItem(QString(), std::make_unique<TRVTableItemInfo>(1, 1))) << depth;
    // After the insertion the caret stands on the new table in its container, so its position
    // finds the table. Moving the caret into the table's only cell makes the next pass nest one
    // level deeper.
    auto* table = static_cast<TRVTableItemInfo*>(edit.CaretData()->GetItem(edit.CaretPosition().ItemNo));
    edit.SetCaretPosition({table->Cells(0, 0), 0, 0}, {table->Cells(0, 0), 0, 0});
  }
  // Exactly kRVFMaxTableNesting levels are accepted and one more is refused. Saving and loading
  // the deepest document then shows that the editor's limit and the stored form's limit agree.
  EXPECT_FALSE(edit.InsertItem(QString(), std::make_unique<TRVTableItemInfo>(1, 1)));
  TRichView back;
  EXPECT_TRUE(test::LoadFromBytes(back, test::SaveToBytes(edit)));
}

TEST(RichViewEdit, InPlaceEditorsWorkRelativeToTheirCell) {
  TRichViewEdit edit;
  TCustomRVData& d = *edit.RVData();
  d.AddNL(QStringLiteral("before"), 0, 0);
  auto table = std::make_unique<TRVTableItemInfo>(2, 2);
  auto nested = std::make_unique<TRVTableItemInfo>(1, 1);
  // The cell pointers are taken before each table is moved into its parent. The outer cell ends up
  // with two items, its text "cell" as 0 and the nested table as 1.
  nested->Cells(0, 0)->SetItemText(0, QStringLiteral("deep"));
  TRVTableCellData* deepCell = nested->Cells(0, 0);
  TRVTableCellData* cell = table->Cells(1, 1);
  cell->SetItemText(0, QStringLiteral("cell"));
  cell->AddItem(std::move(nested));
  d.AddItem(std::move(table));
  edit.Format();
  int changes = 0;
  // Edits made through an in-place editor are reported by the top-level editor, so the sender is
  // the outer one and an edit in a cell counts once.
  edit.OnChange = [&](TCustomRichViewEdit* sender) {
    EXPECT_EQ(sender, &edit);
    ++changes;
  };

  edit.SetCaretPosition({cell, 0, 4}, {cell, 0, 4});
  // The outer editor reports positions in its own container, so a caret inside the cell shows up
  // as the table, item 1. The in-place editor describes the same caret as item 0, offset 4 of the
  // cell.
  EXPECT_EQ(edit.GetCurrentItemNo(), 1);
  EXPECT_EQ(edit.GetCurrentItemStyle(), rvsTable);
  EXPECT_TRUE(edit.CaretInTable());
  TCustomRichViewEdit* inplace = edit.InplaceEditor();
  ASSERT_NE(inplace, nullptr);
  EXPECT_EQ(inplace->TopLevelEditor(), &edit);
  EXPECT_EQ(inplace->RVData(), cell);
  EXPECT_EQ(inplace->GetCurrentItemNo(), 0);
  EXPECT_EQ(inplace->GetOffsetInCurrentItem(), 4);
  // The caret is in the cell's own text and not in the nested table, so there is no further level
  // and this editor is also the innermost one.
  EXPECT_EQ(inplace->InplaceEditor(), nullptr);
  EXPECT_EQ(RVInnermostEditor(&edit), inplace);
  ASSERT_TRUE(inplace->InsertText(QStringLiteral("!")));
  EXPECT_EQ(cell->GetItemText(0), QStringLiteral("cell!"));
  EXPECT_TRUE(edit.Modified);
  EXPECT_EQ(changes, 1);
  inplace->SelectAll();
  // Selecting all through the in-place editor stops at the borders of its cell. The text includes
  // the nested table but not "before".
  EXPECT_EQ(inplace->GetSelText(), QStringLiteral("cell!\r\ndeep"));

  edit.SetCaretPosition({deepCell, 0, 1}, {deepCell, 0, 1});
  // With the caret in the nested cell the innermost editor is two levels down, yet its top level
  // is still the outer editor.
  TCustomRichViewEdit* innermost = RVInnermostEditor(&edit);
  EXPECT_EQ(innermost->RVData(), deepCell);
  EXPECT_EQ(innermost->TopLevelEditor(), &edit);
  // The "!" was typed through the in-place editor, but it is undone from the outer one, so both
  // work on one undo history.
  ASSERT_TRUE(edit.Undo());
  EXPECT_EQ(static_cast<TRVTableItemInfo*>(d.GetItem(1))->Cells(1, 1)->GetItemText(0), QStringLiteral("cell"));
}

}  // namespace
}  // namespace zeruzi::rv
