// metafile_canvas.cpp
//
// Turns QPainter calls into records. QPainter hands every transform, gradient
// and pattern to this engine (it claims those features), so coordinates are
// mapped here and gradients or patterns are approximated by one solid colour.
// Qt draws underline and strike-out as separate fills after the text, so font
// records never carry them.
#include "platform/metafile/metafile_canvas.h"

#include "platform/sys/fonts.h"
#include "platform/sys/symbol_fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <cmath>

namespace zeruzi {

namespace {

// Records what a QPainter draws on the canvas as metafile records. updateState stores the new
// transform, pen and brush and raises dirty flags; the draw methods then call the Sync methods
// they need, which write the changed objects and clip, before they emit their own shapes in device
// coordinates. The last and selected members mirror what a replay would have selected at that
// point, so an unchanged object is not written again. Records pass through Emit into the canvas's
// TMetafile, which TakeMetafile hands over, leaving an empty one for the next recording.
constexpr uint32_t kPenSlot = 1, kBrushSlot = 2, kFontSlot = 3;

// Alpha is dropped here, so a half-transparent colour is recorded solid. SyncPen and SyncBrush
// test for alpha 0 themselves.
uint32_t ColorRef(const QColor& c) { return MakeColorRef(c.red(), c.green(), c.blue()); }

uint32_t PenStyleOf(Qt::PenStyle s) {
  switch (s) {
    case Qt::DashLine: return PS_DASH;
    case Qt::DotLine: return PS_DOT;
    case Qt::DashDotLine: return PS_DASHDOT;
    case Qt::DashDotDotLine: return PS_DASHDOTDOT;
    default: return PS_SOLID;
  }
}

// A gradient is stood for by the colour of its first stop, a pattern by the brush colour.
QColor BrushColor(const QBrush& brush) {
  if (const QGradient* g = brush.gradient()) {
    if (!g->stops().isEmpty()) return g->stops().first().second;
  }
  return brush.color();
}

TMetaRecord Rec(EmrType t) {
  TMetaRecord r;
  r.type = t;
  return r;
}

}  // namespace

TMetafilePaintEngine::TMetafilePaintEngine(TMetafileCanvas* canvas)
    : QPaintEngine(QPaintEngine::AllFeatures &
                   ~(QPaintEngine::PerspectiveTransform | QPaintEngine::PorterDuff | QPaintEngine::BlendModes |
                     QPaintEngine::RasterOpModes)),
      canvas_(canvas) {}

void TMetafilePaintEngine::Emit(TMetaRecord r) { canvas_->MutableMetafile().Append(std::move(r)); }

void TMetafilePaintEngine::ReplaceSlotObject(uint32_t slot, TMetaRecord create) {
  // Each kind of object lives in one fixed slot: the old one goes before the
  // new one takes its place, so replay never holds more than one per kind.
  TMetaRecord del = Rec(EMR_DELETEOBJECT);
  // Written for the first object of a kind too, when the slot is still empty, so a replay has to
  // accept deleting from an empty slot.
  del.index = slot;
  Emit(std::move(del));
  create.index = slot;
  Emit(std::move(create));
  TMetaRecord select = Rec(EMR_SELECTOBJECT);
  select.index = slot;
  Emit(std::move(select));
}

// The square root of the area factor, one number for both directions: a scale of 2 by 8 gives 4.
double TMetafilePaintEngine::Scale() const { return std::sqrt(std::abs(transform_.determinant())); }

// Starts from a known state. The cached modes set here must agree with the mode records written
// below, because later changes are recorded only where they differ from the cache.
bool TMetafilePaintEngine::begin(QPaintDevice*) {
  transform_ = QTransform();
  lastPen_.reset();
  lastBrush_.reset();
  lastFont_.reset();
  lastTextColor_.reset();
  penSelected_ = brushSelected_ = false;
  penDirty_ = brushDirty_ = true;
  clipDirty_ = false;
  clipActive_ = false;
  fillMode_ = 1;
  bkOpaque_ = false;
  auto mode = [this](EmrType t, int32_t m) {
    TMetaRecord r = Rec(t);
    r.mode = m;
    Emit(std::move(r));
  };
  mode(EMR_SETMAPMODE, 1);
  mode(EMR_SETBKMODE, 1);
  mode(EMR_SETTEXTALIGN, TA_BASELINE);
  mode(EMR_SETPOLYFILLMODE, 1);
  // Matches brushSelected_ being false: until SyncBrush creates a brush, shapes are not filled.
  TMetaRecord nullBrush = Rec(EMR_SELECTOBJECT);
  nullBrush.index = kStockObject | NULL_BRUSH;
  Emit(std::move(nullBrush));
  pen_ = QPen(Qt::black);
  // penDirty_ was set above, so this writes the black pen at once and the recording opens with a
  // pen selected.
  SyncPen();
  return true;
}

bool TMetafilePaintEngine::end() { return true; }

void TMetafilePaintEngine::updateState(const QPaintEngineState& state) {
  const DirtyFlags flags = state.state();
  if (flags & DirtyTransform) transform_ = state.transform();
  if (flags & DirtyPen) {
    pen_ = state.pen();
    penDirty_ = true;
  }
  if (flags & DirtyBrush) {
    brush_ = state.brush();
    brushDirty_ = true;
  }
  if (flags & DirtyBackgroundMode || flags & DirtyBackground) {
    const bool opaque = state.backgroundMode() == Qt::OpaqueMode;
    const uint32_t color = ColorRef(state.backgroundBrush().color());
    // Unlike pen and brush, the background is written at once. Turning opaque always writes the
    // colour as well, since it may have changed unrecorded while the mode was transparent.
    if (opaque && (!bkOpaque_ || color != bkColor_)) {
      TMetaRecord m = Rec(EMR_SETBKMODE);
      m.mode = 2;
      Emit(std::move(m));
      TMetaRecord c = Rec(EMR_SETBKCOLOR);
      c.color = color;
      Emit(std::move(c));
    } else if (!opaque && bkOpaque_) {
      TMetaRecord m = Rec(EMR_SETBKMODE);
      m.mode = 1;
      Emit(std::move(m));
    }
    bkOpaque_ = opaque;
    bkColor_ = color;
  }
  // The clip is only marked here; SyncClip reads the combined clip from the painter when something
  // is drawn.
  if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) clipDirty_ = true;
}

void TMetafilePaintEngine::SyncPen() {
  if (!penDirty_) return;
  penDirty_ = false;
  if (pen_.style() == Qt::NoPen || pen_.color().alpha() == 0) {
    if (penSelected_ || lastPen_) {
      TMetaRecord r = Rec(EMR_SELECTOBJECT);
      r.index = kStockObject | NULL_PEN;
      Emit(std::move(r));
    }
    // Forgetting the pen makes the next visible one be created and selected again, even if it
    // equals the last, because the stock pen has taken its place.
    lastPen_.reset();
    penSelected_ = false;
    return;
  }
  TLogPen pen;
  pen.style = PenStyleOf(pen_.style());
  // Cosmetic pens and width 0 stay 0 whatever the transform. Other widths go to device units: 1.5
  // under a scale of 2 by 2 gives 3.
  pen.width = (pen_.isCosmetic() || pen_.widthF() == 0) ? 0 : pen_.widthF() * Scale();
  pen.color = ColorRef(pen_.color());
  // Compares the recorded form, not the QPen, so a change of cap or join alone writes nothing.
  if (penSelected_ && lastPen_ && *lastPen_ == pen) return;
  TMetaRecord create = Rec(EMR_CREATEPEN);
  create.pen = pen;
  ReplaceSlotObject(kPenSlot, std::move(create));
  lastPen_ = pen;
  penSelected_ = true;
}

void TMetafilePaintEngine::SyncBrush() {
  if (!brushDirty_) return;
  brushDirty_ = false;
  if (brush_.style() == Qt::NoBrush || BrushColor(brush_).alpha() == 0) {
    if (brushSelected_) {
      TMetaRecord r = Rec(EMR_SELECTOBJECT);
      r.index = kStockObject | NULL_BRUSH;
      Emit(std::move(r));
    }
    brushSelected_ = false;
    return;
  }
  TLogBrush brush;
  brush.style = BS_SOLID;
  brush.color = ColorRef(BrushColor(brush_));
  // lastBrush_ outlives a switch to the null brush, so brushSelected_ must be tested too, or the
  // same brush would not be selected again.
  if (brushSelected_ && lastBrush_ && *lastBrush_ == brush) return;
  TMetaRecord create = Rec(EMR_CREATEBRUSHINDIRECT);
  create.brush = brush;
  ReplaceSlotObject(kBrushSlot, std::move(create));
  lastBrush_ = brush;
  brushSelected_ = true;
}

void TMetafilePaintEngine::SyncClip() {
  if (!clipDirty_) return;
  clipDirty_ = false;
  QPainter* p = painter();
  if (!p || !p->hasClipping()) {
    // A region record without rectangles lifts the clip. It is written only if a clip was recorded
    // before.
    if (clipActive_) Emit(Rec(EMR_EXTSELECTCLIPRGN));
    clipActive_ = false;
    return;
  }
  // QPainter already holds the combined clip, so one record replaces the last.
  const QPainterPath clip = p->combinedTransform().map(p->clipPath());
  const QPolygonF poly = clip.toFillPolygon();
  const QRectF bounds = poly.boundingRect();
  bool isRect = clip.elementCount() <= 5 && poly.size() <= 5;
  if (isRect) {
    for (const QPointF& pt : poly) {
      // qFuzzyCompare is relative and does not work against 0, so both sides are shifted by 1 for
      // edges lying on an axis.
      const bool onX = qFuzzyCompare(pt.x() + 1, bounds.left() + 1) || qFuzzyCompare(pt.x() + 1, bounds.right() + 1);
      const bool onY = qFuzzyCompare(pt.y() + 1, bounds.top() + 1) || qFuzzyCompare(pt.y() + 1, bounds.bottom() + 1);
      if (!onX || !onY) isRect = false;
    }
  }
  clipActive_ = true;
  if (isRect) {
    TMetaRecord r = Rec(EMR_INTERSECTCLIPRECT);
    r.box = bounds;
    Emit(std::move(r));
    return;
  }
  Emit(Rec(EMR_BEGINPATH));
  for (int i = 0; i < clip.elementCount(); ++i) {
    const QPainterPath::Element e = clip.elementAt(i);
    if (e.isMoveTo()) {
      TMetaRecord m = Rec(EMR_MOVETOEX);
      m.points = {QPointF(e.x, e.y)};
      Emit(std::move(m));
    } else if (e.isLineTo()) {
      TMetaRecord l = Rec(EMR_LINETO);
      l.points = {QPointF(e.x, e.y)};
      Emit(std::move(l));
    } else if (e.isCurveTo() && i + 2 < clip.elementCount()) {
      TMetaRecord c = Rec(EMR_POLYBEZIERTO);
      c.points = {QPointF(e.x, e.y), clip.elementAt(i + 1), clip.elementAt(i + 2)};
      Emit(std::move(c));
      // A curve takes three path elements: this one holds the first control point, the next two
      // the second control point and the end. The two are skipped so they are not read as elements
      // of their own.
      i += 2;
    }
  }
  Emit(Rec(EMR_CLOSEFIGURE));
  Emit(Rec(EMR_ENDPATH));
  TMetaRecord select = Rec(EMR_SELECTCLIPPATH);
  select.mode = 5;  // RGN_COPY
  Emit(std::move(select));
}

// Mode 1 is odd-even and 2 is winding. The record must precede the shape it applies to.
void TMetafilePaintEngine::SyncFillMode(Qt::FillRule rule) {
  const int mode = rule == Qt::WindingFill ? 2 : 1;
  if (mode == fillMode_) return;
  fillMode_ = mode;
  TMetaRecord r = Rec(EMR_SETPOLYFILLMODE);
  r.mode = mode;
  Emit(std::move(r));
}

// An open shape is never filled. The last branch also catches having neither pen nor brush, so
// drawPath returns early in that case.
void TMetafilePaintEngine::EmitPaint(bool closed) {
  const bool pen = penSelected_;
  const bool brush = closed && brushSelected_;
  if (pen && brush) Emit(Rec(EMR_STROKEANDFILLPATH));
  else if (brush) Emit(Rec(EMR_FILLPATH));
  else Emit(Rec(EMR_STROKEPATH));
}

void TMetafilePaintEngine::drawPath(const QPainterPath& path) {
  // These calls may write object records, or a whole path for the clip, so they must come before
  // BEGINPATH; later they would land inside this path.
  SyncClip();
  SyncPen();
  SyncBrush();
  if (!penSelected_ && !brushSelected_) return;
  const QPainterPath mapped = transform_.map(path);
  SyncFillMode(path.fillRule());
  TMetaRecord begin = Rec(EMR_BEGINPATH);
  Emit(std::move(begin));
  QPointF start, last;
  auto closeIfBack = [&]() {
    // Only a figure that ends where it began is closed. Closing an open one would make the pen
    // draw a line the path does not have.
    if (last == start) Emit(Rec(EMR_CLOSEFIGURE));
  };
  bool any = false;
  for (int i = 0; i < mapped.elementCount(); ++i) {
    const QPainterPath::Element e = mapped.elementAt(i);
    if (e.isMoveTo()) {
      // A new start ends the figure before it, which must be closed before the move is written;
      // the last figure is closed after the loop.
      if (any) closeIfBack();
      start = last = QPointF(e.x, e.y);
      TMetaRecord m = Rec(EMR_MOVETOEX);
      m.points = {start};
      Emit(std::move(m));
      any = true;
    } else if (e.isLineTo()) {
      last = QPointF(e.x, e.y);
      TMetaRecord l = Rec(EMR_LINETO);
      l.points = {last};
      Emit(std::move(l));
    } else if (e.isCurveTo() && i + 2 < mapped.elementCount()) {
      TMetaRecord c = Rec(EMR_POLYBEZIERTO);
      const QPointF c2 = mapped.elementAt(i + 1), end = mapped.elementAt(i + 2);
      c.points = {QPointF(e.x, e.y), c2, end};
      Emit(std::move(c));
      last = end;
      i += 2;
    }
  }
  if (any) closeIfBack();
  Emit(Rec(EMR_ENDPATH));
  // The path records only extend the bounds through their points.
  canvas_->MutableMetafile().ExtendBounds(mapped.boundingRect());
  EmitPaint(true);
}

void TMetafilePaintEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) {
  if (pointCount <= 0) return;
  SyncClip();
  SyncPen();
  SyncBrush();
  TMetaRecord r = Rec(mode == PolylineMode ? EMR_POLYLINE : EMR_POLYGON);
  // Convex mode falls under odd-even, which fills a convex outline just as winding would.
  // Polylines leave the fill mode alone.
  if (mode != PolylineMode) SyncFillMode(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
  r.points.reserve(pointCount);
  for (int i = 0; i < pointCount; ++i) r.points.push_back(transform_.map(points[i]));
  Emit(std::move(r));
}

void TMetafilePaintEngine::drawRects(const QRectF* rects, int rectCount) {
  SyncClip();
  SyncPen();
  SyncBrush();
  for (int i = 0; i < rectCount; ++i) {
    const QRectF& rc = rects[i];
    TMetaRecord r = Rec(EMR_POLYGON);
    // The four corners are mapped one by one, as a rotated or sheared rectangle is no longer an
    // upright box.
    r.points = {transform_.map(rc.topLeft()), transform_.map(rc.topRight()), transform_.map(rc.bottomRight()),
                transform_.map(rc.bottomLeft())};
    Emit(std::move(r));
  }
}

void TMetafilePaintEngine::drawLines(const QLineF* lines, int lineCount) {
  SyncClip();
  // Lines have no inside, so the brush is not synced; a changed one stays dirty until a shape
  // needs it.
  SyncPen();
  for (int i = 0; i < lineCount; ++i) {
    TMetaRecord r = Rec(EMR_POLYLINE);
    r.points = {transform_.map(lines[i].p1()), transform_.map(lines[i].p2())};
    Emit(std::move(r));
  }
}

void TMetafilePaintEngine::drawPoints(const QPointF* points, int pointCount) {
  SyncClip();
  for (int i = 0; i < pointCount; ++i) {
    TMetaRecord r = Rec(EMR_SETPIXELV);
    r.points = {transform_.map(points[i])};
    // The record carries its own colour, so no pen object is synced; the pen's width and style
    // play no part.
    r.color = ColorRef(pen_.color());
    Emit(std::move(r));
  }
}

void TMetafilePaintEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) {
  drawImage(r, pm.toImage(), sr);
}

void TMetafilePaintEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                                     Qt::ImageConversionFlags) {
  if (image.isNull()) return;
  SyncClip();
  TMetaRecord rec = Rec(EMR_STRETCHDIBITS);
  // Grown to whole pixels, then cut to the image: columns 0.5 to 2.5 become 0 to 3, or less if the
  // image ends sooner.
  const QRect source = sr.toAlignedRect().intersected(image.rect());
  // Only the used part is stored, so srcRect can start at 0,0 for a full image and a cut one
  // alike.
  rec.image = source == image.rect() ? image : image.copy(source);
  rec.srcRect = QRect(QPoint(0, 0), rec.image.size());
  rec.box = transform_.mapRect(r);
  rec.destRect = rec.box;
  rec.mode = 0x00CC0020;  // SRCCOPY
  Emit(std::move(rec));
}

void TMetafilePaintEngine::RecordJpeg(const QRectF& target, const QByteArray& jpegData, const QImage& decoded) {
  // QPainter passes state changes only before its own draw calls, so read the
  // transform and clip from the painter itself.
  if (painter()) transform_ = painter()->combinedTransform();
  // updateState may not have seen the latest clip, so the flag is raised by hand; without it
  // SyncClip would return at once.
  clipDirty_ = true;
  SyncClip();
  TMetaRecord rec = Rec(EMR_STRETCHDIBITS);
  rec.image = decoded;
  // The bytes are not compared with the decoded picture, so the caller must pass a matching pair.
  rec.jpegData = jpegData;
  rec.srcRect = QRect(QPoint(0, 0), decoded.size());
  rec.box = transform_.mapRect(target);
  rec.destRect = rec.box;
  rec.mode = 0x00CC0020;
  Emit(std::move(rec));
}

namespace {

// The face the text was laid out in. The advances below are that face's; a
// face the computer does not have is laid out in a stand-in the system
// chose, and a reader of the recording that looked the asked-for name up
// again could find another stand-in and draw wider or narrower letters at
// these places. Symbol faces keep their names: their codes are read by name.
QString DrawnFaceName(const QFont& font) {
  const QString family = font.family();
  if (IsSymbolFontFace(family)) return family;
  const QString resolved = ResolveFaceName(family);
  if (!resolved.isEmpty() && resolved.compare(family, Qt::CaseInsensitive) == 0) return family;
  const QString drawn = QFontInfo(font).family();
  // If looking the name up gives the face Qt used, the asked-for name is kept. Where the lookup
  // gives B but Qt drew with C, C is returned.
  if (drawn.isEmpty() || drawn.compare(resolved, Qt::CaseInsensitive) == 0) return family;
  return drawn;
}

}  // namespace

void TMetafilePaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem) {
  const QString text = textItem.text();
  if (text.isEmpty()) return;
  SyncClip();
  const QFont font = textItem.font();
  // Lengths of the mapped unit vectors, so rotation does not count as scaling: a quarter turn
  // gives 1 for both.
  const double hScale = std::hypot(transform_.m11(), transform_.m12());
  const double vScale = std::hypot(transform_.m21(), transform_.m22());
  const double angle = std::atan2(transform_.m12(), transform_.m11()) * 180.0 / M_PI;
  // A font set in points has no pixel size: 12 points at 96 dpi make 16 pixels.
  double pixelSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * canvas_->logicalDpiY() / 72.0;
  TLogFont lf;
  // In a Windows logical font a negative height means the character height without internal
  // leading, which fits Qt's pixel size.
  lf.height = -pixelSize * vScale;
  lf.width = 0;
  // Tenths of a degree, counted the other way round from Qt: a turn of 90 degrees gives -900.
  lf.escapement = lf.orientation = int(std::lround(-angle * 10));
  lf.weight = font.weight();
  lf.italic = font.italic();
  const QString family = font.family();
  lf.charSet = (family.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0 ||
                family.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0)
                   ? 2
                   : 0;
  // The drawn face is looked up once per family, weight and italic. The map is not cleared in
  // begin, so it also serves later recordings.
  const QString faceKey =
      family + QChar(u'|') + QString::number(font.weight()) + (font.italic() ? QStringLiteral("|i") : QStringLiteral("|"));
  auto drawnFace = drawnFaces_.find(faceKey);
  if (drawnFace == drawnFaces_.end()) drawnFace = drawnFaces_.emplace(faceKey, DrawnFaceName(font)).first;
  // A Windows logical font holds 32 characters for the name, including the terminator.
  lf.faceName = drawnFace->second.left(31);
  // Height and angle are part of the comparison, so the same face at another scale or rotation
  // gets a new font record.
  if (!lastFont_ || !(*lastFont_ == lf)) {
    TMetaRecord create = Rec(EMR_EXTCREATEFONTINDIRECTW);
    create.font = lf;
    ReplaceSlotObject(kFontSlot, std::move(create));
    lastFont_ = lf;
  }
  const uint32_t color = ColorRef(pen_.color());
  if (!lastTextColor_ || *lastTextColor_ != color) {
    TMetaRecord c = Rec(EMR_SETTEXTCOLOR);
    c.color = color;
    Emit(std::move(c));
    lastTextColor_ = color;
  }
  TMetaRecord r = Rec(EMR_EXTTEXTOUTW);
  r.text = text;
  // Stored last character first, so the text and its advances both run left to right from the
  // origin.
  if (textItem.renderFlags() & QTextItem::RightToLeft) std::reverse(r.text.begin(), r.text.end());
  const QPointF origin = transform_.map(p);
  r.points = {origin};
  const double width = textItem.width() * hScale;
  r.box = QRectF(origin.x(), origin.y() - textItem.ascent() * vScale, width,
                 (textItem.ascent() + textItem.descent()) * vScale);
  const QFontMetricsF metrics(font);
  double sum = 0;
  r.dx.reserve(r.text.size());
  for (int i = 0; i < r.text.size(); ++i) {
    const QChar ch = r.text.at(i);
    // The second half of a surrogate pair gets 0, which keeps one advance for each UTF-16 unit of
    // the text.
    const double adv = ch.isLowSurrogate() ? 0 : metrics.horizontalAdvance(ch);
    r.dx.push_back(adv);
    sum += adv;
  }
  // Characters measured singly miss kerning and shaping, so their advances are stretched to the
  // width Qt laid out. Advances 6 and 4 with a device width of 18 give a factor of 1.8, hence 10.8
  // and 7.2. A sum of 0 avoids the division.
  const double factor = sum > 0 ? width / sum : 0;
  for (double& d : r.dx) d *= factor;
  Emit(std::move(r));
}

TMetafileCanvas::TMetafileCanvas(QSize deviceSize, int logPixelsX, int logPixelsY)
    : size_(deviceSize), logPixelsX_(logPixelsX), logPixelsY_(logPixelsY),
      engine_(std::make_unique<TMetafilePaintEngine>(this)) {
  metafile_.LogPixelsX = logPixelsX;
  metafile_.LogPixelsY = logPixelsY;
}

TMetafileCanvas::~TMetafileCanvas() = default;

void TMetafileCanvas::Resize(QSize deviceSize) { size_ = deviceSize; }

TMetafile TMetafileCanvas::TakeMetafile() {
  TMetafile taken = std::move(metafile_);
  // Moving empties the record list but merely copies plain numbers such as the bounds, so a fresh
  // object is put in and given the resolution again. Take the recording between painters: only
  // begin writes the opening modes and forgets the selected objects.
  metafile_ = TMetafile();
  metafile_.LogPixelsX = logPixelsX_;
  metafile_.LogPixelsY = logPixelsY_;
  return taken;
}

QPaintEngine* TMetafileCanvas::paintEngine() const { return engine_.get(); }

int TMetafileCanvas::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    // Pixels to millimetres at the canvas resolution: 816 pixels at 96 dpi give 215.9, rounded to
    // 216.
    case PdmWidthMM: return int(std::lround(size_.width() * 25.4 / logPixelsX_));
    case PdmHeightMM: return int(std::lround(size_.height() * 25.4 / logPixelsY_));
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX: case PdmPhysicalDpiX: return logPixelsX_;
    case PdmDpiY: case PdmPhysicalDpiY: return logPixelsY_;
    case PdmDevicePixelRatio: return 1;
    // Qt reads this as a fixed-point ratio, so the bare scale factor means 1.
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
  }
}

QRectF DeviceRect(const QPainter& painter, const QRectF& logical) {
  return painter.combinedTransform().mapRect(logical);
}

void DrawJpegImage(QPainter& painter, const QRectF& target, const QByteArray& jpegData, const QImage& decoded) {
  QPaintEngine* engine = painter.paintEngine();
  // Another custom engine may also report User, so the device is checked too. A TMetafileCanvas
  // hands out only a TMetafilePaintEngine, which makes the static_cast below valid.
  if (engine && engine->type() == QPaintEngine::User && dynamic_cast<TMetafileCanvas*>(painter.device())) {
    auto* recorder = static_cast<TMetafilePaintEngine*>(engine);
    recorder->RecordJpeg(target, jpegData, decoded);
    return;
  }
  // Other devices get the decoded picture, and the JPEG bytes go unused.
  painter.drawImage(target, decoded);
}

}  // namespace zeruzi
