// shipped_pictures_test.cpp
//
// The pictures the program ships: the GIF writer read back by Qt's own GIF
// reader, every picture drawn and distinct from its partner, and the files in
// the program data folder exactly what the drawing gives.
#include "pageprops/shipped_pictures.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

QImage Decoded(const QByteArray& gif) { return QImage::fromData(gif, "GIF").convertToFormat(QImage::Format_ARGB32); }

TEST(ShippedPictures, TheGifWriterKeepsEveryPixelAndTheTransparency) {
  QImage few(7, 5, QImage::Format_ARGB32);
  few.fill(Qt::transparent);
  for (int x = 0; x < 7; ++x) few.setPixel(x, 1, qRgb(200, 30, 40));
  few.setPixel(3, 3, qRgb(0, 0, 255));
  few.setPixel(6, 4, qRgb(255, 255, 255));  // white, but not the transparent index
  QImage many(40, 30, QImage::Format_ARGB32);  // 1200 colours: reduced to the colour cube
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) many.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
  for (const QImage& original : {few, many}) {
    const QImage back = Decoded(GifBytes(original));
    ASSERT_EQ(back.size(), original.size());
    for (int y = 0; y < original.height(); ++y) {
      for (int x = 0; x < original.width(); ++x) {
        const QColor want = original.pixelColor(x, y), got = back.pixelColor(x, y);
        ASSERT_EQ(got.alpha() == 0, want.alpha() == 0) << x << "," << y;
        if (want.alpha() == 0) continue;
        const int slack = original.width() == 40 ? 26 : 0;
        EXPECT_LE(std::abs(got.red() - want.red()), slack) << x << "," << y;
        EXPECT_LE(std::abs(got.green() - want.green()), slack) << x << "," << y;
        EXPECT_LE(std::abs(got.blue() - want.blue()), slack) << x << "," << y;
      }
    }
  }
}

TEST(ShippedPictures, EveryPictureIsDrawnDistinctAndInstalledAsDrawn) {
  const QList<TShippedPicture> pictures = ShippedPictures();
  ASSERT_EQ(pictures.size(), 2 + 22 * 2);
  QSet<QByteArray> seen;
  for (const TShippedPicture& p : pictures) {
    SCOPED_TRACE(p.name.toStdString());
    const QImage image = QImage::fromData(p.bytes, p.name.endsWith(u".png"_s) ? "PNG" : "GIF");
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.height(), 13);
    EXPECT_LE(image.height(), 22);
    // Something is drawn, and every picture differs from every other.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < argb.height(); ++y)
      for (int x = 0; x < argb.width(); ++x) opaque += qAlpha(argb.pixel(x, y)) > 0;
    EXPECT_GT(opaque, 10);
    EXPECT_FALSE(seen.contains(p.bytes));
    seen.insert(p.bytes);
    QFile installed(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR "/Templates/Images/") + p.name);
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), p.bytes);
  }
}

}  // namespace
