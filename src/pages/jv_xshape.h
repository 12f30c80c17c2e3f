// jv_xshape.h
//
// TjvXShape: a light control that draws one of 73 outline shapes, filled
// with a solid brush or a gradient, with an optional caption. The page
// markers draw their fat arrows with it; the shape is never stored, the
// markers rebuild it after every load.
#pragma once

#include "platform/richview/rvtypes.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace zeruzi {

enum TjvXShapeType {
  jstRectangle, jstSquare, jstRoundRect, jstRoundSquare, jstEllipse, jstCircle, jstValve, jstValveUp, jstHouse,
  jstHouseRight, jstHouseLeft, jstTriangleRight, jstTriangleUp, jstTriangleLeft, jstTriangleDown, jstArrowRight,
  jstArrowUp, jstArrowLeft, jstArrowDown, jstFatArrowLeft, jstFatArrowRight, jstDiamond, jstOctagon, jstHexagon,
  jstHexagonFlat, jstUBarUp, jstUBarLeft, jstUBarDown, jstUBarRight, jstChairLeft, jstChairRight, jstBowlLeft,
  jstBowlRight, jstBowlDown, jstBowlUp, jstIBar, jstHBar, jst4Point, jstWaggle, jstCloudLeft, jstCloudRight,
  jstDoubleOval, jstDoubleOvalV, jstTorus, jstFrame, jstFrameNarrow, jstLBarUpLeft, jstLBarUpRight, jstLBarLeft,
  jstLBarRight, jst2HoleHoriz, jst2HoleVert, jstCubeUpRight, jstCubeUpLeft, jstCubeDownRight, jstCubeDownLeft,
  jstCubeHalf, jstRoofRight, jstRoofLeft, jstRoofFront, jstRoofBack, jstPyramid, jstMoret, jstZ, jstN, jstMatta,
  jstPistacheTop, jstPistacheBottom, jstPistacheLeft, jstPistacheRight, jst1Hole, jst1HoleBig, jstflower
};

enum TjvFillDirection {
  jgdUp, jgdDown, jgdLeft, jgdRight, jgdRectOut, jgdRectIn, jgdHorizCenter, jgdVertCenter, jgdCircOut, jgdCircIn,
  jgdNWSE, jgdNESW, jgdSENW, jgdSWNE, jgdUright, jgdULeft, jgdUUp, jgdUDown, jgdRCMix, jgdRCModulo, jgdQuatro,
  jgdDuo, jgdLNE, jgdLNW, jgdUpDown, jgdLeftRight
};

// One figure of a shape, in control coordinates.
struct TShapeFigure {
  enum Kind { Polygon, Rectangle, RoundRect, Ellipse, Pie } FigureKind = Polygon;
  QPolygon Points;      // Polygon
  QRect Bounds;         // the others; right and bottom exclusive as drawn
  int CornerW = 0, CornerH = 0;
  QPoint PieStart, PieEnd;
};

class TjvXShape {
 public:
  TjvXShapeType Shape = jstRectangle;
  int Width = 65, Height = 65;
  rv::TColor BrushColor = rv::clWhite;
  rv::TColor PenColor = rv::clBlack;
  int PenWidth = 1;
  bool Gradient = false;
  rv::TColor GradientColor = rv::clBlack;
  TjvFillDirection FillDirection = jgdUp;
  QString Caption;
  int CaptionX = 0, CaptionY = 0, CaptionAngle = 0;
  bool CaptionCentered = true;
  // The caption's font and its colour; white text does not show (white is
  // the transparent colour of the caption's layer).
  QFont Font;
  rv::TColor FontColor = rv::clBlack;
  // The owner draws the caption itself (the marker panels' label): the shape
  // then draws none.
  bool byUser = false;

  // The drawing frame: origin, width and height after the pen and square rules.
  QRect Frame() const;
  // The figures drawn, in order; empty for a value outside the table.
  std::vector<TShapeFigure> Figures() const;
  // The area a gradient fills (holes left out).
  QPainterPath ClipPath() const;
  // The first figure's points (the outline of a polygon shape).
  QPolygon Outline() const;
  void Paint(QPainter& p, QPoint origin) const;
  // Where the caption's top left corner goes: centred, or 5 pixels in on a
  // side the text does not fit; CaptionX and CaptionY when not centred.
  QPoint CaptionOrigin() const;
  // The font the caption is written in: the shape's font, never struck out.
  QFont CaptionFont() const;
  // The gradient over the whole control, from one colour to the other.
  void PaintGradient(QPainter& p, QColor from, QColor to) const;
};

}  // namespace zeruzi
