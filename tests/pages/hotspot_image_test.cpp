// hotspot_image_test.cpp
//
// Hotspot geometry: boxes from SetBounds, hit tests of each outline kind over
// tables of points (edges, tolerance bands, the fixed end of the polygon test
// segment), rotation there and back, scaling of a collection, the ellipse
// handle drag that never shrinks an axis below 10 pixels, and the stored form.
#include "pages/hotspot_image.h"

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

// Adds an ellipse to the collection and returns it for further changes. The callers do not delete
// it, and spots has to outlive the pointer.
THotSpot* NewEllipse(THotSpots& spots, int l, int t, int r, int b) {
  THotSpot* s = spots.Add();
  s->SetShapeType(stEllipse);
  s->SetBounds(l, t, r, b);
  return s;
}

// The corners are given the wrong way round and must come out as left 5, top 8, right 10, bottom
// 20, with the points running from top left to top right, bottom right and bottom left. Width and
// height are plain differences, 10 - 5 and 20 - 8, with no extra pixel for the edge.
TEST(HotSpot, SetBoundsNormalisesARectangle) {
  THotSpots spots;
  THotSpot* s = spots.Add();
  s->SetBounds(10, 20, 5, 8);
  const TPoints expected{{5, 8}, {10, 8}, {10, 20}, {5, 20}};
  EXPECT_EQ(s->GetPoints(), expected);
  EXPECT_EQ(s->X(), 5);
  EXPECT_EQ(s->Y(), 8);
  EXPECT_EQ(s->Width(), 5);
  EXPECT_EQ(s->Height(), 12);
}

// The expected value is the result of HitTest: 0 for a miss and 1 for a hit inside. An ellipse
// also gives 2 when the point is on its outline.
struct HitCase {
  const char* name;
  int x, y, expected;
};

// The ellipse has its centre at (50, 25) and half axes of 50 and 25. The point (2, 2) lies in the
// box but outside the curve, since (48/50)² + (23/25)² is about 1.77 and so above 1.
TEST(HotSpot, EllipseHitTest) {
  THotSpots spots;
  THotSpot* s = NewEllipse(spots, 0, 0, 100, 50);
  const HitCase cases[] = {
      {"centre", 50, 25, 1},         {"left end on outline", 0, 25, 2},
      {"right end on outline", 100, 25, 2}, {"outside the band", 104, 25, 0},
      {"outside the grown box", 106, 25, 0}, {"top on outline", 50, 0, 2},
      {"corner of the box", 2, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s->HitTest(c.x, c.y), c.expected);
  }
}

// A rectangle has no separate result for its outline: the corner (10, 10) gives 1, like the
// inside, and one pixel further is a miss.
TEST(HotSpot, RectangleHitTestIncludesEdges) {
  THotSpots spots;
  THotSpot* s = spots.Add();
  s->SetBounds(0, 0, 10, 10);
  const HitCase cases[] = {
      {"corner", 10, 10, 1}, {"origin", 0, 0, 1}, {"past right", 11, 5, 0}, {"above", 5, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s->HitTest(c.x, c.y), c.expected);
  }
}

TEST(HotSpot, PolygonHitTestAndItsFixedTestSegment) {
  THotSpots spots;
  THotSpot* tri = spots.Add();
  tri->SetShapeType(stPolygon);
  // The slanted side is the line x + y = 100, so (10, 10) is inside. The point (90, 90) passes the
  // box test but must fail the outline test.
  tri->SetPoints({{0, 0}, {100, 0}, {0, 100}});
  // A polygon lying beyond x = 1000: the test segment from the point to
  // x = 1000 runs leftwards and crosses the near edge once.
  THotSpot* far = spots.Add();
  far->SetShapeType(stPolygon);
  far->SetPoints({{1100, 0}, {1200, 0}, {1200, 100}, {1100, 100}});
  struct Case {
    const char* name;
    THotSpot* spot;
    int x, y, expected;
  } cases[] = {
      {"inside triangle", tri, 10, 10, 1},
      {"in box, outside triangle", tri, 90, 90, 0},
      {"outside box", tri, 150, 10, 0},
      {"beyond 1000, inside", far, 1150, 50, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.spot->HitTest(c.x, c.y), c.expected);
  }
}

// The result is 2 near a vertex, 3 near an edge and 1 elsewhere inside. The point (98, 3) is close
// to the vertex (100, 0) and also to both edges meeting there, so vertices have to be tried first.
// The indexes come back through i1 and i2; for the closing edge the lower one, 0, comes first.
TEST(HotSpot, PolygonHitTestFindsVerticesBeforeEdges) {
  THotSpots spots;
  THotSpot* s = spots.Add();
  s->SetShapeType(stPolygon);
  s->SetPoints({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  int i1 = -1, i2 = -1;
  EXPECT_EQ(s->PolygonHitTest(98, 3, i1, i2), 2);
  EXPECT_EQ(i1, 1);
  // Both are reset so that an index left by the previous call cannot satisfy the next check.
  i1 = i2 = -1;
  EXPECT_EQ(s->PolygonHitTest(50, 2, i1, i2), 3);
  EXPECT_EQ(i1, 0);
  EXPECT_EQ(i2, 1);
  i1 = i2 = -1;
  // The closing edge from the last point back to point 0.
  EXPECT_EQ(s->PolygonHitTest(2, 50, i1, i2), 3);
  EXPECT_EQ(i1, 0);
  EXPECT_EQ(i2, 3);
  EXPECT_EQ(s->PolygonHitTest(50, 50, i1, i2), 1);
}

// Two points enclose no area, so the call is ignored and the old outline stays. An index past the
// end gives (-1, -1) instead of reading outside the list.
TEST(HotSpot, SetPointsNeedsThreePointsAndGetPointGuardsItsIndex) {
  THotSpots spots;
  THotSpot* s = spots.Add();
  s->SetBounds(0, 0, 10, 10);
  const TPoints before = s->GetPoints();
  s->SetPoints({{1, 1}, {2, 2}});
  EXPECT_EQ(s->GetPoints(), before);
  EXPECT_EQ(s->GetPoint(9), QPointF(-1.0, -1.0));
}

// SetAngle takes the final angle, not a further turn: 90 and then 0 leads back to the start. The
// centre stays at (60, 45) throughout.
TEST(HotSpot, RotationThereAndBackRestoresThePoints) {
  THotSpots spots;
  THotSpot* s = NewEllipse(spots, 10, 20, 110, 70);
  const TPoints before = s->GetPoints();
  s->SetAngle(0);
  EXPECT_EQ(s->GetPoints(), before);
  s->SetAngle(90);
  EXPECT_EQ(s->Angle(), 90);
  // Turned a quarter: the box is now 50 wide and 100 high about the same centre.
  EXPECT_EQ(s->Width(), 50);
  EXPECT_EQ(s->Height(), 100);
  EXPECT_EQ(s->HitTest(60, 45), 1);
  s->SetAngle(0);
  const TPoints after = s->GetPoints();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    // Turning uses floating-point arithmetic, so the points may differ in the last digits and are
    // not compared exactly.
    EXPECT_NEAR(after[i].x(), before[i].x(), 1e-9);
    EXPECT_NEAR(after[i].y(), before[i].y(), 1e-9);
  }
}

TEST(HotSpots, ScaleAndZoom) {
  THotSpots spots;
  THotSpot* s = spots.Add();
  s->SetBounds(10, 10, 30, 20);
  spots.Zoom(10);  // no image size yet: nothing happens
  EXPECT_EQ(s->GetBoundsRect(), QRect(QPoint(10, 10), QPoint(30, 20)));
  spots.ImageWidth = 100;
  spots.ImageHeight = 50;
  // From 100 by 50 to 200 by 100 is a factor of 2 on both axes, so the box 10, 10, 30, 20 becomes
  // 20, 20, 60, 40.
  spots.ScaleToImageSize(200, 100);
  EXPECT_EQ(s->X(), 20);
  EXPECT_EQ(s->Y(), 20);
  EXPECT_EQ(s->GetRight(), 60);
  EXPECT_EQ(s->GetBottom(), 40);
  spots.Loading = true;
  // While Loading is set the call does nothing; the stored image width stays 200 and does not
  // become 400.
  spots.ScaleToImageSize(400, 200);
  EXPECT_EQ(spots.ImageWidth, 200);
}

// The centre stays fixed during a drag, so the change is shared by both ends: 20 pixels off a
// width of 40 leave the box from 10 to 30. That is why the second drag starts at 30. A drag that
// goes too far is refused as a whole, and the width stays 20 instead of being cut to 10.
TEST(HotSpot, EllipseHandleDragStopsShrinkingAtTenPixels) {
  THotSpots spots;
  THotSpot* s = NewEllipse(spots, 0, 0, 40, 20);
  // Drag the right handle inwards by 20: the axis halves to 20, allowed.
  s->ResizeRotatedEllipse(QPoint(20, 10), QPoint(40, 10), QPoint(40, 10));
  EXPECT_EQ(s->Width(), 20);
  EXPECT_EQ(s->X(), 10);
  // A further drag of 15 would leave 5 pixels: refused.
  s->ResizeRotatedEllipse(QPoint(15, 10), QPoint(30, 10), QPoint(30, 10));
  EXPECT_EQ(s->Width(), 20);
}

TEST(HotSpot, DisplayNameAndAssign) {
  THotSpots spots;
  spots.Add();
  spots.Add();
  THotSpot* third = NewEllipse(spots, 0, 0, 40, 20);
  // Without a name the display name is built from the index, which counts from 0, so the third
  // hotspot is number 2.
  EXPECT_EQ(third->GetDisplayName(), QStringLiteral("HotSpot2"));
  third->Name = QStringLiteral("target");
  third->ID = 3;
  third->PopupWidth = 200;
  THotSpots copy;
  copy.Assign(spots);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.Items(2)->ShapeType(), stEllipse);
  EXPECT_EQ(copy.Items(2)->GetPoints(), third->GetPoints());
  EXPECT_EQ(copy.Items(2)->Name, QStringLiteral("target"));
  EXPECT_EQ(copy.Items(2)->PopupWidth, 0);  // callers copy it themselves
}

TEST(HotSpot, StoredPointsWinOverTheStoredBox) {
  THotSpots spots;
  THotSpot* s = spots.Add();
  s->SetShapeType(stPolygon);
  TPoints points;
  // The steps 7.25 and 3.5 have exact binary forms, so the points can be compared exactly after
  // the round trip. The smallest x is 10, which the X check below relies on.
  for (int i = 0; i < 13; ++i) points.emplace_back(10 + i * 7.25, 5 + (i % 4) * 3.5);
  s->SetPoints(points);
  // This sets the angle without turning the points; the list read back must still equal the one
  // set above.
  s->SetAngleField(30);
  s->Hint = QStringLiteral("Hint text");
  s->ContextString = QStringLiteral("IDH_TARGET");
  s->JumpType = s->ID = 1;
  rv::TStoredProperties bag = HotSpotToStored(*s, true);
  EXPECT_EQ(bag.front().Name, QStringLiteral("PopupWidth"));
  // PolyPoints is stored last, behind the box values. X is then changed to 999 in the bag, and the
  // 10 read back shows that the points decide.
  EXPECT_EQ(bag.back().Name, QStringLiteral("PolyPoints"));
  for (auto& p : bag)
    if (p.Name == QLatin1String("X")) p.Value.Int = 999;  // the box says otherwise
  THotSpots back;
  HotSpotFromStored(*back.Add(), bag);
  EXPECT_EQ(back.Items(0)->GetPoints(), points);
  EXPECT_EQ(back.Items(0)->Angle(), 30);
  EXPECT_EQ(back.Items(0)->X(), 10);
  EXPECT_EQ(back.Items(0)->ContextString, QStringLiteral("IDH_TARGET"));
}

// A distance of 4 pixels is accepted and 5 is not, and a point past the end misses even at 1
// pixel. The steep case needs the distance measured sideways. A segment of no length is never hit,
// although (0, 0) is less than 3 pixels from (2, 2).
TEST(LineLibrary, PointNearSegment) {
  struct Case {
    const char* name;
    QPoint p, a, b;
    bool expected;
  } cases[] = {
      {"on a flat segment", {5, 4}, {0, 0}, {10, 0}, true},
      {"five away", {5, 5}, {0, 0}, {10, 0}, false},
      {"past the end", {11, 0}, {0, 0}, {10, 0}, false},
      {"steep", {3, 5}, {0, 0}, {0, 10}, true},
      {"degenerate", {0, 0}, {2, 2}, {2, 2}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PointNearSegment(c.p, c.a, c.b), c.expected);
  }
}

}  // namespace
}  // namespace zeruzi
