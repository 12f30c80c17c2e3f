// richviewedit_lists.cpp
//
// List commands and the clipboard of TCustomRichViewEdit. The clipboard is
// Qt's; with the offscreen platform it stays inside the process.
#include "platform/richview/richviewedit.h"

#include "platform/richview/rvrtfread.h"
#include "platform/richview/rvtable.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace zeruzi::rv {

// Widens the selection to whole paragraphs: back to the item that starts the first one, forward to
// the item before the next start. If items 3 to 5 form a paragraph and only item 4 is selected,
// the result is 3 to 5. It fails only for a missing or empty container.
bool TCustomRichViewEdit::SelectedParagraphs(TCustomRVData*& data, int& first, int& last) const {
  TRVPosition s, e;
  NormalizedSelection(s, e);
  data = s.Data;
  if (!data || data->ItemCount() == 0) return false;
  first = s.ItemNo;
  while (first > 0 && !data->GetItem(first)->IsParaStart()) --first;
  last = e.ItemNo;
  while (last + 1 < data->ItemCount() && !data->GetItem(last + 1)->IsParaStart()) ++last;
  return true;
}

bool TCustomRichViewEdit::ApplyListStyle(int listNo, int level, int startFrom, bool useStartFrom, bool recursive) {
  (void)recursive;
  if (listNo < 0 || listNo >= Style()->ListStyles.size()) return false;
  TCustomRVData* d = nullptr;
  int first = 0, last = 0;
  if (!SelectedParagraphs(d, first, last)) return false;
  if (!BeginEdit(d)) return false;
  bool firstParagraph = true;
  for (int i = first; i <= last; ++i) {
    TCustomRVItemInfo* item = d->GetItem(i);
    // Only the first item of a paragraph can receive a marker, and items that form a paragraph by
    // themselves get none.
    if (!item->IsParaStart() || item->OwnParagraph()) continue;
    TRVMarkerItemInfo* marker = nullptr;
    // A paragraph already in a list keeps its marker, which is given the new list and level, so no
    // second one appears.
    if (item->Kind() == TRVItemKind::Marker) {
      marker = static_cast<TRVMarkerItemInfo*>(item);
    } else {
      auto fresh = std::make_unique<TRVMarkerItemInfo>();
      // The marker becomes the first item of the paragraph and takes over its style number and
      // page break. The old first item then continues the paragraph, which is what SameAsPrev
      // says.
      fresh->ParaNo = item->ParaNo;
      fresh->PageBreakBefore = item->PageBreakBefore;
      item->PageBreakBefore = false;
      item->SameAsPrev = true;
      // The pointer is taken before ownership moves into the container, as the fields are filled
      // in after the insertion.
      marker = fresh.get();
      d->InsertItem(i, std::move(fresh));
      // The selection stays on the text it covered, now one item further on.
      for (TRVPosition* p : {&FState->Caret, &FState->Anchor})
        if (p->Data == d && p->ItemNo >= i) ++p->ItemNo;
      // Steps over the text that moved behind its marker and lets the range grow with it. With i =
      // 4 and last = 6, the marker is at 4, the text at 5 and last is 7, so the loop goes on at 6.
      ++i;
      ++last;
    }
    marker->ListNo = listNo;
    marker->Level = std::max(0, level);
    // Only the first paragraph restarts the numbering; a reset on each would give them all the
    // same number.
    marker->Reset = firstParagraph && useStartFrom;
    marker->StartFrom = useStartFrom ? startFrom : 1;
    firstParagraph = false;
  }
  d->NormalizeItems();
  FixCaret();
  return EndEdit(true);
}

bool TCustomRichViewEdit::RemoveLists(bool recursive) {
  (void)recursive;
  TCustomRVData* d = nullptr;
  int first = 0, last = 0;
  if (!SelectedParagraphs(d, first, last)) return false;
  if (!BeginEdit(d)) return false;
  // Backwards, so a deleted marker does not shift the items still to be checked.
  for (int i = last; i >= first; --i) {
    if (d->GetItem(i)->Kind() != TRVItemKind::Marker) continue;
    TCustomRVItemInfo* next = d->GetItem(i + 1);
    const TCustomRVItemInfo* marker = d->GetItem(i);
    if (next && next->SameAsPrev) {
      // The text behind the marker now starts the paragraph and takes over its page break. This
      // has to happen before the deletion, after which marker must not be used.
      next->SameAsPrev = false;
      next->PageBreakBefore = marker->PageBreakBefore;
      d->DeleteItems(i, 1);
    } else {
      // A marker alone in its paragraph leaves an empty paragraph behind.
      auto empty = std::make_unique<TRVTextItemInfo>(QString(), CurTextStyleNo());
      empty->ParaNo = marker->ParaNo;
      d->DeleteItems(i, 1);
      d->InsertItem(i, std::move(empty));
    }
  }
  d->NormalizeItems();
  // Deleting markers shortens the container, so first may lie beyond its end and is limited to the
  // last item. The selection collapses there.
  FState->Caret = FState->Anchor = {d, std::min(first, d->ItemCount() - 1), 0};
  return EndEdit(true);
}

bool TCustomRichViewEdit::ChangeListLevels(int delta) {
  TCustomRVData* d = nullptr;
  int first = 0, last = 0;
  if (!SelectedParagraphs(d, first, last)) return false;
  if (!BeginEdit(d)) return false;
  bool changed = false;
  for (int i = first; i <= last; ++i) {
    if (d->GetItem(i)->Kind() != TRVItemKind::Marker) continue;
    auto* marker = static_cast<TRVMarkerItemInfo*>(d->GetItem(i));
    // Levels stay within 0 to 8: a marker at 7 moved by 3 stops at 8, and one at 0 moved by -1
    // stays. If no marker moves, the edit ends as unchanged.
    const int level = std::clamp(marker->Level + delta, 0, 8);
    changed = changed || level != marker->Level;
    marker->Level = level;
  }
  return EndEdit(changed);
}

// ---------------------------------------------------------------- clipboard

void TCustomRichViewEdit::PutOnClipboard(bool allFormats) {
  // Qt's clipboard needs a running GUI application; without one nothing is copied.
  if (!SelectionExists() || !qGuiApp) return;
  auto mime = std::make_unique<QMimeData>();
  QByteArray rvf;
  {
    QBuffer buffer(&rvf);
    buffer.open(QIODevice::WriteOnly);
    SaveRVFToStream(buffer, true);
  }
  mime->setData(QString::fromLatin1(kRVFMimeType), rvf);
  mime->setText(GetSelText());
  if (allFormats) {
    // The RTF writer is a function that may not be registered; the other formats are still offered
    // then.
    if (RVExportWriters().SaveRTFToStream) {
      QByteArray rtf;
      QBuffer buffer(&rtf);
      buffer.open(QIODevice::WriteOnly);
      if (SaveRTFToStream(buffer, true)) mime->setData(QStringLiteral("text/rtf"), rtf);
    }
    TRVPosition s, e;
    NormalizedSelection(s, e);
    QString name, tag;
    TRVGraphic graphic;
    TRVVAlign va;
    // A selection within a single picture item is offered as an image too, for programs that take
    // only pictures.
    if (s.Data && s.ItemNo == e.ItemNo && s.Data->GetPictureInfo(s.ItemNo, name, graphic, va, tag)) {
      const QImage image = graphic.Image();
      if (!image.isNull()) mime->setImageData(image);
    }
  }
  // The clipboard takes ownership of the data, hence release.
  QGuiApplication::clipboard()->setMimeData(mime.release());
}

void TCustomRichViewEdit::CopyDef() { PutOnClipboard(false); }

void TCustomRichViewEdit::Copy() { PutOnClipboard(true); }

bool TCustomRichViewEdit::CutDef() {
  // Checked before copying, so a refused cut leaves the clipboard as it was.
  if (!SelectionExists() || FTop->ReadOnly) return false;
  CopyDef();
  return DeleteSelection();
}

bool TCustomRichViewEdit::PasteRVF() {
  if (!qGuiApp) return false;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime || !mime->hasFormat(QString::fromLatin1(kRVFMimeType))) return false;
  QBuffer buffer;
  buffer.setData(mime->data(QString::fromLatin1(kRVFMimeType)));
  buffer.open(QIODevice::ReadOnly);
  return InsertRVFFromStreamEd(buffer);
}

bool TCustomRichViewEdit::PasteText() {
  if (!qGuiApp) return false;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime || !mime->hasText()) return false;
  return InsertText(mime->text());
}

bool TCustomRichViewEdit::PasteBitmap() {
  if (!qGuiApp) return false;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime || !mime->hasImage()) return false;
  const TRVGraphic graphic = TRVGraphic::FromImage(qvariant_cast<QImage>(mime->imageData()), QStringLiteral("TPNGObject"));
  if (graphic.IsEmpty()) return false;
  return InsertPicture(QString(), graphic, rvvaBaseline);
}

bool TCustomRichViewEdit::PasteRTF() {
  if (!qGuiApp) return false;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime) return false;
  // The first format present decides. If reading it fails, the second name is not tried.
  for (const QString& format : {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")}) {
    if (!mime->hasFormat(format)) continue;
    QBuffer buffer;
    buffer.setData(mime->data(format));
    buffer.open(QIODevice::ReadOnly);
    return InsertRTFFromStreamEd(*this, buffer);
  }
  return false;
}

// The OnPaste handler may do the job itself by clearing doDefault, and the paste then counts as
// done.
bool TCustomRichViewEdit::Paste() {
  bool doDefault = true;
  if (FTop->OnPaste) FTop->OnPaste(FTop, doDefault);
  if (!doDefault) return true;
  if (!qGuiApp) return false;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime) return false;
  // The editor's own format comes first because PutOnClipboard always adds plain text beside it,
  // and may add an image; taking those first would lose the styles and structure. The first format
  // found decides, even if its insertion fails.
  if (mime->hasFormat(QString::fromLatin1(kRVFMimeType))) return PasteRVF();
  if (mime->hasImage()) return PasteBitmap();
  if (mime->hasText()) return PasteText();
  return false;
}

}  // namespace zeruzi::rv
