// picture_convert_all.cpp
#include "editing/picture_convert_all.h"

#include <QDir>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "editing/picture_save.h"
#include "pages/tq_hot_image.h"
#include "platform/image/image.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"

namespace zeruzi {

namespace {

// Replaces the PNG pictures of a document's hot images by JPEG files in the same folder and counts
// what was converted, removed or failed. ConvertPngPicturesToJpeg starts one result and one
// counter, and Walk passes both by reference into table cells, so this limit holds for the whole
// document and not for each cell. Once it is passed, ReachedEnd turns false and stops the loops at
// every level.
constexpr int kControlLimit = 3000;

void Walk(rv::TCustomRVData& data, const QString& folder, const std::function<QString(const QString&)>& hint,
          TJpegConversion& result, int& controls) {
  for (int i = 0; i < data.ItemCount() && result.ReachedEnd; ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(item)) {
      for (rv::TRVTableCellData* cell : table->MainCells())
        if (cell) Walk(*cell, folder, hint, result, controls);
      continue;
    }
    auto* controlItem = dynamic_cast<rv::TRVControlItemInfo*>(item);
    if (!controlItem || !controlItem->Control) continue;
    // Controls of every kind count, not just images; the 3000th is still handled and the 3001st
    // ends the walk.
    if (++controls > kControlLimit) {
      MainLog().LogWarning(QStringLiteral("iLoopCheck in ProcessAllControls exceeded"));
      result.ReachedEnd = false;
      return;
    }
    auto* image = dynamic_cast<TtqHotImage*>(controlItem->Control.get());
    if (!image) continue;
    MainLog().LogMessage(QStringLiteral("  Image: ") + image->ImageName);
    // Any folder in the name is dropped, so the picture is looked for directly in folder.
    const QString name = QFileInfo(image->ImageName).fileName();
    const QFileInfo file(QDir(folder).filePath(name));
    if (name.isEmpty() || !file.isFile()) {
      MainLog().LogWarning(QStringLiteral("    Image does not exist, skipping: ") + file.filePath());
      continue;
    }
    // The only item of a document or cell is kept even when its file is empty, so that neither is
    // left without items.
    if (file.size() == 0 && data.ItemCount() > 1) {
      MainLog().LogMessage(QStringLiteral("FileSizeEx = 0 - dodgy graphic, deleting!"));
      // The item after it starts the paragraph when this one did.
      if (!item->SameAsPrev && i + 1 < data.ItemCount() && data.GetItem(i + 1)->SameAsPrev) {
        data.GetItem(i + 1)->SameAsPrev = false;
        data.GetItem(i + 1)->BR = false;
      }
      data.DeleteItems(i, 1);
      ++result.Removed;
      // The next item has moved to index i, so the step back makes the loop visit it. item and
      // image must not be used after the deletion.
      --i;
      continue;
    }
    // The size test catches the lone item with an empty file that was kept above.
    if (file.size() == 0 || WritablePictureType(name) != QLatin1String("PNG")) continue;
    const QString jpegName = ChangeThreeLetterExtension(name, QStringLiteral("jpg"));
    const QString jpegPath = QDir(folder).filePath(jpegName);
    const QImage picture = image::LoadPicture(file.filePath());
    // JPEG has no transparency, so the alpha is flattened first. On a failure the item goes on
    // naming its PNG; on success the PNG file stays on disk.
    if (picture.isNull() || !image::SavePictureByType(image::FlattenAlpha(picture), jpegPath) ||
        QFileInfo(jpegPath).size() == 0) {
      MainLog().LogError(QStringLiteral("PngToJpg: cannot write ") + jpegPath);
      ++result.Failed;
      continue;
    }
    // The page keeps the picture at the size the author gave it.
    const int width = image->Width, height = image->Height;
    // The name has to change before LoadHotImagePicture, which loads the picture for the item from
    // folder.
    image->ImageName = jpegName;
    image->ImageType = QStringLiteral("jpg");
    LoadHotImagePicture(*image, folder);
    image->Width = width;
    image->Height = height;
    // With stretching on and automatic sizing off, the new picture fills the restored width and
    // height.
    image->Stretch = true;
    image->AutoSize = false;
    // The function may be empty, and the old hint then stays.
    if (hint) image->Hint = hint(jpegName);
    ++result.Converted;
  }
}

}  // namespace

TJpegConversion ConvertPngPicturesToJpeg(rv::TCustomRVData& data, const QString& imagesFolder,
                                         const std::function<QString(const QString& name)>& hint) {
  MainLog().LogMessage(QStringLiteral("ProcessAllControls"));
  TJpegConversion result;
  int controls = 0;
  Walk(data, imagesFolder, hint, result, controls);
  return result;
}

}  // namespace zeruzi
