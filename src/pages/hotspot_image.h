// hotspot_image.h
//
// Hotspots over a picture: the outline of one clickable area (rectangle,
// ellipse that may be rotated, free polygon, box) with its geometry and hit
// tests, the hotspot that carries link data around that outline, and the
// collection the image-properties editor, the insert-image dialog and the page
// image all keep. The point and segment helpers the hit tests use sit here
// too. How a collection is written into a page document is tq_hot_image.h.
#pragma once

#include "platform/richview/rvprops.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace zeruzi {

enum TSpotShapeType { stRectangle = 0, stEllipse = 1, stPolygon = 2, stBox = 3 };

QString SpotShapeTypeName(TSpotShapeType type);
// stRectangle for a name nobody knows.
TSpotShapeType SpotShapeTypeFromName(const QString& name);

using TPoints = std::vector<QPointF>;
using TIntPoints = std::vector<QPoint>;

// Rounds to the nearest integer, halves to the even neighbour.
int RoundEven(double value);
QPoint FloatPointToPoint(QPointF point);

// --- point and segment helpers ---
QPointF OffsetFloatPoint(QPointF floatPoint, QPoint point);
QPoint PointDifference(QPoint a, QPoint b);
// Kind 0: a and b coincide; 1: y = slope * x + intercept; 2 (steep): x = slope * y + intercept.
void LineThroughPoints(QPoint a, QPoint b, double& slope, double& intercept, int& kind);
// Within the segment's extent along its main axis and less than 5 pixels across it.
bool PointNearSegment(QPoint p, QPoint a, QPoint b);

// The outline of one hotspot: float points, integer bounding box, angle.
class THotSpotShape {
 public:
  int Top = 0, Left = 0, Height = 0, Width = 0, Angle = 0;
  TSpotShapeType ShapeType = stRectangle;
  TPoints Points;
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;

  void RecomputeBounds();
  void BuildEllipsePoints();
  // Turns every point about the box centre by (Angle - newAngle) degrees.
  void Rotate(int newAngle);
  // 0 outside, 1 inside, 2 on the outline of an ellipse.
  int HitTest(int x, int y) const;
  int PointInPolygon(int x, int y) const;
  bool InBox(int x, int y) const;
};

class THotSpots;

class THotSpot {
 public:
  explicit THotSpot(THotSpots* collection);

  QString Hint, Name, ContextString;
  int PopupWidth = 0, JumpType = 0, ID = 0;
  bool Down = false, ShowClick = false;
  // Carried and stored, never drawn: class name and bytes of the picture.
  QString HoverImageClass, ClickImageClass;
  QByteArray HoverImageData, ClickImageData;

  int Index() const;
  QString GetDisplayName() const;

  TSpotShapeType ShapeType() const { return FShape.ShapeType; }
  void SetShapeType(TSpotShapeType value);
  int X() const { return FShape.Left; }
  int Y() const { return FShape.Top; }
  int Width() const { return FShape.Width; }
  int Height() const { return FShape.Height; }
  int Angle() const { return FShape.Angle; }
  bool Clipped() const { return FClipped; }
  void SetX(int value);
  void SetY(int value);
  void SetWidth(int value);
  void SetHeight(int value);
  void SetAngle(int value) { FShape.Rotate(value); }
  // The angle as stored: no rotation of the points.
  void SetAngleField(int value) { FShape.Angle = value; }
  void SetClipped(bool value) { FClipped = value; }
  int GetRight() const { return X() + Width(); }
  int GetBottom() const { return Y() + Height(); }
  void SetRight(int right) { SetWidth(right - X()); }
  void SetBottom(int bottom) { SetHeight(bottom - Y()); }
  QRect GetBoundsRect() const { return QRect(QPoint(X(), Y()), QPoint(GetRight(), GetBottom())); }
  void SetBounds(int left, int top, int right, int bottom);

  TPoints GetPoints() const { return FShape.Points; }
  // Ignored below 3 points.
  void SetPoints(const TPoints& points);
  // Replaces the outline as read from a stored document: any count, box recomputed.
  void SetStoredPoints(const TPoints& points);
  QPointF GetPoint(int index) const;
  void SetPoint(int index, QPointF point);
  const THotSpotShape& Shape() const { return FShape; }

  int HitTest(int x, int y) const { return FShape.HitTest(x, y); }
  // 0 outside, 1 inside, 2 on vertex index1, 3 on the edge index1-index2.
  int PolygonHitTest(int x, int y, int& index1, int& index2) const;
  void ResizeRotatedEllipse(QPoint current, QPoint previous, QPoint handle);
  void DrawShape(QPainter& canvas) const;
  void Assign(const THotSpot& source);

 private:
  void ScaleAxis(bool horizontal, int value);
  THotSpots* FCollection;
  THotSpotShape FShape;
  bool FClipped = false;
};

// The collection of hotspots; ImageWidth and ImageHeight are the picture size
// the coordinates refer to.
class THotSpots {
 public:
  THotSpots() = default;
  THotSpots(const THotSpots&) = delete;
  THotSpots& operator=(const THotSpots&) = delete;

  int ImageWidth = 0, ImageHeight = 0;
  // Set while the owner reads a stored document: scaling waits.
  bool Loading = false;

  THotSpot* Add();
  THotSpot* Items(int index) const { return FItems.at(size_t(index)).get(); }
  int Count() const { return int(FItems.size()); }
  void Clear() { FItems.clear(); }
  void Delete(int index) { FItems.erase(FItems.begin() + index); }
  int IndexOf(const THotSpot* item) const;
  void Assign(const THotSpots& source);
  void ScaleToImageSize(int newWidth, int newHeight);
  void Zoom(int delta) { ScaleToImageSize(ImageWidth + delta, ImageHeight + delta); }

 private:
  std::vector<std::unique_ptr<THotSpot>> FItems;
};

// Stored form of one hotspot, with its "PolyPoints" list last. The page
// image writes PopupWidth first; the editor's order puts it after Name.
rv::TStoredProperties HotSpotToStored(const THotSpot& spot, bool pageImageOrder);
// Sets the properties in stream order through the setters; "PolyPoints"
// replaces the outline and the box at the end.
void HotSpotFromStored(THotSpot& spot, const rv::TStoredProperties& bag);

}  // namespace zeruzi
