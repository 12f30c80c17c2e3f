// page_image_export.h
//
// Page images in a page written to a file of its own (Save Page As HTML or
// RTF). The HTML refers to a copy of the picture kept in an "Images" folder
// beside the file, as compiled help keeps its pictures; the RTF carries the
// picture itself, as a PNG at the size the page shows it. Hotspots stay out:
// they only work in compiled help.
#pragma once

#include <QString>

namespace zeruzi {

class TtqHotImage;

// The <img> element of image, its picture copied from imagesFolder (or, when
// the file is not there, written from the picture the page shows) into
// outputFolder/Images. "" (and error set) when there is no picture to write
// or the copy fails; a name that is no plain file name is never copied.
QString PageImageHtml(const TtqHotImage& image, const QString& imagesFolder, const QString& outputFolder,
                      QString* error = nullptr);

// The RTF picture group of image at its page size; "" when there is no picture.
QString PageImageRtf(const TtqHotImage& image, const QString& imagesFolder);

}  // namespace zeruzi
