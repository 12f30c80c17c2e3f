// rvclipboard.cpp
//
// The editor widget's clipboard commands and drag and drop. The clipboard
// itself is the editor's (richviewedit.h); a drag carries the same formats:
// the stored form, plain text, RTF when a writer is installed and a single
// selected picture as an image. A drop prefers the stored form, then a
// picture, then text; a drop inside the same editor moves the selection in
// one undo group.
#include "platform/richview/view/rvwidget.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>

namespace zeruzi::rv {

// The caller owns the result. Without a selection it is an empty object, not null. Formats that
// fail to save are left out, so a receiver falls through to the next one it knows.
QMimeData* TRichViewEditWidget::SelectionMimeData(bool allFormats) const {
  auto* mime = new QMimeData;
  if (!FEdit.SelectionExists()) return mime;
  {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (FEdit.SaveRVFToStream(buffer, true)) mime->setData(QString::fromLatin1(kRVFMimeType), buffer.data());
  }
  mime->setText(FEdit.GetSelText());
  if (!allFormats) return mime;
  if (RVExportWriters().SaveRTFToStream) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (FEdit.SaveRTFToStream(buffer, true)) mime->setData(QStringLiteral("text/rtf"), buffer.data());
  }
  // One picture selected on its own also goes as an image.
  const TRVPosition a = FEdit.AnchorPosition(), c = FEdit.CaretPosition();
  // Both ends of the selection must lie in the same item, and that item must be a picture; a
  // picture selected together with text goes out only in the formats above.
  if (a.Data == c.Data && a.ItemNo == c.ItemNo && a.Data) {
    const TCustomRVItemInfo* item = a.Data->GetItem(a.ItemNo);
    if (item && (item->Kind() == TRVItemKind::Picture || item->Kind() == TRVItemKind::HotPicture)) {
      const QImage img = static_cast<const TRVGraphicItemInfo*>(item)->Graphic.Image();
      if (!img.isNull()) mime->setImageData(img);
    }
  }
  return mime;
}

void TRichViewEditWidget::Copy() {
  SyncIfDirty();
  FEdit.Copy();
}

void TRichViewEditWidget::CopyDef() {
  SyncIfDirty();
  FEdit.CopyDef();
}

bool TRichViewEditWidget::CutDef() {
  if (FEdit.ReadOnly) return Refuse();
  return Edit([this] { return FEdit.CutDef(); });
}

// Tries the formats from richest to plainest. A stored form that is not accepted falls through to
// the picture and a null image to the text, but once a picture or text insertion is tried its
// result is final.
bool TRichViewEditWidget::InsertMimeData(const QMimeData* source) {
  if (!source) return false;
  if (FEdit.ReadOnly) return Refuse();
  const QString rvf = QString::fromLatin1(kRVFMimeType);
  if (source->hasFormat(rvf)) {
    // A named local, because the QBuffer below reads from this array through a pointer and needs
    // it alive until the insertion is done.
    QByteArray bytes = source->data(rvf);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (Edit([&] { return FEdit.InsertRVFFromStreamEd(buffer); })) return true;
  }
  if (source->hasImage()) {
    const QImage img = qvariant_cast<QImage>(source->imageData());
    if (!img.isNull()) {
      const TRVGraphic g = TRVGraphic::FromImage(img, QStringLiteral("TPNGObject"));
      return Edit([&] { return FEdit.InsertPicture(QString(), g, rvvaBaseline); });
    }
  }
  if (source->hasText() && !source->text().isEmpty()) {
    const QString text = source->text();
    return Edit([&] { return FEdit.InsertText(text); });
  }
  return false;
}

bool TRichViewEditWidget::Paste() {
  if (FEdit.ReadOnly) return Refuse();
  return Edit([this] { return FEdit.Paste(); });
}

bool TRichViewEditWidget::PasteRVF() {
  return Edit([this] { return FEdit.PasteRVF(); });
}

bool TRichViewEditWidget::PasteText() {
  return Edit([this] { return FEdit.PasteText(); });
}

bool TRichViewEditWidget::PasteBitmap() {
  return Edit([this] { return FEdit.PasteBitmap(); });
}

// Looks at the format names alone, which keeps it cheap on every drag move. InsertMimeData can
// still return false after this said true, for instance on empty text.
bool TRichViewEditWidget::canInsertFromMimeData(const QMimeData* source) const {
  return source && !FEdit.ReadOnly &&
         (source->hasFormat(QString::fromLatin1(kRVFMimeType)) || source->hasImage() || source->hasText());
}

void TRichViewEditWidget::insertFromMimeData(const QMimeData* source) { InsertMimeData(source); }

QMimeData* TRichViewEditWidget::createMimeDataFromSelection() const { return SelectionMimeData(true); }

void TRichViewEditWidget::dragEnterEvent(QDragEnterEvent* e) {
  if (canInsertFromMimeData(e->mimeData())) e->acceptProposedAction();
  else e->ignore();
}

void TRichViewEditWidget::dragMoveEvent(QDragMoveEvent* e) {
  if (!canInsertFromMimeData(e->mimeData())) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
}

void TRichViewEditWidget::dropEvent(QDropEvent* e) {
  SyncIfDirty();
  if (!canInsertFromMimeData(e->mimeData())) {
    e->ignore();
    return;
  }
  const int mirrorPos = cursorForPosition(e->position().toPoint()).position();
  const TRVPosition target = FMirror->MirrorToModel(mirrorPos);
  // Kept as a linear offset because deleting the selection below can remove or renumber the items
  // that target refers to.
  int targetLinear = RVPositionToLinear(*FEdit.RVData(), target);
  const bool fromHere = e->source() == this && e->dropAction() == Qt::MoveAction;
  if (fromHere) {
    int start = 0, length = 0;
    RVGetSelection(&FEdit, start, length);
    // The length is negative when the caret stands before the anchor: start 10 with length -4
    // becomes start 6 with length 4.
    if (length < 0) {
      start += length;
      length = -length;
    }
    // Both edges count as inside, since dropping a selection onto itself or right beside itself
    // would change nothing.
    if (targetLinear >= start && targetLinear <= start + length) {
      e->ignore();
      return;
    }
    FEdit.BeginUndoGroup(QStringLiteral("move"));
    // When the deletion is refused nothing is inserted either, so the text cannot end up in the
    // document twice.
    bool ok = FEdit.DeleteSelection();
    if (ok) {
      // Text behind the selection moves up by its length: with 5 to 9 selected, a drop at 12
      // becomes 8.
      if (targetLinear > start) targetLinear -= length;
      RVSetLinearCaretPos(&FEdit, targetLinear);
      ok = InsertMimeData(e->mimeData());
    }
    // Reached on failure as well, so that the group opened above is closed on each path.
    FEdit.EndUndoGroup();
    SyncCaretFromModel();
    // The data moved inside this editor; the source must not delete anything.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    return;
  }
  // Both ends at the drop point leave nothing selected, so the dropped data is inserted there and
  // does not replace the earlier selection.
  FEdit.SetCaretPosition(target, target);
  InsertMimeData(e->mimeData());
  e->acceptProposedAction();
}

}  // namespace zeruzi::rv
