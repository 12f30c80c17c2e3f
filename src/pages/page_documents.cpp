// page_documents.cpp
//
// The document is written, read back into a scratch view, stripped of
// pictures and written again: the editor keeps its pictures on screen while
// the stored form carries only the file names.
#include "pages/page_documents.h"

#include "app/diagnostic_log.h"
#include "pages/stored_page_container.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"

#include <QBuffer>

namespace zeruzi {

// Works on data in place, so StorePageDocument calls it only on its scratch copy; run on a visible
// editor it would blank the pictures there. Tables are followed cell by cell, to any depth of
// nesting.
void EmptyHotImagePictures(rv::TCustomRVData& data) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data.GetItem(i))) {
      if (auto* image = dynamic_cast<TtqHotImage*>(item->Control.get())) image->Picture = {};
    } else if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(data.GetItem(i))) {
      for (rv::TRVTableCellData* cell : table->MainCells())
        if (cell) EmptyHotImagePictures(*cell);
    }
  }
}

void ReloadHotImagePictures(rv::TCustomRVData& data, const QString& imagesFolder) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data.GetItem(i))) {
      auto* image = dynamic_cast<TtqHotImage*>(item->Control.get());
      // An image without a file name is skipped and keeps whatever picture it has; a missing file
      // is only logged and the remaining images are still loaded.
      if (image && !image->ImageName.isEmpty() &&
          ReloadHotImage(*image, imagesFolder) == THotImageReload::Missing)
        MainLog().LogMessage(QStringLiteral("Image file not found: ") + image->ImageName);
    } else if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(data.GetItem(i))) {
      for (rv::TRVTableCellData* cell : table->MainCells())
        if (cell) ReloadHotImagePictures(*cell, imagesFolder);
    }
  }
}

bool StorePageDocument(rv::TCustomRichView& editor, QByteArray& container) {
  // This acts on the caller's editor, not on the scratch copy, so the editor's own style tables
  // shrink with each store.
  editor.DeleteUnusedStyles(true, true, true);
  QBuffer rvf;
  rvf.open(QIODevice::ReadWrite);
  if (!editor.SaveRVFToStream(rvf)) {
    // A failed write is tried once more after formatting the document. The buffer is emptied and
    // rewound first, so no bytes of the first attempt remain in the result.
    editor.Format();
    rvf.buffer().clear();
    rvf.seek(0);
    if (!editor.SaveRVFToStream(rvf)) return false;
  }
  rvf.seek(0);
  rv::TRichView preSaver;
  if (!preSaver.LoadRVFFromStream(rvf)) return false;
  EmptyHotImagePictures(*preSaver.RVData());
  QBuffer stripped;
  stripped.open(QIODevice::ReadWrite);
  if (!preSaver.SaveRVFToStream(stripped)) return false;
  stripped.seek(0);
  QBuffer zipped;
  zipped.open(QIODevice::ReadWrite);
  CompressStreamVar(stripped, zipped);
  // Assigned only after every read and write step above has succeeded, so an early return leaves
  // the caller's old bytes in place.
  container = zipped.data();
  return true;
}

bool LoadPageDocument(rv::TCustomRichView& editor, const QByteArray& stored) {
  editor.Clear();
  if (stored.isEmpty()) return true;
  QBuffer source;
  source.setData(stored);
  source.open(QIODevice::ReadOnly);
  QBuffer document;
  document.open(QIODevice::ReadWrite);
  UnCompressStreamVar(source, document);
  document.seek(0);
  // Bytes that unpack to nothing, or to something that is not a document, are tried again below as
  // bare RVF, from the start of the source because unpacking may have moved its position.
  if (document.size() > 0 && editor.LoadRVFFromStream(document)) return true;
  source.seek(0);
  if (editor.LoadRVFFromStream(source)) return true;
  editor.Clear();
  return false;
}

}  // namespace zeruzi
