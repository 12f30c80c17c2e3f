// emf_parser.cpp
//
// The replay of shapes, paths, pens and brushes, clipping, saved states and
// pictures. Records that are not plausible (coordinates that are not finite or
// far outside any page) are skipped with a log line, so one bad record never
// costs the page.
#include "pdf/emf_parser.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_images.h"
#include "pdf/pdf_page.h"
#include "platform/sys/platform_log.h"

#include <cmath>

namespace zeruzi {

namespace {

// Replays the records of a metafile as drawing operators on a PDF page. Execute sets the scale,
// empties the object table and the state stack, and passes each plausible record to Dispatch,
// which draws it or changes the state. Coordinates stay in the metafile's logical units until X
// and Y map them. The pen, brush and text settings in force are held in members beside
// dc_.Current, so that operators are sent only on a change. Closing a clip restores an older page
// state, so these settings must then be sent again.
constexpr double kMaxCoordinate = 1e6;

// Rejects NaN, infinities and sizes over a million either way; exactly one million still passes.
bool Ok(double v) { return std::isfinite(v) && std::abs(v) <= kMaxCoordinate; }

// Values from 0x01000000 to 0x01000013 are indexes into the default palette. For others the top
// byte is dropped and the rest is the colour itself.
uint32_t MapPalette(uint32_t color) {
  if (color >= 0x01000000 && color <= 0x01000013) return DefaultPaletteColor(int(color & 0xFF));
  return color & 0xFFFFFF;
}

// Red is in the lowest byte, so 0x0000FF is pure red. The page takes each part as 0 to 1.
double R(uint32_t c) { return (c & 0xFF) / 255.0; }
double G(uint32_t c) { return ((c >> 8) & 0xFF) / 255.0; }
double B(uint32_t c) { return ((c >> 16) & 0xFF) / 255.0; }

// The result is a PDF dash setting: dash and gap lengths in brackets, then the starting offset.
// Styles not listed, solid among them, get an empty list, which means an unbroken line. A restored
// pen uses doubled lengths.
QByteArray DashFor(uint32_t style, bool restoring) {
  switch (style) {
    case PS_DASH: return restoring ? "[8 8] 0" : "[4 4] 0";
    case PS_DOT: return restoring ? "[2 2] 0" : "[1 1] 0";
    case PS_DASHDOT: return restoring ? "[8 2 2 2] 0" : "[4 1 1 1] 0";
    case PS_DASHDOTDOT: return restoring ? "[8 2 2 2 2 2] 0" : "[4 1 1 1 1 1] 0";
    default: return "[] 0";
  }
}

// Lists the records that may come between two texts without leaving text mode. PDF paints text
// with the fill colour, so leaving the mode means giving that colour back to the brush; staying in
// it avoids switching to and fro between lines of text. A record that fills with the brush must
// not be added unless, like Bitmap, it leaves the mode by itself.
bool KeepsTextMode(EmrType t) {
  switch (t) {
    case EMR_SETBKMODE: case EMR_SETTEXTALIGN: case EMR_SETTEXTCOLOR: case EMR_SETBKCOLOR: case EMR_MOVETOEX:
    case EMR_SAVEDC: case EMR_RESTOREDC: case EMR_SELECTOBJECT: case EMR_CREATEPEN: case EMR_CREATEBRUSHINDIRECT:
    case EMR_DELETEOBJECT: case EMR_BITBLT: case EMR_EXTCREATEFONTINDIRECTW: case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: case EMR_SMALLTEXTOUT:
      return true;
    default:
      return false;
  }
}

bool IsText(EmrType t) { return t == EMR_EXTTEXTOUTA || t == EMR_EXTTEXTOUTW || t == EMR_SMALLTEXTOUT; }

}  // namespace

TEMWParser::TEMWParser(TPDFPage* page) : page_(page) {}

// The size is measured from the origin, not from the left and top of the bounds. At 72 units for a
// metafile of 96 pixels per inch, a right edge of 960 gives 720 + 1 = 721.
QSize TEMWParser::GetBounds(const TMetafile& metafile) const {
  const double fx = double(page_->resolution_) / metafile.LogPixelsX;
  const double fy = double(page_->resolution_) / metafile.LogPixelsY;
  return QSize(int(std::lround(metafile.Bounds.right * fx)) + 1, int(std::lround(metafile.Bounds.bottom * fy)) + 1);
}

// Used for line widths, so the sign is dropped: a mirrored axis must not give a negative width.
// Map mode 1 works in pixels and needs no scale, and a window extent of 0 gives 1 instead of a
// division by zero.
double TEMWParser::MapScaleX() const {
  const TDcState& s = dc_.Current;
  return s.mapMode == 1 || s.windowExt.width() == 0 ? 1 : std::abs(s.viewportExt.width() / s.windowExt.width());
}

double TEMWParser::MapScaleY() const {
  const TDcState& s = dc_.Current;
  return s.mapMode == 1 || s.windowExt.height() == 0 ? 1 : std::abs(s.viewportExt.height() / s.windowExt.height());
}

// Maps in three steps: window to viewport, which applies to map modes 7 and 8 only, then the world
// scale and the page factor, then the shift. With window origin 100 and extent 200, viewport
// origin 10 and extent 400, scale 1, factor 0.75 and no shift, 150 becomes 100, then 110, then
// 82.5.
double TEMWParser::X(double x) const {
  const TDcState& s = dc_.Current;
  double m = x;
  if ((s.mapMode == 7 || s.mapMode == 8) && s.windowExt.width() != 0)
    m = (x - s.windowOrg.x()) * s.viewportExt.width() / s.windowExt.width();
  return (m + s.viewportOrg.x()) * scaleX_ * factorX_ + offsetX_;
}

double TEMWParser::Y(double y) const {
  const TDcState& s = dc_.Current;
  double m = y;
  if ((s.mapMode == 7 || s.mapMode == 8) && s.windowExt.height() != 0)
    m = (y - s.windowOrg.y()) * s.viewportExt.height() / s.windowExt.height();
  return (m + s.viewportOrg.y()) * scaleY_ * factorY_ + offsetY_;
}

// Without a visible pen the path still has to be ended, or its lines would join the next shape.
void TEMWParser::PaintOpen() {
  if (PenVisible()) page_->Stroke();
  else page_->NewPath();
}

// Under the alternate rule an area enclosed twice stays empty, such as the middle of a
// five-pointed star drawn in one line; under the other rule it is filled.
void TEMWParser::PaintClosed() {
  if (brushHollow_) {
    PaintOpen();
    return;
  }
  if (PenVisible()) fillAlternate_ ? page_->EoFillAndStroke() : page_->FillAndStroke();
  else fillAlternate_ ? page_->EoFill() : page_->Fill();
}

// Boxes and ellipses do not cross themselves, so both fill rules give the same result and none is
// chosen here.
void TEMWParser::PaintBox() {
  if (PenVisible()) brushHollow_ ? page_->Stroke() : page_->FillAndStroke();
  else brushHollow_ ? page_->NewPath() : page_->Fill();
}

// The palette is applied before the comparison, so lastFillColor_ holds final colours. Pass false
// after a page state has been restored: the page has then gone back to an older colour that
// lastFillColor_ knows nothing of.
void TEMWParser::SendBrushColor(bool onlyWhenChanged) {
  brushColor_ = MapPalette(brushColor_);
  if (onlyWhenChanged && brushColor_ == lastFillColor_) return;
  lastFillColor_ = brushColor_;
  page_->SetRGBFillColor(R(brushColor_), G(brushColor_), B(brushColor_));
}

void TEMWParser::SendPenColor() {
  penColor_ = MapPalette(penColor_);
  page_->SetRGBStrokeColor(R(penColor_), G(penColor_), B(penColor_));
}

// Switching on only sets the flag. Switching off sends the brush colour, which SelectBrush and
// SelectStock hold back while text mode is on.
void TEMWParser::SetTextMode(bool on) {
  if (on == textMode_) return;
  textMode_ = on;
  if (!on) SendBrushColor(true);
}

// X and Y read these copies, not the matrix, so this must follow each change of the transform. The
// shift is multiplied by the page factors here, so those have to be set beforehand.
void TEMWParser::ApplyTransform() {
  const auto& m = dc_.Current.xform;
  scaleX_ = m[0];
  scaleY_ = m[3];
  offsetX_ = m[4] * factorX_;
  offsetY_ = m[5] * factorY_;
}

// Sends just the values that differ from the last pen, or all when restoring, as the page may have
// gone back to an older state. penWidth_ is kept without the page factor, which every SetLineWidth
// call adds. A width of 0 means the thinnest line and counts as 1.
void TEMWParser::SelectPen(const TLogPen& pen, bool restoring) {
  if (pen.color != penColor_ || restoring) {
    penColor_ = pen.color;
    SendPenColor();
  }
  if (pen.style != penStyle_ || restoring) {
    penStyle_ = pen.style;
    if (pen.style != PS_NULL) page_->SetDash(DashFor(pen.style, restoring));
  }
  const double w = MapScaleX() * (pen.width == 0 ? 1 : pen.width) * scaleX_;
  if (w != penWidth_ || restoring) {
    penWidth_ = w;
    page_->SetLineWidth(factorX_ * w);
  }
}

// In text mode the colour is only noted, so that it does not recolour the text that follows;
// SetTextMode sends it later.
void TEMWParser::SelectBrush(const TLogBrush& brush) {
  brushHollow_ = false;
  if (brush.color != brushColor_) {
    brushColor_ = brush.color;
    if (!textMode_) SendBrushColor(true);
  }
  if (brush.style == BS_NULL) brushHollow_ = true;
}

void TEMWParser::SelectStock(uint32_t stock) {
  static const uint32_t brushes[5] = {0xFFFFFF, 0xAAAAAA, 0x808080, 0x666666, 0};
  // NULL_BRUSH lies outside the table of five colours, so it is tested before the table is read.
  // The stock brush is also written to dc_.Current, so that SaveDC and RestoreDC treat it like a
  // created one.
  if (stock <= BLACK_BRUSH || stock == NULL_BRUSH) {
    brushColor_ = stock == NULL_BRUSH ? 0xFFFFFF : brushes[stock];
    brushHollow_ = stock == NULL_BRUSH;
    dc_.Current.brush = TLogBrush{stock == NULL_BRUSH ? BS_NULL : BS_SOLID, brushColor_, 0};
    if (!textMode_) SendBrushColor(true);
  } else if (stock == WHITE_PEN || stock == BLACK_PEN) {
    penColor_ = stock == WHITE_PEN ? 0xFFFFFF : 0;
    const double v = stock == WHITE_PEN ? 1 : 0;
    page_->SetRGBStrokeColor(v, v, v);
    dc_.Current.pen = TLogPen{penStyle_, penWidth_, penColor_};
  } else if (stock == NULL_PEN) {
    penStyle_ = PS_NULL;
    dc_.Current.pen = TLogPen{PS_NULL, 0, penColor_};
  } else if (stock >= 10 && stock <= 13) {
    logFont_.faceName = QStringLiteral("Arial");
    fontDirty_ = true;
  }
}

// PDF can narrow a clip but not widen it, so the only way out is to restore the page state saved
// before the clip was set. That also takes back the colours, line width and font set since then:
// the first two are sent again here, and fontDirty_ marks the font for renewal.
void TEMWParser::CloseActiveClip(bool resend) {
  if (!clipActive_) return;
  page_->GStateRestore();
  clipActive_ = false;
  if (resend) {
    SendPenColor();
    SendBrushColor(false);
    page_->SetLineWidth(factorX_ * penWidth_);
  }
  fontDirty_ = true;
}

// Takes the saved values into the members and then onto the page. The clip has to be closed before
// the pen, brush and font are selected, since restoring the page state afterwards would undo them.
// A pen, brush or font that was never selected in the saved state leaves the present one in place.
void TEMWParser::RestoreDC(int level) {
  dc_.RestoreDC(level);
  const TDcState& s = dc_.Current;
  ApplyTransform();
  bkOpaque_ = s.bkOpaque;
  bkColor_ = s.bkColor;
  fillAlternate_ = s.polyFillMode == 1;
  if (s.textColor != textColor_) {
    textColor_ = s.textColor;
    if (textMode_) SendTextColor();
  }
  if (clipActive_) {
    page_->GStateRestore();
    clipActive_ = false;
    fontDirty_ = true;
  }
  if (s.pen) SelectPen(*s.pen, true);
  if (s.brush) {
    SelectBrush(*s.brush);
    brushHollow_ = s.brush->style == BS_NULL;
  }
  if (s.font) SelectFont(*s.font, true);
  SetTextAlign(s.textAlign);
}

// One bad number rejects the whole record, even in a field its type does not use. Transform values
// need only be finite, as the size limit is meant for coordinates.
bool TEMWParser::Plausible(const TMetaRecord& r) const {
  for (const QPointF& p : r.points)
    if (!Ok(p.x()) || !Ok(p.y())) return false;
  if (!Ok(r.box.left()) || !Ok(r.box.top()) || !Ok(r.box.right()) || !Ok(r.box.bottom())) return false;
  for (const QRectF& rc : r.rects)
    if (!Ok(rc.left()) || !Ok(rc.top()) || !Ok(rc.right()) || !Ok(rc.bottom())) return false;
  for (double d : r.dx)
    if (!Ok(d)) return false;
  for (double v : r.xform)
    if (!std::isfinite(v)) return false;
  return Ok(r.size.width()) && Ok(r.size.height()) && Ok(r.a) && Ok(r.b);
}

// The page factors come first, because ApplyTransform uses them, and the state stack must be fresh
// by then. Both pixel densities of the metafile must be above 0, as they are divisors. Text
// spacing is reset before and after, so that neither earlier page content nor this metafile
// affects what comes next.
void TEMWParser::Execute(const TMetafile& metafile) {
  factorX_ = double(page_->resolution_) / metafile.LogPixelsX;
  factorY_ = double(page_->resolution_) / metafile.LogPixelsY;
  // Empty slots hold monostate. There is at least one slot, and records whose index lies beyond
  // the table are ignored in Dispatch.
  objects_.assign(size_t(std::max(metafile.HandleCount, 1)), std::monostate());
  dc_ = TDcStateStack();
  ApplyTransform();
  page_->SetHorizontalScaling(100);
  page_->SetCharacterSpacing(0);
  page_->SetWordSpacing(0);
  int skipped = 0;
  for (const TMetaRecord& r : metafile.Records()) {
    if (!Plausible(r)) {
      ++skipped;
      continue;
    }
    // An exception ends only the record that raised it; operators it had already written stay on
    // the page.
    try {
      Dispatch(r);
    } catch (const std::exception& e) {
      PlatformLogError(QStringLiteral("PDF replay of %1 exception: %2").arg(EmrTypeName(r.type), QString::fromUtf8(e.what())));
    }
  }
  if (skipped)
    PlatformLogWarning(QStringLiteral("PDF replay skipped %1 drawing records with coordinates outside any page").arg(skipped));
  objects_.clear();
  page_->SetTextYIsBaseline(false);
  page_->SetHorizontalScaling(100);
  page_->SetCharacterSpacing(0);
  page_->SetWordSpacing(0);
}

void TEMWParser::Dispatch(const TMetaRecord& r) {
  // A PDF path cannot contain text operators, so text between the begin and end of a path is left
  // out.
  if (inPath_ && IsText(r.type)) return;
  if (textMode_ && (!KeepsTextMode(r.type) || r.type < 16 || r.type > 111)) SetTextMode(false);
  if (IsText(r.type)) SetTextMode(true);
  const auto& pts = r.points;
  TDcState& s = dc_.Current;
  switch (r.type) {
    case EMR_POLYBEZIER: case EMR_POLYBEZIER16:
      if (pts.size() < 4) return;
      page_->MoveTo(X(pts[0].x()), Y(pts[0].y()));
      // The first point is the start and each curve takes three more. Points left over are
      // ignored: eight points give two curves and one unused point.
      for (size_t i = 1; i + 2 < pts.size(); i += 3)
        page_->CurveTo(X(pts[i].x()), Y(pts[i].y()), X(pts[i + 1].x()), Y(pts[i + 1].y()), X(pts[i + 2].x()),
                       Y(pts[i + 2].y()));
      // Between BEGINPATH and ENDPATH shapes only add to the path. Painting waits for the fill,
      // stroke or clip record, as painting here would end the path early.
      if (!inPath_) PaintOpen();
      return;
    case EMR_POLYGON: case EMR_POLYGON16:
    case EMR_POLYLINE: case EMR_POLYLINE16: {
      if (pts.empty()) return;
      page_->NewPath();
      page_->MoveTo(X(pts[0].x()), Y(pts[0].y()));
      for (size_t i = 1; i < pts.size(); ++i) page_->LineTo(X(pts[i].x()), Y(pts[i].y()));
      if (inPath_) return;
      if (r.type == EMR_POLYGON || r.type == EMR_POLYGON16) {
        page_->ClosePath();
        PaintClosed();
      } else {
        PaintOpen();
      }
      return;
    }
    case EMR_POLYBEZIERTO: case EMR_POLYBEZIERTO16:
      if (pts.size() < 3) return;
      // Inside a path the pen is already at this point, and another move would split the figure in
      // two.
      if (!inPath_) page_->MoveTo(X(currentPos_.x()), Y(currentPos_.y()));
      for (size_t i = 0; i + 2 < pts.size(); i += 3) {
        page_->CurveTo(X(pts[i].x()), Y(pts[i].y()), X(pts[i + 1].x()), Y(pts[i + 1].y()), X(pts[i + 2].x()),
                       Y(pts[i + 2].y()));
        currentPos_ = pts[i + 2];
      }
      if (!inPath_) PaintOpen();
      return;
    case EMR_POLYLINETO: case EMR_POLYLINETO16:
      if (pts.empty()) return;
      page_->NewPath();
      page_->MoveTo(X(currentPos_.x()), Y(currentPos_.y()));
      for (const QPointF& p : pts) page_->LineTo(X(p.x()), Y(p.y()));
      if (!inPath_) PaintOpen();
      // The position is kept in logical units and mapped when used, so a later change of the
      // mapping applies to it too.
      currentPos_ = pts.back();
      return;
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON: case EMR_POLYPOLYGON16: {
      const bool polygon = r.type == EMR_POLYPOLYGON || r.type == EMR_POLYPOLYGON16;
      page_->NewPath();
      size_t at = 0;
      for (uint32_t count : r.counts) {
        // The counts split one shared list of points: counts 3 and 4 use points 0 to 2 and 3 to 6.
        // A count of 0, or one that runs past the points, ends the list, and the figures before it
        // are still painted.
        if (count == 0 || at + count > pts.size()) break;
        page_->MoveTo(X(pts[at].x()), Y(pts[at].y()));
        for (size_t i = at + 1; i < at + count; ++i) page_->LineTo(X(pts[i].x()), Y(pts[i].y()));
        if (polygon) page_->LineTo(X(pts[at].x()), Y(pts[at].y()));
        at += count;
      }
      // All figures are painted in one go, so that a polygon inside another can make a hole under
      // the alternate rule.
      if (!inPath_) polygon ? PaintClosed() : PaintOpen();
      return;
    }
    case EMR_SETWINDOWEXTEX: s.windowExt = r.size; return;
    case EMR_SETWINDOWORGEX: if (!pts.empty()) s.windowOrg = pts[0]; return;
    case EMR_SETVIEWPORTEXTEX: s.viewportExt = r.size; return;
    case EMR_SETVIEWPORTORGEX: if (!pts.empty()) s.viewportOrg = pts[0]; return;
    case EMR_SETPIXELV: {
      if (pts.empty()) return;
      page_->NewPath();
      const uint32_t color = MapPalette(r.color);
      if (color != penColor_) page_->SetRGBStrokeColor(R(color), G(color), B(color));
      if (penWidth_ != 1) page_->SetLineWidth(1);
      const double x = X(pts[0].x()), y = Y(pts[0].y());
      page_->MoveTo(x, y);
      page_->LineTo(x + 0.01, y + 0.01);
      PaintOpen();
      if (penWidth_ != 1) page_->SetLineWidth(factorX_ * penWidth_);
      if (color != penColor_) SendPenColor();
      return;
    }
    case EMR_SETMAPMODE: s.mapMode = r.mode; fontDirty_ = true; return;
    // Such settings are written twice: the member serves the drawing now, and the copy in s is
    // what SaveDC keeps and RestoreDC reads.
    case EMR_SETBKMODE: bkOpaque_ = r.mode != 1; s.bkOpaque = bkOpaque_; return;
    case EMR_SETPOLYFILLMODE: fillAlternate_ = r.mode == 1; s.polyFillMode = r.mode; return;
    case EMR_SETSTRETCHBLTMODE: s.stretchMode = r.mode; return;
    case EMR_SETTEXTALIGN: SetTextAlign(r.mode); return;
    case EMR_SETTEXTCOLOR:
      textColor_ = r.color;
      s.textColor = r.color;
      if (textMode_) SendTextColor();
      return;
    case EMR_SETBKCOLOR: bkColor_ = r.color; s.bkColor = r.color; return;
    case EMR_MOVETOEX:
      if (pts.empty()) return;
      currentPos_ = pts[0];
      // Outside a path the move is only remembered, and the next line starts from it. Inside one
      // it opens a new figure. Text mode must be left by hand here, because this record is on the
      // list that keeps it.
      if (inPath_) {
        SetTextMode(false);
        page_->MoveTo(X(pts[0].x()), Y(pts[0].y()));
      }
      return;
    case EMR_INTERSECTCLIPRECT: {
      // Closing the old clip first means that at most one saved page state is open, which is what
      // the single flag clipActive_ can record. The state is saved before the rectangle is
      // written, so that the clip can be taken back later.
      CloseActiveClip(true);
      page_->GStateSave();
      clipActive_ = true;
      page_->NewPath();
      const double l = X(r.box.left()), t = Y(r.box.top()), rr = X(r.box.right()), b = Y(r.box.bottom());
      page_->Rectangle(l, t, rr, b);
      clipIsRect_ = true;
      clipRect_ = QRectF(QPointF(l, t), QPointF(rr, b));
      page_->Clip();
      page_->NewPath();
      return;
    }
    case EMR_SAVEDC: dc_.SaveDC(); return;
    case EMR_RESTOREDC: RestoreDC(r.mode); return;
    case EMR_SETWORLDTRANSFORM:
      s.xform = r.xform;
      ApplyTransform();
      return;
    case EMR_MODIFYWORLDTRANSFORM: {
      auto& c = s.xform;
      const auto& m = r.xform;
      // The left matrix takes effect first. With a present scale of 2 and a record that shifts by
      // 10, mode 2 shifts before scaling and gives a shift of 20; mode 3 shifts after it and gives
      // 10. Mode 1 resets to the identity and mode 4 replaces the matrix.
      auto multiply = [](const std::array<double, 6>& a, const std::array<double, 6>& b) {
        return std::array<double, 6>{a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
                                     a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
                                     a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
      };
      if (r.mode == 1) c = {1, 0, 0, 1, 0, 0};
      else if (r.mode == 2) c = multiply(m, c);
      else if (r.mode == 3) c = multiply(c, m);
      else if (r.mode == 4) c = m;
      ApplyTransform();
      return;
    }
    case EMR_SELECTOBJECT:
      // The flag marks a built-in object, which has no slot in objects_; the remaining bits are
      // its number.
      if (r.index & kStockObject) {
        SelectStock(r.index & ~kStockObject);
        return;
      }
      // An empty slot or an index out of range leaves the selection as it is. The object is copied
      // into s, so deleting or overwriting the slot later does not change saved states.
      if (r.index >= objects_.size()) return;
      if (const auto* pen = std::get_if<TLogPen>(&objects_[r.index])) {
        s.pen = *pen;
        SelectPen(*pen, false);
      } else if (const auto* brush = std::get_if<TLogBrush>(&objects_[r.index])) {
        s.brush = *brush;
        SelectBrush(*brush);
      } else if (const auto* font = std::get_if<TLogFont>(&objects_[r.index])) {
        s.font = *font;
        SelectFont(*font, false);
      }
      return;
    case EMR_CREATEPEN: case EMR_EXTCREATEPEN:
      // The low four bits are the dash style; the higher ones, such as line ends and joins, are
      // dropped so that the style compares equal to the PS_ constants.
      if (r.index < objects_.size()) objects_[r.index] = TLogPen{r.pen.style & 15, r.pen.width, r.pen.color};
      return;
    case EMR_CREATEBRUSHINDIRECT:
      if (r.index < objects_.size()) objects_[r.index] = r.brush;
      return;
    case EMR_EXTCREATEFONTINDIRECTW:
      if (r.index < objects_.size()) {
        TLogFont font = r.font;
        font.faceName = font.faceName.left(32);
        objects_[r.index] = font;
      }
      return;
    case EMR_DELETEOBJECT:
      if (r.index < objects_.size()) objects_[r.index] = std::monostate();
      return;
    case EMR_ANGLEARC: {
      if (pts.empty()) return;
      const QPointF c = pts[0];
      const double radius = r.size.width(), start = r.a * M_PI / 180, sweep = r.b;
      page_->MoveTo(X(currentPos_.x()), Y(currentPos_.y()));
      // A line leads from the current position to the start of the arc. The sine is subtracted
      // because angles run counterclockwise while y grows downwards: centre (100, 100), radius 50,
      // start 0 and sweep 90 run from (150, 100) to (100, 50).
      page_->LineTo(X(c.x() + radius * std::cos(start)), Y(c.y() - radius * std::sin(start)));
      if (std::abs(sweep) >= 360) page_->Ellipse(X(c.x() - radius), Y(c.y() - radius), X(c.x() + radius), Y(c.y() + radius));
      else page_->ArcByAngles(X(c.x() - radius), Y(c.y() - radius), X(c.x() + radius), Y(c.y() + radius), r.a, r.a + sweep);
      const double end = (r.a + sweep) * M_PI / 180;
      currentPos_ = QPointF(std::round(c.x() + radius * std::cos(end)), std::round(c.y() - radius * std::sin(end)));
      if (!inPath_) PaintOpen();
      return;
    }
    case EMR_ELLIPSE:
      page_->Ellipse(X(r.box.left()), Y(r.box.top()), X(r.box.right()), Y(r.box.bottom()));
      if (!inPath_) PaintBox();
      return;
    case EMR_RECTANGLE:
      if (r.box.left() == r.box.right() || r.box.top() == r.box.bottom()) {
        page_->NewPath();
      } else {
        // Windows leaves out the right and bottom edges of a rectangle, so a box from 10 to 20 is
        // drawn from 10 to 19.
        page_->Rectangle(X(r.box.left()), Y(r.box.top()), X(r.box.right() - 1), Y(r.box.bottom() - 1));
      }
      if (!inPath_) PaintBox();
      return;
    case EMR_ROUNDRECT:
      page_->RoundRect(int(std::lround(X(r.box.left()))), int(std::lround(Y(r.box.top()))),
                       int(std::lround(X(r.box.right()))), int(std::lround(Y(r.box.bottom()))),
                       int(std::lround(X(r.size.width()))), int(std::lround(Y(r.size.height()))));
      if (!inPath_) PaintBox();
      return;
    case EMR_ARC: case EMR_CHORD: case EMR_PIE: {
      if (pts.size() < 2) return;
      QPointF a = pts[0], b = pts[1];
      // Arcs and chords get their two points exchanged when the direction is clockwise; a pie
      // passes them as recorded.
      if (r.type != EMR_PIE && !arcCounterClockwise_) std::swap(a, b);
      const double l = X(r.box.left()), t = Y(r.box.top()), rr = X(r.box.right()), bb = Y(r.box.bottom());
      if (r.type == EMR_PIE) {
        page_->Pie(l, t, rr, bb, X(a.x()), Y(a.y()), X(b.x()), Y(b.y()));
        if (!inPath_) PaintClosed();
        return;
      }
      const QPointF first = page_->Arc(l, t, rr, bb, X(a.x()), Y(a.y()), X(b.x()), Y(b.y()));
      if (r.type == EMR_CHORD) {
        page_->LineTo(first.x(), first.y());
        if (!inPath_) PaintClosed();
      } else if (!inPath_) {
        PaintOpen();
      }
      return;
    }
    case EMR_LINETO:
      if (pts.empty()) return;
      if (!inPath_) page_->MoveTo(X(currentPos_.x()), Y(currentPos_.y()));
      page_->LineTo(X(pts[0].x()), Y(pts[0].y()));
      currentPos_ = pts[0];
      if (!inPath_) PaintOpen();
      return;
    case EMR_ARCTO: ArcTo(r); return;
    case EMR_POLYDRAW: case EMR_POLYDRAW16: PolyDraw(r); return;
    case EMR_SETARCDIRECTION: arcCounterClockwise_ = r.mode == 1; return;
    // The path text begins at pathStart_, which SELECTCLIPPATH needs to cut it out again. NewPath
    // ends whatever was open before, and the second move then gives the new path its starting
    // point inside the measured part.
    case EMR_BEGINPATH:
      inPath_ = true;
      page_->MoveTo(X(currentPos_.x()), Y(currentPos_.y()));
      page_->NewPath();
      pathStart_ = page_->content_.size();
      page_->MoveTo(X(currentPos_.x()), Y(currentPos_.y()));
      return;
    // Only the collecting stops. The path stays open on the page for the fill, stroke or clip
    // record that follows.
    case EMR_ENDPATH: inPath_ = false; return;
    case EMR_CLOSEFIGURE: page_->ClosePath(); return;
    case EMR_FILLPATH:
      inPath_ = false;
      if (!brushHollow_) page_->Fill();
      page_->NewPath();
      return;
    case EMR_STROKEANDFILLPATH:
      inPath_ = false;
      PaintClosed();
      page_->NewPath();
      return;
    case EMR_STROKEPATH:
      inPath_ = false;
      PaintOpen();
      page_->NewPath();
      return;
    case EMR_SELECTCLIPPATH: {
      // The saved state must open before the path: "q" is not allowed inside
      // a path, so the path text is taken out and written again after it.
      const qsizetype start = std::min(pathStart_, page_->content_.size());
      const QByteArray path = page_->content_.mid(start);
      page_->content_.truncate(start);
      // Closing the old clip writes operators of its own, so it too must wait until the path text
      // has been cut out.
      CloseActiveClip(true);
      page_->GStateSave();
      clipActive_ = true;
      page_->content_.append(path);
      page_->Clip();
      clipIsRect_ = false;
      page_->NewPath();
      inPath_ = false;
      return;
    }
    case EMR_EXTSELECTCLIPRGN:
      CloseActiveClip(true);
      // An empty region just removes the clip. The rectangles below skip X and Y and take only the
      // page factors, so they have to be in device pixels already.
      if (r.rects.empty()) return;
      page_->GStateSave();
      page_->NewPath();
      clipActive_ = true;
      clipIsRect_ = false;
      for (const QRectF& rc : r.rects)
        page_->Rectangle(rc.left() * factorX_ + 1, rc.top() * factorY_ + 1, rc.right() * factorX_, rc.bottom() * factorY_);
      page_->Clip();
      page_->NewPath();
      return;
    case EMR_ABORTPATH:
      page_->NewPath();
      inPath_ = false;
      return;
    case EMR_FILLRGN:
      page_->NewPath();
      for (const QRectF& rc : r.rects)
        page_->Rectangle(rc.left() * factorX_, rc.top() * factorY_, rc.right() * factorX_, rc.bottom() * factorY_);
      if (!brushHollow_) page_->Fill();
      page_->NewPath();
      return;
    case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_SETDIBITSTODEVICE: case EMR_STRETCHDIBITS:
      Bitmap(r);
      return;
    case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: TextOut(r); return;
    case EMR_SMALLTEXTOUT: SmallTextOut(r); return;
    default:
      return;
  }
}

void TEMWParser::ArcTo(const TMetaRecord& r) {
  if (r.points.size() < 2) return;
  page_->MoveTo(X(currentPos_.x()), Y(currentPos_.y()));
  QPointF p1 = r.points[0], p2 = r.points[1];
  if (!arcCounterClockwise_) std::swap(p1, p2);
  const QRectF& box = r.box;
  // Half the box less one unit, but never negative for a box thinner than that.
  const double rx = std::max(0.0, (std::abs(box.left() - box.right()) - 1) / 2);
  const double ry = std::max(0.0, (std::abs(box.top() - box.bottom()) - 1) / 2);
  const double cx = (box.left() + box.right()) / 2, cy = (box.top() + box.bottom()) / 2;
  // The two points only give directions and need not lie on the ellipse. Weighting each difference
  // with the other radius undoes the stretching, so the angle fits the cosine and sine below. For
  // a box of 201 by 101 the radii are 100 and 50, and a point straight right of the centre gives
  // angle 0 and a line to 100 right of it.
  const double a1 = std::atan2(-rx * (p1.y() - cy), ry * (p1.x() - cx));
  const double a2 = std::atan2(-rx * (p2.y() - cy), ry * (p2.x() - cx));
  page_->LineTo(X(cx + rx * std::cos(a1)), Y(cy - ry * std::sin(a1)));
  page_->Arc(X(box.left()), Y(box.top()), X(box.right()), Y(box.bottom()), X(p1.x()), Y(p1.y()), X(p2.x()), Y(p2.y()));
  currentPos_ = QPointF(std::round(cx + rx * std::cos(a2)), std::round(cy - ry * std::sin(a2)));
  if (!inPath_) PaintOpen();
}

void TEMWParser::PolyDraw(const TMetaRecord& r) {
  if (!inPath_) page_->NewPath();
  page_->MoveTo(X(currentPos_.x()), Y(currentPos_.y()));
  // A figure closed before any move goes back to the position held on entry.
  QPointF figureStart = currentPos_;
  const auto& pts = r.points;
  // Each point has its own type byte, so the shorter of the two lists sets the end.
  for (size_t i = 0; i < pts.size() && i < r.pointTypes.size(); ++i) {
    const uint8_t type = r.pointTypes[i];
    size_t last = i;
    if ((type & ~PT_CLOSEFIGURE) == PT_MOVETO) {
      page_->MoveTo(X(pts[i].x()), Y(pts[i].y()));
      currentPos_ = figureStart = pts[i];
      continue;
    }
    if ((type & ~PT_CLOSEFIGURE) == PT_LINETO) {
      page_->LineTo(X(pts[i].x()), Y(pts[i].y()));
      currentPos_ = pts[i];
    } else if ((type & ~PT_CLOSEFIGURE) == PT_BEZIERTO && i + 2 < pts.size() && i + 2 < r.pointTypes.size()) {
      page_->CurveTo(X(pts[i].x()), Y(pts[i].y()), X(pts[i + 1].x()), Y(pts[i + 1].y()), X(pts[i + 2].x()),
                     Y(pts[i + 2].y()));
      currentPos_ = pts[i + 2];
      last = i + 2;
      i += 2;
    } else {
      continue;
    }
    // The closing line is drawn openly, and the position returns to the start of the figure, where
    // the next line or curve begins.
    if (r.pointTypes[last] & PT_CLOSEFIGURE) {
      page_->LineTo(X(figureStart.x()), Y(figureStart.y()));
      currentPos_ = figureStart;
    }
  }
  if (!inPath_) PaintOpen();
}

void TEMWParser::Bitmap(const TMetaRecord& r) {
  if (r.type == EMR_BITBLT) {
    static const int32_t rops[] = {0x00000042, 0x001100A6, 0x00330008, 0x00440328, 0x00550009, 0x005A0049,
                                   0x00660046, 0x008800C6, 0x00BB0226, 0x00C000CA, 0x00CC0020, 0x00EE0086,
                                   0x00F00021, 0x00FB0A09, 0x00FF0062};
    // For this record type the operation code only decides whether anything is drawn, not how. The
    // other picture records are not tested.
    if (std::find(std::begin(rops), std::end(rops), r.mode) == std::end(rops)) return;
  }
  const bool wasText = textMode_;
  // The mode is left so that a record without a picture fills with the brush colour, and is taken
  // up again at the end.
  if (wasText) SetTextMode(false);
  // A box given right to left or bottom to top has negative sizes, which would fail the tests
  // below.
  const QRectF box = r.box.normalized();
  if (r.image.isNull() && r.jpegData.isEmpty()) {
    if (box.width() > 0 && box.height() > 0) {
      // A font marked for renewal can mean that the page state was restored, so the colour is then
      // sent even if it seems unchanged.
      SendBrushColor(!fontDirty_);
      page_->Rectangle(box.left() * factorX_, box.top() * factorY_, box.right() * factorX_, box.bottom() * factorY_);
      page_->Fill();
    } else {
      page_->NewPath();
    }
  } else if (box.width() > 0 && box.height() > 0) {
    TPDFDocument* document = page_->Document();
    try {
      int index;
      // JPEG data is handed over as it is, without decoding and packing it again. Other pictures
      // follow the document's setting, except that black-and-white ones use Group 4 even when JPEG
      // is asked for.
      if (!r.jpegData.isEmpty()) {
        index = document->AddJpegImage(r.jpegData);
      } else {
        TImageCompression compression = document->EMFImageAsJpeg ? TImageCompression::JPEG : TImageCompression::Flate;
        if (IsBlackAndWhite(r.image)) compression = TImageCompression::CCITTGroup4;
        index = document->AddImage(r.image, compression);
      }
      page_->ShowImage(index, box.left() * factorX_, box.top() * factorY_, box.width() * factorX_,
                       box.height() * factorY_, 0);
    } catch (const std::exception& e) {
      // A picture that cannot be encoded is left out; the page goes on.
      PlatformLogError(QStringLiteral("PDF picture skipped: ") + QString::fromUtf8(e.what()));
    }
  }
  if (wasText) SetTextMode(true);
}

}  // namespace zeruzi
