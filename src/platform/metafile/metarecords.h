// metarecords.h
//
// The records of a recorded drawing. Types and numbers follow the published
// Enhanced Metafile Format so the PDF replay reads like a metafile player; the
// bodies are our own structs (nothing is stored on disk), with device
// coordinates as doubles: the recording engine applies the painter's transform
// itself, so records never carry a world transform of their own.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zeruzi {

enum EmrType : uint16_t {
  EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5, EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12,
  EMR_EOF = 14, EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19,
  EMR_SETSTRETCHBLTMODE = 21, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27, EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34, EMR_SETWORLDTRANSFORM = 35, EMR_MODIFYWORLDTRANSFORM = 36, EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ANGLEARC = 41,
  EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47,
  EMR_LINETO = 54, EMR_ARCTO = 55, EMR_POLYDRAW = 56, EMR_SETARCDIRECTION = 57, EMR_SETMITERLIMIT = 58,
  EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_CLOSEFIGURE = 61, EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63, EMR_STROKEPATH = 64, EMR_SELECTCLIPPATH = 67, EMR_ABORTPATH = 68,
  EMR_FILLRGN = 71, EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76, EMR_STRETCHBLT = 77,
  EMR_SETDIBITSTODEVICE = 80, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84, EMR_POLYBEZIER16 = 85, EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88, EMR_POLYLINETO16 = 89, EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91, EMR_POLYDRAW16 = 92, EMR_EXTCREATEPEN = 95, EMR_SMALLTEXTOUT = 108,
  EMR_SETTEXTJUSTIFICATION = 120
};

// Stock objects are selected with the high bit set.
constexpr uint32_t kStockObject = 0x80000000u;
enum TStockObject : uint32_t {
  WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
  NULL_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8
};

// Pen styles, brush styles, text alignment and clip/ETO flags used by records.
enum : uint32_t { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4,
                  PS_NULL = 5, PS_INSIDEFRAME = 6 };
enum : uint32_t { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2 };
enum : int32_t { TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24 };
enum : int32_t { ETO_OPAQUE = 2, ETO_CLIPPED = 4, ETO_NO_RECT = 0x100, ETO_SMALL_CHARS = 0x200 };
enum : uint8_t { PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6 };

struct TLogFont {
  double height = 0, width = 0;
  int escapement = 0, orientation = 0, weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  uint8_t charSet = 0;
  QString faceName;  // at most 31 characters
  bool operator==(const TLogFont&) const = default;
};

struct TLogPen {
  uint32_t style = 0;  // PS_
  double width = 0;
  uint32_t color = 0;  // COLORREF 0x00BBGGRR
  bool operator==(const TLogPen&) const = default;
};

struct TLogBrush {
  uint32_t style = 0;  // BS_SOLID 0, BS_NULL 1, BS_HATCHED 2
  uint32_t color = 0;
  uint32_t hatch = 0;
  bool operator==(const TLogBrush&) const = default;
};

struct TMetaRecord {
  EmrType type = EMR_EOF;
  std::vector<QPointF> points;      // poly records, MOVETOEX, LINETO, arcs' start/end, SETPIXELV
  std::vector<uint32_t> counts;     // POLYPOLY*: points per figure
  std::vector<uint8_t> pointTypes;  // POLYDRAW: PT_ values
  QRectF box;                       // shapes, clip rects, text rectangle, bitmap bounds (device units)
  QSizeF size;                      // ROUNDRECT corner, extents
  double a = 0, b = 0;              // ANGLEARC start/sweep (radius in size.width())
  std::array<double, 6> xform{};    // eM11 eM12 eM21 eM22 eDx eDy
  int32_t mode = 0;                 // modes, text align, arc direction, RestoreDC level, ETO options, ROP
  uint32_t index = 0;               // object slot; stock objects have bit 31 set
  uint32_t color = 0;               // SETTEXTCOLOR, SETBKCOLOR, SETPIXELV (COLORREF)
  TLogFont font;
  TLogPen pen;
  TLogBrush brush;
  QString text;                     // EXTTEXTOUTW / SMALLTEXTOUT
  QByteArray text8;                 // EXTTEXTOUTA, SMALLTEXTOUT with ETO_SMALL_CHARS
  std::vector<double> dx;           // advances (device units), one per character, may be empty
  std::vector<QRectF> rects;        // region rectangles, device units
  QImage image;                     // bitmap records (source pixels)
  QByteArray jpegData;              // a JPEG picture kept as its file data, passed through unchanged
  QRect srcRect;
  QRectF destRect;
  uint32_t usage = 0;
};

// COLORREF helpers: 0x00BBGGRR.
constexpr uint32_t MakeColorRef(int r, int g, int b) {
  return uint32_t(r & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(b & 0xFF) << 16);
}

// The 20-entry default palette for COLORREFs 0x01000000..0x01000013, as COLORREFs.
uint32_t DefaultPaletteColor(int i);

// The record type's name without "EMR_" ("POLYGON"), or its number.
QString EmrTypeName(EmrType type);

}  // namespace zeruzi
