// rvgraphic.h
//
// Pictures kept by class name and file bytes, so that a GIF stays animated, a
// JPEG keeps its quality and metafiles survive untouched; image lists shared by
// bullets, hotspots and list levels; the registry of graphic classes that the
// HTML writer asks whether a format is kept.
#pragma once

#include "platform/richview/rvtypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace zeruzi::rv {

class TRVGraphic {
 public:
  QString ClassName;  // "TBitmap", "TJPEGImage", "TPNGObject", "TGIFImage", "TMetafile", "TIcon"; "" = none
  QByteArray Data;    // the picture in its file format
  bool Enhanced = false;
  int MMWidth = 0, MMHeight = 0;  // metafiles, hundredths of mm
  bool Transparent = false, TransparentModeFixed = false;
  TColor TransparentColor = clNone;

  bool IsEmpty() const { return ClassName.isEmpty() || Data.isEmpty(); }
  // Decoded lazily; metafiles give a 32 x 32 placeholder because Qt cannot draw them.
  QImage Image() const;
  int Width() const { return Image().width(); }
  int Height() const { return Image().height(); }
  bool LoadFromFile(const QString& path);
  bool SaveToFile(const QString& path) const;
  static TRVGraphic FromImage(const QImage& image, const QString& className);
  static QString ClassForExtension(const QString& extension);

  bool operator==(const TRVGraphic& o) const {
    return ClassName == o.ClassName && Data == o.Data && Enhanced == o.Enhanced && MMWidth == o.MMWidth &&
           MMHeight == o.MMHeight && Transparent == o.Transparent &&
           TransparentModeFixed == o.TransparentModeFixed && TransparentColor == o.TransparentColor;
  }

 private:
  mutable std::shared_ptr<QImage> FDecoded;
  mutable QByteArray FDecodedFrom;
};

// A list of equally sized pictures shared by pointer.
struct TRVImageList {
  int Width = 16, Height = 16;
  TColor TransparentColor = clNone;
  QVector<QImage> Images;
};
using TRVImageListPtr = std::shared_ptr<TRVImageList>;

// GIF has no writer in Qt: start-up installs one (over giflib) for FromImage.
void RVSetGifWriter(std::function<QByteArray(const QImage&)> writer);

struct TRVGraphicClassInfo {
  QString Name, Extension, Description;
  bool HtmlKeepsFormat = false;
};
// The built-in classes are known without registration; registering a name
// again replaces its entry.
void RegisterGraphicClass(const QString& name, const QString& extension, const QString& description,
                          bool htmlKeepsFormat);
const TRVGraphicClassInfo* FindGraphicClass(const QString& name);
// The graphic factory: an empty graphic of the class, or an empty one without
// class when the name is unknown.
TRVGraphic RV_CreateGraphics(const QString& className);

}  // namespace zeruzi::rv
