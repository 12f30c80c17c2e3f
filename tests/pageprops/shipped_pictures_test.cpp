// shipped_pictures_test.cpp
//
// The pictures the program ships: the GIFs read back by Qt's own GIF reader,
// every picture drawn and distinct from its partner, and the files in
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

// Read back by Qt's own GIF reader, a paragraph picture keeps its clear
// background and its drawn colour: the quick selection's blue arrow is blue.
TEST(ShippedPictures, TheParagraphGifsKeepTheirClearBackgroundAndColour) {
  for (const TShippedPicture& p : ShippedPictures()) {
    if (!p.name.endsWith(u".gif"_s)) continue;
    SCOPED_TRACE(p.name.toStdString());
    const QImage back = Decoded(p.bytes);
    ASSERT_FALSE(back.isNull());
    int clear = 0, bluish = 0;
    for (int y = 0; y < back.height(); ++y) {
      for (int x = 0; x < back.width(); ++x) {
        const QColor c = back.pixelColor(x, y);
        clear += c.alpha() == 0;
        bluish += c.alpha() == 255 && c.blue() > c.red() + 60 && c.blue() > c.green() + 20;
      }
    }
    EXPECT_GT(clear, 10);
    if (p.name.contains(u"ArrowBlue"_s) || p.name.contains(u"BallBlue"_s)) { EXPECT_GT(bluish, 5); }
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
