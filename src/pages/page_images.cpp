// page_images.cpp
//
// Walking a document's pictures, tables cell by cell. A replacement changes
// the item count, so every walk reads the count again at each step, and an
// item whose replacement failed is never tried again in the same pass.
#include "pages/page_images.h"

#include "pages/image_map.h"

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "pages/tq_hot_image.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <set>

namespace zeruzi {

namespace {

// Walks a rich-text document and swaps its plain pictures for hot-image controls backed by files
// in the images folder. Both passes hand a visitor to one recursive walk; the visitor settles on a
// file, puts it in place, and calls the pass's insert function, which by default is the
// replacement routine here. The TPageImagePass carries folders and name lists in, and collects the
// file names used. Those names can then be turned into database rows, a separate step that doesn't
// touch the document.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Lower case and without the dot, because the suffix is lowered before it is looked up here.
const QStringList kPictureExtensions = {QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpg"),
                                        QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("ico"),
                                        QStringLiteral("shg"), QStringLiteral("wmf"), QStringLiteral("emf")};

// Depth first: a table's cells are walked where the table stands, so pictures come in document
// order. The visitor gets the container that directly holds the picture, which may be a cell, and
// an index valid only in that container. It returns true only when it replaced the item, and must
// keep the replacement at the same index, or the walk would skip or repeat items.
template <class F>
int WalkPictures(rv::TCustomRVData& data, const F& visit) {
  int replaced = 0;
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(item)) {
      for (rv::TRVTableCellData* cell : table->MainCells())
        if (cell) replaced += WalkPictures(*cell, visit);
    } else if (auto* picture = dynamic_cast<rv::TRVGraphicItemInfo*>(item)) {
      if (visit(data, i, *picture)) ++replaced;
    }
  }
  return replaced;
}

}  // namespace

// The extension is checked first, then the content, so a text file renamed to .png is refused.
bool IsPictureFile(const QString& path) {
  const QFileInfo info(path);
  const QString suffix = info.suffix().toLower();
  if (!info.isFile() || !kPictureExtensions.contains(suffix)) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Eight bytes cover the longest signature below; a shorter file simply fails to match. The
  // metafile and shg formats are judged by these bytes alone, the rest by QImageReader.
  const QByteArray head = file.read(8);
  if (suffix == QLatin1String("wmf")) return head.startsWith("\xD7\xCD\xC6\x9A") || head.startsWith("\x01\x00\x09\x00");
  if (suffix == QLatin1String("emf")) return head.startsWith(QByteArray("\x01\x00\x00\x00", 4));
  if (suffix == QLatin1String("shg")) return head.startsWith("lp") || head.startsWith("lP");
  file.close();
  return QImageReader(path).canRead();
}

// Takes the first gap: with image.jpg, image1.jpg and image3.jpg present the answer is image2.jpg.
// Nothing is reserved, so the caller must write the file before asking again, or it gets the same
// name twice.
QString FreeImageName(const QString& folder) {
  const QDir dir(folder);
  if (!QFileInfo::exists(dir.filePath(QStringLiteral("image.jpg")))) return QStringLiteral("image.jpg");
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("image%1.jpg").arg(n);
    if (!QFileInfo::exists(dir.filePath(name))) return name;
  }
}

bool ReplacePictureWithPageImage(rv::TCustomRVData& data, int itemNo, const QString& path, int width, int height) {
  MainLog().LogMessage(QStringLiteral("InsertImageInRV: ") + path);
  if (!QFileInfo::exists(path)) {
    MainLog().LogWarning(QStringLiteral("File does not exist: ") + path);
    return false;
  }
  // Only a plain picture item can be replaced. This and the loading below come before the document
  // is touched, so a false return leaves it as it was.
  auto* old = dynamic_cast<rv::TRVGraphicItemInfo*>(data.GetItem(itemNo));
  if (!old) return false;
  auto image = std::make_unique<TtqHotImage>();
  image->ImageName = QFileInfo(path).fileName();
  image->ImageType = QFileInfo(path).suffix().toLower();
  if (!LoadHotImagePicture(*image, QFileInfo(path).absolutePath())) return false;
  image->Hint = LoadStrWV(QStringLiteral("IDS_DBLCLICK_IMAGE_TO_CHANGE_PROPERTIES"), image->ImageName);
  image->ShowHint = true;
  // Bitmaps have no transparent colour of their own; every other picture shows the page through.
  image->Transparent = !path.endsWith(QLatin1String("bmp"), Qt::CaseInsensitive);
  // Pasted and imported pictures are centred in WinHelp, as the batch callers ask ("bmc").
  image->WinHelpAlignment = 1;
  // Each side falls back on its own: for a 200 x 100 file, width 0 and height 50 give 200 x 50,
  // stretched and marked as resized. Asking for exactly 200 x 100 stretches but sets no mark.
  image->Width = width > 0 ? width : image->ActualWidth;
  image->Height = height > 0 ? height : image->ActualHeight;
  image->Stretch = width > 0 || height > 0;
  // A size of its own is the resized mark's: without it, opening the page
  // gives the picture its file's size again.
  if (image->Stretch && (image->Width != image->ActualWidth || image->Height != image->ActualHeight))
    image->HelpContext = 1;
  auto item = std::make_unique<rv::TRVControlItemInfo>(std::move(image));
  // Paragraph, line and page-break settings are carried over so that the surrounding text keeps
  // its layout.
  item->ParaNo = old->ParaNo;
  item->SameAsPrev = old->SameAsPrev;
  item->BR = old->BR;
  item->PageBreakBefore = old->PageBreakBefore;
  item->VAlign = old->VAlign;
  item->Name = QStringLiteral("HotImage");
  item->Resizable = true;
  // The old item leaves the document here, so everything needed from it has been copied above;
  // don't use old after this.
  data.TakeItem(itemNo);
  data.InsertItem(itemNo, std::move(item));
  return true;
}

int SaveAllUnknownImages(rv::TCustomRVData& data, TPageImagePass& pass) {
  MainLog().LogMessage(QStringLiteral("SaveAllUnknownImages"));
  try {
    // Keyed by item address, which works because a failed item stays in the document and its
    // address can't pass to another item.
    std::set<const void*> failed;
    return WalkPictures(data, [&pass, &failed](rv::TCustomRVData& d, int i, rv::TRVGraphicItemInfo& picture) {
      // Set before any test, so it also reports pictures that are then left alone.
      pass.PicturesFound = true;
      if (failed.count(&picture) || picture.Graphic.IsEmpty()) return false;
      // Only the file name counts: a picture named /tmp/a.png is left alone if a.png is in the
      // images folder.
      const QString named = d.GetItemText(i);
      if (!named.isEmpty() && QFileInfo::exists(QDir(pass.ImagesFolder).filePath(QFileInfo(named).fileName())))
        return false;
      QDir().mkpath(pass.ImagesFolder);
      const QString path = QDir(pass.ImagesFolder).filePath(FreeImageName(pass.ImagesFolder));
      QImage image = picture.Graphic.Image();
      if (!image.isNull() && image.hasAlphaChannel()) {
        // JPEG keeps no transparency: the clear parts would turn black. They
        // are laid on white, the colour of the page they were meant to show.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
      }
      // A graphic that yields no raster image can't be written as JPEG and counts as failed.
      if (image.isNull() || !image.save(path, "JPG", 90)) {
        failed.insert(&picture);
        return false;
      }
      MainLog().LogMessage(QStringLiteral("Saving pasted image: ") + path);
      if (pass.CopyToTranslation && !pass.TrImagesFolder.isEmpty()) {
        QDir().mkpath(pass.TrImagesFolder);
        QFile::copy(path, QDir(pass.TrImagesFolder).filePath(QFileInfo(path).fileName()));
      }
      // Copied out first, because a successful insert removes the item that picture refers to.
      const int width = picture.ImageWidth, height = picture.ImageHeight;
      // If this fails, the JPEG already written stays in the folder but is not listed among the
      // page's files.
      if (!pass.InsertImageInRV(d, i, path, width, height)) {
        failed.insert(&picture);
        return false;
      }
      if (pass.PageImageFiles) *pass.PageImageFiles << QFileInfo(path).fileName();
      return true;
    });
  } catch (const std::exception& e) {
    // Replacements made before the exception remain in the document, although 0 is returned.
    MainLog().LogError(QStringLiteral("SaveAllUnknownImages exception: ") + What(e));
    MainLog().LogMessage(QStringLiteral("* SaveAllUnknownImages Exception: ") + What(e));
    return 0;
  }
}

namespace {

// The page image now at itemNo takes the image map the imported page gives its picture.
void ApplyImageMap(rv::TCustomRVData& data, int itemNo, const QString& sourcePage, const QString& fileName) {
  if (sourcePage.isEmpty()) return;
  // Looked up afresh, since the insert function can be exchanged and may have put something other
  // than a hot image here.
  auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data.GetItem(itemNo));
  auto* image = item ? dynamic_cast<TtqHotImage*>(item->Control.get()) : nullptr;
  QFile page(sourcePage);
  if (!image || !page.open(QIODevice::ReadOnly)) return;
  const int read = HotSpotsFromImageMap(image->HotSpots(), page.readAll(), fileName);
  // A negative result leaves the count alone; zero still brings it into line with the list.
  if (read >= 0) {
    image->TotalHotspots = image->HotSpots().Count();
    MainLog().LogMessage(QStringLiteral("Image map of ") + fileName + QStringLiteral(": ") + QString::number(read));
  }
}

}  // namespace

int SaveAllImportedImages(rv::TCustomRVData& data, TPageImagePass& pass, bool useNameList) {
  const QString name = useNameList ? QStringLiteral("EnumerateImages") : QStringLiteral("SaveAllImportedImages");
  MainLog().LogMessage(name);
  try {
    std::set<const void*> failed;
    return WalkPictures(data, [&](rv::TCustomRVData& d, int i, rv::TRVGraphicItemInfo& picture) {
      if (failed.count(&picture) || picture.Graphic.IsEmpty()) return false;
      // A picture inside a link stays the linked picture it is: a page image
      // carries no link, and the link is what the picture is for.
      if (picture.Kind() == rv::TRVItemKind::HotPicture && !picture.Tag.isEmpty()) return false;
      QString source = picture.ImageFileName;
      if (source.isEmpty() && useNameList && pass.ImportedNames) {
        for (QString& entry : *pass.ImportedNames)
          if (!entry.isEmpty()) {
            // The name is blanked in the caller's list so the next picture takes the following
            // one. With a.png and b.png listed, the first unnamed picture gets a.png and the
            // second b.png. A name stays spent even if its picture then fails.
            source = entry;
            entry.clear();
            break;
          }
      }
      if (source.isEmpty()) return false;
      // Qt splits paths at forward slashes, so C:\pics\a.png must become C:/pics/a.png before its
      // file name can be taken on every platform.
      source.replace(QLatin1Char('\\'), QLatin1Char('/'));
      const QString target = QDir(pass.ImagesFolder).filePath(QFileInfo(source).fileName());
      // No copy is made when the source already is the target or a file of that name is there; the
      // existing file is then used.
      if (target.compare(source, Qt::CaseInsensitive) != 0 && !QFileInfo::exists(target)) {
        // Only pictures are copied in: an imported page must not pull other files into the project.
        if (IsPictureFile(source)) {
          QDir().mkpath(pass.ImagesFolder);
          QFile::copy(source, target);
        } else {
          MainLog().LogMessage(name + QStringLiteral(": not a picture, skipped: ") + source);
        }
      }
      // Testing the target covers a failed copy and a skipped non-picture alike.
      if (!QFileInfo::exists(target) ||
          !pass.InsertImageInRV(d, i, target, picture.ImageWidth, picture.ImageHeight)) {
        failed.insert(&picture);
        return false;
      }
      if (pass.PageImageFiles) *pass.PageImageFiles << QFileInfo(target).fileName();
      // Must follow the insert, because the hotspots belong to the new control, not to the old
      // picture.
      ApplyImageMap(d, i, pass.ImportSourcePage, QFileInfo(target).fileName());
      return true;
    });
  } catch (const std::exception& e) {
    MainLog().LogError(name + QStringLiteral(" exception: ") + What(e));
    MainLog().LogMessage(QStringLiteral("* ") + name + QStringLiteral(" Exception: ") + What(e));
    return 0;
  }
}

void WritePageImagesRows(zdb::TADODataSet& rows, const QString& pageKey, const QStringList& names,
                         const QString& imagesFolder) {
  rows.Close();
  rows.SetCommandText(QStringLiteral("select * from Images where PageID=:X"));
  rows.Parameters().ParamByName(QStringLiteral("X")).SetValue(pageKey);
  rows.Open();
  // Deleting shrinks the set, so the first row is taken each time until none is left.
  while (rows.RecordCount() > 0) {
    rows.First();
    rows.Delete();
  }
  // Holds the spelling each row was created with. The names A.jpg, a.jpg, b.jpg give two rows:
  // A.jpg with Used 2 and b.jpg with Used 1.
  QStringList written;
  for (const QString& name : names) {
    MainLog().LogMessage(name);
    int found = -1;
    for (int i = 0; i < written.size(); ++i)
      if (written[i].compare(name, Qt::CaseInsensitive) == 0) found = i;
    if (found >= 0) {
      // The cursor still stands on the row posted last, so it must move to the matching row before
      // the edit.
      rows.Locate(QStringLiteral("ImageName"), written[found], zdb::LocateOption::CaseInsensitive);
      rows.Edit();
      rows.FieldByName(QStringLiteral("Used")).SetAsInteger(rows.FieldByName(QStringLiteral("Used")).AsInteger() + 1);
    } else {
      rows.Insert();
      rows.FieldByName(QStringLiteral("PageID")).SetAsString(pageKey);
      rows.FieldByName(QStringLiteral("ImageName")).SetAsString(name);
      rows.FieldByName(QStringLiteral("Used")).SetAsInteger(1);
      written << name;
    }
    // The row's own spelling names the file: names match without regard to
    // case, but the file system does not.
    const QString rowName = found >= 0 ? written[found] : name;
    const QFileInfo file(QDir(imagesFolder).filePath(QFileInfo(rowName).fileName()));
    if (file.exists()) {
      rows.FieldByName(QStringLiteral("ISize")).SetAsLargeInt(file.size());
      rows.FieldByName(QStringLiteral("Missing")).SetAsBoolean(false);
    } else {
      rows.FieldByName(QStringLiteral("Missing")).SetAsBoolean(true);
    }
    // Completes either the insert or the edit begun above, so both branches must leave the row
    // open until here.
    rows.Post();
  }
}

}  // namespace zeruzi
