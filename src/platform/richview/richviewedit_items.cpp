// richviewedit_items.cpp
//
// Editing operations on single items (text, tags, extra properties, breaks,
// pictures, control sizes), style application and conversion, and the
// selection as a document or text of TCustomRichViewEdit.
#include "platform/richview/richviewedit.h"

#include "platform/richview/rvedit_internal.h"
#include "platform/richview/rvtable.h"

#include <QBuffer>

namespace zeruzi::rv {

using namespace editdetail;

// ---------------------------------------------------------------- item changes

bool TCustomRichViewEdit::SetItemTextEd(int itemNo, const QString& text) {
  // Item numbers are those of this editor's container.
  TCustomRVData& d = *RVData();
  if (!d.GetItem(itemNo)) return false;
  if (!BeginEdit(&d)) return false;
  // Once BeginEdit has succeeded, each way out goes through EndEdit; false reports that nothing
  // was changed.
  if ((ItemProtection(d, itemNo) & rvprModifyProtect) || ParagraphReadOnly(d, itemNo)) return EndEdit(false);
  d.SetItemText(itemNo, text);
  return EndEdit(true);
}

// Tags are set without asking for modify protection or read-only paragraphs, unlike the text in
// SetItemTextEd.
bool TCustomRichViewEdit::SetItemTagEd(int itemNo, const QString& tag) {
  // Item numbers are those of this editor's container.
  TCustomRVData& d = *RVData();
  if (!d.GetItem(itemNo)) return false;
  if (!BeginEdit(&d)) return false;
  d.SetItemTag(itemNo, tag);
  return EndEdit(true);
}

// Without a selection the item at the caret gets the tag. With one, each item it touches is tagged
// as a whole: nothing is split, so a half selected item carries the new tag over its full length.
bool TCustomRichViewEdit::SetCurrentTag(const QString& tag) {
  TRVPosition s, e;
  const bool selection = NormalizedSelection(s, e);
  if (!s.Data || s.Data->ItemCount() == 0) return false;
  if (!BeginEdit(s.Data)) return false;
  if (!selection) {
    s.Data->SetItemTag(s.ItemNo, tag);
  } else {
    for (int i = s.ItemNo; i <= e.ItemNo; ++i) {
      // An end item of which no content is selected is skipped. With the start at the end of item
      // 2 and the end at offset 0 of item 4, only item 3 is tagged. The comparisons with the other
      // end keep a selection within one item from being skipped altogether.
      if (i == s.ItemNo && s.Offset >= RVItemEndOffset(*s.Data, i) && i != e.ItemNo) continue;
      if (i == e.ItemNo && e.Offset == 0 && i != s.ItemNo) continue;
      s.Data->SetItemTag(i, tag);
    }
  }
  return EndEdit(true);
}

bool TCustomRichViewEdit::SetItemExtraIntPropertyEd(int itemNo, TRVExtraItemProperty prop, int value) {
  // Item numbers are those of this editor's container.
  TCustomRVData& d = *RVData();
  TCustomRVItemInfo* item = d.GetItem(itemNo);
  if (!item) return false;
  if (!BeginEdit(&d)) return false;
  bool ok = true;
  // Both casts give null when the item is of another type; the cases below use that to refuse a
  // property the item does not have.
  auto* rect = dynamic_cast<TRVRectItemInfo*>(item);
  auto* graphic = dynamic_cast<TRVGraphicItemInfo*>(item);
  switch (prop) {
    case rvepDeleteProtect: item->DeleteProtect = value != 0; break;
    case rvepResizable:
      if (auto* c = dynamic_cast<TRVControlItemInfo*>(item)) c->Resizable = value != 0;
      else ok = false;
      break;
    case rvepImageWidth:
      if (graphic) graphic->ImageWidth = value;
      else ok = false;
      break;
    case rvepImageHeight:
      if (graphic) graphic->ImageHeight = value;
      else ok = false;
      break;
    case rvepSpacing:
      if (rect) rect->Spacing = value;
      else ok = false;
      break;
    case rvepVShift:
      if (rect) rect->VShift = value;
      else ok = false;
      break;
    default: ok = false;
  }
  // A property that does not fit the item ends the edit as failed, with the item untouched.
  return EndEdit(ok);
}

// With editing true this is an ordinary edit of the current item. With false the value is set
// behind the user's back, so to speak: read-only mode does not stop it, and Modified reads
// afterwards as it did before.
bool TCustomRichViewEdit::SetCurrentItemExtraIntProperty(TRVExtraItemProperty prop, int value, bool editing) {
  if (editing) return SetItemExtraIntPropertyEd(GetCurrentItemNo(), prop, value);
  TCustomRVItemInfo* item = GetCurrentItem();
  if (!item) return false;
  // These settings are saved from FTop, the editor whose state governs the edit, and put back
  // after the call whether it succeeded or not. No return may be added between here and the last
  // of the three restores, or the editor would stay writable with an undo limit of 0.
  const bool keepReadOnly = FTop->ReadOnly;
  const bool keepModified = FTop->Modified;
  const int undo = FTop->UndoLimit;
  FTop->ReadOnly = false;
  FTop->UndoLimit = 0;
  const bool ok = SetItemExtraIntPropertyEd(GetCurrentItemNo(), prop, value);
  FTop->ReadOnly = keepReadOnly;
  FTop->UndoLimit = undo;
  FTop->Modified = keepModified;
  return ok;
}

bool TCustomRichViewEdit::SetBreakInfoEd(int itemNo, int width, TRVBreakStyle style, TColor color, const QString& tag) {
  // Item numbers are those of this editor's container.
  TCustomRVData& d = *RVData();
  // The kind is checked before BeginEdit, so a wrong item number opens no edit.
  if (!d.GetItem(itemNo) || d.GetItem(itemNo)->Kind() != TRVItemKind::Break) return false;
  if (!BeginEdit(&d)) return false;
  d.SetBreakInfo(itemNo, width, style, color, tag);
  return EndEdit(true);
}

bool TCustomRichViewEdit::SetPictureInfoEd(int itemNo, const QString& name, const TRVGraphic& g, TRVVAlign va,
                                           const QString& tag) {
  // Item numbers are those of this editor's container.
  TCustomRVData& d = *RVData();
  // GetPictureInfo serves only as the test that the item is a picture; the values it returns are
  // not used.
  QString n, t;
  TRVGraphic old;
  TRVVAlign v;
  if (!d.GetPictureInfo(itemNo, n, old, v, t)) return false;
  if (!BeginEdit(&d)) return false;
  d.SetPictureInfo(itemNo, name, g, va, tag);
  return EndEdit(true);
}

bool TCustomRichViewEdit::ResizeControl(int itemNo, int newWidth, int newHeight, bool reformat) {
  (void)reformat;
  // Item numbers are those of this editor's container.
  TCustomRVData& d = *RVData();
  TCustomRVItemInfo* item = d.GetItem(itemNo);
  if (!item || item->Kind() != TRVItemKind::Control) return false;
  TRVControl* control = static_cast<TRVControlItemInfo*>(item)->Control.get();
  // A control that already has the requested size counts as success, but starts no edit and raises
  // no OnControlResized. The same holds for an item without a control.
  if (!control || (control->Width == newWidth && control->Height == newHeight)) return true;
  if (!BeginEdit(&d)) return false;
  // The snapshot holds copies; the live control keeps its identity and handlers.
  control->Width = newWidth;
  control->Height = newHeight;
  if (!EndEdit(true)) return false;
  // The event comes after the edit is closed and only if it succeeded, so the handler sees the
  // final size.
  if (FTop->OnControlResized) FTop->OnControlResized(FTop, itemNo, control);
  return true;
}

// Calls nest, and only the outermost pair opens and closes the edit: two Begin and two End calls
// take the depth through 1, 2, 1, 0, and the edit ends at the last. If BeginEdit refuses, the
// depth returns to 0 and the matching EndItemModify does nothing.
void TCustomRichViewEdit::BeginItemModify(int) {
  FixCaret();
  if (FState->ItemModifyDepth++ == 0 && !BeginEdit(FState->Caret.Data)) FState->ItemModifyDepth = 0;
}

void TCustomRichViewEdit::EndItemModify(int) {
  if (FState->ItemModifyDepth > 0 && --FState->ItemModifyDepth == 0) {
    // Normalizing comes before EndEdit so that it still belongs to the same edit.
    FState->Caret.Data->NormalizeItems();
    EndEdit(true);
  }
}

// ---------------------------------------------------------------- styles

bool TCustomRichViewEdit::ApplyTextStyle(int styleNo) {
  // Style numbers are indexes into TextStyles, so a number outside the list is refused before
  // anything is touched.
  if (styleNo < 0 || styleNo >= Style()->TextStyles.size()) return false;
  TRVPosition s, e;
  // With nothing selected no item changes; the number becomes the current text style, and the
  // document needs no edit.
  if (!NormalizedSelection(s, e)) {
    SetCurTextStyleNo(styleNo);
    return true;
  }
  if (!BeginEdit(s.Data)) return false;
  TCustomRVData& d = *s.Data;
  // Items cut by the ends of the selection are split so that the style reaches just the selected
  // part. The callback names the items that may be split; those protected against restyling or
  // against style splits stay in one piece.
  const TSelectedItems range = SplitSelectedItems(d, s, e, [&](int i) {
    return !(ItemProtection(d, i) & (rvprStyleProtect | rvprStyleSplitProtect));
  });
  const int first = range.First, last = range.Last;
  // A std::function rather than a plain lambda, because it calls itself for the cells of tables,
  // to any depth. The last argument says that the container is covered completely, as a cell of a
  // selected table is.
  std::function<void(TCustomRVData&, int, int, bool)> apply = [&](TCustomRVData& data, int a, int b, bool whole) {
    for (int i = a; i <= b && i < data.ItemCount(); ++i) {
      TCustomRVItemInfo* item = data.GetItem(i);
      if (item->Kind() == TRVItemKind::Table) {
        for (TRVTableCellData* cell : static_cast<TRVTableItemInfo*>(item)->MainCells())
          apply(*cell, 0, cell->ItemCount() - 1, true);
        continue;
      }
      if (!item->IsText()) continue;
      const TRVProtectOptions p = ItemProtection(data, i);
      if (p & rvprStyleProtect) continue;
      // True for an end item that the selection covers only in part and that was not split. Item
      // numbers start again in each cell, so the test on data keeps item 0 of a cell from being
      // taken for item 0 of the selection's container.
      const bool partial =
          !whole && &data == &d && ((i == first && range.FirstCut) || (i == last && range.LastCut));
      // Styling a part would need a split, which this item forbids, so it keeps its old style.
      // Selected in full, it is restyled like the others.
      if ((p & rvprStyleSplitProtect) && partial) continue;
      static_cast<TRVTextItemInfo*>(item)->TextStyleNo = styleNo;
    }
  };
  apply(d, first, last, false);
  d.NormalizeItems();
  FState->Anchor = {&d, first, 0};
  FState->Caret = {&d, last, RVItemEndOffset(d, last)};
  return EndEdit(true);
}

bool TCustomRichViewEdit::ApplyParaStyle(int paraNo) {
  if (paraNo < 0 || paraNo >= Style()->ParaStyles.size()) return false;
  TCustomRVData* data = nullptr;
  int a = 0, b = 0;
  // Whole paragraphs are changed, even if the selection covers a few characters; without a
  // selection it is the paragraph at the caret.
  if (!SelectedParagraphs(data, a, b)) return false;
  if (!BeginEdit(data)) return false;
  TCustomRVData& d = *data;
  for (int i = a; i <= b; ++i) {
    TCustomRVItemInfo* item = d.GetItem(i);
    const int old = item->ParaNo;
    // A paragraph whose present style is protected keeps it. The size test comes first so that a
    // number beyond the list is not used as an index; such an item simply takes the new style.
    if (old < Style()->ParaStyles.size() && (Style()->ParaStyles[old].Options & rvpaoStyleProtect)) continue;
    item->ParaNo = paraNo;
  }
  d.NormalizeItems();
  return EndEdit(true);
}

// Lets the OnStyleConversion handler choose the new style from the old one, item by item. Only
// text items lying directly in the selected range are asked about; unlike ApplyTextStyle, it does
// not go into the cells of tables.
bool TCustomRichViewEdit::ApplyStyleConversion(int userData) {
  if (!FTop->OnStyleConversion) return false;
  TRVPosition s, e;
  if (!NormalizedSelection(s, e)) {
    // The variable starts with the present style, so a handler that leaves it alone changes
    // nothing.
    int next = CurTextStyleNo();
    FTop->OnStyleConversion(FTop, CurTextStyleNo(), CurParaStyleNo(), userData, next);
    SetCurTextStyleNo(next);
    return true;
  }
  if (!BeginEdit(s.Data)) return false;
  TCustomRVData& d = *s.Data;
  // Here only split protection prevents a split. A style protected item may be cut, but the loop
  // below leaves its style as it was.
  const TSelectedItems range =
      SplitSelectedItems(d, s, e, [&](int i) { return !(ItemProtection(d, i) & rvprStyleSplitProtect); });
  const int si = range.First, ei = range.Last;
  for (int i = si; i <= ei; ++i) {
    TCustomRVItemInfo* item = d.GetItem(i);
    if (!item->IsText() || (ItemProtection(d, i) & rvprStyleProtect)) continue;
    int next = item->StyleNo();
    FTop->OnStyleConversion(FTop, item->StyleNo(), item->ParaNo, userData, next);
    // An answer outside the style list is ignored and the item keeps its style.
    if (next >= 0 && next < Style()->TextStyles.size()) static_cast<TRVTextItemInfo*>(item)->TextStyleNo = next;
  }
  d.NormalizeItems();
  FState->Anchor = {&d, si, 0};
  FState->Caret = {&d, ei, RVItemEndOffset(d, ei)};
  return EndEdit(true);
}

bool TCustomRichViewEdit::ApplyParaStyleConversion(int userData) {
  if (!FTop->OnParaStyleConversion) return false;
  TCustomRVData* data = nullptr;
  int a = 0, b = 0;
  if (!SelectedParagraphs(data, a, b)) return false;
  if (!BeginEdit(data)) return false;
  TCustomRVData& d = *data;
  for (int i = a; i <= b; ++i) {
    TCustomRVItemInfo* item = d.GetItem(i);
    // The handler is asked once for each paragraph, at the item that starts it, and not again for
    // the items that follow in the same paragraph.
    if (!item->IsParaStart()) continue;
    const int old = item->ParaNo;
    if (old < Style()->ParaStyles.size() && (Style()->ParaStyles[old].Options & rvpaoStyleProtect)) continue;
    int next = old;
    FTop->OnParaStyleConversion(FTop, old, userData, next);
    // As with text styles, an answer outside the list leaves the paragraph as it is.
    if (next >= 0 && next < Style()->ParaStyles.size()) item->ParaNo = next;
  }
  d.NormalizeItems();
  return EndEdit(true);
}

// ---------------------------------------------------------------- selection output

std::unique_ptr<TRichView> TCustomRichViewEdit::CreateSelectionDocument() {
  auto copy = std::make_unique<TRichView>();
  // The copied items refer to styles by number, so the new document needs the same style lists
  // before they arrive.
  copy->Style()->AssignStyles(*Style(), true, true, true);
  copy->SetDocumentProps(DocumentProps());
  TRVTableItemInfo* table = nullptr;
  int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  // A selection across cells is tested first, since it yields a table and not a run of items.
  if (SelectedCellRect(table, r0, c0, r1, c1)) {
    // A table of just the selected rectangle.
    auto part = table->Clone();
    auto* cut = static_cast<TRVTableItemInfo*>(part.get());
    // The far rows go before the near ones because deleting at the front renumbers the rest. For
    // rows 1 to 2 of 5, rows 3 and 4 are removed first, then row 0; the other way round, r1 would
    // no longer point at the last wanted row. Columns follow the same order.
    cut->DeleteRows(r1 + 1, cut->RowCount());
    cut->DeleteRows(0, r0);
    cut->DeleteCols(c1 + 1, cut->ColCount());
    cut->DeleteCols(0, c0);
    // The table becomes the first item of its document, so it may not continue a line or carry
    // over the break or checkpoint it had in the source.
    cut->SameAsPrev = cut->BR = cut->PageBreakBefore = false;
    cut->Checkpoint.reset();
    copy->RVData()->AddItem(std::move(part));
    copy->RVData()->NormalizeItems();
    return copy;
  }
  TRVPosition s, e;
  // Without a selection the copy holds the complete document, including the checkpoint after its
  // last item.
  if (!NormalizedSelection(s, e)) {
    copy->RVData()->ReplaceItems(RVData()->CopyItems(0, RVData()->ItemCount()));
    copy->RVData()->TrailingCheckpoint = RVData()->TrailingCheckpoint;
    return copy;
  }
  TCustomRVData& d = *s.Data;
  int first = s.ItemNo, last = e.ItemNo;
  // End items that contribute nothing are dropped. A selection from the end of item 2 to offset 0
  // of item 5 copies items 3 and 4 only, so no empty fragments appear at the borders.
  if (s.Offset > 0 && s.Offset >= RVItemEndOffset(d, first) && first < last) ++first;
  if (e.Offset == 0 && last > first) --last;
  auto items = d.CopyItems(first, last - first + 1);
  if (!items.empty()) {
    // The start offset belongs to s.ItemNo. If that item was dropped above, the first copied item
    // is wanted from its beginning and must not be cut.
    if (items.front()->IsText() && first == s.ItemNo) {
      auto* t = static_cast<TRVTextItemInfo*>(items.front().get());
      // For the text "abcdef" selected from 2 to 5, cut is 2 and mid(2, 3) leaves "cde".
      const int cut = std::min<int>(s.Offset, t->Text.size());
      // The end offset is the last item's: it cuts this one only when the
      // selection begins and ends in it.
      if (first == last && last == e.ItemNo) t->Text = t->Text.mid(cut, e.Offset - cut);
      else t->Text = t->Text.mid(cut);
    }
    // Cuts the tail when the last copied item is the one the selection ends in. The bracket leaves
    // out a single item that was already cut on both sides above; truncating it again with an
    // offset counted in the full text would be meaningless.
    if (items.back()->IsText() && last == e.ItemNo && (items.size() > 1 || first != s.ItemNo)) {
      auto* t = static_cast<TRVTextItemInfo*>(items.back().get());
      t->Text.truncate(e.Offset);
    }
    // The first item may have stood in the middle of a paragraph, but in the copy it has to start
    // one.
    items.front()->SameAsPrev = false;
    items.front()->BR = false;
  }
  copy->RVData()->ReplaceItems(std::move(items));
  copy->RVData()->NormalizeItems();
  return copy;
}

std::unique_ptr<TCustomRichView> TCustomRichViewEdit::SelectionCopy() { return CreateSelectionDocument(); }

bool TCustomRichViewEdit::SaveRVFToStream(QIODevice& stream, bool selectionOnly) {
  return TCustomRichView::SaveRVFToStream(stream, selectionOnly);
}

// For a selection the text is written as GetSelText returns it, and lineWidth plays no part. A
// code page of -1 means the one of text style 0.
bool TCustomRichViewEdit::SaveTextToStream(QIODevice& stream, int lineWidth, bool selectionOnly, int codePage) {
  if (!selectionOnly) return TCustomRichView::SaveTextToStream(stream, lineWidth, false, codePage);
  // A closed stream is opened here and stays open afterwards; one that is already open is written
  // from its current position.
  if (!stream.isOpen() && !stream.open(QIODevice::WriteOnly)) return false;
  if (codePage == -1) codePage = Style()->TextStyleCodePage(0);
  const QByteArray bytes = RVToCodePage(GetSelText(), codePage);
  return stream.write(bytes) == bytes.size();
}

bool TCustomRichViewEdit::SaveTextToStreamW(QIODevice& stream, int lineWidth, bool selectionOnly, bool withBOM) {
  if (!selectionOnly) return TCustomRichView::SaveTextToStreamW(stream, lineWidth, false, withBOM);
  if (!stream.isOpen() && !stream.open(QIODevice::WriteOnly)) return false;
  QByteArray bytes;
  if (withBOM) bytes.append("\xFF\xFE", 2);
  // Each UTF-16 unit goes out low byte first, whatever the byte order of the machine, to match the
  // FF FE mark: U+0416 becomes 16 04.
  for (QChar c : GetSelText()) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  // A short write counts as failure.
  return stream.write(bytes) == bytes.size();
}

}  // namespace zeruzi::rv
