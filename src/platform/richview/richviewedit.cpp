// richviewedit.cpp
//
// Caret, selection, undo and the editing operations of TCustomRichViewEdit.
// Each editing operation snapshots the container it changes before it starts;
// on failure the snapshot is put back, on success it becomes the undo record.
#include "platform/richview/richviewedit.h"

#include "platform/richview/rvedit_internal.h"
#include "platform/richview/rvtable.h"

#include <QBuffer>
#include <QSet>

#include <algorithm>

namespace zeruzi::rv {

using namespace editdetail;


// The caret state sits in a shared_ptr because cell editors are built on the same one: caret, undo
// lists and pending styles then exist once for the whole document, whichever editor is used. Both
// ends start at item 0, offset 0 of the root; equal ends mean no selection.
TCustomRichViewEdit::TCustomRichViewEdit(QObject* parent, TRVStyle* style)
    : TCustomRichView(parent, style), FState(std::make_shared<TRVEditState>()) {
  FState->Caret = FState->Anchor = {RVData(), 0, 0};
}

// Builds an editor over one table cell. It borrows the top editor's state and style sheet and gets
// no QObject parent, because its owner is the FInplace pointer of the editor one level up. Events,
// undo limits and the Modified flag are reached through FTop.
TCustomRichViewEdit::TCustomRichViewEdit(TCustomRichViewEdit* top, TCustomRVData* cell)
    : TCustomRichView(nullptr, top->Style()), FCell(cell), FState(top->FState), FTop(top) {
  // The cell belongs to the top editor's document: this object must not count
  // as a second document on the sheet.
  Style()->Detach(this);
}

TCustomRichViewEdit::~TCustomRichViewEdit() = default;

// Gives the caret as this editor's level sees it: when it lies in a nested cell, LiftTo turns it
// into a position on the item of this level that holds the cell. Callers still check Data for
// null.
TRVPosition TCustomRichViewEdit::LevelCaret() const {
  FixCaret();
  TCustomRVData* level = const_cast<TCustomRichViewEdit*>(this)->RVData();
  return LiftTo(FState->Caret, level, false);
}

// Returns the editor for the cell directly below this level that holds the caret, or null when the
// caret is on this level or outside it. With the caret in cell B of a table inside cell A, the
// root's call yields A's editor, and a call on that one yields B's.
TCustomRichViewEdit* TCustomRichViewEdit::InplaceEditor() {
  FixCaret();
  TCustomRVData* level = RVData();
  TCustomRVData* d = FState->Caret.Data;
  if (!d || d == level) return nullptr;
  while (d && d->ParentData() != level) d = d->ParentData();
  if (!d) return nullptr;
  // The editor is cached and rebuilt only when the caret has gone to another cell, so a pointer
  // returned earlier dies at that moment. Do not keep it across caret moves.
  if (!FInplace || FInplace->Cell() != d) FInplace = std::make_unique<TRVCellEditor>(FTop, d);
  return FInplace.get();
}

// Goes down one cell editor at a time until a level has no inner editor. The result is the editor
// whose own container holds the caret; null in gives null out.
TCustomRichViewEdit* RVInnermostEditor(TCustomRichViewEdit* edit) {
  while (edit) {
    TCustomRichViewEdit* inner = edit->InplaceEditor();
    if (!inner) break;
    edit = inner;
  }
  return edit;
}

// The caret is put back after the items are gone, since it may have pointed into a cell that was
// destroyed. The undo lists go too: their records address items by index and would no longer fit
// this document.
void TCustomRichViewEdit::Clear() {
  TCustomRichView::Clear();
  FState->Caret = FState->Anchor = {RVData(), 0, 0};
  ClearUndo();
  CaretMoved();
}

// A load replaces the containers the caret may point into and the items the undo records count on,
// so both are reset just as in Clear().
void TCustomRichViewEdit::AfterLoad() {
  FState->Caret = FState->Anchor = {RVData(), 0, 0};
  ClearUndo();
  CaretMoved();
  TCustomRichView::AfterLoad();
}

// Moves the chosen current styles to their new numbers. A value of -1 means "follow the caret" and
// stays as it is. With the map {0, -1, 1}, current style 2 becomes 1, while style 1, which was
// removed, becomes 0.
void TCustomRichViewEdit::StylesRenumbered(const QVector<int>& textMap, const QVector<int>& paraMap) {
  auto map = [](const QVector<int>& m, int v) { return (v >= 0 && v < m.size() && m[v] >= 0) ? m[v] : 0; };
  if (FState->CurTextStyleNo >= 0) FState->CurTextStyleNo = map(textMap, FState->CurTextStyleNo);
  if (FState->CurParaStyleNo >= 0) FState->CurParaStyleNo = map(paraMap, FState->CurParaStyleNo);
}

// ---------------------------------------------------------------- caret


void TCustomRichViewEdit::FixCaret() const {
  // The positions hold raw container pointers, and an edit can destroy the cell they name. This
  // brings both ends back to a living container and a valid item and offset, so code that reads
  // them calls it first. It is const because only the shared state changes.
  TCustomRVData* root = TopRoot();
  for (TRVPosition* p : {&FState->Caret, &FState->Anchor}) {
    // Only pointers are compared until the container is known to be alive.
    if (!p->Data || (p->Data != root && !ContainsContainer(*root, p->Data))) *p = {root, 0, 0};
    // An empty container has no item to clamp to; 0, 0 is its only position, and GetItem(0) then
    // finds nothing.
    const int count = p->Data->ItemCount();
    if (count == 0) {
      p->ItemNo = p->Offset = 0;
      continue;
    }
    p->ItemNo = std::clamp(p->ItemNo, 0, count - 1);
    p->Offset = std::clamp(p->Offset, 0, RVItemEndOffset(*p->Data, p->ItemNo));
  }
}

// After a caret move the styles are again derived from the text at the caret, and the next typed
// character starts an undo step of its own.
void TCustomRichViewEdit::CaretMoved() {
  FState->CurTextStyleNo = -1;
  FState->CurParaStyleNo = -1;
  FState->LastWasTyping = false;
}

// The way caret and selection are set from outside an edit. The old styles are read first, since
// CaretMoved() drops a chosen one. The events compare effective styles: if style 3 was chosen and
// the text at the new place has style 0, the text style event fires although no text changed.
void TCustomRichViewEdit::SetCaretPosition(const TRVPosition& anchor, const TRVPosition& caret) {
  const int oldText = CurTextStyleNo();
  const int oldPara = CurParaStyleNo();
  FState->Anchor = anchor;
  FState->Caret = caret;
  FixCaret();
  CaretMoved();
  if (FTop->OnCurTextStyleChanged && CurTextStyleNo() != oldText) FTop->OnCurTextStyleChanged(FTop);
  if (FTop->OnCurParaStyleChanged && CurParaStyleNo() != oldPara) FTop->OnCurParaStyleChanged(FTop);
}

TCustomRVItemInfo* TCustomRichViewEdit::GetCurrentItem() const {
  const TRVPosition p = LevelCaret();
  return p.Data ? p.Data->GetItem(p.ItemNo) : nullptr;
}

int TCustomRichViewEdit::GetCurrentItemStyle() const {
  const TCustomRVItemInfo* item = GetCurrentItem();
  return item ? item->StyleNo() : 0;
}

QString TCustomRichViewEdit::GetCurrentTag() const {
  const TCustomRVItemInfo* item = GetCurrentItem();
  return item ? item->Tag : QString();
}

bool TCustomRichViewEdit::GetCurrentControlInfo(QString& name, TRVControl*& control, TRVVAlign& va, QString& tag) const {
  const TRVPosition p = LevelCaret();
  return p.Data && p.Data->GetControlInfo(p.ItemNo, name, control, va, tag);
}

bool TCustomRichViewEdit::GetCurrentPictureInfo(QString& name, TRVGraphic& g, TRVVAlign& va, QString& tag) const {
  const TRVPosition p = LevelCaret();
  return p.Data && p.Data->GetPictureInfo(p.ItemNo, name, g, va, tag);
}

bool TCustomRichViewEdit::GetCurrentBreakInfo(int& width, TRVBreakStyle& style, TColor& color, QString& tag) const {
  const TRVPosition p = LevelCaret();
  return p.Data && p.Data->GetBreakInfo(p.ItemNo, width, style, color, tag);
}

// A style chosen through SetCurTextStyleNo() wins until the caret moves. Otherwise the search goes
// backwards from the caret's item: for a picture after text of style 4 in one paragraph the result
// is 4, and for a paragraph that begins with the picture it is 0.
int TCustomRichViewEdit::CurTextStyleNo() const {
  if (FState->CurTextStyleNo >= 0) return FState->CurTextStyleNo;
  FixCaret();
  const TCustomRVData* data = FState->Caret.Data;
  if (!data) return 0;
  // The text item at the caret, else the text item before it in the paragraph.
  for (int i = FState->Caret.ItemNo; i >= 0; --i) {
    const TCustomRVItemInfo* item = data->GetItem(i);
    if (!item) break;
    if (item->IsText()) {
      const int s = item->StyleNo();
      // Text with the default style marker has no index of its own; its paragraph's DefStyleNo
      // decides, or 0 if that is not set.
      if (s == rvsDefStyle) {
        const int para = item->ParaNo;
        const TRVStyle* st = Style();
        return (para < st->ParaStyles.size() && st->ParaStyles[para].DefStyleNo >= 0) ? st->ParaStyles[para].DefStyleNo : 0;
      }
      return s;
    }
    // Tested after the item itself, so the first item of the paragraph still counts but nothing of
    // the paragraph before it does.
    if (item->IsParaStart()) break;
  }
  return 0;
}

// Sets the style for text inserted next and leaves existing text alone. An index outside the sheet
// is ignored. The event fires even when the number is the same as before.
void TCustomRichViewEdit::SetCurTextStyleNo(int styleNo) {
  if (styleNo < 0 || styleNo >= Style()->TextStyles.size()) return;
  FState->CurTextStyleNo = styleNo;
  if (FTop->OnCurTextStyleChanged) FTop->OnCurTextStyleChanged(FTop);
}

// As with the text style, a chosen value wins; otherwise the paragraph of the caret's item
// decides, and an empty container gives 0.
int TCustomRichViewEdit::CurParaStyleNo() const {
  if (FState->CurParaStyleNo >= 0) return FState->CurParaStyleNo;
  FixCaret();
  const TCustomRVItemInfo* item = FState->Caret.Data ? FState->Caret.Data->GetItem(FState->Caret.ItemNo) : nullptr;
  return item ? item->ParaNo : 0;
}

void TCustomRichViewEdit::SetCurParaStyleNo(int paraNo) {
  if (paraNo < 0 || paraNo >= Style()->ParaStyles.size()) return;
  FState->CurParaStyleNo = paraNo;
  if (FTop->OnCurParaStyleChanged) FTop->OnCurParaStyleChanged(FTop);
}

// The start becomes the anchor and the end the caret, in that order, so passing a start behind the
// end selects backwards. Out-of-range values are clamped by FixCaret().
void TCustomRichViewEdit::SetSelectionBounds(int startItem, int startOffs, int endItem, int endOffs) {
  TCustomRVData* data = RVData();
  SetCaretPosition({data, startItem, startOffs}, {data, endItem, endOffs});
}

// Reports the selection in item numbers of this level; an end inside a nested cell comes out as
// the table item there. Without normalize the start is the anchor and the end the caret, so the
// start may lie behind the end.
void TCustomRichViewEdit::GetSelectionBounds(int& startItem, int& startOffs, int& endItem, int& endOffs,
                                             bool normalize) const {
  TRVPosition a = FState->Anchor, c = FState->Caret;
  if (normalize) NormalizedSelection(a, c);
  TCustomRVData* level = const_cast<TCustomRichViewEdit*>(this)->RVData();
  a = LiftTo(a, level, false);
  c = LiftTo(c, level, true);
  startItem = a.ItemNo;
  startOffs = a.Offset;
  endItem = c.ItemNo;
  endOffs = c.Offset;
}

// Compares linear positions rather than item and offset pairs. Within one container the distance
// between the ends is enough; across containers both ends are measured from the top document.
bool TCustomRichViewEdit::SelectionExists() const {
  FixCaret();
  if (!FState->Caret.Data || !FState->Anchor.Data) return false;
  if (FState->Caret.Data == FState->Anchor.Data) return LinearDelta(FState->Anchor, FState->Caret) != 0;
  return RVPositionToLinear(*TopRoot(), FState->Anchor) != RVPositionToLinear(*TopRoot(), FState->Caret);
}

// In an empty container last is -1, and both ends fall on 0, 0.
void TCustomRichViewEdit::SelectAll() {
  TCustomRVData* root = RVData();
  const int last = root->ItemCount() - 1;
  SetCaretPosition({root, 0, 0}, {root, std::max(0, last), last >= 0 ? RVItemEndOffset(*root, last) : 0});
}

// Moves only the anchor and leaves SetCaretPosition() out, so a chosen text style and a running
// typing step survive.
void TCustomRichViewEdit::Deselect() {
  FState->Anchor = FState->Caret;
}

void TCustomRichViewEdit::SelectItem(int itemNo) {
  TCustomRVData* data = RVData();
  SetCaretPosition({data, itemNo, 0}, {data, itemNo, RVItemEndOffset(*data, itemNo)});
}

// Grows from the caret to both sides while word characters follow. In "one two" with the caret at
// 5 the start goes back to 4 and the end on to 7. Only the caret's own item is read, so a word
// that continues in another item is cut there. Between two non-word characters the selection
// becomes empty.
void TCustomRichViewEdit::SelectCurrentWord() {
  const TRVPosition p = FState->Caret;
  TRVTextItemInfo* text = p.Data ? TextAt(*p.Data, p.ItemNo) : nullptr;
  if (!text) return;
  int a = std::clamp(p.Offset, 0, int(text->Text.size()));
  int b = a;
  while (a > 0 && IsWordChar(text->Text[a - 1])) --a;
  while (b < text->Text.size() && IsWordChar(text->Text[b])) ++b;
  SetCaretPosition({p.Data, p.ItemNo, a}, {p.Data, p.ItemNo, b});
}

// Looks through this level and the cells below it. Returning false from the callback stops the
// walk once the control is found, right after the caret has moved to it.
bool TCustomRichViewEdit::SelectControl(TRVControl* control) {
  bool found = false;
  RVData()->ForEachItem([&](TCustomRVData* d, int i) {
    TCustomRVItemInfo* item = d->GetItem(i);
    if (item->Kind() == TRVItemKind::Control && static_cast<TRVControlItemInfo*>(item)->Control.get() == control) {
      SetCaretPosition({d, i, 0}, {d, i, 1});
      found = true;
      return false;
    }
    return true;
  });
  return found;
}

void TCustomRichViewEdit::MoveCaretToItem(int itemNo, int offs) {
  TCustomRVData* data = RVData();
  SetCaretPosition({data, itemNo, offs}, {data, itemNo, offs});
}

// Puts the selection in document order and makes both ends lie in one container, which the callers
// rely on when they use start.Data with the item numbers of both. An empty selection returns false
// with both ends at the caret, so start.Data is then the caret's container.
bool TCustomRichViewEdit::NormalizedSelection(TRVPosition& start, TRVPosition& end) const {
  FixCaret();
  // Within one container the items between the ends decide the order.
  const bool one = FState->Caret.Data == FState->Anchor.Data;
  // Within one container the anchor counts as 0 and the caret as its distance from it. With the
  // anchor at offset 8 and the caret at 3 of the same item, lc is -5, so the caret becomes the
  // start.
  const int la = one ? 0 : RVPositionToLinear(*TopRoot(), FState->Anchor);
  const int lc = one ? LinearDelta(FState->Anchor, FState->Caret) : RVPositionToLinear(*TopRoot(), FState->Caret);
  if (la == lc) {
    start = end = FState->Caret;
    return false;
  }
  start = la < lc ? FState->Anchor : FState->Caret;
  end = la < lc ? FState->Caret : FState->Anchor;
  // The ends lie in different containers. The first ancestor they share is taken and both are
  // lifted to it, so a selection from inside a cell to the text after the table is handled as a
  // range that includes the table item.
  if (start.Data != end.Data) {
    const std::vector<TCustomRVData*> a = Ancestors(start.Data);
    const std::vector<TCustomRVData*> b = Ancestors(end.Data);
    TCustomRVData* common = TopRoot();
    for (TCustomRVData* d : a)
      if (std::find(b.begin(), b.end(), d) != b.end()) {
        common = d;
        break;
      }
    start = LiftTo(start, common, false);
    end = LiftTo(end, common, true);
  }
  return true;
}

// The container an edit will change: that of the normalized selection, or the caret's when nothing
// is selected.
TCustomRVData* TCustomRichViewEdit::EditContainer() const {
  TRVPosition s, e;
  NormalizedSelection(s, e);
  return s.Data ? s.Data : TopRoot();
}

// A rectangle of cells is written row by row with the table's own separators; other selections are
// taken as a range of one container.
QString TCustomRichViewEdit::GetSelText() const {
  TRVTableItemInfo* table = nullptr;
  int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  if (SelectedCellRect(table, r0, c0, r1, c1)) {
    QString out;
    for (int r = r0; r <= r1; ++r) {
      if (r > r0) out += table->TextRowSeparator;
      bool firstCell = true;
      for (int c = c0; c <= c1; ++c) {
        const TRVTableCellData* cell = table->Cells(r, c);
        // A grid position without a cell adds neither text nor separator: a row with cells A,
        // none, C gives A, one separator, C.
        if (!cell) continue;
        if (!firstCell) out += table->TextColSeparator;
        firstCell = false;
        out += cell->GetPlainText();
      }
    }
    return out;
  }
  TRVPosition s, e;
  if (!NormalizedSelection(s, e)) return {};
  return s.Data->GetRangeText(s.ItemNo, s.Offset, e.ItemNo, e.Offset, 80);
}

QByteArray TCustomRichViewEdit::GetSelTextA() const { return RVToCodePage(GetSelText(), Style()->TextStyleCodePage(0)); }

// ---------------------------------------------------------------- protection

TRVProtectOptions TCustomRichViewEdit::ItemProtection(const TCustomRVData& data, int itemNo) const {
  // Joins the two sources of protection: the options of the text style and the item's own
  // DeleteProtect flag. An item that does not exist, or a style number outside the sheet,
  // contributes nothing.
  const TCustomRVItemInfo* item = data.GetItem(itemNo);
  if (!item) return 0;
  TRVProtectOptions p = 0;
  if (item->IsText()) {
    const int s = item->StyleNo();
    if (s >= 0 && s < Style()->TextStyles.size()) p = Style()->TextStyles[s].Protection;
  }
  if (item->DeleteProtect) p |= rvprDeleteProtect;
  return p;
}

bool TCustomRichViewEdit::ParagraphReadOnly(const TCustomRVData& data, int itemNo) const {
  const TCustomRVItemInfo* item = data.GetItem(itemNo);
  if (!item) return false;
  const int p = item->ParaNo;
  return p >= 0 && p < Style()->ParaStyles.size() && (Style()->ParaStyles[p].Options & rvpaoReadOnly);
}

// The check made before an edit starts. OnChanging is asked only while the document is still
// unmodified, so a handler that allows the first change is not asked again until Modified is
// cleared. It raises Refused() itself; callers just return.
bool TCustomRichViewEdit::EditRefused() {
  const bool refused =
      FTop->ReadOnly || (!FTop->Modified && FTop->OnChanging && !FTop->OnChanging(FTop));
  if (refused) Refused();
  return refused;
}

void TCustomRichViewEdit::Refused() {
  if (FTop->OnRefused) FTop->OnRefused();
}

// ---------------------------------------------------------------- undo

TRVUndoRecord TCustomRichViewEdit::Snapshot(TCustomRVData* container, int first, int tail) const {
  // Records a stretch of one container so that it can be put back later. The container is stored
  // as a path and the caret as linear numbers, not as pointers, because restoring an outer
  // container replaces its cells with new objects.
  TUndoRecord record;
  TCustomRVData* data = container;
  while (data && data->ParentTable()) {
    TRVTableItemInfo* table = data->ParentTable();
    TCustomRVData* parent = table->Container();
    int r = 0, c = 0;
    table->FindCell(static_cast<TRVTableCellData*>(data), r, c);
    // The walk goes from the inside out and inserts each step at the front, so the path reads from
    // the top document down. For cell (1, 2) of the table that is item 4 of the document it is one
    // step: 4, (1, 2).
    record.Path.insert(record.Path.begin(), {IndexOf(*parent, table), {r, c}});
    data = parent;
  }
  const int count = container->ItemCount();
  // Tail counts items from the end, so it still fits after the edit has changed the number of
  // items. With 10 items, First 3 and Tail 5, items 3 and 4 are copied. If the edit leaves 11
  // items, a restore replaces 11 - 3 - 5 = 3 of them.
  record.First = std::clamp(first, 0, count);
  record.Tail = std::clamp(tail, 0, count - record.First);
  record.Items = container->CopyItems(record.First, count - record.First - record.Tail);
  record.Trailing = container->TrailingCheckpoint;
  record.Caret = RVPositionToLinear(*TopRoot(), FState->Caret);
  // When both ends share a container the anchor is derived from the caret's number and the
  // distance between them; only otherwise is it converted by itself.
  record.Anchor = FState->Anchor.Data == FState->Caret.Data
                      ? record.Caret + LinearDelta(FState->Caret, FState->Anchor)
                      : RVPositionToLinear(*TopRoot(), FState->Anchor);
  return record;
}

// Follows the path from the top document down and returns null if an item on the way is no longer
// a table or the cell is not there. An empty path gives the top document.
TCustomRVData* TCustomRichViewEdit::Resolve(const TUndoRecord& record) {
  TCustomRVData* data = TopRoot();
  for (const auto& [itemNo, cell] : record.Path) {
    TCustomRVItemInfo* item = data->GetItem(itemNo);
    if (!item || item->Kind() != TRVItemKind::Table) return nullptr;
    data = static_cast<TRVTableItemInfo*>(item)->Cells(cell.first, cell.second);
    if (!data) return nullptr;
  }
  return data;
}

// Puts the recorded stretch back in place of whatever now lies between First and Tail. The items
// are moved out of the record, so it serves once; a snapshot for the opposite direction has to be
// taken before this call.
void TCustomRichViewEdit::Restore(TUndoRecord& record) {
  TCustomRVData* data = Resolve(record);
  if (!data) return;
  // The caret may lie in a cell that the replacement destroys.
  FState->Caret = FState->Anchor = {TopRoot(), 0, 0};
  data->ReplaceRange(record.First, data->ItemCount() - record.First - record.Tail, std::move(record.Items));
  data->TrailingCheckpoint = record.Trailing;
  // The linear positions are turned back into items only after Format(), which restores the
  // document's invariants, so they are worked out on the final items.
  FTop->Format();
  SetCaretPosition(RVLinearToPosition(*TopRoot(), record.Anchor), RVLinearToPosition(*TopRoot(), record.Caret));
}

// Opens an edit and leaves the snapshot in Pending, which EndEdit() needs either to roll back or
// to make the undo step. When it returns true, every way out of the operation has to pass through
// EndEdit(). When it returns false, nothing was changed and the refusal has been reported.
bool TCustomRichViewEdit::BeginEdit(TCustomRVData* container, bool typing) {
  FixCaret();
  if (EditRefused()) return false;
  // Inside an undo group the whole document is kept, since the group may
  // touch several containers.
  FState->Pending = Snapshot(FState->GroupDepth > 0 && !FState->GroupRecorded ? TopRoot() : container);
  if (FState->GroupDepth > 0 && !FState->GroupRecorded) FState->Pending->Path.clear();
  FState->PendingTyping = typing;
  return true;
}

// Finds the paragraphs an edit at the selection can touch, so that only they are copied. Returns
// false for a cell rectangle or an empty container; the caller then keeps the whole container.
bool TCustomRichViewEdit::SelectionStretch(TCustomRVData*& container, int& first, int& tail) const {
  if (MultiCellSelection()) return false;
  TRVPosition s, e;
  NormalizedSelection(s, e);
  if (!s.Data) return false;
  const TCustomRVData& d = *s.Data;
  const int count = d.ItemCount();
  if (count == 0) return false;
  // One item before and one after are taken in, because a deletion or an insertion may join with a
  // neighbour or change how it starts, and both ends are then widened to paragraph starts. With 10
  // one-item paragraphs and the caret in item 5, a is 4 and b is 7: items 4 to 6 are kept and tail
  // is 3.
  int a = std::clamp(std::min(s.ItemNo, e.ItemNo) - 1, 0, count - 1);
  while (a > 0 && !d.GetItem(a)->IsParaStart()) --a;
  int b = std::clamp(std::max(s.ItemNo, e.ItemNo) + 2, 0, count);
  while (b < count && !d.GetItem(b)->IsParaStart()) ++b;
  container = s.Data;
  first = a;
  tail = count - b;
  return true;
}

// Like BeginEdit(), but records only the stretch around the selection where that is enough.
// Operations that use it must keep their changes within that stretch, as nothing outside it is put
// back.
bool TCustomRichViewEdit::BeginSelectionEdit(bool typing) {
  FixCaret();
  TCustomRVData* container = nullptr;
  int first = 0, tail = 0;
  // Inside an undo group the first operation keeps the whole document.
  if ((FState->GroupDepth > 0 && !FState->GroupRecorded) || !SelectionStretch(container, first, tail))
    return BeginEdit(EditContainer(), typing);
  if (EditRefused()) return false;
  FState->Pending = Snapshot(container, first, tail);
  FState->PendingTyping = typing;
  return true;
}

// Renumbers the links of the edited stretch alone and returns true if that was enough; false asks
// for the full numbering. Two links numbered 7 and 8 before the edit and two after it get 7 and 8
// again, so the links behind the stretch can keep their numbers.
bool TCustomRichViewEdit::RenumberStretch(const TUndoRecord& record) {
  // A record of a whole container comes from operations that may have
  // changed more than their items (styles, tables): those renumber all.
  if (record.First == 0 && record.Tail == 0) return false;
  const TRVStyle* style = FTop->Style();
  auto structural = [](const TCustomRVItemInfo& item) {
    return item.Kind() == TRVItemKind::Marker || item.Kind() == TRVItemKind::Table;
  };
  // Links are numbered in document order: the stretch's first number comes
  // from its links before the edit.
  int links = 0, firstJump = -1;
  for (const auto& item : record.Items) {
    if (structural(*item)) return false;
    if (!item->IsHyperlinkItem(style)) continue;
    // A link without a number gives nothing to count on from.
    if (item->JumpIndex < 0) return false;
    if (links++ == 0) firstJump = item->JumpIndex;
  }
  TCustomRVData* data = Resolve(record);
  if (!data) return false;
  const int end = data->ItemCount() - record.Tail;
  int now = 0;
  for (int i = record.First; i < end; ++i) {
    const TCustomRVItemInfo& item = *data->GetItem(i);
    if (structural(item)) return false;
    if (item.IsHyperlinkItem(style)) ++now;
  }
  // Another number of links would shift the numbers of those behind the stretch.
  if (now != links) return false;
  int jump = firstJump;
  for (int i = record.First; i < end; ++i) {
    TCustomRVItemInfo* item = data->GetItem(i);
    item->JumpIndex = item->IsHyperlinkItem(style) ? jump++ : -1;
  }
  return true;
}

// Normalizes just the recorded stretch when d is the container the pending record describes;
// another container, or a record of the whole, is normalized completely. Must run before
// EndEdit(), which drops the pending record.
void TCustomRichViewEdit::NormalizeEdited(TCustomRVData& d) {
  const std::optional<TUndoRecord>& p = FState->Pending;
  if (p && (p->First > 0 || p->Tail > 0) && Resolve(*p) == &d)
    d.NormalizeRange(p->First, d.ItemCount() - p->Tail);
  else
    d.NormalizeItems();
}

// Closes what BeginEdit() opened. On failure the document and caret go back to the snapshot and no
// undo step is made. On success the snapshot becomes the undo step unless an earlier step already
// covers it, and then numbering, view and change events follow.
bool TCustomRichViewEdit::EndEdit(bool ok) {
  if (!FState->Pending) return ok;
  if (!ok) {
    Restore(*FState->Pending);
    FState->Pending.reset();
    Refused();
    return false;
  }
  // Typing joins the previous typing step while it stays inside the stretch
  // that step restores.
  bool merge = FState->PendingTyping && FState->LastWasTyping && !FState->Undo.empty();
  if (merge) {
    const TUndoRecord& last = FState->Undo.back();
    merge = !last.Props && last.Path == FState->Pending->Path && FState->Pending->First >= last.First &&
            FState->Pending->Tail >= last.Tail;
  }
  // The first operation of a group has stored the whole document, so undoing that one record takes
  // back the later operations too.
  const bool grouped = FState->GroupDepth > 0 && FState->GroupRecorded;
  // Numbering is document-wide: an edit of a stretch numbers its own links
  // when it kept their count and met no list marker or table.
  const bool renumber = !RenumberStretch(*FState->Pending);
  if (FTop->UndoLimit != 0 && !merge && !grouped) {
    FState->Undo.push_back(std::move(*FState->Pending));
    // A limit of 0 keeps no undo, a negative one has no bound, and a positive one drops the oldest
    // step.
    if (FTop->UndoLimit > 0 && int(FState->Undo.size()) > FTop->UndoLimit) FState->Undo.erase(FState->Undo.begin());
    if (FState->GroupDepth > 0) FState->GroupRecorded = true;
  }
  FState->Pending.reset();
  // The redo records describe a document that this edit has just left behind.
  FState->Redo.clear();
  // Operations keep their container's structure themselves. Table layout
  // waits for the next Format().
  if (renumber) FTop->RefreshNumbering();
  if (FTop->OnViewUpdate) FTop->OnViewUpdate(FTop);
  FixCaret();
  const bool typing = FState->PendingTyping;
  FState->LastWasTyping = typing;
  // Set before the event, so a handler of OnChange already sees the document as modified.
  FTop->Modified = true;
  if (FTop->OnChange) FTop->OnChange(FTop);
  return true;
}

// Changes layout and background as one undo step. Its record carries the old properties and no
// items; the presence of Props is what tells Undo() and Redo() how to treat it. Setting equal
// properties returns false and leaves undo and Modified alone.
bool TCustomRichViewEdit::ChangeDocumentProps(const TRVDocumentProps& props) {
  if (EditRefused()) return false;
  const TRVDocumentProps old = FTop->DocumentProps();
  if (old == props) return false;
  TUndoRecord record;
  record.Props = old;
  record.Anchor = RVPositionToLinear(*TopRoot(), FState->Anchor);
  record.Caret = RVPositionToLinear(*TopRoot(), FState->Caret);
  FTop->SetDocumentProps(props);
  if (FTop->UndoLimit != 0) {
    FState->Undo.push_back(std::move(record));
    if (FTop->UndoLimit > 0 && int(FState->Undo.size()) > FTop->UndoLimit) FState->Undo.erase(FState->Undo.begin());
  }
  FState->Redo.clear();
  FState->LastWasTyping = false;
  FTop->Format();
  if (FTop->OnViewUpdate) FTop->OnViewUpdate(FTop);
  FTop->Modified = true;
  if (FTop->OnChange) FTop->OnChange(FTop);
  return true;
}

// Serves both directions: the properties in force go to the opposite list and those of the record
// take their place. The caret stays where it is; its numbers are only passed along. Props must be
// set in the record.
void TCustomRichViewEdit::SwapDocumentProps(TUndoRecord& record, std::vector<TUndoRecord>& opposite) {
  TUndoRecord other;
  other.Props = FTop->DocumentProps();
  other.Anchor = record.Anchor;
  other.Caret = record.Caret;
  FTop->SetDocumentProps(*record.Props);
  FTop->Format();
  if (FTop->OnViewUpdate) FTop->OnViewUpdate(FTop);
  opposite.push_back(std::move(other));
  FTop->Modified = true;
  if (FTop->OnChange) FTop->OnChange(FTop);
}

// Takes back the last step. The snapshot for Redo covers the same First and Tail, so it holds what
// the edit made of that stretch, even if the number of items differs: one paragraph split into two
// is stored here as two.
bool TCustomRichViewEdit::Undo() {
  if (FTop->ReadOnly || FState->Undo.empty()) return false;
  TUndoRecord record = std::move(FState->Undo.back());
  FState->Undo.pop_back();
  if (record.Props) {
    SwapDocumentProps(record, FState->Redo);
    return true;
  }
  TCustomRVData* data = Resolve(record);
  if (!data) return false;
  TUndoRecord redo = Snapshot(data, record.First, record.Tail);
  redo.Path = record.Path;
  // Only now, after the redo snapshot, since this replaces the items that snapshot had to copy.
  Restore(record);
  FState->Redo.push_back(std::move(redo));
  FTop->Modified = true;
  if (FTop->OnChange) FTop->OnChange(FTop);
  return true;
}

// The mirror of Undo(). The record goes straight to the undo list without clearing the redo list,
// as EndEdit() would do, so further steps can still be redone.
bool TCustomRichViewEdit::Redo() {
  if (FTop->ReadOnly || FState->Redo.empty()) return false;
  TUndoRecord record = std::move(FState->Redo.back());
  FState->Redo.pop_back();
  if (record.Props) {
    SwapDocumentProps(record, FState->Undo);
    return true;
  }
  TCustomRVData* data = Resolve(record);
  if (!data) return false;
  TUndoRecord undo = Snapshot(data, record.First, record.Tail);
  undo.Path = record.Path;
  Restore(record);
  FState->Undo.push_back(std::move(undo));
  FTop->Modified = true;
  if (FTop->OnChange) FTop->OnChange(FTop);
  return true;
}

// Groups may be nested: only the outermost one clears GroupRecorded, so Begin, Begin, End, End
// with edits in between gives a single undo step. The name is not used.
void TCustomRichViewEdit::BeginUndoGroup(const QString&) {
  if (FState->GroupDepth++ == 0) FState->GroupRecorded = false;
}

// A surplus call is ignored and the depth does not go below 0.
void TCustomRichViewEdit::EndUndoGroup() {
  if (FState->GroupDepth > 0) --FState->GroupDepth;
}

void TCustomRichViewEdit::ClearUndo() {
  FState->Undo.clear();
  FState->Redo.clear();
  FState->LastWasTyping = false;
}

// Hands the undo and redo lists to the caller. ClearUndo() follows because a moved-from vector is
// valid but not guaranteed to be empty.
TCustomRichViewEdit::TUndoHistory TCustomRichViewEdit::TakeUndoHistory() {
  TUndoHistory history{std::move(FState->Undo), std::move(FState->Redo)};
  ClearUndo();
  return history;
}

// Replaces the lists held now. The records address items by index, so the document must have the
// same content as when the history was taken.
void TCustomRichViewEdit::RestoreUndoHistory(TUndoHistory&& history) {
  FState->Undo = std::move(history.Undo);
  FState->Redo = std::move(history.Redo);
  // The next keystroke starts a step of its own.
  FState->LastWasTyping = false;
}

// ---------------------------------------------------------------- search

bool TCustomRichViewEdit::SearchText(const QString& text, TRVESearchOptions options) {
  // Finds the next or previous occurrence and selects it. Each text item is searched by itself, so
  // an occurrence spread over two items is not found. A hit becomes the selection, and since the
  // search starts from the selection's far edge in its direction, calling again goes on to the
  // next one.
  if (text.isEmpty()) return false;
  FixCaret();
  const Qt::CaseSensitivity cs = (options & rvseoMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const bool whole = options & rvseoWholeWord;
  // Positions are counted within this editor's own container, the same base VisitText and
  // CollectText start from with pos 0.
  const int lc = RVPositionToLinear(*RVData(), FState->Caret);
  const int la = FState->Anchor.Data == FState->Caret.Data ? lc + LinearDelta(FState->Caret, FState->Anchor)
                                                           : RVPositionToLinear(*RVData(), FState->Anchor);
  // Returning true doubles as the signal to stop and as the result of the search.
  auto select = [&](const TTextEntry& e, qsizetype at) {
    SetCaretPosition({e.Data, e.ItemNo, int(at)}, {e.Data, e.ItemNo, int(at + text.size())});
    return true;
  };
  int pos = 0;
  if (options & rvseoDown) {
    // Forward: the walk stops at the first match after the selection.
    const int from = std::max(la, lc);
    auto match = [&](const TTextEntry& e) {
      const QString& s = TextAt(*e.Data, e.ItemNo)->Text;
      // This text ends before the starting point. Otherwise the search begins inside it: for a
      // text starting at 100 and a search from 104, at offset 4.
      if (e.Start + s.size() < from) return false;
      qsizetype at = std::max<qsizetype>(0, from - e.Start);
      while ((at = s.indexOf(text, at, cs)) >= 0) {
        if (!whole || WholeWordAt(s, at, text.size())) return select(e, at);
        ++at;
      }
      return false;
    };
    return VisitText(*RVData(), pos, match);
  } else {
    std::vector<TTextEntry> entries;
    CollectText(*RVData(), pos, entries);
    // Backwards a match has to end at or before the start of the selection. For a text starting at
    // 100, from at 110 and a search text of 3 characters, limit is 10 and the first place tried is
    // 7.
    const int from = std::min(la, lc);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (it->Start > from) continue;
      const QString& s = TextAt(*it->Data, it->ItemNo)->Text;
      const qsizetype limit = std::min<qsizetype>(s.size(), from - it->Start);
      qsizetype at = limit - text.size();
      // The test for at >= 0 comes before the call because lastIndexOf() takes a negative start as
      // counted from the end of the string and would search the same text again.
      while (at >= 0 && (at = s.lastIndexOf(text, at, cs)) >= 0) {
        if (at + text.size() <= limit && (!whole || WholeWordAt(s, at, text.size()))) return select(*it, at);
        --at;
      }
    }
  }
  return false;
}

// Replaces every occurrence the search would find in one text item each and returns their number.
// Protected text and read-only paragraphs are passed over without refusing the rest. Afterwards
// the caret stands behind the last replacement.
int TCustomRichViewEdit::ReplaceAllText(const QString& text, const QString& replacement, TRVESearchOptions options) {
  if (text.isEmpty()) return 0;
  FixCaret();
  const Qt::CaseSensitivity cs = (options & rvseoMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const bool whole = options & rvseoWholeWord;
  TCustomRVData& root = *RVData();
  // The new texts are worked out first, so a document without the text is
  // left as it is: no undo step, no change mark.
  struct TChange {
    TCustomRVData* Data;
    int ItemNo;
    QString Text;
    int CaretOffset;
  };
  std::vector<TChange> changes;
  int count = 0;
  std::vector<TTextEntry> entries;
  int pos = 0;
  CollectText(root, pos, entries);
  for (const TTextEntry& e : entries) {
    if ((ItemProtection(*e.Data, e.ItemNo) & rvprModifyProtect) || ParagraphReadOnly(*e.Data, e.ItemNo)) continue;
    QString s = TextAt(*e.Data, e.ItemNo)->Text;
    int made = 0;
    qsizetype at = 0, end = 0;
    // As a search from the caret after each replacement goes: on after the
    // replacement, so a replacement holding the text is passed over, and a
    // whole word is judged against the text as it is by then.
    while ((at = s.indexOf(text, at, cs)) >= 0) {
      if (whole && !WholeWordAt(s, at, text.size())) {
        ++at;
        continue;
      }
      // Going on behind the inserted text also makes the loop end. Replacing "a" by "aa" in "aba"
      // gives "aaba" with at = 2, then "aabaa" with at = 5, and stops after two.
      s.replace(at, text.size(), replacement);
      at += replacement.size();
      // Holds the end of the latest replacement. Later ones lie behind it and do not move it, so
      // the last value is a valid offset in the finished text.
      end = at;
      ++made;
    }
    if (made == 0) continue;
    changes.push_back({e.Data, e.ItemNo, std::move(s), int(end)});
    count += made;
  }
  if (changes.empty()) return 0;
  // One undo step over the stretch of top-level paragraphs the changes lie in
  // (a change in a cell counts as its table).
  const auto topItem = [&root](TCustomRVData* data, int itemNo) {
    const TRVPosition lifted = LiftTo({data, itemNo, 0}, &root, false);
    return lifted.Data == &root ? lifted.ItemNo : -1;
  };
  // The entries come in document order, so the first and last change bound the stretch to record.
  int first = topItem(changes.front().Data, changes.front().ItemNo);
  int last = topItem(changes.back().Data, changes.back().ItemNo);
  const int itemCount = root.ItemCount();
  // As the first operation of an undo group this has to record the whole document, which
  // BeginEdit() takes care of.
  if (FState->GroupDepth > 0 && !FState->GroupRecorded) {
    if (!BeginEdit(EditContainer())) return 0;
  } else {
    if (FTop->ReadOnly) {
      Refused();
      return 0;
    }
    // A change that cannot be placed on an item of this level widens the stretch to the whole
    // container.
    if (first < 0 || last < 0) {
      first = 0;
      last = itemCount - 1;
    }
    while (first > 0 && !root.GetItem(first)->IsParaStart()) --first;
    int after = last + 1;
    while (after < itemCount && !root.GetItem(after)->IsParaStart()) ++after;
    FState->Pending = Snapshot(&root, first, itemCount - after);
    FState->PendingTyping = false;
  }
  // Only texts that became empty call for normalizing, which may remove items. A set keeps a
  // container with several such texts from being normalized more than once.
  QSet<TCustomRVData*> emptied;
  for (TChange& change : changes) {
    TextAt(*change.Data, change.ItemNo)->Text = change.Text;
    if (change.Text.isEmpty()) emptied.insert(change.Data);
  }
  const TChange& lastChange = changes.back();
  // Normalizing can shift or remove the item, so it is remembered by address and looked up again
  // afterwards. If it is gone, the caret goes to the start of its container.
  const TCustomRVItemInfo* caretItem = lastChange.Data->GetItem(lastChange.ItemNo);
  for (TCustomRVData* data : emptied) NormalizeEdited(*data);
  const int caretNo = IndexOf(*lastChange.Data, caretItem);
  FState->Caret = caretNo >= 0 ? TRVPosition{lastChange.Data, caretNo, lastChange.CaretOffset}
                               : TRVPosition{lastChange.Data, 0, 0};
  FState->Anchor = FState->Caret;
  return EndEdit(true) ? count : 0;
}

// ---------------------------------------------------------------- deletion

bool TCustomRichViewEdit::DeleteSelectionInternal() {
  // Deletes the selection inside an edit that is already open. With nothing selected it returns
  // true, so insertions call it without asking first. False means something was protected; the
  // caller passes that to EndEdit(), which also takes back what was done up to then.
  if (MultiCellSelection()) return ClearSelectedCells();
  TRVPosition s, e;
  if (!NormalizedSelection(s, e)) return true;
  // Taken before the deletion: the caret may lie in a cell about to go.
  const int curStyle = CurTextStyleNo();
  FState->Caret = FState->Anchor = s;
  TCustomRVData& d = *s.Data;
  int si = s.ItemNo, so = s.Offset, ei = e.ItemNo, eo = e.Offset;
  if (d.ItemCount() == 0) return true;
  // One read-only paragraph in the range refuses the whole deletion.
  for (int i = si; i <= ei; ++i)
    if (ParagraphReadOnly(d, i)) return false;
  auto isText = [&](int i) { return d.GetItem(i)->IsText(); };
  // Partial changes of text that may not be modified are refused.
  if (isText(si) && so > 0 && so < RVItemEndOffset(d, si) && (ItemProtection(d, si) & rvprModifyProtect)) return false;
  if (isText(ei) && eo > 0 && eo < RVItemEndOffset(d, ei) && (ItemProtection(d, ei) & rvprModifyProtect)) return false;

  // Split so that whole items cover the selection: [start, end).
  int end;
  bool endAtNextStart;
  // The end is split before the start so that si and so stay valid. Deleting 2 to 4 of "abcdef":
  // the first split gives "abcd", "ef" and end = 1; the second gives "ab", "cd", "ef" with start =
  // 1 and end moved to 2. The item to remove is "cd".
  if (isText(ei) && eo > 0 && eo < RVItemEndOffset(d, ei)) {
    SplitText(d, ei, eo);
    end = ei + 1;
    endAtNextStart = false;
  } else if (eo == 0) {
    end = ei;
    endAtNextStart = true;
  } else {
    end = ei + 1;
    endAtNextStart = false;
  }
  int start;
  bool startAtPrevEnd;
  if (isText(si) && so > 0 && so < RVItemEndOffset(d, si)) {
    SplitText(d, si, so);
    start = si + 1;
    ++end;
    startAtPrevEnd = true;
  } else if (so > 0 || (isText(si) && so >= RVItemEndOffset(d, si) && RVItemEndOffset(d, si) > 0)) {
    start = si + 1;
    startAtPrevEnd = true;
  } else {
    start = si;
    startAtPrevEnd = false;
  }
  // An empty range is possible and still has work to do: from the end of one paragraph to the
  // start of the next no item is deleted, but the two paragraphs are joined below.
  if (start > end) start = end;
  // Noted before the deletion, because what follows the range, or an empty item in its place, may
  // have to take over how the first deleted item began.
  const TCustomRVItemInfo* firstDeleted = start < end ? d.GetItem(start) : nullptr;
  const bool firstStartedLine = firstDeleted && firstDeleted->IsFromNewLine();
  const bool firstBR = firstDeleted && firstDeleted->BR;
  const int firstPara = firstDeleted ? firstDeleted->ParaNo : 0;
  const int firstStyle = firstDeleted && firstDeleted->IsText() ? firstDeleted->StyleNo() : curStyle;
  const bool firstPageBreak = firstDeleted && firstDeleted->PageBreakBefore;
  // Remove, keeping what may not be deleted.
  int kept = 0;
  // From the back, so that removing an item does not shift those still to be looked at.
  for (int k = end - 1; k >= start; --k) {
    if (ItemProtection(d, k) & rvprDeleteProtect) {
      ++kept;
      continue;
    }
    d.DeleteItems(k, 1);
  }
  const int next = start + kept;  // first item after the removed range
  TCustomRVItemInfo* after = d.GetItem(next);
  if (startAtPrevEnd) {
    // The selection took the line or paragraph end before `after`: join.
    if (after && endAtNextStart && next > 0 && after->IsFromNewLine() && !after->OwnParagraph() &&
        !d.GetItem(next - 1)->OwnParagraph()) {
      after->SameAsPrev = true;
      after->BR = false;
      after->PageBreakBefore = false;
    }
  } else if (firstStartedLine && kept == 0) {
    if (after && after->SameAsPrev) {
      // The rest of the line moves up to where the deleted part began.
      after->SameAsPrev = false;
      after->BR = firstBR;
      after->ParaNo = firstPara;
      after->PageBreakBefore = firstPageBreak;
    } else if (!after || !endAtNextStart) {
      // The paragraph's content went but not its end: it stays, empty.
      auto empty = std::make_unique<TRVTextItemInfo>(QString(), firstStyle >= 0 || firstStyle == rvsDefStyle ? firstStyle : 0);
      empty->ParaNo = firstPara;
      empty->BR = firstBR;
      empty->PageBreakBefore = firstPageBreak;
      d.InsertItem(start, std::move(empty));
      NormalizeEdited(d);
      FState->Caret = FState->Anchor = {&d, start, 0};
      return true;
    }
  }
  // A container that lost all its items gets an empty text in the old paragraph style, so the
  // caret has an item to stand on.
  if (d.ItemCount() == 0) {
    auto empty = std::make_unique<TRVTextItemInfo>(QString(), curStyle);
    empty->ParaNo = firstPara;
    d.InsertItem(0, std::move(empty));
  }
  // Two pieces of one text item meet again: join them.
  if (start > 0 && start < d.ItemCount()) {
    TRVTextItemInfo* a = TextAt(d, start - 1);
    TRVTextItemInfo* b = TextAt(d, start);
    // The pieces are joined only if nothing is lost by it: same style and tag, no checkpoint on
    // the second, no delete protection. In the example "ab" and "ef" become "abef" with the caret
    // at 2, where the selection was.
    if (a && b && b->SameAsPrev && a->TextStyleNo == b->TextStyleNo && a->Tag == b->Tag && !b->Checkpoint &&
        !(ItemProtection(d, start) & rvprDeleteProtect)) {
      const int at = int(a->Text.size());
      a->Text += b->Text;
      d.DeleteItems(start, 1);
      NormalizeEdited(d);
      FState->Caret = FState->Anchor = {&d, start - 1, at};
      return true;
    }
  }
  NormalizeEdited(d);
  // After deleting from inside a line the caret stays at the end of what precedes the gap;
  // otherwise it goes to the start of what follows.
  if (startAtPrevEnd && start > 0) FState->Caret = {&d, start - 1, RVItemEndOffset(d, start - 1)};
  else FState->Caret = {&d, std::min(start, d.ItemCount() - 1), 0};
  FState->Anchor = FState->Caret;
  return true;
}

bool TCustomRichViewEdit::DeleteSelection() {
  if (!SelectionExists()) return false;
  if (!BeginSelectionEdit()) return false;
  return EndEdit(DeleteSelectionInternal());
}

// ---------------------------------------------------------------- insertion

int TCustomRichViewEdit::SplitAtCaret(bool& atParaStart) {
  // Makes the caret a boundary between items and returns the index where a new item belongs.
  // atParaStart tells whether that item has to begin a paragraph. The caret itself is not moved,
  // so callers set it afterwards.
  TCustomRVData& d = *FState->Caret.Data;
  if (d.ItemCount() == 0) {
    atParaStart = true;
    return 0;
  }
  const int i = FState->Caret.ItemNo;
  const int o = FState->Caret.Offset;
  TCustomRVItemInfo* item = d.GetItem(i);
  const int len = RVItemEndOffset(d, i);
  // With the caret at offset 2 of a longer text in item 3, that text becomes items 3 and 4 and the
  // new item goes in at 4, within the same line.
  if (item->IsText() && o > 0 && o < len) {
    SplitText(d, i, o);
    atParaStart = false;
    return i + 1;
  }
  // At offset 0 the new item goes in front, with two exceptions: a list marker stays first in its
  // paragraph, and an empty text inside a line is passed.
  if (o == 0 && item->Kind() != TRVItemKind::Marker && !(item->IsText() && len == 0 && !item->IsParaStart())) {
    atParaStart = item->IsParaStart();
    return i;
  }
  atParaStart = item->OwnParagraph();
  return i + 1;
}


// Inserts text without line breaks at the caret; InsertText() has cut them out. It extends an
// existing item where style and protection allow and creates a new one otherwise. False means
// protected.
bool TCustomRichViewEdit::InsertTextPiece(const QString& text) {
  TCustomRVData& d = *FState->Caret.Data;
  int ts = CurTextStyleNo();
  if (d.ItemCount() == 0) {
    auto item = std::make_unique<TRVTextItemInfo>(text, ts);
    item->ParaNo = CurParaStyleNo();
    d.InsertItem(0, std::move(item));
    FState->Caret = {&d, 0, int(text.size())};
    return true;
  }
  const int i = FState->Caret.ItemNo;
  int o = FState->Caret.Offset;
  TCustomRVItemInfo* item = d.GetItem(i);
  if (ParagraphReadOnly(d, i)) return false;
  // Text cannot go in front of a list marker, so the caret counts as behind it.
  if (item->Kind() == TRVItemKind::Marker) o = 1;
  auto styleOf = [&](int k) {
    const TCustomRVItemInfo* it = d.GetItem(k);
    const int s = it->StyleNo();
    if (s != rvsDefStyle) return s;
    const int p = it->ParaNo;
    return (p < Style()->ParaStyles.size() && Style()->ParaStyles[p].DefStyleNo >= 0) ? Style()->ParaStyles[p].DefStyleNo : 0;
  };
  auto defStyle = [&](int k) {
    const int p = d.GetItem(k)->ParaNo;
    return (p < Style()->ParaStyles.size() && Style()->ParaStyles[p].DefStyleNo >= 0) ? Style()->ParaStyles[p].DefStyleNo : 0;
  };
  auto joinable = [&](int k) {
    return k >= 0 && k < d.ItemCount() && d.GetItem(k)->IsText() &&
           !(ItemProtection(d, k) & (rvprModifyProtect | rvprConcateProtect)) && !ParagraphReadOnly(d, k);
  };
  auto insertInto = [&](int k, int at) {
    TRVTextItemInfo* t = TextAt(d, k);
    t->Text.insert(at, text);
    FState->Caret = {&d, k, at + int(text.size())};
    return true;
  };
  const int len = RVItemEndOffset(d, i);
  const TRVProtectOptions prot = ItemProtection(d, i);
  if (item->IsText()) {
    // An empty text item takes on the current style instead of getting a neighbour. Its tag
    // belonged to the old style's text and is dropped when the style changes.
    if (len == 0 && !(prot & rvprModifyProtect)) {
      auto* t = static_cast<TRVTextItemInfo*>(item);
      if (t->TextStyleNo != ts) t->Tag.clear();
      t->TextStyleNo = ts;
      return insertInto(i, 0);
    }
    if (o > 0 && o < len) {
      if (prot & rvprModifyProtect) return false;
      if (styleOf(i) == ts) return insertInto(i, o);
      // Another style in the middle of a text makes three items: "abcd" in style 0 with "X" typed
      // at 2 in style 1 becomes "ab", "X", "cd".
      SplitText(d, i, o);
      auto fresh = std::make_unique<TRVTextItemInfo>(text, ts);
      PlaceNewItem(d, i + 1, *fresh, false, item->ParaNo);
      d.InsertItem(i + 1, std::move(fresh));
      FState->Caret = {&d, i + 1, int(text.size())};
      return true;
    }
    const bool blocked = prot & (rvprModifyProtect | rvprConcateProtect);
    if (styleOf(i) == ts && !blocked) return insertInto(i, o);
  }
  // At an item's edge: the neighbour on the other side of the caret.
  const bool atStart = o == 0;
  int neighbour = -1;
  // Only an item on the same line counts as a neighbour; across a paragraph or line start nothing
  // is joined.
  if (atStart) {
    if (item->SameAsPrev) neighbour = i - 1;
  } else if (i + 1 < d.ItemCount() && d.GetItem(i + 1)->SameAsPrev) {
    neighbour = i + 1;
  }
  // Text typed at the edge of an item that may not be extended becomes an item
  // of its own, in the other neighbour's style when that one could take it.
  const bool blockedEdge = item->IsText() && styleOf(i) == ts && (prot & (rvprModifyProtect | rvprConcateProtect));
  if (blockedEdge) ts = joinable(neighbour) ? styleOf(neighbour) : defStyle(i);
  if (!blockedEdge && joinable(neighbour) && styleOf(neighbour) == ts)
    return insertInto(neighbour, atStart ? RVItemEndOffset(d, neighbour) : 0);
  // Neither side could take the text, so it becomes an item of its own. In front of a paragraph's
  // first item it has to start the paragraph itself.
  const int k = atStart ? i : i + 1;
  const bool paraStart = atStart ? item->IsParaStart() : item->OwnParagraph();
  auto fresh = std::make_unique<TRVTextItemInfo>(text, ts);
  PlaceNewItem(d, k, *fresh, paraStart, CurParaStyleNo());
  d.InsertItem(k, std::move(fresh));
  FState->Caret = {&d, k, int(text.size())};
  return true;
}

// Starts a new paragraph, or with lineBreak a new line in the same one, at the caret. Breaks are
// no items: they are flags on the item that begins the line, so this either changes the flags of
// the item behind the caret or adds an empty text to carry them.
bool TCustomRichViewEdit::InsertBreakInternal(bool lineBreak) {
  TCustomRVData& d = *FState->Caret.Data;
  // An empty container first gets an item to break at. The caret is then at a paragraph start, so
  // the result is two empty paragraphs.
  if (d.ItemCount() == 0) {
    auto item = std::make_unique<TRVTextItemInfo>(QString(), CurTextStyleNo());
    item->ParaNo = CurParaStyleNo();
    d.InsertItem(0, std::move(item));
    FState->Caret = {&d, 0, 0};
  }
  const int i = FState->Caret.ItemNo;
  const int o = FState->Caret.Offset;
  TCustomRVItemInfo* item = d.GetItem(i);
  if (ParagraphReadOnly(d, i)) return false;
  const int para = item->ParaNo;
  // This option refuses new paragraphs only; line breaks still go through.
  if (!lineBreak && para < Style()->ParaStyles.size() && (Style()->ParaStyles[para].Options & rvpaoDoNotWantReturns))
    return false;
  // An item that needs a paragraph of its own cannot follow a mere line break and starts a
  // paragraph even then.
  auto startsLine = [&](TCustomRVItemInfo* it) {
    if (lineBreak && !it->OwnParagraph()) {
      it->SameAsPrev = false;
      it->BR = true;
    } else {
      it->SameAsPrev = false;
      it->BR = false;
    }
  };
  auto paraStartProtected = [&](int k) { return ItemProtection(d, k) & rvprParaStartProtect; };
  const int len = RVItemEndOffset(d, i);
  if (item->IsText() && o > 0 && o < len) {
    if (ItemProtection(d, i) & (rvprModifyProtect | rvprParaStartProtect)) return false;
    SplitText(d, i, o);
    startsLine(d.GetItem(i + 1));
    FState->Caret = {&d, i + 1, 0};
    return true;
  }
  if (o == 0 && item->Kind() != TRVItemKind::Marker) {
    // At the start of a line the empty text goes above and takes over how the line began, page
    // break included; the item itself moves down with the caret. Without handing over the page
    // break, the new empty line would end up on the page before.
    if (item->IsParaStart() || (lineBreak && item->BR)) {
      auto empty = std::make_unique<TRVTextItemInfo>(QString(), item->IsText() ? item->StyleNo() : CurTextStyleNo());
      empty->ParaNo = para;
      empty->BR = item->BR;
      empty->PageBreakBefore = item->PageBreakBefore;
      item->PageBreakBefore = false;
      startsLine(item);
      d.InsertItem(i, std::move(empty));
      FState->Caret = {&d, i + 1, 0};
      return true;
    }
    if (paraStartProtected(i)) return false;
    startsLine(item);
    FState->Caret = {&d, i, 0};
    return true;
  }
  if (i + 1 < d.ItemCount() && d.GetItem(i + 1)->SameAsPrev) {
    if (paraStartProtected(i + 1)) return false;
    startsLine(d.GetItem(i + 1));
    FState->Caret = {&d, i + 1, 0};
    return true;
  }
  // At the end of a paragraph the new text follows the style's NextStyleNo. Without one, a link
  // style gives way to style 0, so the text after a link is not part of it, and another style goes
  // on.
  int style = CurTextStyleNo();
  if (item->IsText()) {
    // The style number may be the default marker instead of an index, hence the clamp before it is
    // used.
    const TFontInfo& f = Style()->TextStyles[std::clamp(item->StyleNo(), 0, int(Style()->TextStyles.size()) - 1)];
    style = f.NextStyleNo >= 0 ? f.NextStyleNo : (f.Jump ? 0 : style);
  }
  auto empty = std::make_unique<TRVTextItemInfo>(QString(), style);
  int nextPara = para;
  // Only a new paragraph may switch to the follow-up paragraph style; a line break stays in the
  // same paragraph.
  if (!lineBreak && para < Style()->ParaStyles.size() && Style()->ParaStyles[para].NextParaNo >= 0)
    nextPara = Style()->ParaStyles[para].NextParaNo;
  empty->ParaNo = nextPara;
  startsLine(empty.get());
  d.InsertItem(i + 1, std::move(empty));
  FState->Caret = {&d, i + 1, 0};
  return true;
}

// Replaces the selection with text that may hold several lines. An empty string just deletes the
// selection. A protected spot anywhere on the way undoes the whole insertion.
bool TCustomRichViewEdit::InsertText(const QString& text) {
  // Only single characters without a selection count as typing and may be joined into one undo
  // step by EndEdit().
  const bool typing = text.size() == 1 && !SelectionExists() && text[0] != QLatin1Char('\r') && text[0] != QLatin1Char('\n');
  if (!BeginSelectionEdit(typing)) return false;
  bool ok = DeleteSelectionInternal();
  QString normalized = text;
  // The pair is replaced first; otherwise "\r\n" would give two breaks. "a\r\nb\rc" becomes the
  // three lines a, b and c. An empty line inserts no text, only its break.
  normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList lines = normalized.split(QLatin1Char('\n'));
  for (int k = 0; ok && k < lines.size(); ++k) {
    if (k > 0) ok = InsertBreakInternal(false);
    if (ok && !lines[k].isEmpty()) ok = InsertTextPiece(lines[k]);
  }
  if (ok) {
    NormalizeEdited(*FState->Caret.Data);
    FState->Anchor = FState->Caret;
  }
  // A style chosen before typing also has to serve the next character, whatever the handlers run
  // by EndEdit() do to the caret.
  const int keepStyle = FState->CurTextStyleNo;
  const bool result = EndEdit(ok);
  if (result) FState->CurTextStyleNo = keepStyle;
  return result;
}

bool TCustomRichViewEdit::InsertTextA(const QByteArray& text) {
  return InsertText(RVFromCodePage(text, Style()->TextStyleCodePage(CurTextStyleNo())));
}

bool TCustomRichViewEdit::InsertParagraphBreak() {
  if (!BeginSelectionEdit()) return false;
  bool ok = DeleteSelectionInternal() && InsertBreakInternal(false);
  if (ok) {
    NormalizeEdited(*FState->Caret.Data);
    FState->Anchor = FState->Caret;
  }
  return EndEdit(ok);
}

// Differs from InsertParagraphBreak() only in the flag: the new line stays in the same paragraph.
bool TCustomRichViewEdit::InsertLineBreak() {
  if (!BeginSelectionEdit()) return false;
  bool ok = DeleteSelectionInternal() && InsertBreakInternal(true);
  if (ok) {
    NormalizeEdited(*FState->Caret.Data);
    FState->Anchor = FState->Caret;
  }
  return EndEdit(ok);
}

// Needs an open edit. On false the caller's EndEdit() brings back the selection that was deleted
// here, and the item is destroyed.
bool TCustomRichViewEdit::InsertItemInternal(std::unique_ptr<TCustomRVItemInfo> item) {
  if (!DeleteSelectionInternal()) return false;
  TCustomRVData& d = *FState->Caret.Data;
  // Tables around the caret and tables inside the item add up; past the limit of the stored form
  // the insertion is refused.
  if (EnclosingTables(&d) + TableNesting(*item) > kRVFMaxTableNesting) return false;
  if (d.ItemCount() > 0) {
    if (ParagraphReadOnly(d, FState->Caret.ItemNo)) return false;
    const int o = FState->Caret.Offset;
    if (d.GetItem(FState->Caret.ItemNo)->IsText() && o > 0 && o < RVItemEndOffset(d, FState->Caret.ItemNo) &&
        (ItemProtection(d, FState->Caret.ItemNo) & rvprModifyProtect))
      return false;
  }
  bool atParaStart = false;
  const int k = SplitAtCaret(atParaStart);
  TCustomRVItemInfo* raw = item.get();
  PlaceNewItem(d, k, *raw, atParaStart, CurParaStyleNo());
  d.InsertItem(k, std::move(item));
  NormalizeEdited(d);
  // Offset 1 is the place behind a non-text item, so what is typed next follows it.
  FState->Caret = FState->Anchor = {&d, k, 1};
  return true;
}

// Takes ownership of the item, which is destroyed if the edit is refused. The name is not applied
// to text items.
bool TCustomRichViewEdit::InsertItem(const QString& name, std::unique_ptr<TCustomRVItemInfo> item) {
  if (!item) return false;
  if (!item->IsText()) item->Name = name;
  if (!BeginSelectionEdit()) return false;
  return EndEdit(InsertItemInternal(std::move(item)));
}

bool TCustomRichViewEdit::InsertTab() { return InsertItem(QString(), std::make_unique<TRVTabItemInfo>(CurTextStyleNo())); }

bool TCustomRichViewEdit::InsertBreak(int width, TRVBreakStyle style, TColor color) {
  auto item = std::make_unique<TRVBreakItemInfo>();
  // The width is stored in one byte: 300 becomes 255 rather than wrapping round, and 0 becomes 1.
  item->Width = quint8(std::clamp(width, 1, 255));
  item->BreakStyle = style;
  item->Color = color;
  return InsertItem(QString(), std::move(item));
}

bool TCustomRichViewEdit::InsertPicture(const QString& name, const TRVGraphic& graphic, TRVVAlign valign) {
  auto item = std::make_unique<TRVGraphicItemInfo>();
  item->Graphic = graphic;
  item->VAlign = valign;
  return InsertItem(name, std::move(item));
}

bool TCustomRichViewEdit::InsertHotPicture(const QString& name, const TRVGraphic& graphic, TRVVAlign valign,
                                           const QString& tag) {
  auto item = std::make_unique<TRVHotGraphicItemInfo>();
  item->Graphic = graphic;
  item->VAlign = valign;
  item->Tag = tag;
  return InsertItem(name, std::move(item));
}

bool TCustomRichViewEdit::InsertControl(const QString& name, std::unique_ptr<TRVControl> control, TRVVAlign valign) {
  auto item = std::make_unique<TRVControlItemInfo>(std::move(control));
  item->VAlign = valign;
  return InsertItem(name, std::move(item));
}

// A checkpoint hangs on the item behind it, so a text is split at the caret to give it one. At the
// end of the container there is no such item and TrailingCheckpoint takes it. A checkpoint already
// there is replaced. The selection is not deleted.
bool TCustomRichViewEdit::InsertCheckpoint(const QString& name, const QString& tag, bool raiseEvent) {
  FixCaret();
  if (!BeginEdit(FState->Caret.Data)) return false;
  TCustomRVData& d = *FState->Caret.Data;
  const TRVCPInfo cp{name, tag, raiseEvent};
  bool atParaStart = false;
  if (d.ItemCount() == 0) {
    d.TrailingCheckpoint = cp;
    return EndEdit(true);
  }
  const int k = SplitAtCaret(atParaStart);
  if (k < d.ItemCount()) d.GetItem(k)->Checkpoint = cp;
  else d.TrailingCheckpoint = cp;
  return EndEdit(true);
}

// A page break is a flag on an item that starts a paragraph, so the item behind the caret is made
// to start one. At the end of the document an empty text is added to carry the flag.
bool TCustomRichViewEdit::InsertPageBreak() {
  FixCaret();
  if (!BeginEdit(FState->Caret.Data)) return false;
  TCustomRVData& d = *FState->Caret.Data;
  if (d.ItemCount() == 0) return EndEdit(true);
  bool atParaStart = false;
  int k = SplitAtCaret(atParaStart);
  if (k >= d.ItemCount()) {
    auto empty = std::make_unique<TRVTextItemInfo>(QString(), CurTextStyleNo());
    empty->ParaNo = CurParaStyleNo();
    d.InsertItem(k, std::move(empty));
  }
  TCustomRVItemInfo* item = d.GetItem(k);
  if (item->SameAsPrev && (ItemProtection(d, k) & rvprParaStartProtect)) return EndEdit(false);
  item->SameAsPrev = false;
  item->BR = false;
  item->PageBreakBefore = true;
  d.NormalizeItems();
  FState->Caret = FState->Anchor = {&d, k, 0};
  return EndEdit(true);
}

// Inserts a stored document at the caret. It is read into a scratch document first, so an
// unreadable stream leaves text, styles and undo untouched.
bool TCustomRichViewEdit::InsertRVFFromStreamEd(QIODevice& stream) {
  if (EditRefused()) return false;
  TRVStyle style;
  TCustomRVData scratch;
  TRVDocumentProps props;
  if (!ParseRVF(stream, style, scratch, props)) return false;
  if (!BeginEdit(EditContainer())) return false;
  // Refused inside an item that may not receive documents.
  {
    // Only a position strictly inside an item is refused; at its edges the item stays whole. This
    // is checked before the deletion, which would move the ends.
    TRVPosition s, e;
    NormalizedSelection(s, e);
    for (const TRVPosition& p : {s, e}) {
      if (p.Data && p.Data->ItemCount() > 0 && p.Offset > 0 && p.Offset < RVItemEndOffset(*p.Data, p.ItemNo) &&
          (ItemProtection(*p.Data, p.ItemNo) & rvprRVFInsertProtect))
        return EndEdit(false);
    }
  }
  if (!DeleteSelectionInternal()) return EndEdit(false);
  // Has to come before the items are moved over, as it renumbers their styles to fit this
  // document's sheet.
  MergeInto(style, scratch);
  TCustomRVData& d = *FState->Caret.Data;
  if (d.ItemCount() > 0 && ParagraphReadOnly(d, FState->Caret.ItemNo)) return EndEdit(false);
  auto items = scratch.TakeAllItems();
  if (items.empty()) return EndEdit(true);
  // Nesting past what the stored form allows would give a page that saves but never loads again.
  for (const auto& item : items)
    if (EnclosingTables(&d) + TableNesting(*item) > kRVFMaxTableNesting) return EndEdit(false);
  // An empty text item at the caret is replaced by what comes in.
  if (d.ItemCount() == 1 && TextAt(d, 0) && TextAt(d, 0)->Text.isEmpty()) d.DeleteItems(0, 1);
  bool atParaStart = false;
  const int k = SplitAtCaret(atParaStart);
  const int n = int(items.size());
  TCustomRVItemInfo* first = items.front().get();
  TCustomRVItemInfo* last = items.back().get();
  // Inside a paragraph the first item that comes in continues the line. At the start of one, the
  // existing paragraph goes on behind the last inserted item instead, and the first takes over its
  // paragraph style. Items that need their own paragraph are left out of both.
  if (!atParaStart && k > 0 && !first->OwnParagraph()) {
    first->SameAsPrev = true;
    first->BR = false;
  } else if (k < d.ItemCount() && d.GetItem(k)->IsParaStart()) {
    TCustomRVItemInfo* at = d.GetItem(k);
    if (!at->OwnParagraph() && !last->OwnParagraph()) {
      if (!first->OwnParagraph()) first->ParaNo = at->ParaNo;
      at->SameAsPrev = true;
      at->BR = false;
    }
  }
  // The end of the inserted document now lies in front of item k, so its trailing checkpoint moves
  // there unless one is already present.
  if (scratch.TrailingCheckpoint) {
    if (k < d.ItemCount() && !d.GetItem(k)->Checkpoint) d.GetItem(k)->Checkpoint = scratch.TrailingCheckpoint;
    else if (k >= d.ItemCount() && !d.TrailingCheckpoint) d.TrailingCheckpoint = scratch.TrailingCheckpoint;
  }
  // Kept by address, because the normalizing below can change the indexes. The events are raised
  // only after that, when a handler finds the document complete, and they include controls in
  // table cells.
  std::vector<TCustomRVItemInfo*> inserted;
  for (int j = 0; j < n; ++j) {
    inserted.push_back(items[size_t(j)].get());
    d.InsertItem(k + j, std::move(items[size_t(j)]));
  }
  d.NormalizeItems();
  if (FTop->OnControlAction) {
    for (TCustomRVItemInfo* item : inserted) {
      const int index = IndexOf(d, item);
      auto raise = [this](TCustomRVData* data, int i) {
        TCustomRVItemInfo* it = data->GetItem(i);
        if (it->Kind() == TRVItemKind::Control)
          FTop->OnControlAction(FTop, rvcaAfterRVFLoad, i, static_cast<TRVControlItemInfo*>(it)->Control.get());
        return true;
      };
      raise(&d, index);
      if (item->Kind() == TRVItemKind::Table)
        for (TRVTableCellData* cell : static_cast<TRVTableItemInfo*>(item)->MainCells()) cell->ForEachItem(raise);
    }
  }
  // Pieces that read as one with their neighbours become one item again.
  int lastInserted = k + n - 1;
  // The rear seam is joined first, as that leaves the indexes in front of it alone and the caret
  // offset still marks the end of what was inserted. For "X" between "ab" and "cd": offset 1 in
  // "Xcd", then after the front seam 1 + 2 = 3 in "abXcd".
  int caretOffset = RVItemEndOffset(d, lastInserted);
  JoinWithPrevious(d, lastInserted + 1, *Style());
  if (k > 0) {
    const int before = RVItemEndOffset(d, k - 1);
    if (JoinWithPrevious(d, k, *Style())) {
      // Only when a single item was inserted does the caret's own item grow at the front. With
      // more of them just the index goes down by one.
      if (lastInserted == k) caretOffset += before;
      --lastInserted;
    }
  }
  FState->Caret = FState->Anchor = {&d, lastInserted, caretOffset};
  return EndEdit(true);
}

}  // namespace zeruzi::rv
