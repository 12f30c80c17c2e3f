// jv_xshape_test.cpp
//
// The shape control's geometry: the fat arrows the markers draw, the pen's
// effect on the frame, the centred square, the point depth that stays 9
// pixels in a narrow control, holes left out of a gradient's area, and every
// shape value giving a figure.
#include "pages/jv_xshape.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <utility>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

TjvXShape Shape(TjvXShapeType type, int w, int h, int pen = 1) {
  TjvXShape s;
  s.Shape = type;
  s.Width = w;
  s.Height = h;
  s.PenWidth = pen;
  return s;
}

TEST(JvXShape, FatArrowRightOfAMarker) {
  const TjvXShape s = Shape(jstFatArrowRight, 60, 18);
  EXPECT_EQ(s.Frame(), QRect(0, 0, 60, 18));
  EXPECT_EQ(s.Outline(), QPolygon({QPoint(0, 0), QPoint(50, 0), QPoint(50, 0), QPoint(59, 9), QPoint(50, 17),
                                   QPoint(50, 17), QPoint(0, 17)}));
  // The point stays 9 deep in a narrow control and then crosses the other side.
  EXPECT_EQ(Shape(jstFatArrowLeft, 12, 18).Outline().at(1), QPoint(9, 0));
  EXPECT_EQ(Shape(jstFatArrowRight, 12, 18).Outline().at(1), QPoint(2, 0));
}

TEST(JvXShape, FrameFollowsThePen) {
  struct Case {
    const char* name;
    TjvXShape shape;
    QRect frame;
  } cases[] = {
      {"pen 0", Shape(jstRectangle, 60, 18, 0), QRect(0, 0, 60, 18)},
      {"pen 1", Shape(jstRectangle, 60, 18, 1), QRect(0, 0, 60, 18)},
      {"pen 2", Shape(jstRectangle, 60, 18, 2), QRect(1, 1, 59, 17)},
      {"square", Shape(jstSquare, 100, 40, 1), QRect(30, 0, 40, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.shape.Frame(), c.frame);
  }
}

TEST(JvXShape, HolesAreLeftOutOfTheGradientArea) {
  const TjvXShape torus = Shape(jstTorus, 80, 80);
  EXPECT_TRUE(torus.ClipPath().contains(QPointF(10, 40)));
  EXPECT_FALSE(torus.ClipPath().contains(QPointF(40, 40)));
  const TjvXShape frame = Shape(jstFrame, 80, 80);
  EXPECT_FALSE(frame.ClipPath().contains(QPointF(40, 40)));
  const TjvXShape cloud = Shape(jstCloudLeft, 80, 80);
  EXPECT_TRUE(cloud.ClipPath().contains(QPointF(70, 70)));
}

TEST(JvXShape, GradientsRunFromTheirStartColour) {
  struct Case {
    const char* name;
    TjvFillDirection direction;
    QPoint first, second;  // where the brush colour and the gradient colour show
  } cases[] = {
      {"up: brush at the top", jgdUp, {30, 1}, {30, 58}},
      {"down: gradient colour at the top", jgdDown, {30, 58}, {30, 1}},
      {"left", jgdLeft, {1, 30}, {58, 30}},
      {"horizontal centre", jgdHorizCenter, {1, 30}, {30, 30}},
      {"vertical centre", jgdVertCenter, {30, 1}, {30, 30}},
      {"rectangles outwards: gradient colour outside", jgdRectOut, {30, 30}, {1, 1}},
      {"rectangles inwards", jgdRectIn, {1, 1}, {30, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TjvXShape s = Shape(jstRectangle, 60, 60, 0);
    s.Gradient = true;
    s.BrushColor = rv::clWhite;
    s.GradientColor = rv::clBlack;
    s.FillDirection = c.direction;
    QImage canvas(60, 60, QImage::Format_RGB32);
    canvas.fill(Qt::gray);
    {
      QPainter p(&canvas);
      s.Paint(p, QPoint(0, 0));
    }
    EXPECT_GT(qGray(canvas.pixel(c.first)), 200);
    EXPECT_LT(qGray(canvas.pixel(c.second)), 60);
  }
}

TEST(JvXShape, EveryShapeHasAFigureAndPaints) {
  QImage canvas(70, 70, QImage::Format_ARGB32);
  for (int v = jstRectangle; v <= jstflower; ++v) {
    SCOPED_TRACE(v);
    TjvXShape s = Shape(TjvXShapeType(v), 65, 65);
    EXPECT_FALSE(s.Figures().empty());
    EXPECT_FALSE(s.ClipPath().isEmpty());
    s.Gradient = v % 2 == 0;
    s.FillDirection = TjvFillDirection(v % 26);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    s.Paint(p, QPoint(0, 0));
  }
  EXPECT_TRUE(Shape(TjvXShapeType(73), 65, 65).Figures().empty());
}

// A shape painted on white with no outline; what the caption left on it.
QImage Painted(const TjvXShape& s) {
  QImage canvas(s.Width, s.Height, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter p(&canvas);
  s.Paint(p, QPoint(0, 0));
  return canvas;
}
// The leftmost and rightmost columns holding a pixel near colour; -1 when none.
std::pair<int, int> ColumnsOf(const QImage& image, QColor colour) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) <
          120) {
        if (first < 0) first = x;
        last = x;
      }
    }
  return {first, last};
}

TjvXShape Captioned(const QString& caption, int w, int h) {
  TjvXShape s = Shape(jstRectangle, w, h, 0);
  s.Caption = caption;
  s.Font = QFont(QStringLiteral("DejaVu Sans"), 12);
  s.Font.setBold(true);
  s.FontColor = rv::clRed;
  return s;
}

TEST(JvXShape, TheCaptionIsWrittenInTheFontsColour) {
  const QImage drawn = Painted(Captioned(QStringLiteral("Go"), 120, 40));
  const auto [left, right] = ColumnsOf(drawn, Qt::red);
  ASSERT_GE(left, 0) << "no red caption";
  EXPECT_EQ(ColumnsOf(drawn, Qt::black).first, -1) << "the caption is drawn black";
  // Centred: as far from the left side as from the right.
  EXPECT_LE(std::abs(left - (119 - right)), 3) << left << " " << right;
}

TEST(JvXShape, ACaptionWiderThanTheShapeStartsFivePixelsIn) {
  const TjvXShape wide = Captioned(QStringLiteral("Much too wide"), 40, 40);
  EXPECT_EQ(wide.CaptionOrigin().x(), 5);
  const auto [left, right] = ColumnsOf(Painted(wide), Qt::red);
  EXPECT_GE(left, 5);
  EXPECT_LE(left, 7);
  // Too tall as well: 5 pixels from the top.
  TjvXShape flat = Captioned(QStringLiteral("Much too wide"), 40, 8);
  EXPECT_EQ(flat.CaptionOrigin(), QPoint(5, 5));
  // Not centred: where CaptionX and CaptionY say.
  TjvXShape placed = Captioned(QStringLiteral("At"), 120, 40);
  placed.CaptionCentered = false;
  placed.CaptionX = 30;
  placed.CaptionY = 4;
  EXPECT_EQ(placed.CaptionOrigin(), QPoint(30, 4));
  const auto [placedLeft, placedRight] = ColumnsOf(Painted(placed), Qt::red);
  EXPECT_GE(placedLeft, 30);
  EXPECT_LE(placedLeft, 32);
}

TEST(JvXShape, NoCaptionForTheOwnerOrInWhite) {
  struct Case {
    const char* name;
    bool byUser;
    rv::TColor colour;
  } cases[] = {{"owner draws", true, rv::clRed}, {"white text", false, rv::clWhite}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TjvXShape s = Captioned(QStringLiteral("Go"), 120, 40);
    s.BrushColor = rv::clSilver;
    s.byUser = c.byUser;
    s.FontColor = c.colour;
    const QImage drawn = Painted(s);
    for (const QColor ink : {QColor(Qt::red), QColor(Qt::white), QColor(Qt::black)})
      EXPECT_EQ(ColumnsOf(drawn, ink).first, -1) << ink.name().toStdString();
  }
}

}  // namespace
}  // namespace zeruzi
