// metafile.cpp
//
// The record list, its bounds and its text dump (used by golden tests of the
// recording engine).
#include "platform/metafile/metafile.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace zeruzi {

namespace {

// Keeps a page's drawing records in order together with the device rectangle they cover, and
// writes them out as text. Append is the way in: it measures a drawing record's points, box and
// rectangles, hands the result to ExtendBounds and then stores the record. Since a negative right
// or bottom bound stands for an empty drawing, ExtendBounds treats its first rectangle apart from
// later ones. Dump walks the stored records and builds each line from EmrTypeName, the small
// formatters here and FormatMetaNumber.
QString Pt(const QPointF& p) { return FormatMetaNumber(p.x()) + QLatin1Char(',') + FormatMetaNumber(p.y()); }

QString Box(const QRectF& r) {
  return QStringLiteral("(%1,%2,%3,%4)")
      .arg(FormatMetaNumber(r.left()), FormatMetaNumber(r.top()), FormatMetaNumber(r.right()),
           FormatMetaNumber(r.bottom()));
}

QString Hex(uint32_t v) { return QStringLiteral("%1").arg(v, 6, 16, QLatin1Char('0')); }

// Tells Append which records can widen the bounds. The records that paint a finished path are not
// listed, as they carry no points of their own; the engine's drawPath extends the bounds itself.
bool DrawsSomething(EmrType t) {
  switch (t) {
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO: case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_SETPIXELV:
    case EMR_MOVETOEX: case EMR_LINETO: case EMR_ANGLEARC: case EMR_ELLIPSE: case EMR_RECTANGLE:
    case EMR_ROUNDRECT: case EMR_ARC: case EMR_CHORD: case EMR_PIE: case EMR_ARCTO:
    case EMR_POLYDRAW: case EMR_FILLRGN: case EMR_BITBLT: case EMR_STRETCHBLT:
    case EMR_SETDIBITSTODEVICE: case EMR_STRETCHDIBITS: case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW:
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16: case EMR_POLYDRAW16:
    case EMR_SMALLTEXTOUT:
      return true;
    default:
      return false;
  }
}

}  // namespace

QString FormatMetaNumber(double value) {
  // Infinity and NaN become 0, so the text holds nothing but plain numbers.
  if (!std::isfinite(value)) return QStringLiteral("0");
  QString s = QString::number(value, 'f', 4);
  // Only digits after a point may be trimmed: 2.5000 becomes 2.5, and 3.0000 first becomes "3."
  // and then 3.
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  // A tiny negative value can round to zero and keep its sign; it is written as a plain 0.
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

void TMetafile::ExtendBounds(const QRectF& deviceRect) {
  const QRectF r = deviceRect.normalized();
  // One infinite or NaN edge drops the whole rectangle, since it would spoil the bounds for good.
  if (!std::isfinite(r.left()) || !std::isfinite(r.right()) || !std::isfinite(r.top()) ||
      !std::isfinite(r.bottom()))
    return;
  if (IsEmpty()) {
    Bounds.left = r.left();
    Bounds.top = r.top();
    // Raised to at least 0 because IsEmpty takes a negative right or bottom for an empty drawing.
    // A first rectangle from (-30,-20) to (-10,-5) gives right and bottom 0, so it still counts as
    // drawn.
    Bounds.right = std::max(0.0, r.right());
    Bounds.bottom = std::max(0.0, r.bottom());
    return;
  }
  Bounds.left = std::min(Bounds.left, r.left());
  Bounds.top = std::min(Bounds.top, r.top());
  Bounds.right = std::max(Bounds.right, r.right());
  Bounds.bottom = std::max(Bounds.bottom, r.bottom());
}

void TMetafile::Append(TMetaRecord r) {
  // Moving the pen marks nothing, so a move does not count although DrawsSomething lists it.
  if (DrawsSomething(r.type) && r.type != EMR_MOVETOEX) {
    QRectF extent;
    if (!r.points.empty()) {
      double l = r.points[0].x(), t = r.points[0].y(), rr = l, b = t;
      for (const QPointF& p : r.points) {
        l = std::min(l, p.x()); rr = std::max(rr, p.x());
        t = std::min(t, p.y()); b = std::max(b, p.y());
      }
      extent = QRectF(QPointF(l, t), QPointF(rr, b));
    }
    // A null extent must be replaced, not united: QRectF ignores a null rectangle in a union, and
    // an unset box would otherwise say nothing about the record.
    if (!r.box.isNull()) extent = extent.isNull() ? r.box.normalized() : extent.united(r.box.normalized());
    for (const QRectF& rc : r.rects) extent = extent.isNull() ? rc : extent.united(rc);
    // A single point gives an extent of no width and height, which QRectF calls null. The test on
    // the points lets a lone pixel still widen the bounds.
    if (!extent.isNull() || !r.points.empty()) ExtendBounds(extent);
  }
  records_.push_back(std::move(r));
}

QString TMetafile::Dump() const {
  QStringList lines;
  for (const TMetaRecord& r : records_) {
    QString line = EmrTypeName(r.type);
    switch (r.type) {
      case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIER: case EMR_POLYBEZIERTO:
      case EMR_POLYLINETO: case EMR_MOVETOEX: case EMR_LINETO: case EMR_POLYDRAW:
        for (const QPointF& p : r.points) line += QLatin1Char(' ') + Pt(p);
        break;
      case EMR_SETPIXELV:
        // Needs a record with at least one point, as do the text records below.
        line += QLatin1Char(' ') + Pt(r.points.at(0)) + QLatin1Char(' ') + Hex(r.color);
        break;
      case EMR_SETMAPMODE: case EMR_SETBKMODE: case EMR_SETPOLYFILLMODE: case EMR_SETTEXTALIGN:
      case EMR_SETARCDIRECTION: case EMR_RESTOREDC: case EMR_SETSTRETCHBLTMODE:
        line += QLatin1Char(' ') + QString::number(r.mode);
        break;
      case EMR_SETTEXTCOLOR: case EMR_SETBKCOLOR:
        line += QLatin1Char(' ') + Hex(r.color);
        break;
      case EMR_SELECTOBJECT: case EMR_DELETEOBJECT:
        // The stock flag shares the index with the object number, so it is masked off before
        // printing.
        line += (r.index & kStockObject) ? QStringLiteral(" stock %1").arg(r.index & ~kStockObject)
                                         : QStringLiteral(" %1").arg(r.index);
        break;
      case EMR_CREATEPEN:
        line += QStringLiteral(" %1 style=%2 width=%3 color=%4")
                    .arg(r.index).arg(r.pen.style).arg(FormatMetaNumber(r.pen.width)).arg(Hex(r.pen.color));
        break;
      case EMR_CREATEBRUSHINDIRECT:
        line += QStringLiteral(" %1 style=%2 color=%3").arg(r.index).arg(r.brush.style).arg(Hex(r.brush.color));
        break;
      case EMR_EXTCREATEFONTINDIRECTW:
        line += QStringLiteral(" %1 \"%2\" height=%3 weight=%4 italic=%5 escapement=%6")
                    .arg(r.index).arg(r.font.faceName, FormatMetaNumber(r.font.height))
                    .arg(r.font.weight).arg(int(r.font.italic)).arg(r.font.escapement);
        break;
      case EMR_EXTTEXTOUTW: case EMR_EXTTEXTOUTA: case EMR_SMALLTEXTOUT: {
        // Only EXTTEXTOUTA keeps its text as bytes, read here as Latin-1. Both values go in
        // through one arg call, so a %1 inside the text itself is not replaced.
        line += QStringLiteral(" (%1) \"%2\"").arg(Pt(r.points.at(0)),
                                                    r.type == EMR_EXTTEXTOUTA ? QString::fromLatin1(r.text8) : r.text);
        if (!r.dx.empty()) {
          QStringList dx;
          for (double d : r.dx) dx << FormatMetaNumber(d);
          line += QStringLiteral(" dx=") + dx.join(QLatin1Char(','));
        }
        break;
      }
      case EMR_STRETCHDIBITS: case EMR_BITBLT: case EMR_STRETCHBLT:
        line += QLatin1Char(' ') + Box(r.box) + QStringLiteral(" %1x%2").arg(r.srcRect.width()).arg(r.srcRect.height());
        if (!r.jpegData.isEmpty()) line += QStringLiteral(" jpeg");
        break;
      case EMR_INTERSECTCLIPRECT: case EMR_RECTANGLE: case EMR_ELLIPSE: case EMR_EXCLUDECLIPRECT:
        line += QLatin1Char(' ') + Box(r.box);
        break;
      case EMR_EXTSELECTCLIPRGN: case EMR_FILLRGN:
        // A clip region without rectangles prints as its name alone; the recording engine writes
        // such a record to lift the clip.
        for (const QRectF& rc : r.rects) line += QLatin1Char(' ') + Box(rc);
        break;
      default:
        break;
    }
    lines << line;
  }
  return lines.join(QLatin1Char('\n'));
}

uint32_t DefaultPaletteColor(int i) {
  static const uint32_t rgb[20] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                                   0xC0C0C0, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000,
                                   0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  if (i < 0 || i >= 20) return 0;
  // The table has red in the top byte, so the parts are taken out and passed on in order: entry
  // 13, 0xFF0000, becomes MakeColorRef(255, 0, 0).
  const uint32_t c = rgb[i];
  return MakeColorRef(int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF));
}

QString EmrTypeName(EmrType type) {
  switch (type) {
// One word gives both the case and its text. Next to ## and after # the word is not
// macro-expanded, so EOF yields EMR_EOF even where a C header defines EOF.
#define Z_NAME(n) case EMR_##n: return QStringLiteral(#n);
    Z_NAME(HEADER) Z_NAME(POLYBEZIER) Z_NAME(POLYGON) Z_NAME(POLYLINE) Z_NAME(POLYBEZIERTO)
    Z_NAME(POLYLINETO) Z_NAME(POLYPOLYLINE) Z_NAME(POLYPOLYGON) Z_NAME(SETWINDOWEXTEX)
    Z_NAME(SETWINDOWORGEX) Z_NAME(SETVIEWPORTEXTEX) Z_NAME(SETVIEWPORTORGEX) Z_NAME(EOF)
    Z_NAME(SETPIXELV) Z_NAME(SETMAPMODE) Z_NAME(SETBKMODE) Z_NAME(SETPOLYFILLMODE)
    Z_NAME(SETSTRETCHBLTMODE) Z_NAME(SETTEXTALIGN) Z_NAME(SETTEXTCOLOR) Z_NAME(SETBKCOLOR)
    Z_NAME(MOVETOEX) Z_NAME(EXCLUDECLIPRECT) Z_NAME(INTERSECTCLIPRECT) Z_NAME(SAVEDC)
    Z_NAME(RESTOREDC) Z_NAME(SETWORLDTRANSFORM) Z_NAME(MODIFYWORLDTRANSFORM) Z_NAME(SELECTOBJECT)
    Z_NAME(CREATEPEN) Z_NAME(CREATEBRUSHINDIRECT) Z_NAME(DELETEOBJECT) Z_NAME(ANGLEARC)
    Z_NAME(ELLIPSE) Z_NAME(RECTANGLE) Z_NAME(ROUNDRECT) Z_NAME(ARC) Z_NAME(CHORD) Z_NAME(PIE)
    Z_NAME(LINETO) Z_NAME(ARCTO) Z_NAME(POLYDRAW) Z_NAME(SETARCDIRECTION) Z_NAME(SETMITERLIMIT)
    Z_NAME(BEGINPATH) Z_NAME(ENDPATH) Z_NAME(CLOSEFIGURE) Z_NAME(FILLPATH) Z_NAME(STROKEANDFILLPATH)
    Z_NAME(STROKEPATH) Z_NAME(SELECTCLIPPATH) Z_NAME(ABORTPATH) Z_NAME(FILLRGN)
    Z_NAME(EXTSELECTCLIPRGN) Z_NAME(BITBLT) Z_NAME(STRETCHBLT) Z_NAME(SETDIBITSTODEVICE)
    Z_NAME(STRETCHDIBITS) Z_NAME(EXTCREATEFONTINDIRECTW) Z_NAME(EXTTEXTOUTA) Z_NAME(EXTTEXTOUTW)
    Z_NAME(POLYBEZIER16) Z_NAME(POLYGON16) Z_NAME(POLYLINE16) Z_NAME(POLYBEZIERTO16)
    Z_NAME(POLYLINETO16) Z_NAME(POLYPOLYLINE16) Z_NAME(POLYPOLYGON16) Z_NAME(POLYDRAW16)
    Z_NAME(EXTCREATEPEN) Z_NAME(SMALLTEXTOUT) Z_NAME(SETTEXTJUSTIFICATION)
#undef Z_NAME
  }
  // A value outside the list still gets a readable line, as its number.
  return QString::number(int(type));
}

}  // namespace zeruzi
