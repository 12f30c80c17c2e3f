// picture_convert_all.h
//
// Converting the PNG pictures of a page document to JPEG files: each page
// image (in the body text or in table cells) that shows a PNG file of the
// images folder gets a JPEG copy written beside that file (quality 90,
// transparency drawn on white; the PNG stays), and only once the JPEG exists
// is the image pointed at it, keeping its size on the page. A page image
// whose file is empty is removed from the document (unless it is the only
// item there); one whose file is
// missing, or of another type, is left as it is. At most 3000 controls of one
// document are handled.
#pragma once

#include <QString>

#include <functional>

namespace zeruzi {

namespace rv {
class TCustomRVData;
}

struct TJpegConversion {
  int Converted = 0;
  int Removed = 0;
  int Failed = 0;          // JPEG not written: the image still shows its PNG
  bool ReachedEnd = true;  // false when the control limit stopped the walk
  bool Changed() const { return Converted > 0 || Removed > 0; }
};

// hint gives the new hint of a converted image from its new file name.
TJpegConversion ConvertPngPicturesToJpeg(rv::TCustomRVData& data, const QString& imagesFolder,
                                         const std::function<QString(const QString& name)>& hint);

}  // namespace zeruzi
