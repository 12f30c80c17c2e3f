// picture_insert.h
//
// Bringing a picture file the author chose into the project's images folder
// and making the page image (TtqHotImage) that shows it. Pages never hold
// their own copy of a picture: every page image names a file of the images
// folder. A chosen file that lies elsewhere is copied in, keeping its times;
// a file of the same name already in the folder is never overwritten, since
// other pages may show it: an identical file is used as it is, a different
// one leaves the choice between a free name and not inserting at all.
#pragma once

#include "pages/tq_hot_image.h"

#include <QString>

#include <functional>
#include <memory>

namespace zeruzi {

// The picture types the insert command takes, by extension (lower case, no dot).
bool IsInsertablePictureType(const QString& path);

// name.ext when no such file is in folder, else name1.ext, name2.ext, …
QString FreePictureName(const QString& folder, const QString& fileName);

// True when both files exist and hold the same bytes.
bool SameFileContents(const QString& a, const QString& b);

// Copies source to target (which must not exist) and gives the copy the
// source's last-write time. False, with no partial file left, on failure.
bool CopyFileKeepingTime(const QString& source, const QString& target);

struct TPictureIntoFolder {
  enum TOutcome { Failed, AlreadyThere, SameFileThere, Copied, CopiedUnderNewName, Declined };
  TOutcome Outcome = Failed;
  QString Target;  // the file of the images folder the page image names (empty unless inserted)
  QString Error;   // what went wrong, for the log
  bool Inserts() const { return Outcome != Failed && Outcome != Declined; }
};

// Puts source into imagesFolder. When a different file of the same name is
// there, acceptNewName is asked with the free name it would get; false stops
// with Declined and nothing copied.
TPictureIntoFolder BringPictureIntoFolder(const QString& source, const QString& imagesFolder,
                                          const std::function<bool(const QString& freeName)>& acceptNewName);

// A page image showing the file at path at its natural size: name, type,
// actual size, Transparent (off for bitmaps), hint. nullptr when the file
// does not load as a picture.
std::unique_ptr<TtqHotImage> MakePageImage(const QString& path, const QString& hint);

}  // namespace zeruzi
