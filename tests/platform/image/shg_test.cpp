// shg_test.cpp
//
// The SHG codec: the hotspot block's layout, a written file read back with
// its pixels and hotspots, files of the packed kinds other writers make, and
// damaged files and blocks refused without reading past their ends.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/image/shg.h"

using namespace zeruzi::image;

namespace {

// The cast through quint8 matters: char may be signed, and a byte such as 0xA7 would otherwise
// sign-extend and spoil the high bits. Low byte first, so A7 2F reads as 0x2FA7. The size is not
// checked here, so a caller has to establish it first.
quint32 At16(const QByteArray& b, int at) { return quint8(b[at]) | quint8(b[at + 1]) << 8; }
quint32 At32(const QByteArray& b, int at) { return At16(b, at) | At16(b, at + 2) << 16; }

// The layout test depends on these target lengths (5, 6 and 15) and the one-character ids.
// Changing a string here means redoing its size and offset sums.
std::vector<TShgHotspot> ThreeHotspots() {
  return {{10, 20, 40, 50, QStringLiteral("intro"), QStringLiteral("1"), ShgTopic},
          {0, 0, 5, 5, QStringLiteral("note#b"), QStringLiteral("2"), ShgPopup},
          {30, 1, 63, 31, QStringLiteral("www.example.com"), QStringLiteral("3"), ShgInternet}};
}

// The channels depend differently on x and y, so swapped axes, flipped rows or swapped colours
// show up as a mismatch. Pixel (1, 2) is red 7, green 26, blue 3.
QImage Pattern(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) % 256));
  return image;
}

}  // namespace

TEST(ShgBlock, ThreeHotspotsHaveTheLayoutCallersRead) {
  const QByteArray block = MakeShgHotspotBlock(ThreeHotspots());
  // 564 + per record 64 + target + 1 + id + 1.
  const int size = 564 + (64 + 5 + 1 + 1 + 1) + (64 + 6 + 1 + 1 + 1) + (64 + 15 + 1 + 1 + 1);
  // 564 + 72 + 73 + 82 = 791. This is an ASSERT because the reads below index the block at fixed
  // offsets.
  ASSERT_EQ(block.size(), size);
  EXPECT_EQ(At16(block, 0), 0x2FA7u);
  EXPECT_EQ(At16(block, 2), 3u);
  // The header repeats the size of the whole block, strings included.
  EXPECT_EQ(At32(block, 520), quint32(size));
  // Strings follow the records in order: target then id of each record.
  const int strings = 564 + 3 * 64;
  // String offsets count from the start of the block, not from the record or the string area: 564
  // + 192 = 756.
  EXPECT_EQ(At32(block, 564 + 8), quint32(strings));
  EXPECT_EQ(At32(block, 564 + 12), quint32(strings + 6));
  // "intro" and "1" with their terminators take 6 + 2 bytes, so the second record's target starts
  // 8 bytes into the strings.
  EXPECT_EQ(At32(block, 564 + 64 + 8), quint32(strings + 8));
  EXPECT_EQ(block.mid(strings, 6), QByteArray("intro\0", 6));
  // The third number of the first hotspot, stored as 16 bits at offset 4 of its record.
  EXPECT_EQ(At16(block, 564 + 4), 40u);
  EXPECT_EQ(At32(block, 564 + 128 + 24), quint32(ShgInternet));
  const auto back = ReadShgHotspotBlock(block);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, ThreeHotspots());
}

TEST(ShgBlock, DamagedBlocksAreRefused) {
  const QByteArray good = MakeShgHotspotBlock(ThreeHotspots());
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
  };
  // Each entry breaks one rule and leaves the rest of the block intact. A count of 255 would need
  // 564 + 255 * 64 = 16884 bytes where 791 exist. The changed offset byte turns 756 into 0x1002F4.
  // The last entry swaps the final terminator for a letter, so the length still agrees with the
  // header and nothing but the string scan can notice.
  const std::vector<Case> cases = {
      {"too short for its header", [](QByteArray& b) { b.truncate(100); }},
      {"count beyond the records", [](QByteArray& b) { b[2] = char(0xFF); }},
      {"target offset past the end", [](QByteArray& b) { b[564 + 8 + 2] = 0x10; }},
      {"string without terminator", [](QByteArray& b) { b.chop(1); b.append('x'); }},
  };
  for (const Case& c : cases) {
    QByteArray block = good;
    c.damage(block);
    QString error;
    EXPECT_FALSE(ReadShgHotspotBlock(block, &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
  }
}

TEST(ShgFile, WriteThenReadKeepsPixelsAndHotspots) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("map.shg"));
  // Macro and hint join the three kinds of the fixture, so five kinds pass through the file.
  std::vector<TShgHotspot> spots = ThreeHotspots();
  spots.push_back({1, 2, 3, 4, QStringLiteral("JumpId(`x.hlp', `a')"), QStringLiteral("4"), ShgMacro});
  spots.push_back({7, 8, 9, 10, QStringLiteral("Look here"), QStringLiteral("5"), ShgHint});
  for (const QSize size : {QSize(64, 32), QSize(1, 1), QSize(3, 5)}) {  // odd widths pad their rows
    const QImage picture = Pattern(size.width(), size.height());
    // The same path is written again for each size, so a later, smaller picture also has to
    // replace the earlier file completely.
    ASSERT_TRUE(WriteShgFile(path, picture, spots));
    QImage read;
    std::vector<TShgHotspot> readSpots;
    QString error;
    ASSERT_TRUE(ReadShgFile(path, &read, &readSpots, &error)) << error.toStdString();
    // The reader may choose another pixel format, so both sides are compared as RGB32.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(readSpots, spots);
  }
}

TEST(ShgFile, PackedPicturesOfOtherWritersDecode) {
  // A 4x2 picture of 8 bits with a two-colour palette, hotspot-less, with its
  // pixels run-length coded (packing 1), LZ77 coded (2) and both (3).
  const QByteArray rows("\x00\x01\x01\x00\x01\x01\x01\x01", 8);  // bottom row first
  struct Case {
    int packing;
    QByteArray data;
  };
  // In the run-length stream a count byte with its high bit set is followed by that many literal
  // bytes, and one without it repeats the next byte: 81 00, 02 01, 81 00, 04 01 gives 1 + 2 + 1 +
  // 4 = 8 bytes. In the LZ77 streams a control byte precedes up to eight items, lowest bit first.
  // 0x20 means five literals and then a match, whose zero bytes stand for the minimum length 3 and
  // distance 1.
  const std::vector<Case> cases = {
      {1, QByteArray("\x81\x00\x02\x01\x81\x00\x04\x01", 8)},
      // literal 00 01 01 00 01, then 3 bytes from distance 1 (the last 01).
      {2, QByteArray("\x20\x00\x01\x01\x00\x01\x00\x00", 8)},
      // the run-length stream of case 1, LZ77 coded as literals only.
      {3, QByteArray("\x00\x81\x00\x02\x01\x81\x00\x04\x01", 9)},
  };
  for (const Case& c : cases) {
    // The signature, a picture count of 1, and the offset 8 at which the picture begins.
    QByteArray file("\x6C\x50\x01\x00\x08\x00\x00\x00", 8);
    QByteArray picture;
    picture.append(char(6)).append(char(c.packing));
    for (int v : {192, 192}) picture.append(char(v)).append(char(0));  // resolutions
    picture.append(char(2)).append(char(16));                         // planes 1, 8 bits
    // Numbers in the picture header are stored doubled: 8 and 4 give 4x2, the next 4 gives two
    // colours, and the final 0 is an empty hotspot part.
    for (int v : {8, 4, 4, 0, int(c.data.size() * 2), 0}) picture.append(char(v)).append(char(0));
    // The offset is relative to the picture, not the file: 20 header bytes so far, 8 for the two
    // offsets and 8 for the palette make 36. It must stay below 256 because the next line writes
    // just its low byte.
    const int dataOffset = picture.size() + 8 + 8;
    for (int v : {dataOffset, 0}) picture.append(char(v)).append(char(0)).append(char(0)).append(char(0));
    picture.append(QByteArray("\x00\x00\xFF\x00\xFF\xFF\xFF\x00", 8));  // red, white
    file.append(picture).append(c.data);
    QImage image;
    QByteArray block;
    QString error;
    ASSERT_TRUE(ShgImport(file, &image, &block, &error)) << c.packing << ' ' << error.toStdString();
    ASSERT_EQ(image.size(), QSize(4, 2)) << c.packing;
    // The file holds the bottom row first, so image row 0 is checked against rows[4] to rows[7].
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(image.pixel(x, y), rows[(1 - y) * 4 + x] ? qRgb(255, 255, 255) : qRgb(255, 0, 0))
            << c.packing << " at " << x << ',' << y;
    // A picture without hotspots still yields a readable block, with a count of zero.
    EXPECT_EQ(ReadShgHotspotBlock(block)->size(), 0u);
  }
  (void)rows;
}

TEST(ShgFile, DamagedFilesAreRefusedWithoutReadingPastTheirEnd) {
  const QByteArray good = ShgExport(Pattern(9, 7), MakeShgHotspotBlock(ThreeHotspots()));
  // An empty export would let the prefix loop below pass without testing anything.
  ASSERT_FALSE(good.isEmpty());
  // Every shorter prefix is refused.
  for (int length = 0; length < good.size(); ++length) {
    QImage image;
    QByteArray block;
    EXPECT_FALSE(ShgImport(good.left(length), &image, &block)) << length;
    // A refused file must not leave a partly decoded picture with the caller.
    EXPECT_TRUE(image.isNull());
  }
  struct Case {
    const char* what;
    int at;
    QByteArray bytes;
  };
  // The replacements are as long as what they overwrite, so the file keeps its size and the
  // refusal has to come from the value itself. 0x7FFFFFFF is the largest signed 32-bit number, so
  // adding a header size to it in that type would overflow.
  const std::vector<Case> cases = {
      {"not an SHG", 0, QByteArray("PK", 2)},
      {"picture offset beyond the file", 4, QByteArray("\xFF\xFF\xFF\x7F", 4)},
      {"unknown picture type", 8, QByteArray("\x09", 1)},
      {"unknown packing", 9, QByteArray("\x07", 1)},
      {"huge picture", 16, QByteArray("\xFF\xFF\xFF\xFF", 4)},
  };
  for (const Case& c : cases) {
    QByteArray file = good;
    file.replace(c.at, c.bytes.size(), c.bytes);
    QImage image;
    QByteArray block;
    QString error;
    EXPECT_FALSE(ShgImport(file, &image, &block, &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
  }
}
