// fuzz_shg.cpp
//
// Arbitrary bytes as an SHG file, and as a hotspot block. A finding, beside a
// crash or a sanitizer report: a file accepted whose hotspot block does not
// read back, a decoded picture written and read again that loses its pixels
// or hotspots, or a block accepted that does not survive being rebuilt.
#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/image/shg.h"

using namespace zeruzi::image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  QImage bitmap;
  QByteArray block;
  if (ShgImport(input, &bitmap, &block)) {
    const auto spots = ReadShgHotspotBlock(block);
    if (!spots) std::abort();
    if (!bitmap.isNull() && qint64(bitmap.width()) * bitmap.height() <= 512 * 512) {
      QImage again;
      QByteArray againBlock;
      if (!ShgImport(ShgExport(bitmap, block), &again, &againBlock)) std::abort();
      if (again.convertToFormat(QImage::Format_RGB32) != bitmap.convertToFormat(QImage::Format_RGB32)) std::abort();
      const auto againSpots = ReadShgHotspotBlock(againBlock);
      if (!againSpots || againSpots->size() != spots->size()) std::abort();
    }
  }
  if (const auto spots = ReadShgHotspotBlock(input)) {
    const auto rebuilt = ReadShgHotspotBlock(MakeShgHotspotBlock(*spots));
    if (!rebuilt || rebuilt->size() != spots->size()) std::abort();
  }
  return 0;
}
