// jv_xshape.cpp
//
// Shape geometry from the drawing frame, the clip of gradient fills, and
// painting. All fractions of the frame are integer divisions, so small
// shapes keep the exact pixel positions the markers have always had.
#include "pages/jv_xshape.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace zeruzi {

namespace {

using Fig = TShapeFigure;

// Sets no kind, so the figure keeps the default one of TShapeFigure; that has to be Polygon for
// Points to be used by PathOf and Paint.
Fig Poly(std::initializer_list<QPoint> points) {
  Fig f;
  f.Points = QPolygon(QList<QPoint>(points));
  return f;
}
// Takes r and b as exclusive edges. QRect built from two points includes both of them, hence the -
// 1: l = 0 and r = 10 give a width of 10.
Fig Box(Fig::Kind kind, int l, int t, int r, int b) {
  Fig f;
  f.FigureKind = kind;
  f.Bounds = QRect(QPoint(l, t), QPoint(r - 1, b - 1));
  return f;
}
Fig Rect(int l, int t, int r, int b) { return Box(Fig::Rectangle, l, t, r, b); }
Fig Oval(int l, int t, int r, int b) { return Box(Fig::Ellipse, l, t, r, b); }
// The two points need not lie on the ellipse: PathOf uses just their direction from its centre.
// The pie runs counterclockwise from the first to the second.
Fig PieOf(int l, int t, int r, int b, QPoint from, QPoint to) {
  Fig f = Box(Fig::Pie, l, t, r, b);
  f.PieStart = from;
  f.PieEnd = to;
  return f;
}

QPainterPath PathOf(const Fig& f) {
  QPainterPath path;
  // With the winding rule, parts that an outline encloses twice in the same direction stay inside,
  // which matters when ClipPath joins or cuts these paths.
  path.setFillRule(Qt::WindingFill);
  const QRectF r(f.Bounds.left(), f.Bounds.top(), f.Bounds.width(), f.Bounds.height());
  switch (f.FigureKind) {
    case Fig::Polygon: path.addPolygon(f.Points); path.closeSubpath(); break;
    case Fig::Rectangle: path.addRect(r); break;
    // CornerW and CornerH are full diameters of the corner ellipse, while Qt expects radii.
    case Fig::RoundRect: path.addRoundedRect(r, f.CornerW / 2.0, f.CornerH / 2.0); break;
    case Fig::Ellipse: path.addEllipse(r); break;
    case Fig::Pie: {
      const QPointF c = r.center();
      // Screen y grows downwards but Qt counts arc angles counterclockwise with y upwards, so the
      // y difference is negated.
      auto angle = [&c](QPoint p) { return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180.0 / M_PI; };
      double start = angle(f.PieStart), end = angle(f.PieEnd);
      double sweep = end - start;
      // Forces a counterclockwise sweep. For jstBowlLeft with an even width, start is 90 and end
      // is -90; the sweep of -180 becomes 180 and passes through the left side. Equal directions
      // give the full ellipse.
      if (sweep <= 0) sweep += 360;
      path.moveTo(c);
      path.arcTo(r, start, sweep);
      path.closeSubpath();
      break;
    }
  }
  return path;
}

QColor Qc(rv::TColor c) { return rv::TColorToQColor(c, Qt::white); }

// Colour at step i of d: i = 0 gives from and i = d gives to, so d must not be 0. A channel going
// from 200 to 100 at step 51 of 255 becomes 200 - 20 = 180.
QColor Blend(QColor from, QColor to, int i, int d) {
  auto mix = [i, d](int a, int b) { return a + int(std::lround(double(i) * (b - a) / d)); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

}  // namespace

// The rectangle the pen's centre line follows, inset so that a thick pen stays within Width and
// Height. With Width 20 and pen 3, x0 is 1 and w is 18; the last column is 18, and the pen around
// it reaches 19.
QRect TjvXShape::Frame() const {
  const int p = PenWidth;
  int x0 = p / 2, y0 = p / 2;
  int w = Width - p + 1, h = Height - p + 1;
  // Takes back the + 1 above when there is no pen, so the frame has the same size as with a pen of
  // 1: Width 20 gives w = 20 in both cases.
  if (p == 0) {
    --w;
    --h;
  }
  // These shapes use the shorter side for both directions and sit in the middle of the longer one:
  // 30 by 20 becomes 20 by 20, moved right by 5.
  if (Shape == jstSquare || Shape == jstRoundSquare || Shape == jstCircle) {
    const int s = std::min(w, h);
    x0 += (w - s) / 2;
    y0 += (h - s) / 2;
    w = h = s;
  }
  return QRect(x0, y0, w, h);
}

// Builds the figures in painting order. The order also matters to ClipPath, which takes the first
// figure of the shapes with holes as the body, and to Outline, which looks at the first one alone.
std::vector<TShapeFigure> TjvXShape::Figures() const {
  const QRect f = Frame();
  const int x0 = f.x(), y0 = f.y(), w = f.width(), h = f.height();
  // r and b are the last column and row inside the frame, as polygon corners need them. Rect and
  // Oval take exclusive edges, so a figure given r and b ends one pixel before one given x0 + w
  // and y0 + h.
  const int r = x0 + w - 1, b = y0 + h - 1, s = std::min(w, h);
  // Each fraction is cut down by itself, so they do not add up: with w = 20, w3 is 6 and w8 is 2.
  // Derive both ends of a symmetric figure from x0 and r with the same fraction, as done below.
  const int w2 = w / 2, w3 = w / 3, w4 = w / 4, w8 = w / 8, w16 = w / 16;
  const int h2 = h / 2, h3 = h / 3, h4 = h / 4, h8 = h / 8, h16 = h / 16;
  using P = QPoint;
  switch (Shape) {
    case jstRectangle: case jstSquare: return {Rect(x0, y0, x0 + w, y0 + h)};
    case jstRoundRect: case jstRoundSquare: {
      Fig g = Box(Fig::RoundRect, x0, y0, x0 + w, y0 + h);
      // A quarter of the shorter side is the corner's diameter; PathOf halves it. A side of 40
      // gives 10, thus a radius of 5.
      g.CornerW = g.CornerH = s / 4;
      return {g};
    }
    case jstEllipse: case jstCircle: return {Oval(x0, y0, x0 + w, y0 + h)};
    // The outline crosses itself in the middle, which makes two triangles standing on the left and
    // right sides; jstValveUp has them on the top and bottom sides.
    case jstValve: return {Poly({P(x0, y0), P(r, b), P(r, y0), P(x0, b)})};
    case jstValveUp: return {Poly({P(x0, y0), P(r, y0), P(x0, b), P(r, b)})};
    case jstHouse: return {Poly({P(x0 + w2, y0), P(r, y0 + h2), P(r, b), P(x0, b), P(x0, y0 + h2)})};
    case jstHouseRight: return {Poly({P(x0, y0), P(r, y0 + h2), P(r, b), P(x0 + w2, b), P(x0 + w2, y0 + h2)})};
    // No figure was ever defined for this one: the mirror of the right-hand house.
    case jstHouseLeft: return {Poly({P(r, y0), P(x0, y0 + h2), P(x0, b), P(r - w2, b), P(r - w2, y0 + h2)})};
    case jstTriangleRight: return {Poly({P(x0, y0), P(r, y0 + h2), P(x0, b)})};
    case jstTriangleUp: return {Poly({P(x0 + w2, y0), P(r, b), P(x0, b)})};
    case jstTriangleLeft: return {Poly({P(r, y0), P(r, b), P(x0, y0 + h2)})};
    case jstTriangleDown: return {Poly({P(x0, y0), P(r, y0), P(x0 + w2, b)})};
    // The head takes a quarter of the length and the shaft is two sixteenths thick. With x0 = y0 =
    // 0, w = 80 and h = 32, the head starts at x = 59 and the shaft lies between y = 14 and 18.
    // The other three thin arrows follow the same proportions.
    case jstArrowRight:
      return {Poly({P(x0, y0 + h2 - h16), P(r - w4, y0 + h2 - h16), P(r - w4, y0), P(r, y0 + h2), P(r - w4, b),
                    P(r - w4, y0 + h2 + h16), P(x0, y0 + h2 + h16)})};
    case jstArrowUp:
      return {Poly({P(x0 + w2 - w16, b), P(x0 + w2 - w16, y0 + h4), P(x0, y0 + h4), P(x0 + w2, y0), P(r, y0 + h4),
                    P(x0 + w2 + w16, y0 + h4), P(x0 + w2 + w16, b)})};
    case jstArrowLeft:
      return {Poly({P(r, y0 + h2 - h16), P(x0 + w4, y0 + h2 - h16), P(x0 + w4, y0), P(x0, y0 + h2), P(x0 + w4, b),
                    P(x0 + w4, y0 + h2 + h16), P(r, y0 + h2 + h16)})};
    case jstArrowDown:
      return {Poly({P(x0 + w2 - w16, y0), P(x0 + w2 - w16, b - h4), P(x0, b - h4), P(x0 + w2, b), P(r, b - h4),
                    P(x0 + w2 + w16, b - h4), P(x0 + w2 + w16, y0)})};
    // The head is a fixed 9 pixels long whatever the frame's size. The doubled points have no
    // length between them: the body is as high as the head, so there is no step where they meet.
    case jstFatArrowLeft:
      return {Poly({P(r, y0), P(x0 + 9, y0), P(x0 + 9, y0), P(x0, y0 + h2), P(x0 + 9, b), P(x0 + 9, b), P(r, b)})};
    case jstFatArrowRight:
      return {Poly({P(x0, y0), P(r - 9, y0), P(r - 9, y0), P(r, y0 + h2), P(r - 9, b), P(r - 9, b), P(x0, b)})};
    case jstDiamond: return {Poly({P(x0 + w2, y0), P(r, y0 + h2), P(x0 + w2, b), P(x0, y0 + h2)})};
    case jstOctagon:
      return {Poly({P(x0 + w3, y0), P(r - w3, y0), P(r, y0 + h3), P(r, b - h3), P(r - w3, b), P(x0 + w3, b),
                    P(x0, b - h3), P(x0, y0 + h3)})};
    case jstHexagon:
      return {Poly({P(x0 + w2, y0), P(r, y0 + h4), P(r, b - h4), P(x0 + w2, b), P(x0, b - h4), P(x0, y0 + h4)})};
    // The slanted ends take a fixed 9 pixels here, while those of jstHexagon grow with a quarter
    // of the height.
    case jstHexagonFlat:
      return {Poly({P(x0 + 9, y0), P(r - 9, y0), P(r, y0 + h2), P(r - 9, b), P(x0 + 9, b), P(x0, y0 + h2)})};
    case jstUBarUp:
      return {Poly({P(x0, y0), P(x0, b), P(r, b), P(r, y0), P(r - w4, y0), P(r - w4, b - h4), P(x0 + w4, b - h4),
                    P(x0 + w4, y0)})};
    case jstUBarLeft:
      return {Poly({P(x0, y0), P(r, y0), P(r, b), P(x0, b), P(x0, b - h4), P(r - w4, b - h4), P(r - w4, y0 + h4),
                    P(x0, y0 + h4)})};
    case jstUBarDown:
      return {Poly({P(x0, y0), P(x0, b), P(x0 + w4, b), P(x0 + w4, y0 + h4), P(r - w4, y0 + h4), P(r - w4, b),
                    P(r, b), P(r, y0)})};
    case jstUBarRight:
      return {Poly({P(x0, y0), P(x0, b), P(r, b), P(r, b - h4), P(x0 + w4, b - h4), P(x0 + w4, y0 + h4),
                    P(r, y0 + h4), P(r, y0)})};
    case jstChairLeft:
      return {Poly({P(r, y0), P(r - w4, y0), P(r - w4, y0 + h2), P(x0, y0 + h2), P(x0, b), P(x0 + w4, b),
                    P(x0 + w4, b - h4), P(r - w4, b - h4), P(r - w4, b), P(r, b)})};
    case jstChairRight:
      return {Poly({P(x0, y0), P(x0 + w4, y0), P(x0 + w4, y0 + h2), P(r, y0 + h2), P(r, b), P(r - w4, b),
                    P(r - w4, b - h4), P(x0 + w4, b - h4), P(x0 + w4, b), P(x0, b)})};
    // The pie runs counterclockwise from the first point to the second, so swapping them gives the
    // opposite half. Left and Right keep the half they are named after; Down keeps the upper half
    // and Up the lower one. ClipPath must cut the same halves.
    case jstBowlLeft: return {PieOf(x0, y0, x0 + w, y0 + h, P(x0 + w2, y0), P(x0 + w2, y0 + h))};
    case jstBowlRight: return {PieOf(x0, y0, x0 + w, y0 + h, P(x0 + w2, y0 + h), P(x0 + w2, y0))};
    case jstBowlDown: return {PieOf(x0, y0, x0 + w, y0 + h, P(x0 + w, y0 + h2), P(x0, y0 + h2))};
    case jstBowlUp: return {PieOf(x0, y0, x0 + w, y0 + h, P(x0, y0 + h2), P(x0 + w, y0 + h2))};
    case jstIBar:
      return {Poly({P(x0, y0), P(r, y0), P(r, y0 + h4), P(r - w4, y0 + h4), P(r - w4, b - h4), P(r, b - h4), P(r, b),
                    P(x0, b), P(x0, b - h4), P(x0 + w4, b - h4), P(x0 + w4, y0 + h4), P(x0, y0 + h4)})};
    case jstHBar:
      return {Poly({P(x0, y0), P(x0 + w4, y0), P(x0 + w4, y0 + h4), P(r - w4, y0 + h4), P(r - w4, y0), P(r, y0),
                    P(r, b), P(r - w4, b), P(r - w4, b - h4), P(x0 + w4, b - h4), P(x0 + w4, b), P(x0, b)})};
    case jst4Point:
      return {Poly({P(x0, y0), P(x0 + w2, y0 + h4), P(r, y0), P(r - w4, y0 + h2), P(r, b), P(x0 + w2, b - h4),
                    P(x0, b), P(x0 + w4, y0 + h2)})};
    case jstWaggle:
      return {Poly({P(x0, y0), P(x0 + w4, y0 + h8), P(x0 + w2, y0), P(r - w4, y0 + h8), P(r, y0), P(r - w8, y0 + h4),
                    P(r, y0 + h2), P(r - w8, b - h4), P(r, b), P(r - w4, b - h8), P(x0 + w2, b), P(x0 + w4, b - h8),
                    P(x0, b), P(x0 + w8, b - h4), P(x0, y0 + h2), P(x0 + w8, y0 + h4)})};
    // The two ovals overlap, each about three quarters of the frame. With a plain brush the second
    // covers part of the first one's outline.
    case jstCloudLeft: return {Oval(x0, y0, r - w4, b - h4), Oval(x0 + w4, y0 + h4, r, b)};
    case jstCloudRight: return {Oval(x0 + w4, y0, r, b - h4), Oval(x0, y0 + h4, r - w4, b)};
    case jstDoubleOval: return {Oval(x0, y0, x0 + w2, b), Oval(x0 + w2, y0, r, b)};
    case jstDoubleOvalV: return {Oval(x0, y0, r, y0 + h2), Oval(x0, y0 + h2, r, b)};
    // Body first, hole second: ClipPath subtracts the later figures from the first, so a gradient
    // leaves the hole open. A plain brush fills both figures, and there the hole shows by its
    // outline.
    case jstTorus: return {Oval(x0, y0, r, b), Oval(x0 + w4, y0 + h4, r - w4, b - h4)};
    case jstFrame: return {Rect(x0, y0, r, b), Rect(x0 + w4, y0 + h4, r - w4, b - h4)};
    case jstFrameNarrow: return {Rect(x0, y0, r, b), Rect(x0 + w8, y0 + h8, r - w8, b - h8)};
    case jstLBarUpLeft:
      return {Poly({P(x0, y0), P(r, y0), P(r, y0 + h4), P(x0 + w4, y0 + h4), P(x0 + w4, b), P(x0, b)})};
    case jstLBarUpRight:
      return {Poly({P(x0, y0), P(r, y0), P(r, b), P(r - w4, b), P(r - w4, y0 + h4), P(x0, y0 + h4)})};
    case jstLBarLeft:
      return {Poly({P(x0, y0), P(x0, b), P(r, b), P(r, b - h4), P(x0 + w4, b - h4), P(x0 + w4, y0)})};
    case jstLBarRight:
      return {Poly({P(r, y0), P(r, b), P(x0, b), P(x0, b - h4), P(r - w4, b - h4), P(r - w4, y0)})};
    // Each hole keeps an eighth of the width from the middle and from the sides. With x0 = 0 and w
    // = 80 the first spans 10 to 30 and the second 50 to 69.
    case jst2HoleHoriz:
      return {Oval(x0, y0, r, b), Oval(x0 + w8, y0 + h4, x0 + w2 - w8, b - h4),
              Oval(x0 + w2 + w8, y0 + h4, r - w8, b - h4)};
    case jst2HoleVert:
      return {Oval(x0, y0, r, b), Oval(x0 + w4, y0 + h8, r - w4, y0 + h2 - h8),
              Oval(x0 + w4, y0 + h2 + h8, r - w4, b - h8)};
    // One closed line draws three faces: the front, then the side, then the top, each time coming
    // back through the front's corner at r - w3, y0 + h3. Shared edges are walked twice so they
    // show as inner lines, and each face is enclosed once, which fills it under the odd-even rule.
    // The other cubes are traced in the same way.
    case jstCubeUpRight:
      return {Poly({P(r - w3, y0 + h3), P(x0, y0 + h3), P(x0, b), P(r - w3, b), P(r - w3, y0 + h3), P(r, y0),
                    P(r, b - h3), P(r - w3, b), P(r - w3, y0 + h3), P(x0, y0 + h3), P(x0 + w3, y0), P(r, y0)})};
    case jstCubeUpLeft:
      return {Poly({P(x0 + w3, y0 + h3), P(r, y0 + h3), P(r, b), P(x0 + w3, b), P(x0 + w3, y0 + h3), P(x0, y0),
                    P(x0, b - h3), P(x0 + w3, b), P(x0 + w3, y0 + h3), P(r, y0 + h3), P(r - w3, y0), P(x0, y0)})};
    case jstCubeDownRight:
      return {Poly({P(r - w3, b - h3), P(x0, b - h3), P(x0, y0), P(r - w3, y0), P(r - w3, b - h3), P(r - w3, y0),
                    P(r, y0 + h3), P(r, b), P(r - w3, b - h3), P(x0, b - h3), P(x0 + w3, b), P(r, b)})};
    case jstCubeDownLeft:
      return {Poly({P(x0 + w3, b - h3), P(r, b - h3), P(r, y0), P(x0 + w3, y0), P(x0 + w3, b - h3), P(x0 + w3, y0),
                    P(x0, y0 + h3), P(x0, b), P(x0 + w3, b - h3), P(r, b - h3), P(r - w3, b), P(x0, b)})};
    case jstCubeHalf: {
      // Leaves about the upper third of the frame empty. With y0 = 0 and h = 30, b is 29 and t is
      // 9: the top face lies between 9 and 19, the front between 19 and 29. ClipPath has to use
      // the same t.
      const int t = b - 2 * h3;
      return {Poly({P(r - w3, b - h3), P(x0, b - h3), P(x0, b), P(r - w3, b), P(r - w3, b - h3), P(r, t),
                    P(r, b - h3), P(r - w3, b), P(r - w3, b - h3), P(x0, b - h3), P(x0 + w3, t), P(r, t)})};
    }
    // The roofs and the pyramid also go back over the edge between their two faces to draw it. A
    // corner changed here must be changed in the outline ClipPath has for the same shape.
    case jstRoofRight:
      return {Poly({P(r - w3, b), P(r - w3, y0 + h3), P(x0, b), P(r - w3, b), P(r, b - h3), P(r, y0),
                    P(r - w3, y0 + h3)})};
    case jstRoofLeft:
      return {Poly({P(x0, y0 + h3), P(x0, b), P(r - w3, b), P(x0, y0 + h3), P(x0 + w3, y0), P(r, b - h3),
                    P(r - w3, b)})};
    case jstRoofFront:
      return {Poly({P(r - w3, b), P(r, y0), P(x0 + w3, y0), P(x0, b), P(r - w3, b), P(r, b - h3), P(r, y0)})};
    case jstRoofBack:
      return {Poly({P(r - w3, b), P(r - w3, y0), P(x0, y0), P(x0, b), P(r - w3, b), P(r, b - h3), P(r - w3, y0)})};
    case jstPyramid:
      return {Poly({P(r - w3, b), P(x0 + w2, y0), P(x0, b), P(r - w3, b), P(r, b - h3), P(x0 + w2, y0)})};
    case jstMoret:
      return {Poly({P(x0, y0), P(x0, y0 + h4), P(x0 + w8, y0 + h4), P(x0 + w8, b - h4), P(x0, b - h4), P(x0, b),
                    P(x0 + w4, b), P(x0 + w4, b - h8), P(r - w4, b - h8), P(r - w4, b), P(r, b), P(r, b - h4),
                    P(r - w8, b - h4), P(r - w8, y0 + h4), P(r, y0 + h4), P(r, y0), P(r - w4, y0), P(r - w4, y0 + h8),
                    P(x0 + w4, y0 + h8), P(x0 + w4, y0)})};
    case jstZ:
      return {Poly({P(x0, y0), P(x0, y0 + h4), P(r - w3, y0 + h4), P(x0, b - h4), P(x0, b), P(r, b), P(r, b - h4),
                    P(x0 + w3, b - h4), P(r, y0 + h4), P(r, y0)})};
    case jstN:
      return {Poly({P(x0, y0), P(x0, b), P(x0 + w4, b), P(x0 + w4, y0 + h3), P(r - w4, b), P(r, b), P(r, y0),
                    P(r - w4, y0), P(r - w4, b - h3), P(x0 + w4, y0)})};
    // The line passes through the centre four times, so the four arms touch in that single point.
    case jstMatta:
      return {Poly({P(x0, y0), P(x0, y0 + h4), P(x0 + w2, y0 + h2), P(x0, b - h4), P(x0, b), P(x0 + w4, b),
                    P(x0 + w2, y0 + h2), P(r - w4, b), P(r, b), P(r, b - h4), P(x0 + w2, y0 + h2), P(r, y0 + h4),
                    P(r, y0), P(r - w4, y0), P(x0 + w2, y0 + h2), P(x0 + w4, y0)})};
    // The rectangle covers one half of the oval and squares off its two corners there; the half
    // left uncovered, here the top, stays round.
    case jstPistacheTop: return {Oval(x0, y0, r, b), Rect(x0, y0 + h2, r, b)};
    case jstPistacheBottom: return {Oval(x0, y0, r, b), Rect(x0, y0, r, y0 + h2)};
    case jstPistacheLeft: return {Oval(x0, y0, r, b), Rect(x0 + w2, y0, r, b)};
    case jstPistacheRight: return {Oval(x0, y0, r, b), Rect(x0, y0, x0 + w2, b)};
    case jst1Hole: return {Rect(x0, y0, r, b), Oval(x0 + w4, y0 + h4, r - w4, b - h4)};
    case jst1HoleBig: return {Rect(x0, y0, r, b), Oval(x0 + w8, y0 + h8, r - w8, b - h8)};
    // The petals come in the order left, top, right, bottom; where they overlap, a later one is
    // painted over an earlier one.
    case jstflower:
      return {Oval(x0, y0 + h3, x0 + w2, b - h3), Oval(x0 + w3, y0, r - w3, y0 + h2),
              Oval(x0 + w2, y0 + h3, r, b - h3), Oval(x0 + w3, y0 + h2, r - w3, b)};
  }
  // A shape value without a case has no figures; Outline and ClipPath test for that before they
  // use the first one.
  return {};
}

// The area a gradient may fill. It cannot simply reuse the figures: holes have to be cut out, and
// lines that retrace inner edges are replaced by their outer contour. Any shape with holes added
// to Figures needs a case here, as the default would fill them.
QPainterPath TjvXShape::ClipPath() const {
  const std::vector<TShapeFigure> figures = Figures();
  QPainterPath clip;
  if (figures.empty()) return clip;
  const QRect f = Frame();
  const int x0 = f.x(), y0 = f.y(), w = f.width(), h = f.height();
  const int r = x0 + w - 1, b = y0 + h - 1, w2 = w / 2, w3 = w / 3, h2 = h / 2, h3 = h / 3;
  using P = QPoint;
  auto outline = [](std::initializer_list<QPoint> points) { return PathOf(Poly(points)); };
  switch (Shape) {
    // Cuts the full ellipse with half of the frame rather than using the pie; the half must be the
    // one the pie in Figures covers.
    case jstBowlLeft: return PathOf(Oval(x0, y0, x0 + w, y0 + h)).intersected(PathOf(Rect(x0, y0, x0 + w2, y0 + h)));
    case jstBowlRight: return PathOf(Oval(x0, y0, x0 + w, y0 + h)).intersected(PathOf(Rect(x0 + w2, y0, x0 + w, y0 + h)));
    case jstBowlDown: return PathOf(Oval(x0, y0, x0 + w, y0 + h)).intersected(PathOf(Rect(x0, y0, x0 + w, y0 + h2)));
    case jstBowlUp: return PathOf(Oval(x0, y0, x0 + w, y0 + h)).intersected(PathOf(Rect(x0, y0 + h2, x0 + w, y0 + h)));
    case jstTorus: case jstFrame: case jstFrameNarrow: case jst2HoleHoriz: case jst2HoleVert: case jst1Hole:
    case jst1HoleBig: {
      // The first figure is the body, and the rest are holes taken out of it.
      clip = PathOf(figures[0]);
      for (size_t i = 1; i < figures.size(); ++i) clip = clip.subtracted(PathOf(figures[i]));
      return clip;
    }
    // The two cubes share one contour because their depth runs along the same diagonal; they
    // differ just in the inner edges, which do not matter for a clip.
    case jstCubeUpRight: case jstCubeDownLeft:
      return outline({P(x0, b), P(r - w3, b), P(r, b - h3), P(r, y0), P(x0 + w3, y0), P(x0, y0 + h3)});
    case jstCubeUpLeft: case jstCubeDownRight:
      return outline({P(x0, y0), P(x0, b - h3), P(x0 + w3, b), P(r, b), P(r, y0 + h3), P(r - w3, y0)});
    case jstCubeHalf: {
      // Must equal the t in Figures, or the gradient would not meet the drawn top face.
      const int t = b - 2 * h3;
      return outline({P(x0, b), P(r - w3, b), P(r, b - h3), P(r, t), P(x0 + w3, t), P(x0, b - h3)});
    }
    case jstRoofRight: return outline({P(x0, b), P(r - w3, b), P(r, b - h3), P(r, y0), P(r - w3, y0 + h3)});
    case jstRoofLeft: return outline({P(x0, y0 + h3), P(x0, b), P(r - w3, b), P(r, b - h3), P(x0 + w3, y0)});
    case jstRoofFront: return outline({P(x0, b), P(r - w3, b), P(r, b - h3), P(r, y0), P(x0 + w3, y0)});
    case jstRoofBack: return outline({P(x0, b), P(r - w3, b), P(r, b - h3), P(r - w3, y0), P(x0, y0)});
    case jstPyramid: return outline({P(x0, b), P(r - w3, b), P(r, b - h3), P(x0 + w2, y0)});
    default:
      // A union rather than one path with several parts, so that overlapping ovals and petals
      // count once and leave no inner borders.
      for (const TShapeFigure& figure : figures) clip = clip.united(PathOf(figure));
      return clip;
  }
}

// Paints bands over the whole Width by Height, not just the frame, and depends on Paint for the
// clip and for switching the pen off; with a pen each band would get a border. Band 0 has the
// colour from, and later bands move towards to.
void TjvXShape::PaintGradient(QPainter& p, QColor from, QColor to) const {
  const int W = Width, H = Height;
  auto band = [&p, &from, &to](int i, int d) { p.setBrush(Blend(from, to, i, d)); };
  auto r = [](double v) { return int(std::lround(v)); };
  switch (FillDirection) {
    // Opposite directions share a loop here and in the next two cases; Paint has already swapped
    // the colours for one of them.
    case jgdUp: case jgdDown:
      for (int i = 0; i < 256; ++i) {
        band(i, 255);
        // Each band ends where the next begins, so rounding leaves no gaps, and the last ends at
        // H. Below 256 pixels some bands are empty and are drawn 1 high instead: with H = 100,
        // band 3 has a = z = 1. The following bands paint over the surplus.
        const int a = i * H / 256, z = (i + 1) * H / 256;
        p.drawRect(QRect(0, a, W, std::max(1, z - a)));
      }
      break;
    case jgdLeft: case jgdRight:
      for (int i = 0; i < 256; ++i) {
        band(i, 255);
        const int a = i * W / 256, z = (i + 1) * W / 256;
        p.drawRect(QRect(a, 0, std::max(1, z - a), H));
      }
      break;
    case jgdRectOut: case jgdRectIn: case jgdCircOut: case jgdCircIn: {
      // The inset per band: after 255 steps it reaches half the size, so the figures close in on
      // the centre.
      const double a = W / 2.0 / 255, c = H / 2.0 / 255;
      const bool round = FillDirection == jgdCircOut || FillDirection == jgdCircIn;
      // The outermost figure first: start colour at the edge.
      p.fillRect(QRect(0, 0, W, H), from);
      for (int i = 0; i < 256; ++i) {
        band(i, 255);
        // Each smaller figure covers the middle of the one before and leaves a ring of it visible,
        // so the loop must run from the outside inwards.
        const QRect box(QPoint(r(i * a), r(i * c)), QPoint(r(W - i * a), r(H - i * c)));
        round ? p.drawEllipse(box) : p.drawRect(box);
      }
      break;
    }
    case jgdHorizCenter: {
      // At least 1, since Blend divides by n and W / 2 is 0 for a width of 1.
      const int n = std::max(1, W / 2);
      // Runs up to and including n, so the middle gets the full end colour. With W = 10, step 5
      // paints columns 5 and 4 again, over step 4.
      for (int i = 0; i <= n; ++i) {
        band(i, n);
        p.drawRect(QRect(i, 0, 1, H));
        p.drawRect(QRect(W - i - 1, 0, 1, H));
      }
      break;
    }
    case jgdVertCenter: {
      // Same as above for rows: never 0, because Blend divides by it.
      const int n = std::max(1, H / 2);
      for (int i = 0; i <= n; ++i) {
        band(i, n);
        p.drawRect(QRect(0, i, W, 1));
        p.drawRect(QRect(0, H - i - 1, W, 1));
      }
      break;
    }
    case jgdNWSE: case jgdNESW: case jgdSENW: case jgdSWNE: {
      // Diagonal bands from one corner to the opposite one.
      const double t = double(W + H) / 255;
      const bool flipX = FillDirection == jgdNESW || FillDirection == jgdSENW;
      const bool flipY = FillDirection == jgdSENW || FillDirection == jgdSWNE;
      // The bands are worked out for a start at the top left and mirrored to the other corners:
      // flipX starts at the top right, flipY at the bottom left, both together at the bottom
      // right.
      auto at = [&](double x, double y) { return QPointF(flipX ? W - x : x, flipY ? H - y : y); };
      for (int i = 0; i < 255; ++i) {
        band(i, 255);
        // The extra 1 makes neighbouring bands overlap, so no seam shows between the slanted
        // edges.
        const double d0 = i * t, d1 = (i + 1) * t + 1;
        const QPointF band4[] = {at(d0, 0), at(d1, 0), at(0, d1), at(0, d0)};
        p.drawPolygon(band4, 4);
      }
      break;
    }
    case jgdUright: case jgdULeft: case jgdUUp: case jgdUDown: case jgdLNE: case jgdLNW: case jgdRCMix:
    case jgdRCModulo: case jgdQuatro: case jgdDuo: {
      // Nested figures from the edge inwards, each a step smaller.
      const double a = W / 2.0 / 255, c = H / 2.0 / 255;
      for (int i = 0; i < 256; ++i) {
        band(i, 255);
        QRect box(QPoint(r(i * a), r(i * c)), QPoint(r(W - 1 - i * a), r(H - 1 - i * c)));
        // The first four pin one side of the shrinking box to the edge of the area.
        switch (FillDirection) {
          case jgdUright: box.setRight(W - 1); break;
          case jgdULeft: box.setLeft(0); break;
          case jgdUUp: box.setTop(0); break;
          case jgdUDown: box.setBottom(H - 1); break;
          // With two sides pinned, the other two must cross the full size instead of half of it,
          // hence the doubled step: 255 * 2 * a is W. The box shrinks into the top right corner,
          // and for jgdLNW into the top left one.
          case jgdLNE: box.setLeft(r(i * 2 * a)); box.setTop(0); box.setRight(W - 1); box.setBottom(r(H - 1 - i * 2 * c)); break;
          case jgdLNW: box.setLeft(0); box.setTop(0); box.setRight(r(W - 1 - i * 2 * a)); box.setBottom(r(H - 1 - i * 2 * c)); break;
          default: break;
        }
        if (FillDirection == jgdRCMix || FillDirection == jgdRCModulo) {
          // jgdRCMix draws rounded rectangles for bands 0 to 62 and ellipses from 63 on;
          // jgdRCModulo changes every 10 bands, with ellipses for 10 to 19, 30 to 39 and so on.
          const bool ellipse = FillDirection == jgdRCMix ? i >= 63 : (i / 10) % 2 == 1;
          if (ellipse) p.drawEllipse(box);
          else p.drawRoundedRect(box, box.width() / 8.0, box.height() / 8.0);
        } else if (FillDirection == jgdQuatro || FillDirection == jgdDuo) {
          const int columns = 2, rows = FillDirection == jgdQuatro ? 2 : 1;
          // The inset within one cell. At band 255 it is half the cell's size, with two columns W
          // / 4, so each cell closes on its own centre.
          const double qa = W / double(columns) / 2 / 255 * i, qc = H / double(rows) / 2 / 255 * i;
          for (int cx = 0; cx < columns; ++cx)
            for (int cy = 0; cy < rows; ++cy) {
              const double l = cx * W / double(columns), t = cy * H / double(rows);
              p.drawRect(QRectF(l + qa, t + qc, W / double(columns) - 2 * qa, H / double(rows) - 2 * qc));
            }
        } else {
          p.drawRect(box);
        }
      }
      break;
    }
    case jgdUpDown: {
      // The left half runs from top to bottom and the right half from bottom to top, with the same
      // colour at step i. Each band includes its end row, so neighbours overlap rather than leave
      // gaps.
      const double f = H / 255.0;
      for (int i = 0; i < 256; ++i) {
        band(i, 255);
        p.drawRect(QRect(QPoint(0, r(i * f)), QPoint(W / 2, r(i * f + f))));
        p.drawRect(QRect(QPoint(W / 2, r(H - 1 - i * f - f)), QPoint(W - 1, r(H - 1 - i * f))));
      }
      break;
    }
    case jgdLeftRight: {
      // As above turned sideways: the upper half runs from left to right, the lower half from
      // right to left.
      const double f = W / 255.0;
      for (int i = 0; i < 256; ++i) {
        band(i, 255);
        p.drawRect(QRect(QPoint(r(i * f), 0), QPoint(r(i * f + f), H / 2)));
        p.drawRect(QRect(QPoint(r(W - 1 - i * f - f), H / 2), QPoint(r(W - 1 - i * f), H - 1)));
      }
      break;
    }
  }
}

// Reduces the weight to normal or bold and drops strikeout. Both CaptionOrigin and Paint take the
// font from here, so the measured text and the drawn text agree.
QFont TjvXShape::CaptionFont() const {
  QFont font = Font;
  font.setWeight(Font.bold() ? QFont::Bold : QFont::Normal);
  font.setStrikeOut(false);
  return font;
}

QPoint TjvXShape::CaptionOrigin() const {
  if (!CaptionCentered) return {CaptionX, CaptionY};
  const QFontMetrics metrics(CaptionFont());
  const int textWidth = metrics.horizontalAdvance(Caption);
  const int textHeight = metrics.height();
  const QRect frame = Frame();
  const int right = frame.left() + frame.width() - 1;
  const int bottom = frame.top() + frame.height() - 1;
  // Whether the text fits is judged by the frame's last column and row, but it is centred in the
  // whole Width and Height. With Width 100 and pen 1, a text 40 wide starts at 30 and one 120 wide
  // at 5. CaptionAngle plays no part in the measuring.
  return {right >= textWidth ? (Width - textWidth) / 2 : 5, bottom >= textHeight ? (Height - textHeight) / 2 : 5};
}

// Rectangles, ellipses and pies carry no Points, so a shape that starts with one of them gives an
// empty polygon.
QPolygon TjvXShape::Outline() const {
  const std::vector<TShapeFigure> figures = Figures();
  return figures.empty() ? QPolygon() : figures.front().Points;
}

void TjvXShape::Paint(QPainter& p, QPoint origin) const {
  p.save();
  p.translate(origin);
  const QPen pen(Qc(PenColor), std::max(1, PenWidth));
  const std::vector<TShapeFigure> figures = Figures();
  // The flag matters for the path figures alone. Polygons are drawn with whatever brush is set, so
  // a caller that wants just the outline must also clear the brush.
  auto draw = [&p, &figures](bool fill) {
    for (const TShapeFigure& figure : figures) {
      if (figure.FigureKind == TShapeFigure::Polygon) {
        // Odd-even suits the self-touching outlines from Figures, where each face is enclosed
        // once.
        p.drawPolygon(figure.Points, Qt::OddEvenFill);
      } else {
        QPainterPath path = PathOf(figure);
        if (fill) p.drawPath(path);
        else p.strokePath(path, p.pen());
      }
    }
  };
  p.setPen(PenWidth == 0 ? QPen(Qt::NoPen) : pen);
  if (Gradient) {
    // For these directions the colours change places, so PaintGradient needs one loop per pair:
    // jgdDown starts at the top with GradientColor, jgdUp with BrushColor.
    const bool reversed = FillDirection == jgdDown || FillDirection == jgdRight || FillDirection == jgdRectOut ||
                          FillDirection == jgdCircOut;
    const QColor from = Qc(reversed ? GradientColor : BrushColor), to = Qc(reversed ? BrushColor : GradientColor);
    // Keeps the clip and the missing pen to the gradient. The outline is drawn after the restore,
    // with the pen back and without the clip, which would cut off the outer half of a thick line.
    p.save();
    p.setClipPath(ClipPath());
    p.setPen(Qt::NoPen);
    PaintGradient(p, from, to);
    p.restore();
    // Without this the polygons in draw would be filled over the gradient.
    p.setBrush(Qt::NoBrush);
    draw(false);
  } else {
    p.setBrush(Qc(BrushColor));
    draw(true);
  }
  // White is the transparent colour of the caption's layer: white text leaves no mark.
  if (!byUser && !Caption.isEmpty() && (FontColor & 0xFFFFFF) != rv::clWhite) {
    p.save();
    p.setFont(CaptionFont());
    p.setPen(Qc(FontColor));
    p.setBackgroundMode(Qt::TransparentMode);
    // Move first, then turn: the caption rotates about the top left corner of its text, not about
    // its centre. Qt turns clockwise for positive angles, so the minus makes a positive
    // CaptionAngle turn counterclockwise.
    p.translate(CaptionOrigin());
    p.rotate(-CaptionAngle);
    // drawText places the baseline, so the ascent is added to put the top of the text at the
    // origin.
    p.drawText(QPoint(0, QFontMetrics(p.font()).ascent()), Caption);
    p.restore();
  }
  // Pairs with the first save, so the caller gets its painter back without the shift to origin and
  // with its own pen and brush.
  p.restore();
}

}  // namespace zeruzi
