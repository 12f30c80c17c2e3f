// picture_rebind.cpp
#include "editing/picture_rebind.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "app/diagnostic_log.h"
#include "pages/tq_hot_image.h"
#include "platform/image/image.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"

namespace zeruzi {

// The picture is made from the file and not from the one shown, so repeated resizing does not add
// up losses. Only the file name part of ImageName is used, within imagesFolder. Nothing in the
// image changes until the new graphic is known to be usable.
bool ResampleHotImageFromFile(TtqHotImage& image, const QString& imagesFolder) {
  if (image.Width <= 0 || image.Height <= 0 || image.ImageName.isEmpty()) return false;
  const QString path = QDir(imagesFolder).filePath(QFileInfo(image.ImageName).fileName());
  MainLog().LogMessage(QStringLiteral("  Loading Image: ") + path);
  const QImage file = image::LoadPicture(path);
  if (file.isNull()) return false;
  const QImage resized = image::ResampleMitchell(file, QSize(image.Width, image.Height));
  const rv::TRVGraphic graphic = rv::TRVGraphic::FromImage(resized, QStringLiteral("TPNGObject"));
  if (graphic.IsEmpty()) return false;
  image.Picture = graphic;
  // The actual size stays that of the file, not of the resampled picture: an 800 by 600 file shown
  // at 400 by 300 keeps 800 and 600 here.
  image.ActualWidth = file.width();
  image.ActualHeight = file.height();
  image.HelpContext = 1;
  MainLog().LogMessage(QStringLiteral("  Image resized"));
  return true;
}

int RebindDocumentPictures(rv::TCustomRichViewEdit& editor, const QString& imagesFolder) {
  int found = 0;
  editor.RVData()->ForEachItem([&](rv::TCustomRVData* data, int itemNo) {
    auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(itemNo));
    auto* image = item ? dynamic_cast<TtqHotImage*>(item->Control.get()) : nullptr;
    // Returning true keeps the walk going to the next item.
    if (!image) return true;
    // Counted before the reload, so a picture whose file is missing is part of the result and of
    // the decision to format.
    ++found;
    item->Resizable = true;
    // Caught for each item, so one picture that throws does not keep the others from being
    // reloaded.
    try {
      // The mark and the size are taken before the reload, so the size the document stored can be
      // put back whatever the reload sets.
      const bool resized = image->HelpContext != 0;
      const int width = image->Width, height = image->Height;
      if (ReloadHotImage(*image, imagesFolder) != THotImageReload::Missing && resized) {
        image->Width = width;
        image->Height = height;
        ResampleHotImageFromFile(*image, imagesFolder);
      }
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("Reload Image exception: ") + QString::fromUtf8(e.what()));
    }
    return true;
  });
  if (found > 0) editor.Format();
  return found;
}

QString PictureFolderOf(const TtqHotImage& image, const QStringList& folders) {
  const QString name = QFileInfo(image.ImageName).fileName();
  for (const QString& folder : folders)
    if (!folder.isEmpty() && !name.isEmpty() && QFileInfo(QDir(folder).filePath(name)).isFile()) return folder;
  // An empty list gives an empty string here, not an error.
  return folders.value(0);
}

bool ReloadDocumentPictures(rv::TCustomRVData& data, const QStringList& folders, bool checkDates) {
  bool changed = false;
  data.ForEachItem([&](rv::TCustomRVData* owner, int itemNo) {
    auto* item = dynamic_cast<rv::TRVControlItemInfo*>(owner->GetItem(itemNo));
    auto* image = item ? dynamic_cast<TtqHotImage*>(item->Control.get()) : nullptr;
    if (!image || image->ImageName.isEmpty()) return true;
    try {
      // A marked picture without a positive size is not resampled, since there is no size to
      // resample to.
      const bool resized = image->HelpContext != 0 && image->Width > 0 && image->Height > 0;
      const QString folder = PictureFolderOf(*image, folders);
      const THotImageReload result = ReloadHotImage(*image, folder);
      if (result == THotImageReload::Missing) {
        // A changed file is handled here only with checkDates, and then its own size wins even
        // over a size the author gave. Without checkDates such a picture falls through to the
        // resized case and keeps the stored size.
        MainLog().LogMessage(QStringLiteral("Image file not found: ") + image->ImageName);
      } else if (result == THotImageReload::ChangedOnDisk && checkDates) {
        // Another picture under the same name: it shows at its own size.
        MainLog().LogMessage(QStringLiteral("Image file changed since it was stored: ") + image->ImageName);
        image->Width = image->ActualWidth;
        image->Height = image->ActualHeight;
        changed = true;
      } else if (resized) {
        ResampleHotImageFromFile(*image, folder);
      }
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("Reload Image exception: ") + QString::fromUtf8(e.what()));
    }
    return true;
  });
  return changed;
}

void ResamplePicturesWhenResized(rv::TCustomRichViewEdit& editor, const QString& imagesFolder,
                                 std::function<void()> changed) {
  // The handler keeps its own copies of the folder and the callback, so both outlive this call. It
  // replaces a handler set earlier.
  editor.OnControlResized = [imagesFolder, changed](rv::TCustomRichViewEdit*, int, rv::TRVControl* control) {
    try {
      if (auto* image = dynamic_cast<TtqHotImage*>(control)) {
        // Marked before resampling, so the size counts as the author's even when the file does not
        // load now.
        image->HelpContext = 1;
        ResampleHotImageFromFile(*image, imagesFolder);
      }
      // Runs for any resized control, picture or not, and also when resampling returned false; an
      // exception above skips it.
      if (changed) changed();
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("Resized control exception: ") + QString::fromUtf8(e.what()));
    }
  };
}

}  // namespace zeruzi
