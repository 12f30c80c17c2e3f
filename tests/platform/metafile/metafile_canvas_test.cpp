// metafile_canvas_test.cpp
#include "platform/metafile/metafile_canvas.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <numeric>

namespace zeruzi {
namespace {

// The pointers refer to records inside mf, so the metafile must outlive the returned vector and
// must not be changed meanwhile. Callers keep it in a local for that reason.
std::vector<const TMetaRecord*> OfType(const TMetafile& mf, EmrType t) {
  std::vector<const TMetaRecord*> out;
  for (const TMetaRecord& r : mf.Records())
    if (r.type == t) out.push_back(&r);
  return out;
}

TEST(TMetafileCanvas, EmptyCanvasKeepsBoundsUnset) {
  TMetafileCanvas canvas(QSize(793, 1123));
  {
    // The inner scope ends the painter before TakeMetafile collects the recording; the other tests
    // here do the same.
    QPainter p(&canvas);
  }
  const TMetafile mf = canvas.TakeMetafile();
  // A right and bottom of -1 mark bounds that no drawing has touched, which differs from a real
  // extent ending at 0.
  EXPECT_EQ(mf.Bounds.right, -1);
  EXPECT_EQ(mf.Bounds.bottom, -1);
  EXPECT_TRUE(mf.IsEmpty());
}

TEST(TMetafileCanvas, RecordsShapesPathsImagesAndText) {
  TMetafileCanvas canvas(QSize(793, 1123));
  {
    QPainter p(&canvas);
    // Without a pen the rectangle comes out as one filled polygon whose corners are exactly 10 +
    // 100 and 10 + 50.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    p.drawRect(QRectF(10, 10, 100, 50));
    p.setPen(QPen(Qt::blue, 2));
    p.setBrush(Qt::NoBrush);
    const QPointF line[] = {{0, 0}, {50, 0}, {50, 50}};
    p.drawPolyline(line, 3);
    QPainterPath bezier;
    bezier.moveTo(100, 100);
    bezier.cubicTo(120, 80, 140, 120, 160, 100);
    p.drawPath(bezier);
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(Qt::green);
    p.drawImage(QRectF(200, 200, 40, 20), img);
    QFont font(QStringLiteral("Arial"));
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels. The record holds -16, the
    // negative sign meaning character height rather than cell height.
    font.setPointSize(12);
    p.setFont(font);
    p.setPen(Qt::black);
    p.translate(300, 300);
    // QPainter turns clockwise for positive angles, while escapement counts tenths of a degree
    // counter-clockwise, so 45 becomes -450.
    p.rotate(45);
    p.drawText(QPointF(0, 0), QStringLiteral("Hello"));
  }
  const TMetafile mf = canvas.TakeMetafile();
  const QString dump = mf.Dump();
  SCOPED_TRACE(dump.toStdString());
  EXPECT_TRUE(dump.contains(QStringLiteral("POLYGON 10,10 110,10 110,60 10,60")));
  EXPECT_TRUE(dump.contains(QStringLiteral("POLYLINE 0,0 50,0 50,50")));
  // The records must follow each other directly: the curve is built inside a path bracket and
  // stroked afterwards.
  EXPECT_TRUE(dump.contains(QStringLiteral("BEGINPATH\nMOVETOEX 100,100\nPOLYBEZIERTO 120,80 140,120 160,100\nENDPATH\nSTROKEPATH")));
  EXPECT_TRUE(dump.contains(QStringLiteral("STRETCHDIBITS (200,200,240,220) 4x2")));
  const auto fonts = OfType(mf, EMR_EXTCREATEFONTINDIRECTW);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0]->font.height, -16);
  EXPECT_EQ(fonts[0]->font.escapement, -450);
  EXPECT_EQ(fonts[0]->font.faceName, QStringLiteral("Arial"));
  const auto texts = OfType(mf, EMR_EXTTEXTOUTW);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, QStringLiteral("Hello"));
  // The text was drawn at (0, 0); the record holds the position after the translation.
  EXPECT_NEAR(texts[0]->points[0].x(), 300, 1e-6);
  EXPECT_NEAR(texts[0]->points[0].y(), 300, 1e-6);
  // One advance for each of the five letters of "Hello". Their sum must equal the width of the
  // text box, or spacing and box would disagree on playback.
  ASSERT_EQ(texts[0]->dx.size(), 5u);
  const double sum = std::accumulate(texts[0]->dx.begin(), texts[0]->dx.end(), 0.0);
  EXPECT_NEAR(sum, texts[0]->box.width(), 1e-6);
  EXPECT_GT(sum, 20);
  // The image reaches from 200 to 240, so the bounds have to extend at least that far.
  EXPECT_GE(mf.Bounds.right, 240);
}

TEST(TMetafileCanvas, UnderlineIsDrawnOnceAsAFill) {
  TMetafileCanvas canvas(QSize(400, 400));
  {
    QPainter p(&canvas);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(20);
    font.setUnderline(true);
    p.setFont(font);
    p.drawText(QPointF(10, 50), QStringLiteral("Under"));
  }
  const TMetafile mf = canvas.TakeMetafile();
  const auto fonts = OfType(mf, EMR_EXTCREATEFONTINDIRECTW);
  ASSERT_EQ(fonts.size(), 1u);
  // The font record must not ask for an underline too, since Qt already draws one as a separate
  // shape and playback would show two.
  EXPECT_FALSE(fonts[0]->font.underline);
  // Exactly one shape besides the text: Qt's underline, a line under the baseline.
  const auto lines = OfType(mf, EMR_POLYLINE);
  ASSERT_EQ(lines.size() + OfType(mf, EMR_POLYGON).size(), 1u) << mf.Dump().toStdString();
  // y grows downwards, so a value above 50 lies below the baseline.
  EXPECT_GT(lines[0]->points[0].y(), 50);
}

TEST(TMetafileCanvas, ClipRectangleAndClipRemoval) {
  TMetafileCanvas canvas(QSize(400, 400));
  {
    QPainter p(&canvas);
    p.setClipRect(QRectF(5, 5, 100, 100));
    p.drawLine(QPointF(0, 0), QPointF(200, 200));
    // Switching clipping off needs a record of its own. Without it the second line would still be
    // cut to the rectangle on playback.
    p.setClipping(false);
    p.drawLine(QPointF(0, 10), QPointF(200, 10));
  }
  const QString dump = canvas.TakeMetafile().Dump();
  EXPECT_TRUE(dump.contains(QStringLiteral("INTERSECTCLIPRECT (5,5,105,105)"))) << dump.toStdString();
  EXPECT_TRUE(dump.contains(QStringLiteral("EXTSELECTCLIPRGN"))) << dump.toStdString();
}

TEST(TMetafileCanvas, JpegKeepsItsFileData) {
  TMetafileCanvas canvas(QSize(400, 400));
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::red);
  {
    QPainter p(&canvas);
    p.translate(10, 20);
    // The bytes are not a decodable JPEG; the pixels come from img. The test therefore shows that
    // the file data is carried along without being decoded.
    DrawJpegImage(p, QRectF(0, 0, 80, 80), QByteArray("\xFF\xD8 fake"), img);
  }
  const TMetafile mf = canvas.TakeMetafile();
  const auto images = OfType(mf, EMR_STRETCHDIBITS);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_FALSE(images[0]->jpegData.isEmpty());
  // The painter's translation is applied to the target: (0, 0) moves to (10, 20) and the size
  // stays 80x80.
  EXPECT_EQ(images[0]->box, QRectF(10, 20, 80, 80));
}

}  // namespace
}  // namespace zeruzi
