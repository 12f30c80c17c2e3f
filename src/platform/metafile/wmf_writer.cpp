// wmf_writer.cpp
//
// Placeable header, metafile header, window origin and extent, one
// META_STRETCHDIB record and META_EOF. All values are little-endian; record
// sizes count 16-bit words.
#include "platform/metafile/wmf_writer.h"

#include <algorithm>

namespace zeruzi {

namespace {

// Builds a metafile in memory from the inside out: the image becomes a bottom-up 24-bit bitmap,
// the bitmap becomes the tail of the stretch record, and both headers are written last because
// they need sizes known only by then. The two small writers append to a byte array with the low
// byte first, whatever the byte order of the machine. Display size and pixel size stay separate:
// the first sets window, target rectangle and placeable bounds, the second only describes the
// bitmap.
void U16(QByteArray& out, uint16_t v) {
  out.append(char(v & 0xFF));
  out.append(char(v >> 8));
}

void U32(QByteArray& out, uint32_t v) {
  U16(out, uint16_t(v & 0xFFFF));
  U16(out, uint16_t(v >> 16));
}

}  // namespace

QByteArray MakePlaceableWmf(const QImage& image, QSize displaySizePixels) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  const int w = rgb.width(), h = rgb.height();
  // A width or height of zero or less falls back to the image's own. The upper bound keeps the
  // value within a signed 16-bit field, and the lower bound gives even an empty image a window of
  // 1.
  const int dw = std::clamp(displaySizePixels.width() > 0 ? displaySizePixels.width() : w, 1, 32767);
  const int dh = std::clamp(displaySizePixels.height() > 0 ? displaySizePixels.height() : h, 1, 32767);
  // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels need 15 bytes and take 16.
  const int rowBytes = (w * 3 + 3) & ~3;

  QByteArray dib;
  U32(dib, 40);
  U32(dib, uint32_t(w));
  U32(dib, uint32_t(h));  // positive: rows bottom-up
  U16(dib, 1);
  U16(dib, 24);
  U32(dib, 0);  // BI_RGB
  U32(dib, uint32_t(rowBytes * h));
  U32(dib, 3780);  // 96 dpi in pixels per metre
  U32(dib, 3780);
  U32(dib, 0);
  U32(dib, 0);
  for (int y = h - 1; y >= 0; --y) {
    const uchar* line = rgb.constScanLine(y);
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < w; ++x) {  // DIB pixels are blue, green, red
      row[x * 3] = char(line[x * 3 + 2]);
      row[x * 3 + 1] = char(line[x * 3 + 1]);
      row[x * 3 + 2] = char(line[x * 3]);
    }
    dib.append(row);
  }

  QByteArray records;
  // META_SETWINDOWORG (y, x) and META_SETWINDOWEXT (height, width).
  U32(records, 5);
  U16(records, 0x020B);
  U16(records, 0);
  U16(records, 0);
  U32(records, 5);
  U16(records, 0x020C);
  U16(records, uint16_t(dh));
  U16(records, uint16_t(dw));
  // The 28 bytes are the record's fields before the bitmap: 4 size, 2 function, 4 raster
  // operation, 2 colour usage and eight 16-bit coordinates. A field added below must be counted
  // here.
  const uint32_t stretchWords = uint32_t((28 + dib.size()) / 2);
  U32(records, stretchWords);
  U16(records, 0x0F43);
  U32(records, 0x00CC0020);  // SRCCOPY
  U16(records, 0);           // DIB_RGB_COLORS
  U16(records, uint16_t(h));
  U16(records, uint16_t(w));
  U16(records, 0);
  U16(records, 0);
  U16(records, uint16_t(dh));
  U16(records, uint16_t(dw));
  U16(records, 0);
  U16(records, 0);
  records.append(dib);
  U32(records, 3);  // META_EOF
  U16(records, 0);

  QByteArray header;
  U16(header, 1);  // in memory
  U16(header, 9);
  U16(header, 0x0300);
  // The size covers this 18-byte header and the records, but not the placeable header. The longest
  // record, stored two fields on, is the stretch record.
  U32(header, uint32_t((18 + records.size()) / 2));
  U16(header, 0);
  U32(header, stretchWords);
  U16(header, 0);

  QByteArray placeable;
  U32(placeable, 0x9AC6CDD7);
  U16(placeable, 0);
  U16(placeable, 0);
  U16(placeable, 0);
  U16(placeable, uint16_t(dw));
  U16(placeable, uint16_t(dh));
  // Units per inch: a picture 192 units wide shows as 2 inches.
  U16(placeable, 96);
  U32(placeable, 0);
  uint16_t checksum = 0;
  // XOR of the ten 16-bit words written so far, so it must come after every other field of this
  // header.
  for (int i = 0; i < 10; ++i) checksum ^= uint16_t(uint8_t(placeable[2 * i]) | (uint8_t(placeable[2 * i + 1]) << 8));
  U16(placeable, checksum);
  return placeable + header + records;
}

}  // namespace zeruzi
