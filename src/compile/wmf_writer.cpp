// wmf_writer.cpp
//
// Layout of the metafile written by MakePlaceableWmf: placeable header, the
// standard metafile header, SETWINDOWORG, SETWINDOWEXT, one STRETCHDIB with a
// BITMAPINFOHEADER and bottom-up 24-bit rows padded to four bytes, EOF. All
// numbers little-endian.
#include "compile/wmf_writer.h"

#include <QPainter>
#include <QtEndian>

#include <algorithm>

namespace zeruzi {

namespace {

void Put16(QByteArray& out, quint16 v) {
  char b[2];
  qToLittleEndian(v, b);
  out.append(b, 2);
}

void Put32(QByteArray& out, quint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

}  // namespace

QByteArray MakePlaceableWmf(const QImage& image, QSize display) {
  if (image.isNull() || display.width() <= 0 || display.height() <= 0) return {};
  const int w = image.width(), h = image.height();
  QImage rgb(w, h, QImage::Format_RGB888);
  rgb.fill(Qt::white);
  {
    QPainter p(&rgb);
    p.drawImage(0, 0, image);
  }
  const int rowBytes = (w * 3 + 3) & ~3;
  const quint32 pixelBytes = quint32(rowBytes) * quint32(h);

  QByteArray out;
  out.reserve(int(kPlaceableWmfHeaderSize + 18 + 10 + 10 + 28 + 40 + pixelBytes + 6));
  // Placeable header; the checksum is the XOR of its first ten 16-bit words.
  Put32(out, 0x9AC6CDD7u);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, quint16(display.width()));
  Put16(out, quint16(display.height()));
  Put16(out, 96);
  Put32(out, 0);
  quint16 checksum = 0;
  for (int i = 0; i < 20; i += 2) checksum ^= qFromLittleEndian<quint16>(out.constData() + i);
  Put16(out, checksum);

  const quint32 stretchWords = (28 + 40 + pixelBytes) / 2;
  const quint32 totalWords = 9 + 5 + 5 + stretchWords + 3;
  Put16(out, 1);       // in memory
  Put16(out, 9);       // header size in words
  Put16(out, 0x0300);  // version
  Put32(out, totalWords);
  Put16(out, 0);  // objects
  Put32(out, std::max<quint32>(stretchWords, 5));
  Put16(out, 0);

  Put32(out, 5);
  Put16(out, 0x020B);  // SETWINDOWORG y, x
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, 5);
  Put16(out, 0x020C);  // SETWINDOWEXT height, width
  Put16(out, quint16(display.height()));
  Put16(out, quint16(display.width()));

  Put32(out, stretchWords);
  Put16(out, 0x0F43);  // STRETCHDIB
  Put32(out, 0x00CC0020u);  // SRCCOPY
  Put16(out, 0);            // DIB_RGB_COLORS
  Put16(out, quint16(h));   // source height, width, y, x
  Put16(out, quint16(w));
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, quint16(display.height()));  // destination height, width, y, x
  Put16(out, quint16(display.width()));
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, 40);
  Put32(out, quint32(w));
  Put32(out, quint32(h));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, pixelBytes);
  Put32(out, 3780);  // 96 dpi in pixels per metre
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  const qsizetype start = out.size();
  out.resize(start + pixelBytes);
  char* dst = out.data() + start;
  for (int y = h - 1; y >= 0; --y) {
    const uchar* src = rgb.constScanLine(y);
    char* row = dst;
    for (int x = 0; x < w; ++x) {
      row[0] = char(src[2]);  // blue, green, red
      row[1] = char(src[1]);
      row[2] = char(src[0]);
      row += 3;
      src += 3;
    }
    std::fill(row, dst + rowBytes, '\0');
    dst += rowBytes;
  }

  Put32(out, 3);
  Put16(out, 0);  // EOF
  return out;
}

}  // namespace zeruzi
