// gif_writer.cpp
//
// giflib writes into memory through its output callback; the palette is
// built here (the picture's own colours in first-seen order, or the 6×6×6 web
// levels) and every pixel is mapped to its nearest entry without dithering.
#include "platform/image/image.h"

#include <QHash>
#include <QSaveFile>

#include <gif_lib.h>

#include <vector>

namespace zeruzi::image {

namespace {

// Encodes a picture as a GIF in memory, and can save the result. The picture is flattened, each
// pixel becomes a palette index, and giflib is then fed the screen description, an optional
// transparency extension, the image description and the rows, in that order. Its output reaches a
// byte array through the callback, which finds the array in UserData.
int WriteToBuffer(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

// Integer division gives a level from 0 to 5: 76 gives 1 (51), 77 gives 2 (102).
int WebLevel(int value) { return (value + 25) / 51; }  // nearest of 0, 51, … 255

}  // namespace

QByteArray EncodeGif(const QImage& image, TGifPalette palette, std::optional<QRgb> transparent) {
  if (image.isNull() || image.width() > 65535 || image.height() > 65535) return {};
  const QImage rgb = FlattenAlpha(image);
  const int width = rgb.width(), height = rgb.height();
  std::vector<QRgb> colours;
  std::vector<GifByteType> pixels(size_t(width) * size_t(height));
  bool own = palette == TGifPalette::Auto;
  if (own) {
    QHash<QRgb, int> index;
    for (int y = 0; y < height && own; ++y) {
      const uchar* line = rgb.constScanLine(y);
      for (int x = 0; x < width; ++x) {
        const QRgb c = qRgb(line[x * 3], line[x * 3 + 1], line[x * 3 + 2]);
        auto it = index.constFind(c);
        if (it == index.constEnd()) {
          // A 257th colour does not fit a one-byte index. Clearing own also ends the outer loop,
          // and the web pass below overwrites every index stored so far.
          if (colours.size() == 256) {
            own = false;
            break;
          }
          it = index.insert(c, int(colours.size()));
          colours.push_back(c);
        }
        pixels[size_t(y) * size_t(width) + size_t(x)] = GifByteType(*it);
      }
    }
  }
  if (!own) {
    colours.clear();
    // This nesting puts a colour at r * 36 + g * 6 + b, the formula used for the pixels: (255,
    // 102, 0) is 180 + 12 + 0 = 192.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) colours.push_back(qRgb(r * 51, g * 51, b * 51));
    for (int y = 0; y < height; ++y) {
      const uchar* line = rgb.constScanLine(y);
      for (int x = 0; x < width; ++x)
        pixels[size_t(y) * size_t(width) + size_t(x)] =
            GifByteType(WebLevel(line[x * 3]) * 36 + WebLevel(line[x * 3 + 1]) * 6 + WebLevel(line[x * 3 + 2]));
    }
  }
  int transparentIndex = -1;
  if (transparent) {
    // Alpha is masked off. A colour that is not exactly in the palette leaves -1, and no
    // transparency is written.
    for (size_t i = 0; i < colours.size(); ++i)
      if ((colours[i] & 0xFFFFFF) == (*transparent & 0xFFFFFF)) transparentIndex = int(i);
  }
  // A GIF colour table holds a power of two entries: 216 colours take 8 bits, and the 40 spare
  // entries stay zero.
  int bits = 1;
  while ((1 << bits) < int(colours.size())) ++bits;
  std::vector<GifColorType> entries(size_t(1) << bits);
  for (size_t i = 0; i < colours.size(); ++i)
    entries[i] = {GifByteType(qRed(colours[i])), GifByteType(qGreen(colours[i])), GifByteType(qBlue(colours[i]))};

  QByteArray out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBuffer, &error);
  if (!gif) return {};
  ColorMapObject* map = GifMakeMapObject(1 << bits, entries.data());
  bool ok = map != nullptr;
  if (ok) {
    // The transparency extension belongs to GIF89a, so the version is set before the screen
    // description writes the header.
    EGifSetGifVersion(gif, true);
    ok = EGifPutScreenDesc(gif, width, height, bits, 0, map) == GIF_OK;
  }
  if (ok && transparentIndex >= 0) {
    const GifByteType control[4] = {0x01, 0, 0, GifByteType(transparentIndex)};
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
  }
  if (ok) ok = EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < height; ++y)
    ok = EGifPutLine(gif, &pixels[size_t(y) * size_t(width)], width) == GIF_OK;
  // Closes after a failure too, to release gif; a failed close also discards the bytes.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  if (map) GifFreeMapObject(map);
  return ok ? out : QByteArray();
}

bool SaveGif(const QImage& image, const QString& file, TGifPalette palette, std::optional<QRgb> transparent) {
  const QByteArray bytes = EncodeGif(image, palette, transparent);
  if (bytes.isEmpty()) return false;
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return false;
  return out.commit();
}

}  // namespace zeruzi::image
