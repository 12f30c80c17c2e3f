// rvwidget.cpp
//
// Keys, input methods, the caret link between mirror and model, hyperlink
// hover, clicks on objects and their resize handles, and painting of what Qt
// does not draw (paragraph borders, handles). The clipboard and drag and drop
// are in rvclipboard.cpp.
#include "platform/richview/view/rvwidget.h"

#include "platform/richview/actions/rvtableactions.h"
#include "platform/richview/view/rvspell.h"

#include <QCursor>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDrag>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

namespace zeruzi::rv {

namespace {

// Keys that may move the caret without changing the text. keyPressEvent hands them to QTextEdit,
// which moves the mirror's cursor; MirrorCursorChanged then carries the new place into the model.
// They are taken before the read-only test, so they work on a read-only page too.
bool IsNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home:
    case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}

// A key that types its text: printable, without Ctrl (AltGr gives Ctrl+Alt on some systems).
bool IsTypingKey(const QKeyEvent* e) {
  const QString text = e->text();
  if (text.isEmpty()) return false;
  const Qt::KeyboardModifiers m = e->modifiers();
  if ((m & Qt::ControlModifier) && !(m & Qt::AltModifier)) return false;
  for (QChar ch : text)
    if (!ch.isPrint() && ch != QLatin1Char('\t')) return false;
  // The loop lets a tab pass but the result refuses it: Tab has its own branches in keyPressEvent,
  // which depend on the table around the caret and on WantTabs.
  return !text.contains(QLatin1Char('\t'));
}

// Walks back from itemNo to the item that starts the paragraph and answers it when it is a marker,
// null otherwise. data must hold at least one item, as the clamp needs an upper bound of 0 or
// more. The pointer belongs to data, so what is needed from it has to be copied before an
// operation changes the items.
const TRVMarkerItemInfo* ParagraphMarker(const TCustomRVData& data, int itemNo) {
  int i = std::clamp(itemNo, 0, data.ItemCount() - 1);
  while (i > 0 && !data.GetItem(i)->IsParaStart()) --i;
  const TCustomRVItemInfo* first = data.GetItem(i);
  return first && first->Kind() == TRVItemKind::Marker ? static_cast<const TRVMarkerItemInfo*>(first) : nullptr;
}

// Half the side of the square in which a press catches a handle. A handle at (100, 50) answers to
// x 94 to 105 and y 44 to 55, about twice the 6 pixel square that paintEvent draws there, so it is
// easier to hit.
constexpr int kHandleSize = 6;

}  // namespace

// With a parent the widget is owned by it in the usual Qt way, without one by the caller. The
// editor is kept by reference and is not owned.
TRichViewEditWidget* CreateView(TCustomRichViewEdit& edit, QWidget* parent) {
  return new TRichViewEditWidget(edit, parent);
}

// QTextEdit shows the mirror document but does not edit it: the interaction flags below allow
// selecting only and its undo is off. Changes go into FEdit and come back through FMirror, while
// caret moves made by Qt go the other way through MirrorCursorChanged. FSyncing marks the
// stretches in which the mirror is being set from the model, so that the cursor signals do not
// write back.
TRichViewEditWidget::TRichViewEditWidget(TCustomRichViewEdit& edit, QWidget* parent)
    : QTextEdit(parent), FEdit(edit), FEditAlive(&edit), FDoc(new QTextDocument(this)), FHandler(new TRVObjectHandler(this)) {
  FDoc->setUndoRedoEnabled(false);
  setDocument(FDoc);
  FMirror = std::make_unique<TRVMirror>(edit, *FDoc);
  // Handlers are registered with a document's layout, not with the widget, so each replacement
  // document needs its own registration in DocumentReplaced; without it the inline objects would
  // have neither size nor drawing.
  FDoc->documentLayout()->registerHandler(RvObjectType, FHandler);
  FMirror->NewDocument = [this] { return new QTextDocument(this); };
  FMirror->DocumentReplaced = [this](QTextDocument* old, QTextDocument* fresh) {
    FDoc = fresh;
    fresh->documentLayout()->registerHandler(RvObjectType, FHandler);
    // Setting a document resets the cursor and would send a caret at its start to the model. The
    // earlier value is put back instead of false, because a replacement can come in the middle of
    // a guarded Update or Rebuild, which still needs the guard afterwards.
    const bool syncing = FSyncing;
    FSyncing = true;
    setDocument(fresh);
    FSyncing = syncing;
    if (FSpelling) FSpelling->setDocument(fresh);
    // The old document goes last, after the editor and the spelling have both moved to the fresh
    // one.
    delete old;
  };
  // Drawing reaches a control by its serial and looks it up each time, so an item that is gone
  // gives null instead of a stale pointer. The kind is tested before the cast because a serial can
  // belong to any item.
  FHandler->ControlOf = [this](quint64 serial) -> TRVControl* {
    TCustomRVData* data = nullptr;
    int itemNo = 0;
    if (!FMirror->FindSerial(serial, data, itemNo)) return nullptr;
    TCustomRVItemInfo* item = data->GetItem(itemNo);
    return item->Kind() == TRVItemKind::Control ? static_cast<TRVControlItemInfo*>(item)->Control.get() : nullptr;
  };
  setUndoRedoEnabled(false);
  // Without the editable flag Qt does not change the document on its own. The keyboard flag is
  // needed too: it is what lets the navigation keys passed to QTextEdit move the cursor and extend
  // the selection.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setAttribute(Qt::WA_InputMethodEnabled);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setLineWrapMode(QTextEdit::WidgetWidth);
  FEdit.OnViewUpdate = [this](TCustomRichView*) { ModelUpdated(); };
  FEdit.OnBackgroundChange = [this](TCustomRichView*) { ApplyBackground(); };
  // A handler the host has already set is kept. This one captures nothing of the widget, so the
  // destructor can leave it in place, unlike the two callbacks above it, which hold this.
  if (!FEdit.OnRefused) FEdit.OnRefused = [] { QApplication::beep(); };
  connect(this, &QTextEdit::cursorPositionChanged, this, &TRichViewEditWidget::MirrorCursorChanged);
  connect(this, &QTextEdit::selectionChanged, this, &TRichViewEditWidget::MirrorCursorChanged);
  // The cursor signals are connected by now, so filling the mirror has to be guarded or it would
  // overwrite the model's caret. The caret is put into the mirror as the last step, when the
  // positions it is translated to exist.
  FSyncing = true;
  FMirror->Rebuild();
  FSyncing = false;
  FitTables();
  ApplyBackground();
  SyncCaretFromModel();
}

TRichViewEditWidget::~TRichViewEditWidget() {
  // The editor may have been destroyed before its view; FEditAlive tells, and FEdit must not be
  // touched then. When it still lives, its callbacks have to be cleared since they capture this.
  if (FEditAlive) {
    FEdit.OnViewUpdate = nullptr;
    FEdit.OnBackgroundChange = nullptr;
  }
}

void TRichViewEditWidget::ApplyBackground() {
  QPalette pal = viewport()->palette();
  // The editor's own colour wins; clNone means that the style's colour is used.
  const TColor color = FEdit.Color != clNone ? FEdit.Color : FEdit.Style()->Color;
  QBrush brush(TColorToQColor(color, Qt::white));
  // The two tiled styles become a texture in the Base brush. The other picture styles place a
  // single image, which a brush cannot do, so paintEvent draws those itself.
  if ((FEdit.BackgroundStyle == bsTiled || FEdit.BackgroundStyle == bsTiledAndScrolled) &&
      !FEdit.BackgroundBitmap.IsEmpty())
    brush.setTextureImage(FEdit.BackgroundBitmap.Image());
  pal.setBrush(QPalette::Base, brush);
  // A selection made from a dialog (a search hit) shows while the dialog keeps the focus.
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    pal.setBrush(QPalette::Inactive, role, pal.brush(QPalette::Active, role));
  viewport()->setPalette(pal);
  setPalette(pal);
}

// ---------------------------------------------------------------- model link

void TRichViewEditWidget::FitTables() {
  // An autosized table stays inside the editor whatever its borders ask for.
  FSyncing = true;
  // New table widths change the document, hence the guard. FSyncing ends as false here whatever it
  // was before, so a caller has to finish its own guarded work first, as the constructor,
  // ModelUpdated and RefreshView do.
  RVFitTablesToWidth(*FDoc, viewport()->width() - FDoc->documentMargin());
  FSyncing = false;
}

void TRichViewEditWidget::ModelUpdated() {
  FSyncing = true;
  FMirror->Update();
  FSyncing = false;
  FitTables();
  // The same model position can lie at another mirror position after an update, so comparing model
  // positions would not show that the caret needs placing. The flag makes the next SyncIfDirty do
  // it in any case.
  FCaretDirty = true;
  ApplyBackground();
  // Operations run by other code end after the view was told; the caret is
  // put back once they returned.
  QMetaObject::invokeMethod(this, &TRichViewEditWidget::SyncIfDirty, Qt::QueuedConnection);
  emit documentChanged();
}

// Like ModelUpdated, but the caret is placed at once instead of through the event loop, and
// documentChanged is not emitted, so listeners such as the live spelling are not told of a change.
void TRichViewEditWidget::RefreshView() {
  FSyncing = true;
  FMirror->Update();
  FSyncing = false;
  FitTables();
  SyncCaretFromModel();
}

// Called before input is handled, so keys and clicks act on the place the model holds now, and
// also from queued calls. Several queued calls do no harm: the first one that syncs clears the
// flag and records the positions, and the others find nothing to do.
void TRichViewEditWidget::SyncIfDirty() {
  if (FCaretDirty || FEdit.CaretPosition() != FSyncedCaret || FEdit.AnchorPosition() != FSyncedAnchor)
    SyncCaretFromModel();
}

void TRichViewEditWidget::SyncCaretFromModel() {
  FCaretDirty = false;
  FSyncedAnchor = FEdit.AnchorPosition();
  FSyncedCaret = FEdit.CaretPosition();
  const int anchor = FMirror->ModelToMirror(FEdit.AnchorPosition());
  const int caret = FMirror->ModelToMirror(FEdit.CaretPosition());
  QTextCursor c(FDoc);
  // characterCount includes the closing paragraph separator: a document with the text "abc" counts
  // 4 characters and its last cursor position is 3. The clamps keep both ends within that range,
  // since setPosition refuses a position outside the document. The anchor is set first and the
  // caret with KeepAnchor, which preserves the direction of the selection.
  const int last = std::max(0, FDoc->characterCount() - 1);
  c.setPosition(std::clamp(anchor, 0, last));
  c.setPosition(std::clamp(caret, 0, last), QTextCursor::KeepAnchor);
  FSyncing = true;
  setTextCursor(c);
  FSyncing = false;
  ensureCursorVisible();
  emit caretMoved();
}

// Carries a cursor move made by Qt (arrow keys, a click, a mouse selection) into the model. It is
// connected to two signals that can both fire for one move; the second then finds the positions
// equal and leaves early.
void TRichViewEditWidget::MirrorCursorChanged() {
  if (FSyncing) return;
  const QTextCursor c = textCursor();
  const TRVPosition anchor = FMirror->MirrorToModel(c.anchor());
  const TRVPosition caret = FMirror->MirrorToModel(c.position());
  if (anchor == FEdit.AnchorPosition() && caret == FEdit.CaretPosition()) return;
  FEdit.SetCaretPosition(anchor, caret);
  FSyncedAnchor = FEdit.AnchorPosition();
  FSyncedCaret = FEdit.CaretPosition();
  // The caret has moved away by other means than a click on an object, so the control loses its
  // handles.
  DeselectControl();
  // Positions the model cannot hold (before a list marker) are corrected.
  if (!c.hasSelection() && FMirror->ModelToMirror(caret) != c.position()) SyncCaretFromModel();
  const int style = FEdit.CurTextStyleNo();
  // The host hears of the text style when it differs from the last one reported, not on each caret
  // move.
  if (style != FLastStyleNo) {
    FLastStyleNo = style;
    if (FEdit.OnCurTextStyleChanged) FEdit.OnCurTextStyleChanged(&FEdit);
  }
  emit caretMoved();
}

// The frame for changes coming from the user. The model's caret is synced first, since the
// operation works at that caret, and again afterwards, even when the operation was refused,
// because it may have moved the caret before failing. The result is passed on without a beep:
// calling Refuse is left to the caller.
bool TRichViewEditWidget::Edit(const std::function<bool()>& operation) {
  SyncIfDirty();
  const bool ok = operation();
  // The model normally formats itself; a refused operation leaves it as it was.
  SyncCaretFromModel();
  viewport()->update();
  return ok;
}

bool TRichViewEditWidget::Refuse() {
  if (FEdit.OnRefused) FEdit.OnRefused();
  return false;
}

// ---------------------------------------------------------------- keys

void TRichViewEditWidget::keyPressEvent(QKeyEvent* e) {
  SyncIfDirty();
  if (OnKeyPress && !e->text().isEmpty()) OnKeyPress(this, e);
  const int key = e->key();
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  // Accepted up front, so that a key handled in one of the branches below does not travel on to
  // the parent widget.
  e->accept();
  if (e->matches(QKeySequence::Copy)) return Copy();
  if (e->matches(QKeySequence::SelectAll)) {
    FEdit.SelectAll();
    SyncCaretFromModel();
    return;
  }
  // Copy, select all and navigation come before the read-only test further down, as they change no
  // text.
  if (IsNavigationKey(key)) {
    QTextEdit::keyPressEvent(e);
    return;
  }
  // Qt reports Shift+Tab as Key_Backtab, so both keys are tested. This branch comes before the one
  // for WantTabs: inside a table Tab moves between cells even when tabs may be typed, and moving
  // works on a read-only page as well.
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !ctrl && FEdit.CaretInTable()) {
    // Tab and Shift+Tab go to the next and previous cell; Tab in the last
    // cell adds a row to type on, which a read-only page refuses.
    const bool forward = key == Qt::Key_Tab && !shift;
    if (!Edit([this, forward] { return MoveToNextCell(FEdit, forward, true); }) && forward && FEdit.ReadOnly)
      Refuse();
    return;
  }
  // The host is asked at each press whether Alt+X converts codes. When it gives no callback or
  // answers false, the key goes on through the rules below like any other.
  if (key == Qt::Key_X && (e->modifiers() & Qt::AltModifier) && !ctrl && UnicodeCodeKeys && UnicodeCodeKeys()) {
    if (FEdit.ReadOnly) Refuse();
    else if (!Edit([this] { return ToggleUnicodeCode(); })) QApplication::beep();
    return;
  }
  const bool editingKey = e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) ||
                          e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste) ||
                          key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Return ||
                          key == Qt::Key_Enter || (key == Qt::Key_Tab && WantTabs) || IsTypingKey(e);
  // What is left, such as shortcuts and bare modifier keys, goes to Qt, which cannot change the
  // text because the widget is not editable for it.
  if (!editingKey) {
    QTextEdit::keyPressEvent(e);
    return;
  }
  // One test for all the editing keys, undo and redo included, so the branches below need none of
  // their own. A key added to them must also be in editingKey, or it will not get here.
  if (FEdit.ReadOnly) {
    Refuse();
    return;
  }
  // The standard shortcuts are tested before the plain keys because they can share a key:
  // Shift+Delete is Cut on several platforms and would otherwise merely delete. For the same
  // reason Return with Shift comes before plain Return.
  if (e->matches(QKeySequence::Undo)) Edit([this] { return FEdit.Undo(); });
  else if (e->matches(QKeySequence::Redo)) Edit([this] { return FEdit.Redo(); });
  else if (e->matches(QKeySequence::Cut)) CutDef();
  else if (e->matches(QKeySequence::Paste)) Paste();
  else if (key == Qt::Key_Backspace) DeleteNextOrPrevious(false, ctrl);
  else if (key == Qt::Key_Delete) DeleteNextOrPrevious(true, ctrl);
  else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && shift) Edit([this] { return FEdit.InsertLineBreak(); });
  else if (key == Qt::Key_Return || key == Qt::Key_Enter) InsertParagraphBreakWithMarker();
  else if (key == Qt::Key_Tab) Edit([this] { return FEdit.InsertTab(); });
  else {
    const QString text = e->text();
    Edit([this, text] { return FEdit.InsertText(text); });
  }
}

// Turns the hexadecimal code before the caret into its character, or, without hex digits there,
// the character into its code: "20AC" becomes the euro sign and a second press gives "20AC" back.
// It needs a caret inside a text item, past its first position and with no selection; otherwise it
// answers false and changes nothing.
bool TRichViewEditWidget::ToggleUnicodeCode() {
  if (FEdit.SelectionExists()) return false;
  const TRVPosition caret = FEdit.CaretPosition();
  const TCustomRVItemInfo* item = caret.Data ? caret.Data->GetItem(caret.ItemNo) : nullptr;
  if (!item || !item->IsText() || caret.Offset <= 0) return false;
  const QString text = caret.Data->GetItemText(caret.ItemNo);
  const int end = std::min<int>(caret.Offset, int(text.size()));
  // The walk back stops after six digits, the length of the highest code point, 10FFFF. It takes
  // letters from a to f as digits as well: in "xyz41" it finds 41, but in "face41" it takes all
  // six. A "U+" in front ends the walk, since the plus sign is no digit.
  int start = end;
  const auto hex = [](QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
  };
  while (start > 0 && end - start < 6 && hex(text[start - 1])) --start;
  QString replacement;
  if (start < end) {
    bool ok = false;
    const uint code = text.mid(start, end - start).toUInt(&ok, 16);
    // Zero, values above the last code point and halves of surrogate pairs stand for no character
    // of their own, so they are refused before the text is touched.
    if (!ok || code == 0 || code > 0x10FFFF || QChar::isSurrogate(code)) return false;
    // The prefix is replaced together with its digits: for "U+20AC" the digits start at 2 and the
    // replaced span at 0.
    if (start >= 2 && text.mid(start - 2, 2).compare(QLatin1String("U+"), Qt::CaseInsensitive) == 0) start -= 2;
    replacement = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
  } else {
    // The character before the caret, a surrogate pair taken whole, as its code.
    start = end - 1;
    char32_t code = text[start].unicode();
    if (text[start].isLowSurrogate() && start > 0 && text[start - 1].isHighSurrogate()) {
      --start;
      code = QChar::surrogateToUcs4(text[start], text[start + 1]);
    }
    // Padded to at least four digits: "A" gives "0041". Longer codes keep their length, so the
    // pair D83D DE00 gives "1F600".
    replacement = QString::number(uint(code), 16).toUpper().rightJustified(4, u'0');
  }
  FEdit.SetSelectionBounds(caret.ItemNo, start, caret.ItemNo, end);
  return FEdit.InsertText(replacement);
}

void TRichViewEditWidget::keyReleaseEvent(QKeyEvent* e) {
  if (OnKeyUp) OnKeyUp(this, e);
  QTextEdit::keyReleaseEvent(e);
}

// The step is measured in the mirror, so Qt decides what a character or a word is; both ends are
// then translated and the deletion happens in the model. An existing selection is deleted instead,
// whatever the direction and the word flag say.
bool TRichViewEditWidget::DeleteNextOrPrevious(bool forward, bool word) {
  if (FEdit.SelectionExists()) return Edit([this] { return FEdit.DeleteSelection(); });
  QTextCursor c = textCursor();
  const int from = c.position();
  QTextCursor::MoveOperation op = forward ? (word ? QTextCursor::NextWord : QTextCursor::NextCharacter)
                                          : (word ? QTextCursor::PreviousWord : QTextCursor::PreviousCharacter);
  // At the start or end of the document there is nothing to step over, and the key does nothing,
  // without a beep.
  if (!c.movePosition(op, QTextCursor::KeepAnchor) || c.position() == from) return false;
  const TRVPosition a = FMirror->MirrorToModel(from);
  const TRVPosition b = FMirror->MirrorToModel(c.position());
  // Keys never take a table apart: a step across a table's edge only moves the caret.
  if (a.Data != b.Data || a == b) {
    if (a.Data != b.Data) {
      FEdit.SetCaretPosition(b, b);
      SyncCaretFromModel();
    }
    return false;
  }
  // The ends are kept as model positions, which do not depend on the mirror being synced in
  // between. Selecting and deleting happen inside one Edit, so the view shows the result and not
  // the selection made on the way.
  return Edit([&] {
    FEdit.SetCaretPosition(a, b);
    return FEdit.DeleteSelection();
  });
}

bool TRichViewEditWidget::InsertParagraphBreakWithMarker() {
  return Edit([this] {
    TCustomRVData* data = FEdit.CaretData();
    const TRVMarkerItemInfo* marker = data && data->ItemCount() > 0 ? ParagraphMarker(*data, FEdit.GetCurrentItemNo()) : nullptr;
    if (!marker) return FEdit.InsertParagraphBreak();
    // Copied before the break, because the marker item may not survive the change of the item
    // list.
    const int listNo = marker->ListNo, level = marker->Level;
    // The break and the new marker form one undo step. The group is closed on the failing path
    // too, so every begin meets its end.
    FEdit.BeginUndoGroup(QStringLiteral("paragraph"));
    bool ok = FEdit.InsertParagraphBreak();
    if (ok) {
      TCustomRVData* d = FEdit.CaretData();
      // The break may already have left a marker at the caret's paragraph; a second one is then
      // not added. The container is asked for anew because the caret has moved.
      if (!ParagraphMarker(*d, FEdit.GetCurrentItemNo())) {
        // The new paragraph continues the list at the same level.
        int i = FEdit.GetCurrentItemNo();
        while (i > 0 && !d->GetItem(i)->IsParaStart()) --i;
        // A marker has to be the first item of its paragraph, which is where ParagraphMarker looks
        // for it, so the caret goes to the paragraph's start before the insertion.
        FEdit.SetCaretPosition({d, i, 0}, {d, i, 0});
        ok = FEdit.InsertItem(QString(), std::make_unique<TRVMarkerItemInfo>(listNo, level));
      }
    }
    FEdit.EndUndoGroup();
    return ok;
  });
}

void TRichViewEditWidget::inputMethodEvent(QInputMethodEvent* e) {
  SyncIfDirty();
  // Text still being composed lives in the layout of the mirror's block and not in the model, so
  // it leaves no trace in undo. An empty preedit string removes it again. Marking the block dirty
  // is what gets the composed text laid out and painted; the model changes when the input method
  // commits.
  QTextBlock block = textCursor().block();
  if (block.layout()) {
    block.layout()->setPreeditArea(textCursor().position() - block.position(), e->preeditString());
    FDoc->markContentsDirty(block.position(), block.length());
  }
  if (!e->commitString().isEmpty()) {
    if (FEdit.ReadOnly) Refuse();
    else {
      const QString text = e->commitString();
      Edit([this, text] { return FEdit.InsertText(text); });
    }
  }
  e->accept();
}

QVariant TRichViewEditWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Input methods ask the widget about its state, and for Qt this one is not editable. Input is
  // therefore declared on here, and whether it is read-only follows the model.
  if (query == Qt::ImEnabled) return true;
  if (query == Qt::ImReadOnly) return FEdit.ReadOnly;
  return QTextEdit::inputMethodQuery(query);
}

void TRichViewEditWidget::focusInEvent(QFocusEvent* e) {
  SyncIfDirty();
  if (OnEnter) OnEnter(this);
  QTextEdit::focusInEvent(e);
}

void TRichViewEditWidget::resizeEvent(QResizeEvent* e) {
  QTextEdit::resizeEvent(e);
  // The width the document is formatted to: new autosized tables share it.
  FEdit.TextWidth = std::max(1, viewport()->width());
  FitTables();
}

// When this returns false Qt does not move the focus and delivers Tab as an ordinary key press,
// which is how it gets to keyPressEvent.
bool TRichViewEditWidget::focusNextPrevChild(bool next) {
  // Qt moves the focus on Tab in text it does not edit itself; Tab is ours when
  // wanted, and always inside a table, where it moves between the cells.
  if ((WantTabs && !FEdit.ReadOnly) || FEdit.CaretInTable()) return false;
  return QTextEdit::focusNextPrevChild(next);
}

// ---------------------------------------------------------------- positions

void TRichViewEditWidget::ScrollTo(int y) { verticalScrollBar()->setValue(y); }
int TRichViewEditWidget::GetHScrollPos() const { return horizontalScrollBar()->value(); }
int TRichViewEditWidget::GetVScrollPos() const { return verticalScrollBar()->value(); }

// Document coordinates count from the top of the document, client ones from the visible corner:
// scrolled down by 200, a click at y 30 is at 230. ItemRect goes the opposite way.
QPoint TRichViewEditWidget::ClientToDocument(QPoint clientPos) const {
  return clientPos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QRect TRichViewEditWidget::ItemRect(const TCustomRVData* data, int itemNo) const {
  const QRectF r = FMirror->ObjectRect(data, itemNo);
  if (r.isEmpty()) return {};
  const QRect rounded(qRound(r.left()), qRound(r.top()), qRound(r.width()), qRound(r.height()));
  return rounded.translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

// Finds the inline object under a point. A hit test answers a position between characters, so for
// the right half of an object it lies behind it; hence the character at the position and the one
// before are both tried. The output arguments are set on success only.
bool TRichViewEditWidget::ObjectAt(QPoint clientPos, TCustomRVData*& data, int& itemNo) const {
  const QPointF docPos = ClientToDocument(clientPos);
  const int pos = FDoc->documentLayout()->hitTest(docPos, Qt::FuzzyHit);
  if (pos < 0) return false;
  for (int p : {pos, pos - 1}) {
    if (p < 0 || FDoc->characterAt(p) != QChar::ObjectReplacementCharacter) continue;
    QTextCursor c(FDoc);
    // charFormat describes the character before the cursor, so the cursor goes one past the object
    // to read its serial.
    c.setPosition(p + 1);
    TCustomRVData* d = nullptr;
    int i = 0;
    if (!FMirror->FindSerial(c.charFormat().property(RvSerial).toULongLong(), d, i)) continue;
    // A fuzzy hit answers the nearest position even for a point far away, so the object's own
    // rectangle has to confirm it.
    if (FMirror->ObjectRect(d, i).contains(docPos)) {
      data = d;
      itemNo = i;
      return true;
    }
  }
  return false;
}

// Objects are tried first and answer offset 0. With strict the point has to lie on text, as links
// and hover need; without it the nearest position is taken, as for placing a caret.
bool TRichViewEditWidget::GetItemAt(QPoint clientPos, TCustomRVData*& data, int& itemNo, int& offs, bool strict) {
  SyncIfDirty();
  if (ObjectAt(clientPos, data, itemNo)) {
    offs = 0;
    return true;
  }
  const QPointF docPos = ClientToDocument(clientPos);
  const int exact = FDoc->documentLayout()->hitTest(docPos, Qt::ExactHit);
  if (strict && exact < 0) return false;
  const int pos = exact >= 0 ? exact : FDoc->documentLayout()->hitTest(docPos, Qt::FuzzyHit);
  if (pos < 0) return false;
  if (strict) {
    // The character under the point: the one after the hit position unless
    // the point lies in the right half of the one before.
    QTextCursor c(FDoc);
    c.setPosition(pos);
    const QRect before = cursorRect(c);
    int charPos = pos;
    // If the hit is position 5 and the cursor there stands at x 80, a point at x 77 is over
    // character 4 and one at x 83 over character 5. cursorRect counts from the visible corner, so
    // the scroll is added before comparing.
    if (pos > 0 && ClientToDocument(clientPos).x() < before.left() + horizontalScrollBar()->value()) charPos = pos - 1;
    c.setPosition(std::min(charPos + 1, FDoc->characterCount() - 1));
    const quint64 serial = c.charFormat().property(RvSerial).toULongLong();
    if (!FMirror->FindSerial(serial, data, itemNo)) return false;
    const TRVPosition p = FMirror->MirrorToModel(charPos);
    // At the edge of an item the position can map to its neighbour. The item found by serial is
    // the one under the point, so the offset then falls back to 0 instead of counting in another
    // item.
    offs = p.Data == data && p.ItemNo == itemNo ? p.Offset : 0;
    return true;
  }
  const TRVPosition p = FMirror->MirrorToModel(pos);
  data = p.Data;
  itemNo = p.ItemNo;
  offs = p.Offset;
  return data != nullptr;
}

// The number the host knows a link by, or -1 when there is none. It is the item's index moved by
// the editor's base: with FirstJumpNo 100, index 3 is reported as 103.
int TRichViewEditWidget::JumpIdAt(QPoint clientPos) {
  TCustomRVData* data = nullptr;
  int itemNo = 0, offs = 0;
  if (!GetItemAt(clientPos, data, itemNo, offs, true)) return -1;
  const TCustomRVItemInfo* item = data->GetItem(itemNo);
  if (!item || item->JumpIndex < 0 || !item->IsHyperlinkItem(FEdit.Style())) return -1;
  return FEdit.FirstJumpNo + item->JumpIndex;
}

// ---------------------------------------------------------------- mouse

TRVControl* TRichViewEditWidget::SelectedControl() const {
  // The selected control is remembered by serial, 0 meaning none. A control deleted in the
  // meantime is simply not found, so no pointer can outlive its item.
  if (!FSelectedControl) return nullptr;
  TCustomRVData* data = nullptr;
  int itemNo = 0;
  if (!FMirror->FindSerial(FSelectedControl, data, itemNo)) return nullptr;
  TCustomRVItemInfo* item = data->GetItem(itemNo);
  return item->Kind() == TRVItemKind::Control ? static_cast<TRVControlItemInfo*>(item)->Control.get() : nullptr;
}

QRect TRichViewEditWidget::SelectedControlRect() const {
  TCustomRVData* data = nullptr;
  int itemNo = 0;
  if (!FSelectedControl || !FMirror->FindSerial(FSelectedControl, data, itemNo)) return {};
  return ItemRect(data, itemNo);
}

// Handles 0-7 clockwise from the top-left corner; -1 none.
int TRichViewEditWidget::HandleAt(QPoint clientPos) const {
  TCustomRVData* data = nullptr;
  int itemNo = 0;
  if (!FSelectedControl || !FMirror->FindSerial(FSelectedControl, data, itemNo)) return -1;
  const auto* item = static_cast<const TRVControlItemInfo*>(data->GetItem(itemNo));
  if (item->Kind() != TRVItemKind::Control || !item->Resizable) return -1;
  const QRect r = ItemRect(data, itemNo);
  // The order of these points is a contract: mouseMoveEvent picks the edges to move and
  // UpdateHover the cursor shape by the same numbers.
  const QPoint pts[8] = {r.topLeft(), {r.center().x(), r.top()}, r.topRight(), {r.right(), r.center().y()},
                         r.bottomRight(), {r.center().x(), r.bottom()}, r.bottomLeft(), {r.left(), r.center().y()}};
  // On a small control the squares overlap and the lowest number wins, so the top-left corner is
  // preferred to the middle of the top edge.
  for (int k = 0; k < 8; ++k)
    if (QRect(pts[k] - QPoint(kHandleSize, kHandleSize), QSize(2 * kHandleSize, 2 * kHandleSize)).contains(clientPos))
      return k;
  return -1;
}

void TRichViewEditWidget::mousePressEvent(QMouseEvent* e) {
  SyncIfDirty();
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton) {
    // Handles are tested before objects: half of each catching square lies outside the control,
    // where the object test would miss it.
    FResizeHandle = HandleAt(p);
    if (FResizeHandle >= 0) {
      FResizeRect = SelectedControlRect();
      e->accept();
      return;
    }
    TCustomRVData* data = nullptr;
    int itemNo = 0;
    if (ObjectAt(p, data, itemNo)) {
      TCustomRVItemInfo* item = data->GetItem(itemNo);
      FEdit.SetCaretPosition({data, itemNo, 0}, {data, itemNo, 1});
      SyncCaretFromModel();
      DeselectControl();
      // Set after SyncCaretFromModel and DeselectControl, as the latter would clear it again.
      // Other objects get the selection but no handles, so for them it stays 0.
      FSelectedControl = item->Kind() == TRVItemKind::Control ? item->Serial : 0;
      viewport()->update();
      if (item->Kind() == TRVItemKind::Control) {
        TRVControl* control = static_cast<TRVControlItemInfo*>(item)->Control.get();
        if (control && control->OnClick) control->OnClick(control);
      } else if (item->IsHyperlinkItem(FEdit.Style()) && item->JumpIndex >= 0 &&
                 (FEdit.ReadOnly || (CtrlJumps && (e->modifiers() & Qt::ControlModifier)))) {
        if (FEdit.OnJump) FEdit.OnJump(&FEdit, FEdit.FirstJumpNo + item->JumpIndex);
      }
      if (OnClick) OnClick(this);
      e->accept();
      return;
    }
    DeselectControl();
    const int jump = JumpIdAt(p);
    // On a read-only page a plain click follows a link. While editing, a click has to place the
    // caret, so a jump needs Ctrl and the host's consent through CtrlJumps.
    if (jump >= 0 && (FEdit.ReadOnly || (CtrlJumps && (e->modifiers() & Qt::ControlModifier)))) {
      if (FEdit.OnJump) FEdit.OnJump(&FEdit, jump);
      e->accept();
      return;
    }
    // A press inside the selection may start a drag.
    const int pos = cursorForPosition(p).position();
    const QTextCursor c = textCursor();
    if (c.hasSelection() && pos > c.selectionStart() && pos < c.selectionEnd()) {
      // The press is held back from Qt, which would drop the selection at once. Either
      // mouseMoveEvent turns it into a drag or mouseReleaseEvent into a click. The limits are
      // strict, so a press at either end of the selection places the caret normally.
      FDragPending = true;
      FPressPos = p;
      e->accept();
      return;
    }
  }
  QTextEdit::mousePressEvent(e);
  if (OnClick && e->button() == Qt::LeftButton) OnClick(this);
}

void TRichViewEditWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (FResizeHandle >= 0 && (e->buttons() & Qt::LeftButton)) {
    // Each move starts from the control's real rectangle and not from the last frame, so nothing
    // adds up along the way. Only the frame follows the pointer; the model is resized once, on
    // release.
    const QRect r = SelectedControlRect();
    QRect nr = r;
    switch (FResizeHandle) {
      case 0: nr.setTopLeft(p); break;
      case 1: nr.setTop(p.y()); break;
      case 2: nr.setTopRight(p); break;
      case 3: nr.setRight(p.x()); break;
      case 4: nr.setBottomRight(p); break;
      case 5: nr.setBottom(p.y()); break;
      case 6: nr.setBottomLeft(p); break;
      case 7: nr.setLeft(p.x()); break;
    }
    // Pulling an edge past the opposite one would give a negative size; normalizing swaps the
    // edges, so the frame keeps a size of zero or more.
    FResizeRect = nr.normalized();
    viewport()->update();
    e->accept();
    return;
  }
  if (FDragPending && (e->buttons() & Qt::LeftButton)) {
    if ((p - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
      // Cleared before exec, which runs its own event loop until the drop: the release ends the
      // drag and must not be taken for a click afterwards.
      FDragPending = false;
      auto* drag = new QDrag(this);
      drag->setMimeData(SelectionMimeData(true));
      drag->exec(FEdit.ReadOnly ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    }
    e->accept();
    return;
  }
  UpdateHover(p);
  if (OnMouseMove) OnMouseMove(this, e);
  QTextEdit::mouseMoveEvent(e);
}

void TRichViewEditWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (FResizeHandle >= 0) {
    // Ended before the resize, so that later repaints take the rectangle from the item again and
    // not from the drag frame.
    FResizeHandle = -1;
    TCustomRVData* data = nullptr;
    int itemNo = 0;
    if (FMirror->FindSerial(FSelectedControl, data, itemNo)) {
      // A drag that ends on the opposite edge still leaves the control one pixel in each
      // direction.
      const QSize size = FResizeRect.size().expandedTo(QSize(1, 1));
      // Puts the caret into the container that holds the control, which is how RVInnermostEditor
      // below comes to the editor in which itemNo counts.
      FEdit.SetCaretPosition({data, itemNo, 0}, {data, itemNo, 1});
      // itemNo counts in the container that holds the picture, a table cell
      // maybe: the editor of that container resizes it.
      Edit([&] { return RVInnermostEditor(&FEdit)->ResizeControl(itemNo, size.width(), size.height(), true); });
    }
    viewport()->update();
    e->accept();
    return;
  }
  if (FDragPending) {
    // No drag after all: a plain click inside the selection.
    FDragPending = false;
    // Does now what the press left out. FSyncing is off, so the cursor signals carry the new caret
    // to the model.
    setTextCursor(cursorForPosition(e->position().toPoint()));
    e->accept();
    return;
  }
  QTextEdit::mouseReleaseEvent(e);
}

void TRichViewEditWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  SyncIfDirty();
  const QPoint p = e->position().toPoint();
  TCustomRVData* data = nullptr;
  int itemNo = 0;
  if (ObjectAt(p, data, itemNo)) {
    TCustomRVItemInfo* item = data->GetItem(itemNo);
    if (item->Kind() == TRVItemKind::Control) {
      TRVControl* control = static_cast<TRVControlItemInfo*>(item)->Control.get();
      if (control && control->OnDblClick) control->OnDblClick(control);
    }
    e->accept();
    return;
  }
  if (DblClickSelectsWord) QTextEdit::mouseDoubleClickEvent(e);
  int offs = 0;
  // Runs after Qt has selected the word, so the host receives that word as the selected text. With
  // DblClickSelectsWord off it gets whatever was selected before.
  if (FEdit.OnRVDblClick && GetItemAt(p, data, itemNo, offs, true)) {
    const TCustomRVItemInfo* item = data->GetItem(itemNo);
    FEdit.OnRVDblClick(&FEdit, textCursor().selectedText(), item->StyleNo());
  }
}

void TRichViewEditWidget::DeselectControl() {
  if (!FSelectedControl) return;
  // The handles reach half their size outside the control, and the frame of
  // a drag anywhere: the whole screen is painted again.
  FSelectedControl = 0;
  viewport()->update();
}

void TRichViewEditWidget::RefreshHover() {
  // -2 differs from the -1 that stands for no link, so UpdateHover sees a change even over plain
  // text: it asks for the hint again and reports to OnRVMouseMove.
  FHoverJump = -2;
  FHoverLinkHint.clear();
  // A modal dialog opened over the editor sent it a leave, which forgot where
  // the pointer rests: where the pointer is now decides.
  const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
  if (viewport()->rect().contains(at)) UpdateHover(at);
  else if (FHoverPos) UpdateHover(*FHoverPos);
}

void TRichViewEditWidget::leaveEvent(QEvent* e) {
  FHoverPos.reset();
  QTextEdit::leaveEvent(e);
}

void TRichViewEditWidget::UpdateHover(QPoint p) {
  FHoverPos = p;
  TCustomRVData* data = nullptr;
  int itemNo = 0, offs = 0;
  Qt::CursorShape shape = Qt::IBeamCursor;
  QString tip;
  int jump = -1;
  // The same order as in mousePressEvent, handles, then objects, then text, so the cursor promises
  // what a click will do.
  if (HandleAt(p) >= 0) {
    const int h = HandleAt(p);
    shape = (h == 0 || h == 4) ? Qt::SizeFDiagCursor : (h == 2 || h == 6) ? Qt::SizeBDiagCursor
            : (h == 1 || h == 5) ? Qt::SizeVerCursor : Qt::SizeHorCursor;
  } else if (ObjectAt(p, data, itemNo)) {
    TCustomRVItemInfo* item = data->GetItem(itemNo);
    shape = Qt::ArrowCursor;
    if (item->Kind() == TRVItemKind::Control) {
      TRVControl* control = static_cast<TRVControlItemInfo*>(item)->Control.get();
      if (control) {
        const QRect r = ItemRect(data, itemNo);
        // The control is asked in its own coordinates: the pointer at (120, 80) over a control at
        // (100, 50) becomes (20, 30).
        shape = control->CursorAt(p - r.topLeft());
        tip = control->Hint;
      }
    } else if (item->IsHyperlinkItem(FEdit.Style())) {
      shape = Qt::PointingHandCursor;
      jump = item->JumpIndex >= 0 ? FEdit.FirstJumpNo + item->JumpIndex : -1;
    }
  } else if (GetItemAt(p, data, itemNo, offs, true)) {
    const TCustomRVItemInfo* item = data->GetItem(itemNo);
    if (item && item->IsText() && item->IsHyperlinkItem(FEdit.Style())) {
      shape = Qt::PointingHandCursor;
      jump = item->JumpIndex >= 0 ? FEdit.FirstJumpNo + item->JumpIndex : -1;
    }
  }
  // The host is asked for a hint when the link under the pointer changes, not on each move; the
  // answer is kept for the moves that follow. A control's own hint goes before the link's, and the
  // editor's general hint comes last.
  if (jump != FHoverJump) FHoverLinkHint = jump >= 0 && OnLinkHint ? OnLinkHint(jump) : QString();
  if (tip.isEmpty() && jump >= 0) tip = FHoverLinkHint;
  if (tip.isEmpty() && FEdit.ShowHint) tip = FEdit.Hint;
  viewport()->setCursor(shape);
  viewport()->setToolTip(tip);
  // Reported once per change, with -1 when the pointer leaves a link. FHoverJump is updated before
  // the call, so a handler that causes another hover update does not get the same report again.
  if (jump != FHoverJump) {
    FHoverJump = jump;
    if (FEdit.OnRVMouseMove) FEdit.OnRVMouseMove(&FEdit, jump);
  }
}

void TRichViewEditWidget::contextMenuEvent(QContextMenuEvent* e) {
  bool handled = false;
  if (OnContextPopup) OnContextPopup(this, e->pos(), handled);
  if (!handled && PopupMenu) PopupMenu->exec(e->globalPos());
  e->accept();
}

// ---------------------------------------------------------------- painting

void TRichViewEditWidget::PaintParagraphBorders(QPainter& p) {
  const TRVStyle& style = *FEdit.Style();
  bool any = false;
  for (const TParaInfo& para : style.ParaStyles)
    if (para.Border.Style != rvbNone) any = true;
  // Most pages can be expected to use no border, and looking through the styles is cheaper than
  // walking the blocks at each paint.
  if (!any) return;
  const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const QRect visible = viewport()->rect().translated(scroll);
  // A border reaches this far outside its paragraph's lines at most.
  constexpr int kBorderReach = 100;
  ForEachBlockNear(*FDoc, visible.top() - kBorderReach, visible.bottom() + kBorderReach, [&](const QTextBlock& b,
                                                                                           const QRectF& br) {
    const int paraNo = b.blockFormat().intProperty(RvParaNo);
    if (paraNo < 0 || paraNo >= style.ParaStyles.size()) return true;
    const TRVBorder& border = style.ParaStyles[paraNo].Border;
    if (border.Style == rvbNone) return true;
    if (!br.intersects(visible)) return true;
    // The layout's rectangle holds the lines only; the margins made room for the border.
    const TRVRect4& off = border.BorderOffsets;
    QRectF r(br.left() - off.Left, br.top() - off.Top, br.width() + off.Left + off.Right,
             br.height() + off.Top + off.Bottom);
    r.translate(-scroll);
    QPen pen(TColorToQColor(border.Color, Qt::black), border.Width);
    p.setPen(pen);
    const int lines = border.Style == rvbDouble ? 2 : border.Style == rvbTriple ? 3 : 1;
    for (int k = 0; k < lines; ++k) {
      // Further lines lie outside the first. With a width of 2 and an inner gap of 3, a triple
      // border is drawn 0, 5 and 10 pixels out.
      const qreal d = k * (border.Width + border.InternalWidth);
      const QRectF rr = r.adjusted(-d, -d, d, d);
      if (border.VisibleBorders & rvbLeft) p.drawLine(rr.topLeft(), rr.bottomLeft());
      if (border.VisibleBorders & rvbTop) p.drawLine(rr.topLeft(), rr.topRight());
      if (border.VisibleBorders & rvbRight) p.drawLine(rr.topRight(), rr.bottomRight());
      if (border.VisibleBorders & rvbBottom) p.drawLine(rr.bottomLeft(), rr.bottomRight());
    }
    return true;
  });
}

void TRichViewEditWidget::PaintMarks(QPainter& p) {
  const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const QRect visible = viewport()->rect().translated(scroll);
  ForEachBlockNear(*FDoc, visible.top(), visible.bottom(), [&](const QTextBlock& b, const QRectF& br) {
    if (br.bottom() < visible.top() || br.top() > visible.bottom()) return true;
    if (ShowPageBreaks && b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
      p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
      p.drawLine(QPointF(0, br.top() - scroll.y()), QPointF(viewport()->width(), br.top() - scroll.y()));
    }
    if (!ShowCheckpoints) return true;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.charFormat().anchorNames().isEmpty()) continue;
      QTextCursor c(FDoc);
      c.setPosition(f.position());
      // cursorRect already counts from the visible corner, so the scroll is not taken off here,
      // unlike for the page break line above.
      const QRect r = cursorRect(c);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 128, 0));
      const QPoint top(r.left(), r.top());
      p.drawPolygon(QPolygon({top, top + QPoint(5, 0), top + QPoint(0, 5)}));
    }
    return true;
  });
}

void TRichViewEditWidget::paintEvent(QPaintEvent* e) {
  // A caret moved by other code is put back after this paint, not during it.
  if (FEdit.CaretPosition() != FSyncedCaret || FEdit.AnchorPosition() != FSyncedAnchor)
    QMetaObject::invokeMethod(this, &TRichViewEditWidget::SyncIfDirty, Qt::QueuedConnection);
  if (!FEdit.BackgroundBitmap.IsEmpty() && FEdit.BackgroundStyle != bsNoBitmap && FEdit.BackgroundStyle != bsTiled &&
      FEdit.BackgroundStyle != bsTiledAndScrolled) {
    // The painter ends with this block. A device takes one painter at a time, so it has to be gone
    // before QTextEdit opens its own on the viewport; the blocks around the later painters serve
    // the same end. Drawn before the base class, the picture lies beneath the text.
    QPainter bp(viewport());
    const QImage img = FEdit.BackgroundBitmap.Image();
    const QRect vr = viewport()->rect();
    QRect target(QPoint(), img.size());
    switch (FEdit.BackgroundStyle) {
      case bsStretched: target = vr; break;
      case bsCentered: target.moveCenter(vr.center()); break;
      case bsTopRight: target.moveTopRight(vr.topRight()); break;
      case bsBottomLeft: target.moveBottomLeft(vr.bottomLeft()); break;
      case bsBottomRight: target.moveBottomRight(vr.bottomRight()); break;
      default: break;
    }
    bp.drawImage(target, img);
  }
  // Text backgrounds at the height of their own text, with the selection drawn as the editor draws it; the
  // caret's column is filled before the document and left to the engine, which draws the blinking caret.
  QScrollBar* h = horizontalScrollBar();
  // In a right-to-left layout the scroll bar runs backwards: with a maximum of 300, the value 300
  // means an offset of 0.
  const int dx = isRightToLeft() ? h->maximum() - h->value() : h->value();
  const int dy = verticalScrollBar()->value();
  const QRectF caret(cursorRect().adjusted(-1, 0, 1, 0).translated(dx, dy));
  if (!caret.isEmpty()) {
    QPainter under(viewport());
    under.translate(-dx, -dy);
    PaintTextBackgroundsUnder(under, *FDoc, caret);
  }
  QTextEdit::paintEvent(e);
  {
    QList<QAbstractTextDocumentLayout::Selection> selections;
    for (const QTextEdit::ExtraSelection& extra : extraSelections()) selections.append({extra.cursor, extra.format});
    if (textCursor().hasSelection()) {
      // The colours come from the widget's own palette, where ApplyBackground has made the
      // inactive highlight equal to the active one, so a selection looks the same without focus.
      const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
      QTextCharFormat selected;
      selected.setBackground(palette().brush(group, QPalette::Highlight));
      selected.setForeground(palette().brush(group, QPalette::HighlightedText));
      selections.append({textCursor(), selected});
    }
    QPainter bands(viewport());
    bands.translate(-dx, -dy);
    PaintTextBackgrounds(bands, *FDoc, QRectF(e->rect().translated(dx, dy)), selections, caret);
    PaintTableBorders(bands, *FDoc, QRectF(e->rect().translated(dx, dy)));
  }
  QPainter p(viewport());
  PaintParagraphBorders(p);
  if (ShowPageBreaks || ShowCheckpoints) PaintMarks(p);
  TCustomRVData* data = nullptr;
  int itemNo = 0;
  if (FSelectedControl && FMirror->FindSerial(FSelectedControl, data, itemNo)) {
    const auto* item = static_cast<const TRVControlItemInfo*>(data->GetItem(itemNo));
    if (item->Kind() == TRVItemKind::Control && item->Resizable) {
      // During a resize the frame shows the size being pulled, since the item keeps its old
      // rectangle until the release.
      const QRect r = FResizeHandle >= 0 ? FResizeRect : ItemRect(data, itemNo);
      p.setPen(QPen(Qt::black, 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
      p.setPen(Qt::black);
      p.setBrush(Qt::white);
      const QPoint pts[8] = {r.topLeft(), {r.center().x(), r.top()}, r.topRight(), {r.right(), r.center().y()},
                             r.bottomRight(), {r.center().x(), r.bottom()}, r.bottomLeft(), {r.left(), r.center().y()}};
      for (const QPoint& pt : pts) p.drawRect(QRect(pt - QPoint(3, 3), QSize(6, 6)));
    }
  }
}

}  // namespace zeruzi::rv
