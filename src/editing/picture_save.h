// picture_save.h
//
// Saving the picture of a page image under a new file name and type: the
// name the author typed is completed with the extension of the chosen type
// (bmp, gif, jpg, png), and the picture is written from its file, or from the
// shown picture when the author resized it, in that type. A file of the same
// type and size is copied as it is. Nothing is deleted here.
#pragma once

#include <QImage>
#include <QString>

namespace zeruzi {

// The last three characters replaced by extension (pic.jpeg with png gives
// pic.jpng: every name is derived the same way, so references stay alike).
QString ChangeThreeLetterExtension(const QString& name, const QString& extension);

// The name's extension in upper case without its dot ("JPG", "GIF", "PNG",
// "JPEG" for a .jpeg file, "TIF"...); "BMP" for a name of four characters or
// fewer, which cannot carry a picture extension; empty without an extension.
QString GetImageFileType(const QString& name);

// One of the four types the program writes, "BMP", "GIF", "JPG" (also for
// .jpeg) or "PNG", by the name's extension; empty for any other.
QString WritablePictureType(const QString& name);

// Writes a bitmap beside folder/fileName when it is a JPEG, GIF or PNG
// picture and returns the bitmap's file name (the last three characters
// replaced by "bmp", also when nothing could be written: the caller names
// the bitmap either way). Other types convert nothing; failures are logged.
QString ConvertGraphic(const QString& folder, const QString& fileName);

// The typed name completed for type ("bmp", "gif", "jpg", "png"): without a
// "." the extension is appended; with an extension that is none of the four
// the part before the first "." takes the type's extension.
QString CompleteImageName(const QString& typed, const QString& type);

// Writes target from source (shown, when not null, is the resized picture to
// write instead of the file). False, with the reason in error, on failure;
// target is then left as it was.
bool SavePictureAs(const QString& source, const QImage* shown, const QString& target, QString* error = nullptr);

}  // namespace zeruzi
