// wmf_writer_test.cpp
#include "platform/metafile/wmf_writer.h"

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

uint16_t Word(const QByteArray& d, qsizetype at) { return uint16_t(uint8_t(d[at]) | (uint8_t(d[at + 1]) << 8)); }
uint32_t DWord(const QByteArray& d, qsizetype at) { return Word(d, at) | (uint32_t(Word(d, at + 2)) << 16); }

TEST(MakePlaceableWmf, HeaderChecksumAndRecordSizes) {
  struct Case { QSize image; QSize display; };
  // Odd widths exercise row padding, and the last entry passes an invalid QSize to cover a call
  // without a display size.
  const Case cases[] = {{{2, 2}, {2, 2}}, {{3, 5}, {30, 50}}, {{7, 1}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image.width());
    QImage image(c.image, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray wmf = MakePlaceableWmf(image, c.display);
    EXPECT_EQ(DWord(wmf, 0), 0x9AC6CDD7u);
    uint16_t checksum = 0;
    // The checksum is the XOR of the ten 16-bit words before it, bytes 0 to 19.
    for (int i = 0; i < 10; ++i) checksum ^= Word(wmf, 2 * i);
    EXPECT_EQ(Word(wmf, 20), checksum);
    EXPECT_EQ(Word(wmf, 22), 1);
    // The standard header follows the 22-byte placeable one and gives the file size in 16-bit
    // words, leaving out those 22 bytes.
    EXPECT_EQ(DWord(wmf, 22 + 6) * 2, uint32_t(wmf.size() - 22));
    qsizetype at = 22 + 18;
    uint16_t lastFunction = 0xFFFF;
    while (at < wmf.size()) {
      const uint32_t words = DWord(wmf, at);
      // A record has at least a 32-bit size and a 16-bit function, three words in all. Stopping
      // here also keeps a size of zero from looping forever.
      ASSERT_GE(words, 3u);
      lastFunction = Word(wmf, at + 4);
      at += qsizetype(words) * 2;
    }
    // Sizes that add up end exactly at the end of the data; a wrong one would overshoot.
    EXPECT_EQ(at, wmf.size());
    EXPECT_EQ(lastFunction, 0);  // META_EOF
  }
}

TEST(MakePlaceableWmf, PixelsAreBottomUpBgr) {
  QImage image(1, 2, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(10, 20, 30));
  image.setPixel(0, 1, qRgb(40, 50, 60));
  const QByteArray wmf = MakePlaceableWmf(image, QSize(1, 2));
  // A one-pixel row is 3 bytes of colour padded to 4, so the two rows take 8 bytes before the
  // 6-byte end record.
  const qsizetype pixels = wmf.size() - 6 - 8;  // before META_EOF: two padded rows of 4 bytes
  EXPECT_EQ(uint8_t(wmf[pixels]), 60);  // bottom row first, blue first
  EXPECT_EQ(uint8_t(wmf[pixels + 2]), 40);
  EXPECT_EQ(uint8_t(wmf[pixels + 4]), 30);
}

}  // namespace
}  // namespace zeruzi
