// hotspot_image.cpp
//
// Outline geometry, hotspot setters and the collection's scaling. The hit
// tests are what the editors and the page image use under the mouse, so their
// tolerances (5 pixels near a vertex or an edge, the 0.15 band around an
// ellipse, the test segment ending at x = 1000) are kept exactly.
#include "pages/hotspot_image.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zeruzi {

namespace {

// Keeps each hotspot as a list of outline points beside a whole-pixel box and an angle in degrees.
// The setters of THotSpot change the points and bring the box up to date, through RecomputeBounds
// or by hand, and hit tests and drawing read the result. An ellipse is held as 13 points of a
// closed curve, so it can be turned and scaled point by point like the other shapes. THotSpots
// owns the spots and rescales them with the picture. The stored form is a list of named values,
// which reading applies in the order they stand.
constexpr double kEllipseK = 0.2761423749154;
constexpr double kDegree = M_PI / 180.0;

// The numeric value of the shape type is the index here, so the order must follow the enum. These
// names also go into the stored form.
const char* const kShapeNames[] = {"stRectangle", "stEllipse", "stPolygon", "stBox"};

// Tells on which side of the line a-b the point c lies. A point on the line gives -1, never 0:
// with a (0,0) and b (10,0), c (5,5) gives 1 and c (5,0) gives -1. The 64-bit products keep large
// coordinates from overflowing.
int Orientation(QPoint a, QPoint b, QPoint c) {
  return qint64(c.x() - a.x()) * (b.y() - a.y()) < qint64(b.x() - a.x()) * (c.y() - a.y()) ? 1 : -1;
}

// As Orientation yields only 1 or -1, a product below 1 means the two points lie on different
// sides. Both segments must separate the ends of the other.
bool SegmentsCross(QPoint p1, QPoint p2, QPoint p3, QPoint p4) {
  return Orientation(p1, p2, p3) * Orientation(p1, p2, p4) < 1 && Orientation(p3, p4, p1) * Orientation(p3, p4, p2) < 1;
}

// Turns p about the origin by theta radians; with y pointing down, a positive theta looks
// clockwise on the screen.
QPointF Turn(QPointF p, double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  return {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
}

double Distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// A fractional number is cut toward zero, not rounded.
qint64 IntOf(const rv::TStoredValue& v) {
  if (v.Type == rv::TStoredType::Double) return qint64(v.Double);
  if (v.Type == rv::TStoredType::Bool) return v.Bool ? 1 : 0;
  return v.Int;
}

}  // namespace

// A value outside the four names is written as its number, which SpotShapeTypeFromName reads back
// as a rectangle.
QString SpotShapeTypeName(TSpotShapeType type) {
  const int i = int(type);
  return i >= 0 && i < 4 ? QString::fromLatin1(kShapeNames[i]) : QString::number(i);
}

TSpotShapeType SpotShapeTypeFromName(const QString& name) {
  for (int i = 0; i < 4; ++i)
    if (name == QLatin1String(kShapeNames[i])) return TSpotShapeType(i);
  return stRectangle;
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double value) { return int(std::nearbyint(value)); }

QPoint FloatPointToPoint(QPointF point) { return {RoundEven(point.x()), RoundEven(point.y())}; }

QPointF OffsetFloatPoint(QPointF floatPoint, QPoint point) {
  return {floatPoint.x() + point.x(), floatPoint.y() + point.y()};
}

QPoint PointDifference(QPoint a, QPoint b) { return a - b; }

// Kind 1 means y = slope * x + intercept, kind 2 means x = slope * y + intercept, and kind 0 means
// the points coincide. Choosing the longer direction as the variable keeps the slope within -1 to
// 1 and avoids dividing by zero. From (0,0) to (2,10) the result is kind 2 with slope 0.2.
void LineThroughPoints(QPoint a, QPoint b, double& slope, double& intercept, int& kind) {
  const QPoint d = b - a;
  if (d.x() == 0 && d.y() == 0) {
    kind = 0;
    slope = 0;
    intercept = 0;
  } else if (std::abs(d.x()) < std::abs(d.y())) {
    kind = 2;
    slope = double(d.x()) / d.y();
    intercept = a.x() - a.y() * slope;
  } else {
    kind = 1;
    slope = double(d.y()) / d.x();
    intercept = a.y() - a.x() * slope;
  }
}

// The distance is measured straight along x or y, not at right angles to the segment, and must be
// below 5. For (0,0) to (10,0), the point (5,4) is near and (5,5) is not. Points beyond the ends
// do not count, nor does a segment without length.
bool PointNearSegment(QPoint p, QPoint a, QPoint b) {
  double slope = 0, intercept = 0;
  int kind = 0;
  LineThroughPoints(a, b, slope, intercept, kind);
  if (kind == 1) {
    if (p.x() < std::min(a.x(), b.x()) || p.x() > std::max(a.x(), b.x())) return false;
    return std::abs(RoundEven(p.x() * slope + intercept) - p.y()) < 5;
  }
  if (kind == 2) {
    if (p.y() < std::min(a.y(), b.y()) || p.y() > std::max(a.y(), b.y())) return false;
    return std::abs(RoundEven(p.y() * slope + intercept) - p.x()) < 5;
  }
  return false;
}

// --- THotSpotShape ---

void THotSpotShape::RecomputeBounds() {
  // With two points or fewer the former bounds stay.
  if (Points.size() <= 2) return;
  double minX = Points[0].x(), maxX = minX, minY = Points[0].y(), maxY = minY;
  MinX = MaxX = minX;
  MinY = MaxY = minY;
  for (size_t i = 0; i < Points.size(); ++i) {
    const QPointF& p = Points[i];
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
    // Every third point of an ellipse lies on the curve and the others are control points. MinX to
    // MaxY therefore span the points on the curve, while Left to Height enclose the control points
    // as well.
    if (i % 3 == 0) {
      MinX = std::min(MinX, p.x());
      MaxX = std::max(MaxX, p.x());
      MinY = std::min(MinY, p.y());
      MaxY = std::max(MaxY, p.y());
    }
  }
  Left = RoundEven(minX);
  Top = RoundEven(minY);
  // Subtracting the rounded edges makes Left + Width equal to the rounded right edge.
  Width = RoundEven(maxX) - Left;
  Height = RoundEven(maxY) - Top;
}

// Left to Height are taken as the box of the ellipse before turning. Four curve pieces run from
// the left point over top (index 3), right (6) and bottom (9) back to the left (12).
void THotSpotShape::BuildEllipsePoints() {
  const double cx = Left + Width / 2.0, cy = Top + Height / 2.0;
  const double r = Left + Width, b = Top + Height;
  // The constant is a fraction of the full width, the usual value for drawing a quarter circle as
  // a cubic curve. A width of 100 puts the control points about 27.6 from the centre line.
  const double dx = Width * kEllipseK, dy = Height * kEllipseK;
  Points = {{double(Left), cy}, {double(Left), cy - dy}, {cx - dx, double(Top)}, {cx, double(Top)},
            {cx + dx, double(Top)}, {r, cy - dy}, {r, cy}, {r, cy + dy}, {cx + dx, b}, {cx, b},
            {cx - dx, b}, {double(Left), cy + dy}, {double(Left), cy}};
  if (Angle != 0) {
    const int former = Angle;
    // The new points are not turned yet. Without this reset, Rotate would find the angle already
    // reached and return at once.
    Angle = 0;
    Rotate(former);
  } else {
    RecomputeBounds();
  }
}

void THotSpotShape::Rotate(int newAngle) {
  if (newAngle == Angle) return;
  // Only the difference to the present angle is applied, and the sign makes growing angles turn
  // counter-clockwise on the screen. The centre is the middle of the current box, so Left to
  // Height must be up to date.
  const double theta = (Angle - newAngle) * kDegree;
  const QPointF c(Left + Width / 2.0, Top + Height / 2.0);
  for (QPointF& p : Points) p = c + Turn(p - c, theta);
  Angle = newAngle;
  RecomputeBounds();
}

bool THotSpotShape::InBox(int x, int y) const {
  return x >= Left && x <= Left + Width && y >= Top && y <= Top + Height;
}

// Counts how many edges a horizontal line from the point to the right crosses; an odd count means
// inside. A vertex exactly on that line falls on the same side for both its edges, so passing
// through it counts once.
int THotSpotShape::PointInPolygon(int x, int y) const {
  if (Points.size() <= 2 || !InBox(x, y)) return 0;
  const QPoint p(x, y), far(1000, y);
  int crossings = 0;
  const size_t n = Points.size();
  for (size_t i = 0; i + 1 < n; ++i)
    if (SegmentsCross(p, far, FloatPointToPoint(Points[i]), FloatPointToPoint(Points[i + 1]))) ++crossings;
  // This is the closing edge. If the last point repeats the first, it has no length and
  // SegmentsCross never counts it.
  if (SegmentsCross(p, far, FloatPointToPoint(Points[n - 1]), FloatPointToPoint(Points[0]))) ++crossings;
  return crossings % 2 == 1 ? 1 : 0;
}

// Gives 0 for outside, 1 for inside and 2 for on the outline; only ellipses report 2.
int THotSpotShape::HitTest(int x, int y) const {
  switch (ShapeType) {
    case stRectangle:
      return InBox(x, y) ? 1 : 0;
    case stEllipse: {
      if (Width == 0 || Height == 0 || Points.size() < 13) return 0;
      if (x < Left - 5 || x > Left + Width + 5 || y < Top - 5 || y > Top + Height + 5) return 0;
      const QPointF c((MinX + MaxX) / 2, (MinY + MaxY) / 2);
      // Turning by the positive angle undoes Rotate, so the test can use an upright ellipse.
      const QPointF uv = Turn(QPointF(x, y) - c, Angle * kDegree);
      // Opposite points on the curve give the half axes, whatever the angle is.
      const double a = Distance(Points[0], Points[6]) / 2, b = Distance(Points[9], Points[3]) / 2;
      if (a == 0 || b == 0) return 0;
      // q is 1 on the outline. With a half axis of 50, a point 47 from the centre along it gives
      // 0.88 and returns 2, while 45 gives 0.81 and returns 1.
      const double q = uv.x() * uv.x() / (a * a) + uv.y() * uv.y() / (b * b);
      if (std::abs(q - 1) < 0.15) return 2;
      return q < 1 ? 1 : 0;
    }
    case stPolygon:
    case stBox:
      return PointInPolygon(x, y);
  }
  return 0;
}

// --- THotSpot ---

THotSpot::THotSpot(THotSpots* collection) : FCollection(collection) {}

int THotSpot::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

QString THotSpot::GetDisplayName() const { return QStringLiteral("HotSpot") + QString::number(Index()); }

void THotSpot::SetShapeType(TSpotShapeType value) {
  FShape.ShapeType = value;
  // An ellipse gets new points from the current box, which discards the points it had; the other
  // shapes keep theirs.
  if (value == stEllipse) FShape.BuildEllipsePoints();
}

void THotSpot::SetX(int value) {
  if (value == FShape.Left) return;
  const int delta = value - FShape.Left;
  for (QPointF& p : FShape.Points) p.rx() += delta;
  if (FShape.ShapeType == stEllipse || FShape.ShapeType == stBox) FShape.RecomputeBounds();
  // The requested value is set last because RecomputeBounds may round differently. A left edge at
  // 2.5 is held as 2; moved to 3, the point lies at 3.5, which would round to 4.
  FShape.Left = value;
}

void THotSpot::SetY(int value) {
  if (value == FShape.Top) return;
  const int delta = value - FShape.Top;
  for (QPointF& p : FShape.Points) p.ry() += delta;
  if (FShape.ShapeType == stEllipse || FShape.ShapeType == stBox) FShape.RecomputeBounds();
  FShape.Top = value;
}

void THotSpot::ScaleAxis(bool horizontal, int value) {
  const int current = horizontal ? FShape.Width : FShape.Height;
  if (value == current) return;
  // Without points or with a size of 0 there is nothing to scale, so the outline is built afresh.
  // For a polygon SetBounds does nothing, so its size waits until points are set.
  if (FShape.Points.empty() || current == 0) {
    if (horizontal) SetBounds(X(), Y(), X() + value, Y() + Height());
    else SetBounds(X(), Y(), X() + Width(), Y() + value);
    return;
  }
  const int remembered = FShape.Angle;
  // Ellipses and boxes are scaled upright and about their centre, then turned back. The other
  // shapes keep their left or top edge in place.
  const bool turns = FShape.ShapeType == stEllipse || FShape.ShapeType == stBox;
  double anchor = horizontal ? X() : Y();
  if (turns) {
    FShape.Rotate(0);
    anchor = horizontal ? (FShape.MinX + FShape.MaxX) / 2 : (FShape.MinY + FShape.MaxY) / 2;
  }
  // The size is read again because turning the shape upright may have changed its box.
  const int after = horizontal ? FShape.Width : FShape.Height;
  const double f = after == 0 ? 1.0 : double(value) / after;
  // The anchor maps to itself. Bringing a rectangle at X 10 from width 100 to 50 gives f 0.5, and
  // its right edge at 110 moves to 55 + 5 = 60.
  for (QPointF& p : FShape.Points) {
    if (horizontal) p.rx() = f * p.x() + (anchor - anchor * f);
    else p.ry() = f * p.y() + (anchor - anchor * f);
  }
  (horizontal ? FShape.Width : FShape.Height) = value;
  if (turns) {
    FShape.Rotate(remembered);
    // Rotate returns early when the remembered angle is 0, so the bounds need this call of their
    // own.
    FShape.RecomputeBounds();
  }
}

void THotSpot::SetWidth(int value) { ScaleAxis(true, value); }
void THotSpot::SetHeight(int value) { ScaleAxis(false, value); }

void THotSpot::SetBounds(int left, int top, int right, int bottom) {
  // The corners may come in either order, as when a shape is dragged out to the upper left.
  const int l = std::min(left, right), r = std::max(left, right);
  const int t = std::min(top, bottom), b = std::max(top, bottom);
  switch (FShape.ShapeType) {
    case stRectangle:
    case stBox:
      FShape.Points = {QPointF(l, t), QPointF(r, t), QPointF(r, b), QPointF(l, b)};
      FShape.RecomputeBounds();
      break;
    case stEllipse:
      FShape.Left = l;
      FShape.Top = t;
      FShape.Width = r - l;
      FShape.Height = b - t;
      FShape.BuildEllipsePoints();
      break;
    case stPolygon:
      break;
  }
}

void THotSpot::SetPoints(const TPoints& points) {
  if (points.size() < 3) return;
  FShape.Points = points;
  FShape.RecomputeBounds();
}

// Unlike SetPoints, this takes lists of fewer than three points too, though the bounds then stay
// as they were.
void THotSpot::SetStoredPoints(const TPoints& points) {
  FShape.Points = points;
  FShape.RecomputeBounds();
}

QPointF THotSpot::GetPoint(int index) const {
  if (index < 0 || size_t(index) >= FShape.Points.size()) return {-1.0, -1.0};
  return FShape.Points[size_t(index)];
}

// The box only grows here; moving a point inward does not shrink it.
void THotSpot::SetPoint(int index, QPointF point) {
  if (index < 0 || size_t(index) >= FShape.Points.size()) return;
  FShape.Points[size_t(index)] = point;
  if (FShape.Left > point.x()) {
    // Width is worked out first because it needs the old Left. With Left 10 and Width 20, a point
    // at x 5 gives Width 25 and Left 5, so the right edge stays at 30.
    FShape.Width = RoundEven(FShape.Left + FShape.Width - point.x());
    FShape.Left = RoundEven(point.x());
  }
  if (FShape.Top > point.y()) {
    FShape.Height = RoundEven(FShape.Top + FShape.Height - point.y());
    FShape.Top = RoundEven(point.y());
  }
  if (FShape.Width < point.x() - FShape.Left) FShape.Width = RoundEven(point.x() - FShape.Left);
  if (FShape.Height < point.y() - FShape.Top) FShape.Height = RoundEven(point.y() - FShape.Top);
}

// Returns 2 for a vertex (index1), 3 for an edge (index1 and index2), 1 for inside and 0 for a
// miss. The last two leave the indexes untouched. Each edge is tried after both its vertices, so a
// corner wins over the edges that meet there.
int THotSpot::PolygonHitTest(int x, int y, int& index1, int& index2) const {
  const TPoints& pts = FShape.Points;
  if (pts.empty() || !FShape.InBox(x, y)) return 0;
  auto nearVertex = [x, y](QPointF p) { return std::abs(x - p.x()) <= 5 && std::abs(y - p.y()) <= 5; };
  if (nearVertex(pts[0])) {
    index1 = 0;
    return 2;
  }
  const QPoint p(x, y);
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    if (nearVertex(pts[i + 1])) {
      index1 = int(i + 1);
      return 2;
    }
    if (PointNearSegment(p, FloatPointToPoint(pts[i]), FloatPointToPoint(pts[i + 1]))) {
      index1 = int(i);
      index2 = int(i + 1);
      return 3;
    }
  }
  if (PointNearSegment(p, FloatPointToPoint(pts[0]), FloatPointToPoint(pts.back()))) {
    index1 = 0;
    index2 = int(pts.size() - 1);
    return 3;
  }
  return FShape.PointInPolygon(x, y) == 1 ? 1 : 0;
}

void THotSpot::ResizeRotatedEllipse(QPoint current, QPoint previous, QPoint handle) {
  if (FShape.ShapeType != stEllipse || FShape.Points.size() < 12) return;
  const QPointF c((FShape.MinX + FShape.MaxX) / 2, (FShape.MinY + FShape.MaxY) / 2);
  const double theta = FShape.Angle * kDegree;
  // The mouse positions are turned into the ellipse's own upright axes, so a drag along a tilted
  // axis changes that axis alone.
  const QPointF cur = Turn(QPointF(current) - c, theta);
  const QPointF prev = Turn(QPointF(previous) - c, theta);
  const QPointF hnd = Turn(QPointF(handle) - c, theta);
  const double sx = hnd.x() >= 0 ? 1 : -1, sy = hnd.y() >= 0 ? 1 : -1;
  const double m = Distance(FShape.Points[6], FShape.Points[0]);
  const double n = Distance(FShape.Points[9], FShape.Points[3]);
  if (m == 0 || n == 0) return;
  // The sign of the handle's side makes a drag away from the centre enlarge the shape. An axis of
  // 100 dragged out by 10 gets the factor 1.1, shared by both sides because the scaling is about
  // the centre.
  double o = (m + sx * (cur.x() - prev.x())) / m;
  double q = (n + sy * (cur.y() - prev.y())) / n;
  // A drag that would shrink an axis below 10 leaves that axis as it is, but a small one may still
  // grow.
  if (m * o < 10 && o < 1) o = 1;
  if (n * q < 10 && q < 1) q = 1;
  for (QPointF& p : FShape.Points) {
    QPointF t = Turn(p - c, theta);
    t = QPointF(t.x() * o, t.y() * q);
    p = c + Turn(t, -theta);
  }
  FShape.RecomputeBounds();
}

void THotSpot::DrawShape(QPainter& canvas) const {
  TIntPoints pts;
  for (const QPointF& p : FShape.Points) pts.push_back(FloatPointToPoint(p));
  switch (FShape.ShapeType) {
    case stEllipse: {
      if (pts.size() < 13) return;
      QPainterPath path(pts[0]);
      // The four curve pieces start at i = 1, 4, 7 and 10, and each ends on the point where the
      // next begins.
      for (size_t i = 1; i + 2 < 13; i += 3) path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
      canvas.drawPath(path);
      break;
    }
    case stBox:
      if (pts.size() >= 3) canvas.drawRect(QRect(pts[0], pts[2]));
      break;
    case stRectangle:
    case stPolygon:
      if (!pts.empty()) canvas.drawPolygon(pts.data(), int(pts.size()));
      break;
  }
}

void THotSpot::Assign(const THotSpot& source) {
  Hint = source.Hint;
  SetBounds(source.X(), source.Y(), source.GetRight(), source.GetBottom());
  FClipped = source.FClipped;
  HoverImageClass = source.HoverImageClass;
  HoverImageData = source.HoverImageData;
  ClickImageClass = source.ClickImageClass;
  ClickImageData = source.ClickImageData;
  Name = source.Name;
  ID = source.ID;
  SetShapeType(source.ShapeType());
  // The order matters: SetShapeType may rebuild an ellipse from the box, so the source's exact
  // points go in afterwards. They are already turned, so the angle is set directly and not through
  // Rotate.
  SetPoints(source.FShape.Points);
  FShape.Angle = source.FShape.Angle;
}

// --- THotSpots ---

THotSpot* THotSpots::Add() {
  // The collection owns the spot, and the returned pointer stays valid while the list grows
  // because only the owning pointers move.
  FItems.push_back(std::make_unique<THotSpot>(this));
  return FItems.back().get();
}

int THotSpots::IndexOf(const THotSpot* item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return int(i);
  return -1;
}

void THotSpots::Assign(const THotSpots& source) {
  // Clearing would otherwise empty the source before it is copied.
  if (&source == this) return;
  Clear();
  ImageWidth = source.ImageWidth;
  ImageHeight = source.ImageHeight;
  for (int i = 0; i < source.Count(); ++i) Add()->Assign(*source.Items(i));
}

void THotSpots::ScaleToImageSize(int newWidth, int newHeight) {
  if (ImageWidth == 0 || ImageHeight == 0 || newWidth == 0 || newHeight == 0 || Loading) return;
  const double fx = double(newWidth) / ImageWidth, fy = double(newHeight) / ImageHeight;
  ImageWidth = newWidth;
  ImageHeight = newHeight;
  for (const auto& spot : FItems) {
    // All four edges are read before the setters change them. Scaling edges instead of sizes gives
    // a shared edge the same rounding in both spots: from image width 200 to 100, edges 10 and 50
    // become 5 and 25.
    const int x = spot->X(), y = spot->Y(), right = spot->GetRight(), bottom = spot->GetBottom();
    spot->SetX(RoundEven(fx * x));
    spot->SetY(RoundEven(fy * y));
    spot->SetRight(RoundEven(fx * right));
    spot->SetBottom(RoundEven(fy * bottom));
  }
}

// --- stored form ---

rv::TStoredProperties HotSpotToStored(const THotSpot& spot, bool pageImageOrder) {
  using rv::TStoredValue;
  rv::TStoredProperties bag;
  auto add = [&bag](const char* name, TStoredValue value) { bag.push_back({QString::fromLatin1(name), std::move(value)}); };
  auto addText = [&add](const char* name, const QString& text) {
    if (!text.isEmpty()) add(name, TStoredValue::FromString(text));
  };
  // The flag only decides whether PopupWidth comes first or after the name.
  if (pageImageOrder) add("PopupWidth", TStoredValue::FromInt(spot.PopupWidth));
  add("ShapeType", TStoredValue::FromIdent(SpotShapeTypeName(spot.ShapeType())));
  addText("Hint", spot.Hint);
  addText("Name", spot.Name);
  if (!pageImageOrder) add("PopupWidth", TStoredValue::FromInt(spot.PopupWidth));
  addText("ContextString", spot.ContextString);
  add("JumpType", TStoredValue::FromInt(spot.JumpType));
  add("ID", TStoredValue::FromInt(spot.ID));
  add("X", TStoredValue::FromInt(spot.X()));
  add("Y", TStoredValue::FromInt(spot.Y()));
  add("Width", TStoredValue::FromInt(spot.Width()));
  add("Height", TStoredValue::FromInt(spot.Height()));
  if (!spot.HoverImageData.isEmpty())
    add("HoverImage.Data", TStoredValue::FromBinary(spot.HoverImageClass, spot.HoverImageData));
  if (!spot.ClickImageData.isEmpty())
    add("ClickImage.Data", TStoredValue::FromBinary(spot.ClickImageClass, spot.ClickImageData));
  add("Clipped", TStoredValue::FromBool(spot.Clipped()));
  add("Down", TStoredValue::FromBool(spot.Down));
  if (spot.ShowClick) add("ShowClick", TStoredValue::FromBool(true));
  // The list holds the point count, the angle and then x and y of each point, so a triangle takes
  // 8 numbers. It is stored last, so on reading the exact points replace the outline built from
  // the box.
  std::vector<double> numbers{double(spot.GetPoints().size()), double(spot.Angle())};
  for (const QPointF& p : spot.GetPoints()) {
    numbers.push_back(p.x());
    numbers.push_back(p.y());
  }
  add("PolyPoints", TStoredValue::FromNumbers(std::move(numbers)));
  return bag;
}

// Values go through the setters in stored order, so ShapeType has to come before the size, whose
// setters build the outline by shape. Unknown names are passed over.
void HotSpotFromStored(THotSpot& spot, const rv::TStoredProperties& bag) {
  using rv::TStoredType;
  for (const auto& [name, value] : bag) {
    const bool text = value.Type == TStoredType::String;
    if (name == QLatin1String("ShapeType")) spot.SetShapeType(SpotShapeTypeFromName(value.String));
    else if (name == QLatin1String("Hint") && text) spot.Hint = value.String;
    else if (name == QLatin1String("Name") && text) spot.Name = value.String;
    else if (name == QLatin1String("ContextString") && text) spot.ContextString = value.String;
    else if (name == QLatin1String("PopupWidth")) spot.PopupWidth = int(IntOf(value));
    else if (name == QLatin1String("JumpType")) spot.JumpType = int(IntOf(value));
    else if (name == QLatin1String("ID")) spot.ID = int(IntOf(value));
    else if (name == QLatin1String("X")) spot.SetX(int(IntOf(value)));
    else if (name == QLatin1String("Y")) spot.SetY(int(IntOf(value)));
    else if (name == QLatin1String("Width")) spot.SetWidth(int(IntOf(value)));
    else if (name == QLatin1String("Height")) spot.SetHeight(int(IntOf(value)));
    else if (name == QLatin1String("HoverImage.Data") && value.Type == TStoredType::Binary) {
      spot.HoverImageClass = value.String;
      spot.HoverImageData = value.Bytes;
    } else if (name == QLatin1String("ClickImage.Data") && value.Type == TStoredType::Binary) {
      spot.ClickImageClass = value.String;
      spot.ClickImageData = value.Bytes;
    } else if (name == QLatin1String("Clipped")) spot.SetClipped(IntOf(value) != 0);
    else if (name == QLatin1String("Down")) spot.Down = IntOf(value) != 0;
    else if (name == QLatin1String("ShowClick")) spot.ShowClick = IntOf(value) != 0;
    else if (name == QLatin1String("PolyPoints") && value.Type == TStoredType::NumberList) {
      const auto& n = value.Numbers;
      if (n.size() < 2) continue;
      const qint64 count = qint64(n[0]);
      // The stored points are already turned, so the angle must not turn them again.
      spot.SetAngleField(int(n[1]));
      // A count of 3 needs at least 8 numbers; a shorter list leaves the points as they are,
      // though the angle has been taken.
      if (count > 0 && n.size() >= size_t(2 + 2 * count)) {
        TPoints points;
        for (qint64 i = 0; i < count; ++i) points.emplace_back(n[size_t(2 + 2 * i)], n[size_t(3 + 2 * i)]);
        spot.SetStoredPoints(points);
      }
    }
  }
}

}  // namespace zeruzi
