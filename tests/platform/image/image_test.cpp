// image_test.cpp
//
// Resampling keeps a flat colour flat, keeps an edge in range and where it
// was, and gives exactly the size asked; GIF files read back with Qt at their
// size, with at most 256 colours, a small palette's colours exact, the web
// palette's colours on its levels, and the transparent colour transparent.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>

#include "platform/image/image.h"

namespace zeruzi::image {
namespace {

// Pictures made in memory are resampled or encoded, and the result is checked by pixel, by size or
// by byte. GIF data goes back through Qt's own reader with the format fixed to "gif", so the
// encoder is judged by an independent decoder. JPEG data is checked in two ways: its header bytes
// are searched directly for the quantisation table and the frame, and DecodeJpeg turns it back
// into a picture. Data that cannot be read gives a null image, which the size checks catch.
QImage Read(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  return reader.read();
}

TEST(Resample, AFlatColourStaysFlatUpAndDown) {
  QImage flat(40, 30, QImage::Format_RGB32);
  flat.fill(QColor(90, 140, 200));
  // Covers shrinking, enlarging, and a change of one row in height with the width kept. The
  // tolerance of 1 leaves room for rounding.
  for (QSize size : {QSize(13, 7), QSize(120, 95), QSize(40, 31)}) {
    const QImage out = ResampleMitchell(flat, size);
    ASSERT_EQ(out.size(), size);
    for (int y = 0; y < out.height(); y += 3)
      for (int x = 0; x < out.width(); x += 3) {
        const QColor c = out.pixelColor(x, y);
        EXPECT_NEAR(c.red(), 90, 1);
        EXPECT_NEAR(c.green(), 140, 1);
        EXPECT_NEAR(c.blue(), 200, 1);
      }
  }
}

TEST(Resample, AnEdgeStaysInRangeAndInPlace) {
  QImage step(20, 4, QImage::Format_RGB32);
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 4; ++y) step.setPixelColor(x, y, x < 10 ? Qt::black : Qt::white);
  // Only the width changes, by a factor of 3, so the edge at x = 10 of 20 belongs at x = 30 of 60.
  const QImage out = ResampleMitchell(step, {60, 4});
  int crossing = -1;
  for (int x = 0; x < 60; ++x) {
    const int v = out.pixelColor(x, 2).red();
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 255);
    // Takes the first pixel at least half bright; with none, crossing stays -1 and the check below
    // fails.
    if (crossing < 0 && v >= 128) crossing = x;
  }
  EXPECT_NEAR(crossing, 30, 1);
}

TEST(Resample, SizesAndEdgeCases) {
  QImage picture(100, 50, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  EXPECT_EQ(ResampleMitchell(picture, {37, 19}).size(), QSize(37, 19));
  EXPECT_EQ(ResampleMitchell(picture, {37, 19}).pixelColor(5, 5), QColor(Qt::white)) << "transparency on white";
  EXPECT_EQ(ResampleMitchell(picture, {100, 50}).size(), QSize(100, 50));
  // A target without area, or a null source, gives a null image, so callers have to test for it.
  EXPECT_TRUE(ResampleMitchell(picture, {0, 10}).isNull());
  EXPECT_TRUE(ResampleMitchell(QImage(), {10, 10}).isNull());
  EXPECT_EQ(ResampleMitchell(picture, {1, 1}).size(), QSize(1, 1));
}

TEST(Gif, ASmallPaletteIsKeptExactly) {
  QImage four(8, 6, QImage::Format_RGB32);
  const QColor colours[4] = {QColor(12, 34, 56), QColor(200, 10, 10), QColor(1, 2, 3), QColor(250, 250, 240)};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) four.setPixelColor(x, y, colours[(x + y) % 4]);
  // None of these colour values is a multiple of 51, so an exact match means Auto stored the
  // picture's own colours and not web palette levels.
  const QImage back = Read(EncodeGif(four, TGifPalette::Auto));
  ASSERT_EQ(back.size(), QSize(8, 6));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(back.pixelColor(x, y).rgb(), colours[(x + y) % 4].rgb());
}

TEST(Gif, ManyColoursFallBackToTheWebPalette) {
  QImage gradient(64, 64, QImage::Format_RGB32);
  // Red follows x and green follows y, so all 4096 pixels differ, far more than a GIF palette
  // holds. The largest value is 63 * 4 = 252, within range.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) gradient.setPixelColor(x, y, QColor(x * 4, y * 4, (x + y) * 2));
  for (TGifPalette palette : {TGifPalette::Auto, TGifPalette::Web216}) {
    const QImage back = Read(EncodeGif(gradient, palette));
    ASSERT_EQ(back.size(), QSize(64, 64));
    QSet<QRgb> seen;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const QColor c = back.pixelColor(x, y);
        seen.insert(c.rgb());
        EXPECT_EQ(c.red() % 51, 0);
        // Web levels are 51 apart, so the nearest is at most 25 away: x = 19 gives 76, which may
        // become 51.
        EXPECT_NEAR(c.red(), x * 4, 26);
      }
    EXPECT_LE(seen.size(), 216);
  }
}

TEST(Gif, TheTransparentColourReadsBackTransparentAndSavingWritesAFile) {
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(Qt::red);
  picture.setPixelColor(0, 0, Qt::green);
  const QImage back = Read(EncodeGif(picture, TGifPalette::Auto, qRgb(0, 255, 0)));
  EXPECT_EQ(back.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(back.pixelColor(5, 5), QColor(Qt::red));
  QTemporaryDir tmp;
  EXPECT_TRUE(SavePictureByType(picture, tmp.filePath("a.gif")));
  EXPECT_EQ(QImage(tmp.filePath("a.gif")).size(), QSize(10, 10));
  EXPECT_TRUE(SavePictureByType(picture, tmp.filePath("a.jpeg")));
  // The extension selects the format; an unknown one returns false and must not leave a file
  // behind.
  EXPECT_FALSE(SavePictureByType(picture, tmp.filePath("a.txt")));
  EXPECT_FALSE(QFile::exists(tmp.filePath("a.txt")));
}

}  // namespace
}  // namespace zeruzi::image

namespace {

// The first value of the first quantisation table (DQT marker FF DB), or -1.
int FirstQuantValue(const QByteArray& jpeg) {
  // The marker is followed by two length bytes and one byte for precision and table number, so the
  // first value is 5 bytes after the marker's start. The cast keeps bytes above 127 from turning
  // negative and being confused with -1.
  const qsizetype at = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
  return at < 0 || at + 5 >= jpeg.size() ? -1 : quint8(jpeg[at + 5]);
}

// Components of the frame (SOF0 marker FF C0), or -1.
int FrameComponents(const QByteArray& jpeg) {
  // Marker, length, precision, height and width take 2 + 2 + 1 + 2 + 2 = 9 bytes before the
  // component count. A progressive file uses another marker and gives -1.
  const qsizetype at = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  return at < 0 || at + 9 >= jpeg.size() ? -1 : quint8(jpeg[at + 9]);
}

}  // namespace

TEST(Jpeg, QualityAndColourOfTheWrittenFile) {
  QImage picture(37, 19, QImage::Format_ARGB32);
  picture.fill(QColor(200, 40, 60, 255));
  struct Case {
    int quality;
    bool grayscale;
    int firstQuant;  // the standard luminance table's 16, scaled by the quality
    int components;
  };
  // Quality 90 scales the table to 200 - 2 * 90 = 20 percent: (16 * 20 + 50) / 100 is 3 in whole
  // numbers. Quality 50 means 100 percent and keeps 16.
  for (const Case c : {Case{90, false, 3, 3}, Case{50, false, 16, 3}, Case{90, true, 3, 1}}) {
    const QByteArray jpeg = zeruzi::image::EncodeJpeg(picture, c.quality, c.grayscale);
    ASSERT_FALSE(jpeg.isEmpty());
    EXPECT_EQ(FirstQuantValue(jpeg), c.firstQuant) << c.quality;
    EXPECT_EQ(FrameComponents(jpeg), c.components) << "baseline with this many components";
    QString error;
    const QImage back = zeruzi::image::DecodeJpeg(jpeg, &error);
    ASSERT_EQ(back.size(), QSize(37, 19)) << error.toStdString();
    if (!c.grayscale) {
      EXPECT_NEAR(back.pixelColor(18, 9).red(), 200, 6);
    }
  }
}

TEST(Jpeg, SavingByTypeWritesQuality90AndDamagedDataIsRefused) {
  QTemporaryDir dir;
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  const QString file = dir.filePath(QStringLiteral("p.jpg"));
  ASSERT_TRUE(zeruzi::image::SavePictureByType(picture, file));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_EQ(FirstQuantValue(bytes), 3);
  EXPECT_EQ(zeruzi::image::LoadPicture(file).size(), QSize(16, 16));
  // Empty data, a file cut after 40 bytes, and a valid start followed by text. The error string is
  // new in each pass, so a message must come from that very call.
  for (const QByteArray& damaged : {QByteArray(), bytes.left(40), QByteArray("\xFF\xD8\xFF\xE0garbage", 11)}) {
    QString error;
    EXPECT_TRUE(zeruzi::image::DecodeJpeg(damaged, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
  }
}
