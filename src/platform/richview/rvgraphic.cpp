// rvgraphic.cpp
//
// Picture decoding and file I/O, and the graphic class registry.
#include "platform/richview/rvgraphic.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

namespace zeruzi::rv {

namespace {

// Loads, saves, decodes and encodes pictures that are carried as file bytes plus a class name, and
// keeps a table of picture classes. Loading picks the class from the file suffix and keeps the
// bytes as read; pixels are made only when Image() is asked for them and are then cached in the
// graphic. FromImage goes the other way, encoding through Qt or, for GIF, through the installed
// writer. The class table and the writer are function-local statics built on first use; until
// RVSetGifWriter has run, asking FromImage for a GIF gives an empty graphic.
QVector<TRVGraphicClassInfo>& GraphicClasses() {
  static QVector<TRVGraphicClassInfo> classes = {
      {QStringLiteral("TBitmap"), QStringLiteral(".bmp"), QStringLiteral("Bitmap"), false},
      {QStringLiteral("TJPEGImage"), QStringLiteral(".jpg"), QStringLiteral("JPEG Image File"), true},
      {QStringLiteral("TPNGObject"), QStringLiteral(".png"), QStringLiteral("Portable Network Graphics"), true},
      {QStringLiteral("TGIFImage"), QStringLiteral(".gif"), QStringLiteral("GIF"), true},
      {QStringLiteral("TMetafile"), QStringLiteral(".wmf"), QStringLiteral("Metafile"), false},
      {QStringLiteral("TIcon"), QStringLiteral(".ico"), QStringLiteral("Icon"), false},
  };
  return classes;
}

std::function<QByteArray(const QImage&)>& GifWriter() {
  static std::function<QByteArray(const QImage&)> writer;
  return writer;
}

QImage MetafilePlaceholder() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::gray);
  // With a one-pixel pen drawRect covers one pixel more than the given size, so 31 puts the border
  // on pixels 0 and 31, the edges of the 32-pixel image.
  p.drawRect(0, 0, 31, 31);
  p.drawLine(0, 0, 31, 31);
  p.drawLine(0, 31, 31, 0);
  return image;
}

}  // namespace

QImage TRVGraphic::Image() const {
  if (Data.isEmpty()) return {};
  // FDecodedFrom shares its buffer with Data. A write through Data therefore detaches to a new
  // address and misses the cache, and the old address cannot be reused while it is held here, so
  // pointer and size stand in for comparing the bytes.
  if (FDecoded && FDecodedFrom.constData() == Data.constData() && FDecodedFrom.size() == Data.size()) return *FDecoded;
  QImage image;
  if (ClassName == QLatin1String("TMetafile")) {
    image = MetafilePlaceholder();
  } else {
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Outside pictures can claim huge sizes; refuse rather than allocate gigabytes.
    reader.setAllocationLimit(256);
    image = reader.read();
  }
  // A failed decode is stored too, as a null image, so unreadable bytes are not decoded again on
  // each call.
  FDecoded = std::make_shared<QImage>(image);
  FDecodedFrom = Data;
  return image;
}

QString TRVGraphic::ClassForExtension(const QString& extension) {
  const QString ext = extension.toLower().remove(QLatin1Char('.'));
  if (ext == QLatin1String("bmp")) return QStringLiteral("TBitmap");
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return QStringLiteral("TJPEGImage");
  if (ext == QLatin1String("png")) return QStringLiteral("TPNGObject");
  if (ext == QLatin1String("gif")) return QStringLiteral("TGIFImage");
  if (ext == QLatin1String("ico")) return QStringLiteral("TIcon");
  if (ext == QLatin1String("wmf") || ext == QLatin1String("emf")) return QStringLiteral("TMetafile");
  return {};
}

bool TRVGraphic::LoadFromFile(const QString& path) {
  const QString className = ClassForExtension(QFileInfo(path).suffix());
  if (className.isEmpty()) return false;
  QFile file(path);
  // Both refusals come before the object is reset, so they leave the present picture as it was.
  if (!file.open(QIODevice::ReadOnly)) return false;
  *this = TRVGraphic();
  ClassName = className;
  Data = file.readAll();
  // WMF and EMF share one class; this flag tells them apart.
  Enhanced = QFileInfo(path).suffix().compare(QLatin1String("emf"), Qt::CaseInsensitive) == 0;
  return true;
}

bool TRVGraphic::SaveToFile(const QString& path) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // A write error need not be caught here: commit() then returns false and leaves the old file at
  // path in place.
  file.write(Data);
  return file.commit();
}

TRVGraphic TRVGraphic::FromImage(const QImage& image, const QString& className) {
  TRVGraphic g;
  if (className == QLatin1String("TGIFImage")) {
    if (!GifWriter() || image.isNull()) return g;
    g.Data = GifWriter()(image);
    if (!g.Data.isEmpty()) g.ClassName = className;
    return g;
  }
  const char* format = nullptr;
  int quality = -1;
  if (className == QLatin1String("TBitmap")) format = "BMP";
  else if (className == QLatin1String("TPNGObject")) format = "PNG";
  else if (className == QLatin1String("TJPEGImage")) format = "JPEG", quality = 90;
  // Classes without an encoder here, such as TIcon, reach this point with no format and give an
  // empty graphic without class.
  if (!format || image.isNull()) return g;
  QBuffer buffer(&g.Data);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format, quality)) return TRVGraphic();
  g.ClassName = className;
  return g;
}

void RVSetGifWriter(std::function<QByteArray(const QImage&)> writer) { GifWriter() = std::move(writer); }

void RegisterGraphicClass(const QString& name, const QString& extension, const QString& description,
                          bool htmlKeepsFormat) {
  for (auto& info : GraphicClasses()) {
    if (info.Name == name) {
      info = {name, extension, description, htmlKeepsFormat};
      return;
    }
  }
  GraphicClasses().push_back({name, extension, description, htmlKeepsFormat});
}

// The pointer leads into the table itself. Registering a new name can move the entries, so use the
// result at once rather than keep it.
const TRVGraphicClassInfo* FindGraphicClass(const QString& name) {
  for (const auto& info : GraphicClasses())
    if (info.Name == name) return &info;
  return nullptr;
}

TRVGraphic RV_CreateGraphics(const QString& className) {
  TRVGraphic g;
  if (FindGraphicClass(className)) g.ClassName = className;
  return g;
}

}  // namespace zeruzi::rv
