// page_images.h
//
// Turning plain pictures of a document into page images whose files live in
// the shared images folder: pictures pasted without a file are written as new
// JPEG files; pictures an import named are copied in from where they lie; and
// the register of which files a page uses (the Images rows), written by the
// page saver (TPageEditorCore::UpdateImagesTable) and by imports that store
// pages without the editors.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zdb {
class TADODataSet;
}

namespace zeruzi {

namespace rv {
class TCustomRVData;
}

// Puts a page image showing the file at path in place of the picture item
// itemNo of data, at the given displayed size (0: the picture's own). The
// inserting commands fill it; without one the item is swapped directly.
using TInsertImageInRV = std::function<bool(rv::TCustomRVData& data, int itemNo, const QString& path, int width,
                                            int height)>;

// The default replacement: a TtqHotImage naming the file, in the picture's
// place and paragraph.
bool ReplacePictureWithPageImage(rv::TCustomRVData& data, int itemNo, const QString& path, int width, int height);

// A free name for a JPEG in folder: image.jpg, else image1.jpg, image2.jpg, …
QString FreeImageName(const QString& folder);

// Files an import may copy: a picture extension and content that reads as a picture.
bool IsPictureFile(const QString& path);

struct TPageImagePass {
  QString ImagesFolder;       // DirSharedImages
  QString TrImagesFolder;     // DirTrSharedImages: also receives pasted pictures of the notes editor
  bool CopyToTranslation = false;
  QStringList* PageImageFiles = nullptr;  // names added for every new page image
  QStringList* ImportedNames = nullptr;   // the importer's names, in document order
  TInsertImageInRV InsertImageInRV = ReplacePictureWithPageImage;
  // The imported HTML page the pictures come from: a picture it gives an
  // image map gets the map's areas as hotspots (image_map.h). Empty: none.
  QString ImportSourcePage;
  bool PicturesFound = false;
};

// Pasted pictures without a file become JPEG files and page images; a picture
// whose name is already a file of the folder stays as it is. Returns how many
// were replaced.
int SaveAllUnknownImages(rv::TCustomRVData& data, TPageImagePass& pass);
// Imported pictures: by their ImageFileName, or (useNameList) the next name of
// the importer's list, copied into the images folder and replaced. An item
// that could not be replaced is skipped for the rest of the pass. A picture
// that is a link (a hot picture with its link's tag) is left as it is.
int SaveAllImportedImages(rv::TCustomRVData& data, TPageImagePass& pass, bool useNameList);

// Replaces the Images rows of the page (pageKey "T" + its ID) by one row per
// file of names (compared without regard to case, Used counting the repeats),
// with the file's size in imagesFolder or the Missing mark. rows is a scratch
// data set bound to the project connection. Throws on a database error.
void WritePageImagesRows(zdb::TADODataSet& rows, const QString& pageKey, const QStringList& names,
                         const QString& imagesFolder);

}  // namespace zeruzi
