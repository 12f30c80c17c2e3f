// rvwidget_test.cpp
//
// The editor widget driven by key and mouse events: typing into links and at
// paragraph starts, Enter in lists, undo, clicks and resize handles on
// controls, the read-only editor, and a rendered page whose picture pixels lie
// where the item map says.
#include "platform/richview/view/rvwidget.h"

#include "../rv_fixture.h"
#include "platform/richview/rvtable.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <new>

using namespace zeruzi::rv;

namespace {

// Sends the press and its release straight to the widget with sendEvent, so neither keyboard focus
// nor the event loop takes part and the handlers have finished when this returns. The text is what
// the key would type; keys such as Home or Backspace are sent without it.
void Key(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(w, &release);
}

// Qt's codes for Latin letters equal their upper-case character codes, so x is sent as key 0x58
// with the text "x". Each UTF-16 unit becomes a key stroke of its own.
void Type(QWidget* w, const QString& text) {
  for (QChar ch : text) Key(w, ch.toUpper().unicode(), QString(ch));
}

// The point is in viewport coordinates, the same ones ItemRect and cursorRect give. As in Qt, the
// buttons argument is the state after the event, so a release and a plain hover pass NoButton.
void Mouse(QWidget* viewport, QEvent::Type type, QPoint p, Qt::MouseButtons buttons = Qt::LeftButton) {
  QMouseEvent e(type, QPointF(p), viewport->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &e);
}

void Click(QWidget* viewport, QPoint p) {
  Mouse(viewport, QEvent::MouseButtonPress, p);
  Mouse(viewport, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

// Walks only the items of d itself and returns the first match, or -1 when there is none. The
// index goes stale as soon as an edit inserts or removes an item before it.
int FindItem(TCustomRVData& d, const std::function<bool(TCustomRVItemInfo*)>& pred) {
  for (int i = 0; i < d.ItemCount(); ++i)
    if (pred(d.GetItem(i))) return i;
  return -1;
}

// The comparison is a bool and adds 0 or 1 per item.
int CountMarkers(TCustomRVData& d) {
  int n = 0;
  for (int i = 0; i < d.ItemCount(); ++i) n += d.GetItem(i)->Kind() == TRVItemKind::Marker;
  return n;
}

// Every mirror position maps to a model position that maps back to it (or,
// before a list marker, to the position after the marker).
void ExpectPositionsRoundTrip(const TRVMirror& m) {
  // characterCount includes the separator that ends the last paragraph, so the last position a
  // cursor can take is characterCount() - 1 and the loop stops there.
  for (int pos = 0; pos < m.Document().characterCount(); ++pos) {
    const TRVPosition p = m.MirrorToModel(pos);
    // A fatal check, because Data is dereferenced below. It leaves only this helper; the calling
    // test runs on and is reported as failed.
    ASSERT_NE(p.Data, nullptr);
    const int back = m.ModelToMirror(p);
    const bool marker = p.Data->GetItem(p.ItemNo)->Kind() == TRVItemKind::Marker;
    EXPECT_TRUE(back == pos || (marker && back == pos + 1)) << "position " << pos << " came back as " << back;
  }
}

// The widget refers to the editor, so it is declared after it: members are destroyed in reverse
// order and the view goes first. The opposite order has a test of its own at the end.
struct TWidgetFixture : ::testing::Test {
  TRichViewEdit edit;
  std::unique_ptr<TRichViewEditWidget> widget;
  void SetUp() override {
    test::BuildEveryKindDocument(edit);
    edit.BackgroundStyle = bsNoBitmap;
    widget.reset(CreateView(edit, nullptr));
    widget->resize(700, 500);
    widget->show();
    // Lets the events that follow show() run, so that the page is laid out before a test asks for
    // item rectangles.
    QApplication::processEvents();
  }
  // Anchor and caret get the same position, so nothing is selected. The sync hands the position to
  // the widget at once, without waiting for the event loop; without it the next key could act at
  // the widget's old cursor.
  void Caret(int itemNo, int offs) {
    edit.SetCaretPosition({edit.RVData(), itemNo, offs}, {edit.RVData(), itemNo, offs});
    widget->SyncCaretFromModel();
  }
};

}  // namespace

// The link's text is " link" and offset 2 lies between l and i, so typing xy must give " lxyink"
// within the same item and leave the caret at 2 + 2 = 4. If the typed text became an item of its
// own, the text and the caret's item number would both differ.
TEST_F(TWidgetFixture, TypingInsideALinkKeepsItsStyleAndTag) {
  TCustomRVData& d = *edit.RVData();
  const int link = FindItem(d, [](TCustomRVItemInfo* i) { return i->Tag == QLatin1String("137"); });
  ASSERT_GE(link, 0);
  Caret(link, 2);
  Type(widget.get(), QStringLiteral("xy"));
  EXPECT_EQ(d.GetItemText(link), QStringLiteral(" lxyink"));
  EXPECT_EQ(d.GetItemTag(link), QStringLiteral("137"));
  EXPECT_EQ(d.GetItemStyle(link), 2);
  EXPECT_TRUE(edit.Modified);
  EXPECT_EQ(edit.CaretPosition().ItemNo, link);
  EXPECT_EQ(edit.CaretPosition().Offset, 4);
  ExpectPositionsRoundTrip(widget->Mirror());
}

// Alt+X types a character by its code, and shows a character's code, only
// while the editor's setting says so; off, the key changes nothing.
TEST_F(TWidgetFixture, AltXTurnsACodeIntoItsCharacterAndBackWhenSwitchedOn) {
  TCustomRVData& d = *edit.RVData();
  // The one paragraph these tests look up by its page break reads "after page break"; its known
  // text gives the offsets used here and below.
  const int para = FindItem(d, [](TCustomRVItemInfo* i) { return i->IsText() && i->PageBreakBefore; });
  ASSERT_GE(para, 0);
  bool on = false;
  // The setting is a callback that reads the local variable by reference, so changing the variable
  // is enough to switch the key on or off.
  widget->UnicodeCodeKeys = [&on] { return on; };
  // The event carries the text "x" besides Alt. The exact comparison below therefore also shows
  // that no x is typed when the code is converted.
  const auto altX = [this] { Key(widget.get(), Qt::Key_X, QStringLiteral("x"), Qt::AltModifier); };
  const struct {
    QString typed, after;
  } cases[] = {
      {QStringLiteral("3a9"), QStringLiteral("\u03A9")},                    // a bare code
      {QStringLiteral("U+00e9"), QStringLiteral("\u00E9")},                 // with its U+ in front
      {QStringLiteral("1F600"), QString::fromUcs4(U"\U0001F600", 1)},      // beyond the first plane
      {QStringLiteral("\u03A9"), QStringLiteral("03A9")},                   // a character back to its code
  };
  for (const auto& c : cases) {
    Caret(para, 0);
    const QString original = d.GetItemText(para);
    // The blank stands before the code and must survive: only the code to the left of the caret is
    // replaced, neither the blank nor the paragraph's text to the right.
    Type(widget.get(), QStringLiteral(" "));
    for (QChar ch : c.typed) Key(widget.get(), ch.toUpper().unicode(), QString(ch));
    on = true;
    altX();
    EXPECT_EQ(d.GetItemText(para), u' ' + c.after + original) << c.typed.toStdString();
    // Offsets count UTF-16 units. The omega leaves the caret at 2, U+1F600 takes two units and
    // leaves it at 3, and the four digits 03A9 leave it at 5.
    EXPECT_EQ(edit.CaretPosition().Offset, 1 + c.after.size());
    // Puts the paragraph back as it was, so that each case starts from the same text and the index
    // stays valid.
    edit.SetItemTextEd(para, original);
  }
  // Switched off, Alt+X makes no character of the code.
  on = false;
  Caret(para, 0);
  Type(widget.get(), QStringLiteral("3a9"));
  altX();
  EXPECT_TRUE(d.GetItemText(para).startsWith(QStringLiteral("3a9")));
  EXPECT_FALSE(d.GetItemText(para).contains(QChar(0x03A9)));
}

// Offset 0 is where the end of the previous paragraph and the start of this one meet. The letters
// must go into the item after the break, not onto the end of the item before it.
TEST_F(TWidgetFixture, TypingAtAParagraphStartAndUndo) {
  TCustomRVData& d = *edit.RVData();
  const int para = FindItem(d, [](TCustomRVItemInfo* i) { return i->IsText() && i->PageBreakBefore; });
  ASSERT_GE(para, 0);
  const QString before = test::DumpItems(d);
  Caret(para, 0);
  Type(widget.get(), QStringLiteral("xy"));
  EXPECT_EQ(d.GetItemText(para), QStringLiteral("xyafter page break"));
  ExpectPositionsRoundTrip(widget->Mirror());
  // One Ctrl+Z takes back both letters, so consecutive typing forms a single undo step. Comparing
  // dumps of all items also catches a leftover change elsewhere in the document.
  Key(widget.get(), Qt::Key_Z, {}, Qt::ControlModifier);
  EXPECT_EQ(test::DumpItems(d), before);
  // The newline before the text shows that the view, too, still has the paragraph break after the
  // undo.
  EXPECT_TRUE(widget->document()->toPlainText().contains(QStringLiteral("\nafter page break")));
  // Redo likewise brings both letters back in one step.
  Key(widget.get(), Qt::Key_Y, {}, Qt::ControlModifier);
  EXPECT_EQ(d.GetItemText(para), QStringLiteral("xyafter page break"));
}

// A list paragraph is a marker item followed by its text. Enter at the end of the text must put a
// marker of the same list and level at text + 1, and what is typed next goes to text + 2.
TEST_F(TWidgetFixture, EnterInAListParagraphAddsAMarker) {
  TCustomRVData& d = *edit.RVData();
  // IsText is tested first because static_cast checks nothing; the && keeps other kinds of items
  // from being read as text.
  const int text = FindItem(d, [](TCustomRVItemInfo* i) {
    return i->IsText() && static_cast<TRVTextItemInfo*>(i)->Text == QLatin1String("numbered 0");
  });
  // At least 1, since the marker is looked up at text - 1.
  ASSERT_GE(text, 1);
  const auto* marker = static_cast<TRVMarkerItemInfo*>(d.GetItem(text - 1));
  ASSERT_EQ(marker->Kind(), TRVItemKind::Marker);
  // Copied out before the edit, so that the later comparison does not depend on the old marker
  // object.
  const int list = marker->ListNo, level = marker->Level;
  const QString before = test::DumpItems(d);
  const int markers = CountMarkers(d);
  // "numbered 0" has ten characters, so offset 10 is its end.
  Caret(text, 10);
  Key(widget.get(), Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(CountMarkers(d), markers + 1);
  const auto* added = static_cast<TRVMarkerItemInfo*>(d.GetItem(text + 1));
  ASSERT_EQ(added->Kind(), TRVItemKind::Marker);
  EXPECT_TRUE(added->IsParaStart());
  EXPECT_EQ(added->ListNo, list);
  EXPECT_EQ(added->Level, level);
  // The caret waits after the new marker, and typing fills the new item.
  Type(widget.get(), QStringLiteral("n"));
  EXPECT_EQ(d.GetItemText(text + 2), QStringLiteral("n"));
  ExpectPositionsRoundTrip(widget->Mirror());
  // Two steps are undone, last one first: the typed n, then the Enter with its marker.
  Key(widget.get(), Qt::Key_Z, {}, Qt::ControlModifier);
  Key(widget.get(), Qt::Key_Z, {}, Qt::ControlModifier);
  EXPECT_EQ(test::DumpItems(d), before);
}

// From offset 4 in "after page break", Backspace takes the e and leaves the caret at 3, then
// Delete takes the r after it. Shift+Enter splits "aft page break" at that same offset 3, and
// Backspace at the start of the new line joins the halves into one item again.
TEST_F(TWidgetFixture, BackspaceAndDeleteJoinAndSplitThroughTheModel) {
  TCustomRVData& d = *edit.RVData();
  const int para = FindItem(d, [](TCustomRVItemInfo* i) { return i->IsText() && i->PageBreakBefore; });
  Caret(para, 4);
  Key(widget.get(), Qt::Key_Backspace);
  EXPECT_EQ(d.GetItemText(para), QStringLiteral("aftr page break"));
  Key(widget.get(), Qt::Key_Delete);
  EXPECT_EQ(d.GetItemText(para), QStringLiteral("aft page break"));
  // Shift+Enter starts a line inside the paragraph.
  Key(widget.get(), Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier);
  EXPECT_TRUE(d.GetItem(para + 1)->BR);
  EXPECT_EQ(d.GetItemText(para + 1), QStringLiteral(" page break"));
  Key(widget.get(), Qt::Key_Backspace);
  EXPECT_EQ(d.GetItemText(para), QStringLiteral("aft page break"));
  ExpectPositionsRoundTrip(widget->Mirror());
}

TEST_F(TWidgetFixture, ClickOnAControlCallsItsHandlerAndAHandleResizesIt) {
  TCustomRVData& d = *edit.RVData();
  const int item = FindItem(d, [](TCustomRVItemInfo* i) {
    return i->Kind() == TRVItemKind::Control &&
           static_cast<TRVControlItemInfo*>(i)->Control->ClassName() == QLatin1String("TTestHotImage");
  });
  ASSERT_GE(item, 0);
  // The item keeps the control; this is a plain pointer for setting handlers and comparing
  // identity.
  TRVControl* control = static_cast<TRVControlItemInfo*>(d.GetItem(item))->Control.get();
  int clicks = 0, doubles = 0, resized = 0;
  control->OnClick = [&](TRVControl*) { ++clicks; };
  control->OnDblClick = [&](TRVControl*) { ++doubles; };
  edit.OnControlResized = [&](TCustomRichViewEdit*, int, TRVControl*) { ++resized; };
  // An empty rectangle would mean that the view shows no place for the item, and there would be
  // nothing to click.
  QRect r = widget->ItemRect(&d, item);
  ASSERT_FALSE(r.isEmpty());
  widget->ensureCursorVisible();
  // The rectangle is relative to the viewport, so the scroll position is added to get a place on
  // the page. With no scrolling yet, a top of 600 scrolls to 550 and leaves 50 pixels above the
  // control; max keeps a control near the top from giving a negative position.
  widget->ScrollTo(std::max(0, r.top() - 50 + widget->GetVScrollPos()));
  QApplication::processEvents();
  // Scrolling has moved the control within the viewport, so the old rectangle no longer holds.
  r = widget->ItemRect(&d, item);
  ASSERT_TRUE(widget->viewport()->rect().contains(r.center()));
  EXPECT_EQ(r.size(), QSize(120, 80));
  // This click does two jobs: it raises OnClick and it selects the control, which the drag further
  // down builds on.
  Click(widget->viewport(), r.center());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(widget->SelectedControl(), control);
  // Sent as an event of its own, since Qt reports the second press of a double click with this
  // type and two calls of Click would not produce it.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(r.center()), widget->viewport()->mapToGlobal(QPointF(r.center())),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget->viewport(), &dbl);
  EXPECT_EQ(doubles, 1);

  // bottomRight() of a QRect is the last pixel inside it, here 119 to the right of and 79 below
  // the top left corner.
  const QPoint handle = r.bottomRight();
  Mouse(widget->viewport(), QEvent::MouseButtonPress, handle);
  Mouse(widget->viewport(), QEvent::MouseMove, handle + QPoint(10, 5));
  // The size follows the distance from the press, not the sum of the moves: 120 + 20 = 140 and 80
  // + 10 = 90. Adding up both moves would give 150 by 95.
  Mouse(widget->viewport(), QEvent::MouseMove, handle + QPoint(20, 10));
  Mouse(widget->viewport(), QEvent::MouseButtonRelease, handle + QPoint(20, 10), Qt::NoButton);
  // Two moves, but one notification for the whole drag.
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(control->Width, 140);
  EXPECT_EQ(control->Height, 90);
  EXPECT_EQ(widget->ItemRect(&d, item).size(), QSize(140, 90));
}

// Here the model is changed by direct calls, with no event going through the widget, and the view
// has to follow.
TEST_F(TWidgetFixture, OperationsRunByOtherCodeReachTheView) {
  TCustomRVData& d = *edit.RVData();
  Caret(0, 0);
  // An editing operation shows up in the view by itself.
  ASSERT_TRUE(edit.InsertText(QStringLiteral("Typed elsewhere. ")));
  EXPECT_TRUE(widget->document()->firstBlock().text().startsWith(QStringLiteral("Typed elsewhere. Hello")));
  // SetItemText changes the stored text directly; the Format call after it is what the test relies
  // on to bring the view up to date.
  d.SetItemText(0, QStringLiteral("Changed"));
  edit.Format();
  EXPECT_TRUE(widget->document()->firstBlock().text().startsWith(QStringLiteral("Changed")));
  // The caret the operation left is shown once control returns.
  edit.SelectAll();
  // The selection is checked only after the event loop has run, as no SyncCaretFromModel call is
  // made here.
  QApplication::processEvents();
  EXPECT_EQ(widget->textCursor().selectionStart(), 0);
  // The document's last character is its closing paragraph separator, which a selection cannot
  // pass, hence the - 1.
  EXPECT_EQ(widget->textCursor().selectionEnd(), widget->document()->characterCount() - 1);
  const QByteArray saved = test::SaveToBytes(edit);
  edit.Clear();
  EXPECT_TRUE(widget->document()->toPlainText().isEmpty());
  // A load followed by Format shows the loaded page.
  ASSERT_TRUE(test::LoadFromBytes(edit, saved));
  edit.Format();
  EXPECT_TRUE(widget->document()->firstBlock().text().startsWith(QStringLiteral("Changed")));
  ExpectPositionsRoundTrip(widget->Mirror());
}

// The caret position names the cell's own data rather than the root's, and its item number counts
// within the cell. An unchanged RebuildCount shows that typing was carried into the mirror without
// building it anew.
TEST_F(TWidgetFixture, TypingInATableCellRewritesOnlyThatCell) {
  TCustomRVData& d = *edit.RVData();
  const int tableNo = FindItem(d, [](TCustomRVItemInfo* i) { return i->Kind() == TRVItemKind::Table; });
  auto* table = static_cast<TRVTableItemInfo*>(d.GetItem(tableNo));
  TRVTableCellData* cell = table->Cells(2, 1);
  const int rebuilds = widget->Mirror().RebuildCount();
  // The cell at row 2, column 1 holds "c21", so offset 3 is its end.
  edit.SetCaretPosition({cell, 0, 3}, {cell, 0, 3});
  widget->SyncCaretFromModel();
  Type(widget.get(), QStringLiteral("xy"));
  EXPECT_EQ(cell->GetItemText(0), QStringLiteral("c21xy"));
  EXPECT_EQ(widget->Mirror().RebuildCount(), rebuilds);
  EXPECT_TRUE(widget->document()->toPlainText().contains(QStringLiteral("c21xy")));
  // Backspace at the start of a cell does not take the table apart.
  edit.SetCaretPosition({cell, 0, 0}, {cell, 0, 0});
  widget->SyncCaretFromModel();
  Key(widget.get(), Qt::Key_Backspace);
  EXPECT_EQ(cell->GetItemText(0), QStringLiteral("c21xy"));
  // The very same table object must still be in place, not an equal one made in its stead.
  EXPECT_EQ(d.GetItem(tableNo), table);
  ExpectPositionsRoundTrip(widget->Mirror());
}

TEST_F(TWidgetFixture, ClickOnAHotPictureJumpsInReadOnlyViewsOrWithCtrl) {
  TCustomRVData& d = *edit.RVData();
  const int hot = FindItem(d, [](TCustomRVItemInfo* i) { return i->Kind() == TRVItemKind::HotPicture; });
  ASSERT_GE(hot, 0);
  QStringList jumps;
  // The event hands over a number; GetJumpTag turns it into the tag, and the tags are what the
  // checks compare.
  edit.OnJump = [&](TCustomRichView* sender, int id) { jumps << sender->GetJumpTag(id); };
  const QRect r = widget->ItemRect(&d, hot);
  ASSERT_FALSE(r.isEmpty());
  Click(widget->viewport(), r.center());
  EXPECT_TRUE(jumps.isEmpty());  // an editor selects the picture instead
  EXPECT_EQ(edit.AnchorPosition().ItemNo, hot);
  // With CtrlJumps set, a press with Ctrl held is enough: no release is sent before the jump is
  // expected.
  widget->CtrlJumps = true;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(r.center()), widget->viewport()->mapToGlobal(QPointF(r.center())),
                    Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  QCoreApplication::sendEvent(widget->viewport(), &press);
  EXPECT_EQ(jumps, QStringList{QStringLiteral("42")});
  // Read-only now, and CtrlJumps off again, so the second jump can come only from the plain click.
  edit.ReadOnly = true;
  widget->CtrlJumps = false;
  Click(widget->viewport(), r.center());
  EXPECT_EQ(jumps.size(), 2);
}

// The paragraph has 16 characters, so End gives offset 16, and Ctrl+Shift+Left from there selects
// the last word. For Up and Page Down only the direction is checked, because the item reached
// depends on the layout.
TEST_F(TWidgetFixture, NavigationKeysMoveTheModelCaret) {
  TCustomRVData& d = *edit.RVData();
  const int para = FindItem(d, [](TCustomRVItemInfo* i) { return i->IsText() && i->PageBreakBefore; });
  Caret(para, 0);
  Key(widget.get(), Qt::Key_End);
  EXPECT_EQ(edit.CaretPosition().ItemNo, para);
  EXPECT_EQ(edit.CaretPosition().Offset, 16);
  Key(widget.get(), Qt::Key_Left, {}, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(edit.GetSelText(), QStringLiteral("break"));
  // Home without Shift drops the selection as well as moving the caret.
  Key(widget.get(), Qt::Key_Home);
  EXPECT_FALSE(edit.SelectionExists());
  EXPECT_EQ(edit.CaretPosition().Offset, 0);
  Key(widget.get(), Qt::Key_Up);
  EXPECT_LT(edit.CaretPosition().ItemNo, para);
  Key(widget.get(), Qt::Key_PageDown);
  EXPECT_GT(edit.CaretPosition().ItemNo, para);
}

// A tab is an item of its own. At offset 5 it splits the paragraph into "after", the tab and "
// page break", so the text that follows is now at para + 2, where the committed text arrives.
TEST_F(TWidgetFixture, TabsAndInputMethodCommits) {
  TCustomRVData& d = *edit.RVData();
  const int para = FindItem(d, [](TCustomRVItemInfo* i) { return i->IsText() && i->PageBreakBefore; });
  Caret(para, 5);
  widget->WantTabs = true;
  Key(widget.get(), Qt::Key_Tab, QStringLiteral("\t"));
  EXPECT_EQ(d.GetItem(para + 1)->Kind(), TRVItemKind::Tab);
  QInputMethodEvent preedit(QStringLiteral("e"), {});
  QCoreApplication::sendEvent(widget.get(), &preedit);
  EXPECT_EQ(d.GetItemText(para + 2), QStringLiteral(" page break"));  // pre-edit text is not content
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("\u00e9t\u00e9"));
  QCoreApplication::sendEvent(widget.get(), &commit);
  EXPECT_EQ(d.GetItemText(para + 2), QStringLiteral("\u00e9t\u00e9 page break"));
  edit.ReadOnly = true;
  // The same commit a second time: had read-only not stopped it, the accented word would stand
  // there twice.
  QCoreApplication::sendEvent(widget.get(), &commit);
  EXPECT_EQ(d.GetItemText(para + 2), QStringLiteral("\u00e9t\u00e9 page break"));
  // Called through QWidget, where this function is public; it is virtual, so the widget's own
  // version answers. Input methods stay enabled even in a read-only view.
  EXPECT_TRUE(static_cast<QWidget*>(widget.get())->inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(TWidgetFixture, HoveringALinkShowsTheHandAndRaisesTheEvent) {
  TCustomRVData& d = *edit.RVData();
  const int link = FindItem(d, [](TCustomRVItemInfo* i) { return i->Tag == QLatin1String("137"); });
  QList<int> ids;
  edit.OnRVMouseMove = [&](TCustomRichView*, int id) { ids << id; };
  // The middle of the link's third character.
  QTextCursor c(widget->document());
  // The way from model to screen: offset 2 in the link becomes a mirror position, the text cursor
  // is set to it, and cursorRect gives its place in the viewport. Two pixels further right lies
  // within the character.
  c.setPosition(widget->Mirror().ModelToMirror({&d, link, 2}));
  const QRect r = widget->cursorRect(c);
  const QPoint onLink(r.left() + 2, r.center().y());
  // No button is held, so this is a hover and not a drag that selects text.
  Mouse(widget->viewport(), QEvent::MouseMove, onLink, Qt::NoButton);
  EXPECT_EQ(widget->viewport()->cursor().shape(), Qt::PointingHandCursor);
  ASSERT_EQ(ids.size(), 1);
  // Jump numbers start at FirstJumpNo, and the item's JumpIndex is added to it.
  EXPECT_EQ(ids[0], edit.FirstJumpNo + d.GetItem(link)->JumpIndex);
  EXPECT_EQ(edit.GetJumpTag(ids[0]), QStringLiteral("137"));
  Mouse(widget->viewport(), QEvent::MouseMove, QPoint(r.left() + 2, r.center().y() + 200), Qt::NoButton);
  EXPECT_NE(widget->viewport()->cursor().shape(), Qt::PointingHandCursor);
  // Leaving the link raises the event once more, with -1 for no link.
  EXPECT_EQ(ids.back(), -1);
}

// Offsets 0 to 5 cover all of " link" with its leading blank. Pasted at the very start, it becomes
// item 0 with style and tag intact and pushes "Hello" back, instead of melting into that plain
// text.
TEST_F(TWidgetFixture, CopyAndPasteThroughTheKeysKeepTheStyles) {
  TCustomRVData& d = *edit.RVData();
  const int link = FindItem(d, [](TCustomRVItemInfo* i) { return i->Tag == QLatin1String("137"); });
  edit.SetCaretPosition({&d, link, 0}, {&d, link, 5});
  widget->SyncCaretFromModel();
  Key(widget.get(), Qt::Key_C, {}, Qt::ControlModifier);
  Caret(0, 0);
  Key(widget.get(), Qt::Key_V, {}, Qt::ControlModifier);
  EXPECT_EQ(d.GetItemText(0), QStringLiteral(" link"));
  EXPECT_EQ(d.GetItemStyle(0), 2);
  EXPECT_EQ(d.GetItemTag(0), QStringLiteral("137"));
  EXPECT_TRUE(widget->document()->firstBlock().text().startsWith(QStringLiteral(" linkHello")));
}

// The drop point comes from offset 5, right after "after". The editor's caret is never put there,
// so the text can land in that place only by way of the mouse position.
TEST_F(TWidgetFixture, DroppedTextLandsWhereItIsDropped) {
  TCustomRVData& d = *edit.RVData();
  const int para = FindItem(d, [](TCustomRVItemInfo* i) { return i->IsText() && i->PageBreakBefore; });
  QTextCursor c(widget->document());
  c.setPosition(widget->Mirror().ModelToMirror({&d, para, 5}));
  const QRect r = widget->cursorRect(c);
  QMimeData mime;
  mime.setText(QStringLiteral("DROP"));
  // The entering drag comes first, as in a real one: Qt delivers a drop only to a widget that
  // accepted it.
  QDragEnterEvent enter(r.center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(r.center()), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget->viewport(), &drop);
  EXPECT_EQ(d.GetItemText(para), QStringLiteral("afterDROP page break"));
  // A read-only editor takes no drops.
  edit.ReadOnly = true;
  QDragEnterEvent refused(r.center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget->viewport(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(TWidgetFixture, ReadOnlyEditorRefusesKeysButRaisesKeyEvents) {
  TCustomRVData& d = *edit.RVData();
  edit.ReadOnly = true;
  edit.Modified = false;
  int presses = 0, releases = 0, refusals = 0;
  widget->OnKeyPress = [&](TRichViewEditWidget*, QKeyEvent*) { ++presses; };
  widget->OnKeyUp = [&](TRichViewEditWidget*, QKeyEvent*) { ++releases; };
  edit.OnRefused = [&] { ++refusals; };
  const QString before = test::DumpItems(d);
  // The view's text is kept besides the model's items, as a key could alter the text document
  // while the model stays untouched.
  const QString mirrored = widget->document()->toPlainText();
  Caret(1, 1);
  Type(widget.get(), QStringLiteral("ab"));
  Key(widget.get(), Qt::Key_Return, QStringLiteral("\r"));
  Key(widget.get(), Qt::Key_Backspace);
  Key(widget.get(), Qt::Key_V, {}, Qt::ControlModifier);
  EXPECT_EQ(test::DumpItems(d), before);
  EXPECT_EQ(widget->document()->toPlainText(), mirrored);
  EXPECT_FALSE(edit.Modified);
  EXPECT_EQ(presses, 3);  // keys with text: a, b, Enter
  // The five releases are a, b, Enter, Backspace and Ctrl+V. Each of those keys is also refused
  // once, which gives the same count of refusals.
  EXPECT_EQ(releases, 5);
  EXPECT_EQ(refusals, 5);
  // Navigation still works.
  Key(widget.get(), Qt::Key_Right);
  // The caret began at offset 1 and no refused key has moved it, so one step right gives 2.
  EXPECT_EQ(edit.CaretPosition().Offset, 2);
}

// Builds a page with a link, a picture, lists, a table and a boxed paragraph, paints it into an
// image and compares the picture's pixels with the rectangle ItemRect reports. Layout and painting
// must agree on the place.
TEST(RVWidget, RenderedPicturePixelsLieWhereTheItemMapSays) {
  RegisterGenericControlClasses();
  TRichViewEdit edit;
  test::AddTestStyles(*edit.Style());
  TCustomRVData& d = *edit.RVData();
  d.AddNL(QStringLiteral("A page with a "), 0, 0);
  d.Add(QStringLiteral("link"), 2);
  d.SetItemTag(1, QStringLiteral("7"));
  d.Add(QStringLiteral(" and a hot image "), 0);
  // One solid colour, so that every sampled pixel can be compared exactly.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 40));
  d.AddHotPicture(QStringLiteral("hot"), TRVGraphic::FromImage(picture, QStringLiteral("TPNGObject")), -1,
                  rvvaBaseline, QStringLiteral("8"));
  // Noted now, while the picture is still the last item.
  const int hot = d.ItemCount() - 1;
  for (int i = 0; i < 3; ++i) {
    d.AddItem(std::make_unique<TRVMarkerItemInfo>(i == 2 ? 1 : 0, 0));
    d.Add(QStringLiteral("list item %1").arg(i), 0);
  }
  auto table = std::make_unique<TRVTableItemInfo>(2, 3);
  table->BorderWidth = 1;
  table->CellBorderWidth = 1;
  table->BestWidth = 400;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) table->Cells(r, c)->SetItemText(0, QStringLiteral("cell %1.%2").arg(r).arg(c));
  table->MergeCells(0, 1, 2, 1, true);
  d.AddItem(std::move(table));
  TParaInfo boxed;
  boxed.Border.Style = rvbDouble;
  boxed.Border.Color = clRed;
  boxed.Border.BorderOffsets = {2, 2, 2, 2};
  boxed.SpaceBefore = 6;
  const int boxedNo = edit.Style()->AddParaStyle(boxed);
  d.AddNL(QStringLiteral("The end."), 1, 1);
  d.AddNL(QStringLiteral("A boxed paragraph."), 0, boxedNo);
  edit.Format();

  TRichViewEditWidget widget(edit);
  widget.ShowPageBreaks = true;
  widget.ShowCheckpoints = true;
  widget.resize(640, 400);
  widget.show();
  QApplication::processEvents();
  // Only the viewport is grabbed, without frame or scroll bars, so the image has the same origin
  // as the rectangles of ItemRect.
  const QImage shot = widget.viewport()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // A copy to look at when a check fails; if it cannot be written, the test goes on all the same.
  shot.save(QDir::tempPath() + QStringLiteral("/rvwidget_page.png"));
  const QRect r = widget.ItemRect(&d, hot);
  ASSERT_EQ(r.size(), QSize(40, 30));
  // Rectangles are in logical pixels and the image in device pixels. On a screen with a ratio of
  // 2, x = 10 is column 20 of the image.
  const qreal dpr = shot.devicePixelRatio();
  int matching = 0, total = 0;
  // Samples every third pixel, starting one pixel in and stopping before the last row and column.
  // For 40 by 30 that makes 13 columns and 10 rows, 130 samples, and all of them must match.
  for (int y = r.top() + 1; y < r.bottom(); y += 3)
    for (int x = r.left() + 1; x < r.right(); x += 3) {
      ++total;
      if (shot.pixelColor(int(x * dpr), int(y * dpr)) == QColor(200, 30, 40)) ++matching;
    }
  EXPECT_EQ(matching, total);
  // Just outside the picture the page is not red.
  EXPECT_NE(shot.pixelColor(int((r.left() - 3) * dpr), int(r.center().y() * dpr)), QColor(200, 30, 40));
  // bottom() is the last row inside the picture, so + 4 is the fourth row below it.
  EXPECT_NE(shot.pixelColor(int(r.center().x() * dpr), int((r.bottom() + 4) * dpr)), QColor(200, 30, 40));
  // The list markers are shown as text; the table's cells too.
  const QString plain = widget.document()->toPlainText();
  EXPECT_TRUE(plain.contains(QStringLiteral("cell 1.2")));
  EXPECT_TRUE(plain.contains(QStringLiteral("list item 2")));
}

// A dialog owns an editor and, through its frames, the editor's view; Qt
// frees them in the order they were made, so the editor may go first. The
// view's destruction must then leave the editor's memory alone: by then it
// may hold any other object of the program.
TEST(TWidgetLifetime, AViewThatOutlivesItsEditorLeavesTheFreedMemoryAlone) {
  // The editor is built in memory the test owns, so its bytes can still be read after the editor
  // is gone. alignas is needed because a plain byte array need not be aligned for the class.
  alignas(TRichViewEdit) unsigned char storage[sizeof(TRichViewEdit)];
  auto* edit = new (storage) TRichViewEdit;
  test::BuildEveryKindDocument(*edit);
  TRichViewEditWidget* view = CreateView(*edit, nullptr);
  view->show();
  QApplication::processEvents();
  // Ends the editor's life without giving the storage back, which is why the destructor is called
  // by hand and there is no delete.
  edit->~TRichViewEdit();
  // The memory taken over by something else.
  std::memset(storage, 0xA5, sizeof storage);
  // Must come after the fill: any byte the view's destructor changes in the old editor then
  // differs from 0xA5 and is counted below.
  delete view;
  int touched = 0;
  for (unsigned char byte : storage) touched += byte != 0xA5;
  EXPECT_EQ(touched, 0) << "the view wrote into its freed editor";
}
