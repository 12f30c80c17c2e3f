// pdf_page.cpp
//
// Page set-up, graphics state, paths and arcs, images, links, the canvas and
// writing the page's objects. Text output is in pdf_page_text.cpp.
#include "pdf/pdf_page.h"

#include "pdf/emf_parser.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_helpers.h"
#include "pdf/pdf_images.h"
#include "platform/metafile/metafile_canvas.h"

#include <cmath>

namespace zeruzi {

namespace {

// A paper size in points, 72 to the inch.
struct TPaperSize {
  int width, height;
};
// Indexed by size code minus 1, for codes 1 to 19. Every entry is upright, width below height;
// SetOrientation turns it when needed.
const TPaperSize kPaperSizes[] = {{612, 792},  {595, 842}, {842, 1190}, {612, 1008}, {516, 728},  {612, 936},
                                  {595, 792},  {728, 1031}, {419, 595}, {612, 936},  {522, 756},  {728, 1031},
                                  {499, 708},  {323, 459}, {312, 624},  {297, 684}, {279, 639},  {297, 684},
                                  {324, 747}};
// Distance of the control points, as a share of the radius, at which a cubic curve follows a
// quarter circle: 4/3 * (sqrt(2) - 1).
constexpr double kBezierK = 0.5522847498;
// Pixels per inch of the page canvas: 612 points become 816 pixels.
constexpr int kLogPixels = 96;

}  // namespace

// The object number is taken at once, so that links can refer to the page before it is written.
// factor_ is drawing units per point, 2 at a resolution of 144; a resolution of zero or less
// counts as 72. The "q" written here is closed by the last restore in WritePage.
TPDFPage::TPDFPage(TPDFDocument* document) : document_(document) {
  PageObject = document->GetNextObjectNumber();
  resolution_ = document->Resolution > 0 ? document->Resolution : 72;
  factor_ = resolution_ / 72.0;
  SetSize(2);
  Line("q");
}

TPDFPage::~TPDFPage() = default;

// Every line ends in CR LF. EndCanvas relies on this when it cuts the last two bytes.
void TPDFPage::Line(const QByteArray& line) {
  content_.append(line);
  content_.append("\r\n", 2);
}

// Ends an open text object first, since path operators are not allowed inside one. Line and
// Operands do not do this, so their callers must.
void TPDFPage::Op(const char* op) {
  EndText();
  Line(op);
}

void TPDFPage::Operands(std::initializer_list<double> values, const char* op) {
  QByteArray line;
  for (double v : values) {
    line += FormatNumber(v);
    line += ' ';
  }
  line += op;
  Line(line);
}

// Codes outside 1 to 19 are stored but leave the width and height as they are. Raises once a
// coordinate has been converted, because drawing already written depends on the page height.
void TPDFPage::SetSize(int code) {
  if (inProgress_) throw TPDFException("Page in progress");
  size_ = code;
  if (code >= 1 && code <= 19) {
    width_ = kPaperSizes[code - 1].width;
    height_ = kPaperSizes[code - 1].height;
  }
  // The table holds upright sizes, so the current orientation has to be applied again.
  SetOrientation(orientation_);
  // The canvas is replaced by one of the new size unless it is marked as handed out: replacing
  // destroys the old one and would leave its user with a dangling pointer.
  if (canvas_ && !canvasHandedOut_) {
    canvas_ = std::make_unique<TMetafileCanvas>(
        QSize(int(std::lround(width_ * double(kLogPixels) / 72)), int(std::lround(height_ * double(kLogPixels) / 72))),
        kLogPixels, kLogPixels);
  }
}

// 0 is upright and 1 is sideways. The sides are swapped only when they are the wrong way round, so
// a repeated call changes nothing: 595 x 842 with 1 becomes 842 x 595 and stays so.
void TPDFPage::SetOrientation(int orientation) {
  if (inProgress_) throw TPDFException("Page in progress");
  orientation_ = orientation;
  if ((orientation == 0 && width_ > height_) || (orientation == 1 && height_ > width_)) std::swap(width_, height_);
}

int TPDFPage::GetWidth() const { return int(std::nearbyint(width_ * factor_)); }
int TPDFPage::GetHeight() const { return int(std::nearbyint(height_ * factor_)); }

// More than a conversion: it also marks the page as in progress, after which size and orientation
// are fixed.
double TPDFPage::UnitsToPointsX(double x) {
  inProgress_ = true;
  return x / factor_;
}

// Flips the axis as well, as drawing units count down from the top and PDF points up from the
// bottom. With a height of 792 and factor 2, y = 100 gives 742.
double TPDFPage::UnitsToPointsY(double y) {
  inProgress_ = true;
  return height_ - y / factor_;
}

void TPDFPage::GStateSave() {
  EndText();
  ++depth_;
  Line("q");
}

// Does nothing at depth 1, so callers can't close the "q" that the constructor opened.
void TPDFPage::GStateRestore() {
  if (depth_ <= 1) return;
  EndText();
  Line("Q");
  --depth_;
  // The font was set at a deeper level and "Q" has just undone it, so it must be selected again
  // before the next text.
  if (depth_ < fontDepth_) fontChanged_ = true;
}

void TPDFPage::SetLineWidth(double width) {
  EndText();
  Operands({width / factor_}, "w");
}

// The pattern must hold both operands of "d", the array and the phase, as in "[3 2] 0"; only the
// operator is added here.
void TPDFPage::SetDash(const QByteArray& pattern) {
  EndText();
  if (pattern == dash_) return;
  Line(pattern + " d");
  dash_ = pattern;
}

// The colour operators are allowed within a text object, so text is not ended here.
void TPDFPage::SetRGBFillColor(double r, double g, double b) { Operands({r, g, b}, "rg"); }

void TPDFPage::SetRGBStrokeColor(double r, double g, double b) { Operands({r, g, b}, "RG"); }

void TPDFPage::SetCharacterSpacing(double value) {
  const double v = value / factor_;
  // Compared as written to the file, so a change too small to show in the number adds no operator.
  if (FormatNumber(v) == FormatNumber(charSpacing_)) return;
  BeginText();
  Operands({v}, "Tc");
  charSpacing_ = v;
}

void TPDFPage::SetWordSpacing(double value) {
  const double v = value / factor_;
  if (FormatNumber(v) == FormatNumber(wordSpacing_)) return;
  BeginText();
  Operands({v}, "Tw");
  wordSpacing_ = v;
}

// A percentage, so unlike the two spacings it is not divided by factor_.
void TPDFPage::SetHorizontalScaling(double percent) {
  if (FormatNumber(percent) == FormatNumber(horizScaling_)) return;
  BeginText();
  Operands({percent}, "Tz");
  horizScaling_ = percent;
}

// The current point is kept in points, already flipped, not in drawing units.
void TPDFPage::MoveTo(double x, double y) {
  EndText();
  currentX_ = UnitsToPointsX(x);
  currentY_ = UnitsToPointsY(y);
  Operands({currentX_, currentY_}, "m");
}

void TPDFPage::LineTo(double x, double y) {
  EndText();
  currentX_ = UnitsToPointsX(x);
  currentY_ = UnitsToPointsY(y);
  Operands({currentX_, currentY_}, "l");
}

void TPDFPage::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  EndText();
  const double px1 = UnitsToPointsX(x1), py1 = UnitsToPointsY(y1);
  const double px2 = UnitsToPointsX(x2), py2 = UnitsToPointsY(y2);
  currentX_ = UnitsToPointsX(x3);
  currentY_ = UnitsToPointsY(y3);
  Operands({px1, py1, px2, py2, currentX_, currentY_}, "c");
}

// Starts at the upper left corner and uses a negative height, because y grows upwards in points.
// On a page 792 points high at factor 1, (10, 20) to (110, 70) is written as 10 772 100 -50.
void TPDFPage::Rectangle(double x1, double y1, double x2, double y2) {
  EndText();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  currentX_ = UnitsToPointsX(x1);
  currentY_ = UnitsToPointsY(y1);
  Operands({currentX_, currentY_, (x2 - x1) / factor_, -(y2 - y1) / factor_}, "re");
}

// Four quarter curves, starting and ending at the middle of the right side. With y1 above y2 the
// value ry is negative; that changes only the direction of travel, not the shape.
void TPDFPage::Ellipse(double x1, double y1, double x2, double y2) {
  EndText();
  const double px1 = UnitsToPointsX(x1), py1 = UnitsToPointsY(y1);
  const double px2 = UnitsToPointsX(x2), py2 = UnitsToPointsY(y2);
  const double rx = (px2 - px1) / 2, ry = (py2 - py1) / 2;
  const double cx = px1 + rx, cy = py1 + ry;
  const double k = kBezierK;
  Operands({cx + rx, cy}, "m");
  Operands({cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry}, "c");
  Operands({cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy}, "c");
  Operands({cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry}, "c");
  Operands({cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy}, "c");
  currentX_ = cx + rx;
  currentY_ = cy;
}

// Draws an arc as a chain of Bezier curves. Centre and radii are in points, angles in radians; a
// growing angle runs clockwise on the page because the sine is subtracted.
void TPDFPage::ArcPieces(double cx, double cy, double rx, double ry, double t0, double sweep) {
  auto point = [&](double t) { return QPointF(cx + rx * std::cos(t), cy - ry * std::sin(t)); };
  // A zero sweep becomes a line of no length. The general formula below would divide by a sine of
  // zero.
  if (sweep == 0) {
    const QPointF p = point(t0);
    Operands({p.x(), p.y()}, "m");
    Operands({p.x(), p.y()}, "l");
    currentX_ = p.x();
    currentY_ = p.y();
    return;
  }
  // One curve covers at most a quarter turn: 200 degrees take three pieces of about 66.7 each. The
  // small subtraction keeps rounding from adding a piece to an exact multiple of 90.
  const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (M_PI / 2) - 1e-9)));
  const double step = sweep / pieces;
  double start = t0;
  for (int i = 0; i < pieces; ++i) {
    // Each piece is computed on the unit circle, symmetric about angle 0 with half-angle h, then
    // turned to its middle angle b and stretched by the radii. The control points are chosen so
    // that the curve's midpoint lies exactly on the circle.
    const double h = step / 2;
    const double b = start + h;
    const double c = std::cos(h), s = std::sin(h);
    const double q = s - 4 * (1 - c) * c / (3 * s);
    const QPointF unit[4] = {{c, s}, {(4 - c) / 3, q}, {(4 - c) / 3, -q}, {c, -s}};
    QPointF mapped[4];
    for (int j = 0; j < 4; ++j) {
      const double u = unit[j].x(), v = unit[j].y();
      // The callers subtract the same 0.0001 from the start point they return, so the two must
      // change together.
      mapped[j] = QPointF(cx + rx * (u * std::cos(b) + v * std::sin(b)) - 0.0001,
                          cy + ry * (v * std::cos(b) - u * std::sin(b)) - 0.0001);
    }
    // Only the first piece moves the pen; the others continue from the last end point, which keeps
    // the arc one connected subpath.
    if (i == 0) Operands({mapped[0].x(), mapped[0].y()}, "m");
    Operands({mapped[1].x(), mapped[1].y(), mapped[2].x(), mapped[2].y(), mapped[3].x(), mapped[3].y()}, "c");
    currentX_ = mapped[3].x();
    currentY_ = mapped[3].y();
    start += step;
  }
}

// The arc of the ellipse in the box (x1, y1)-(x2, y2), between the rays from its centre through
// points 3 and 4. It is drawn clockwise from the ray of point 4 to that of point 3, and the start
// of that path is returned in drawing units, for Pie.
QPointF TPDFPage::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  EndText();
  const double px1 = UnitsToPointsX(x1), py1 = UnitsToPointsY(y1);
  const double px2 = UnitsToPointsX(x2), py2 = UnitsToPointsY(y2);
  const double px3 = UnitsToPointsX(x3), py3 = UnitsToPointsY(y3);
  const double px4 = UnitsToPointsX(x4), py4 = UnitsToPointsY(y4);
  // The ellipse is one point smaller than its box in each direction: a width of 100 points gives a
  // radius of 49.5. Boxes narrower than a point give 0.
  const double rx = std::max(0.0, (std::abs(px1 - px2) - 1) / 2);
  const double ry = std::max(0.0, (std::abs(py1 - py2) - 1) / 2);
  const double cx = (px1 + px2) / 2, cy = (py1 + py2) / 2;
  // Weighting by the radii gives the parameter angle that ArcPieces expects, which differs from
  // the geometric angle unless the ellipse is a circle.
  const double t0 = std::atan2(-rx * (py4 - cy), ry * (px4 - cx));
  const double t1 = std::atan2(-rx * (py3 - cy), ry * (px3 - cx));
  double s = t1 - t0;
  // Equal angles count as a full turn here, so coinciding points 3 and 4 draw the whole ellipse.
  if (s <= 0) s += 2 * M_PI;
  ArcPieces(cx, cy, rx, ry, t0, s);
  const QPointF first(cx + rx * std::cos(t0) - 0.0001, cy - ry * std::sin(t0) - 0.0001);
  return QPointF(first.x() * factor_, (height_ - first.y()) * factor_);
}

// Angles are in degrees, counterclockwise from the right. They are negated and exchanged because
// ArcPieces runs clockwise: 0 to 90 is drawn from the top to the right side.
QPointF TPDFPage::ArcByAngles(double x1, double y1, double x2, double y2, double beginAngle, double endAngle) {
  EndText();
  const double px1 = UnitsToPointsX(x1), py1 = UnitsToPointsY(y1);
  const double px2 = UnitsToPointsX(x2), py2 = UnitsToPointsY(y2);
  const double rx = std::max(0.0, (std::abs(px1 - px2) - 1) / 2);
  const double ry = std::max(0.0, (std::abs(py1 - py2) - 1) / 2);
  const double cx = (px1 + px2) / 2, cy = (py1 + py2) / 2;
  const double t0 = -endAngle * M_PI / 180, t1 = -beginAngle * M_PI / 180;
  double s = t1 - t0;
  // Unlike Arc, equal angles keep a sweep of zero and give a single point. That point is not
  // shifted by ArcPieces, hence the test on s below.
  if (s < 0) s += 2 * M_PI;
  ArcPieces(cx, cy, rx, ry, t0, s);
  const QPointF first(cx + rx * std::cos(t0) - (s == 0 ? 0 : 0.0001), cy - ry * std::sin(t0) - (s == 0 ? 0 : 0.0001));
  return QPointF(first.x() * factor_, (height_ - first.y()) * factor_);
}

// The arc and the radius from its end form one subpath, which filling closes into the wedge. The
// other radius is a separate subpath, so that a stroke shows both edges.
void TPDFPage::Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  const QPointF first = Arc(x1, y1, x2, y2, x3, y3, x4, y4);
  const double cx = (UnitsToPointsX(x1) + UnitsToPointsX(x2)) / 2;
  const double cy = (UnitsToPointsY(y1) + UnitsToPointsY(y2)) / 2;
  Operands({cx, cy}, "l");
  Operands({UnitsToPointsX(first.x()), UnitsToPointsY(first.y())}, "m");
  Operands({cx, cy}, "l");
  currentX_ = cx;
  currentY_ = cy;
}

// The corner sizes are full widths and heights of the corner ellipse, so the radii are half of
// them. Everything stays in drawing units, since MoveTo, LineTo and CurveTo convert.
void TPDFPage::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const double rx = cornerWidth / 2.0, ry = cornerHeight / 2.0, k = kBezierK;
  MoveTo(x1 + rx, y1);
  LineTo(x2 - rx, y1);
  CurveTo(x2 - rx + k * rx, y1, x2, y1 + ry - k * ry, x2, y1 + ry);
  LineTo(x2, y2 - ry);
  CurveTo(x2, y2 - ry + k * ry, x2 - rx + k * rx, y2, x2 - rx, y2);
  LineTo(x1 + rx, y2);
  CurveTo(x1 + rx - k * rx, y2, x1, y2 - ry + k * ry, x1, y2 - ry);
  LineTo(x1, y1 + ry);
  CurveTo(x1, y1 + ry - k * ry, x1 + rx - k * rx, y1, x1 + rx, y1);
  ClosePath();
}

void TPDFPage::ShowImage(int imageIndex, double x, double y, double width, double height, double angle) {
  if (imageIndex < 0 || imageIndex >= document_->ImageCount()) throw TPDFException("Out of range");
  const TPDFImage* image = document_->Image(imageIndex);
  // These flags decide which image entries WritePage puts into /ProcSet.
  if (image->BitsPerComponent == 1 || image->Gray) usesGrayImages_ = true;
  else usesColorImages_ = true;
  GStateSave();
  // An image fills a unit square standing on its lower left corner, so the position is that
  // corner: y = 20 with height 50 gives 722 on a page 792 points high at factor 1. The last matrix
  // acts first: the image is scaled, turned about that corner, then moved.
  Operands({1, 0, 0, 1, UnitsToPointsX(x), UnitsToPointsY(y) - height / factor_}, "cm");
  if (std::abs(angle) > 0.001) {
    const double a = angle * M_PI / 180;
    Operands({std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0}, "cm");
  }
  Operands({width / factor_, 0, 0, height / factor_, 0, 0}, "cm");
  Line("/" + image->Name + " Do");
  GStateRestore();
  // Listed once however often it is shown, so its name appears once in the resources.
  if (std::find(images_.begin(), images_.end(), imageIndex) == images_.end()) images_.push_back(imageIndex);
}

// The target page need not exist yet; an index past the end raises when the action is written. The
// arguments are checked before the action is created, so a refused call adds nothing to the
// document.
TPDFActionAnnotation* TPDFPage::AddLinkToPage(int left, int top, int right, int bottom, int pageIndex,
                                              double topOffset) {
  if (pageIndex < 0) throw TPDFException("PageIndex cannot be negative");
  if (topOffset < 0) throw TPDFException("Top Offset cannot be negative");
  TPDFAction* action = document_->CreateGoToPageAction(pageIndex, topOffset);
  auto annotation = std::make_unique<TPDFActionAnnotation>(this);
  annotation->SetRect(left, top, right, bottom);
  annotation->Border = "[]";
  annotation->SetAction(action);
  annotations_.push_back(std::move(annotation));
  // The page keeps ownership; the pointer stays valid when more links are added.
  return annotations_.back().get();
}

TPDFActionAnnotation* TPDFPage::AddUrlLink(int left, int top, int right, int bottom, const QString& url) {
  if (url.isEmpty()) throw TPDFException("URL cannot be empty");
  TPDFAction* action = document_->CreateURLAction(url);
  auto annotation = std::make_unique<TPDFActionAnnotation>(this);
  annotation->SetRect(left, top, right, bottom);
  annotation->Border = "[]";
  annotation->SetAction(action);
  annotations_.push_back(std::move(annotation));
  return annotations_.back().get();
}

void TPDFPage::CreateCanvas() {
  if (canvas_) throw TPDFException("Canvas for this page already created");
  canvas_ = std::make_unique<TMetafileCanvas>(
      QSize(int(std::lround(width_ * double(kLogPixels) / 72)), int(std::lround(height_ * double(kLogPixels) / 72))),
      kLogPixels, kLogPixels);
  canvasHandedOut_ = false;
}

void TPDFPage::FreeCanvas() {
  canvas_.reset();
  canvasHandedOut_ = false;
}

// Turns the canvas recording into page content and puts it before what was drawn directly, so the
// direct drawing lies on top.
void TPDFPage::EndCanvas() {
  if (!canvas_) return;
  // Destroying a canvas a QPainter still draws on would leave the painter
  // pointing at nothing.
  if (canvas_->paintingActive()) throw TPDFException("The page canvas is still being painted");
  const TMetafile metafile = canvas_->TakeMetafile();
  FreeCanvas();
  const double fx = double(resolution_) / metafile.LogPixelsX, fy = double(resolution_) / metafile.LogPixelsY;
  // Compared as reals: a record far outside the page must not overflow a rounding.
  if (metafile.Bounds.right * fx < -0.5 || metafile.Bounds.bottom * fy < -0.5) return;
  EndText();
  // The parser draws through this page's own methods, which append to content_. The existing
  // content is therefore set aside and joined on again behind the replayed part.
  QByteArray kept = content_;
  kept.chop(2);
  content_.clear();
  TEMWParser parser(this);
  parser.Execute(metafile);
  EndText();
  QByteArray replayed = content_;
  if (replayed.endsWith("\r\n")) replayed.chop(2);
  content_ = replayed + "\r" + kept + "\r\n";
}

void TPDFPage::AddFontToPage(TPDFFont* font) {
  if (std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end()) fonts_.push_back(font);
}

// Writes images and annotations, then the resources, the content stream and the page object.
// Numbers are settled first because the later objects refer to them.
void TPDFPage::WritePage(TPDFDocument& document) {
  while (depth_ > 1) GStateRestore();
  // Fonts listed but not used get no number and no resource entry. One that already has a number,
  // perhaps from another page, keeps it.
  for (TPDFFont* font : fonts_)
    if (font->Used && font->ObjectNumber < 1) font->ObjectNumber = document.GetNextObjectNumber();
  // Must come before the resources, which read each image's object number.
  for (int index : images_) document.Image(index)->WriteImage(document);
  for (auto& annotation : annotations_)
    if (annotation->ObjectNumber < 1) annotation->ObjectNumber = document.GetNextObjectNumber();
  resourcesObject_ = document.GetNextObjectNumber();
  contentsObject_ = document.GetNextObjectNumber();
  // Depth 2 gets the restore past its guard, so it writes the "Q" that matches the constructor's
  // "q".
  depth_ = 2;
  GStateRestore();
  for (auto& annotation : annotations_) annotation->Write(document);

  document.StartObject(resourcesObject_);
  QByteArray procSet = " /ProcSet [/PDF ";
  if (usesText_) procSet += "/Text ";
  if (usesGrayImages_) procSet += "/ImageB ";
  if (usesColorImages_) procSet += "/ImageC ";
  document.Write(procSet, false);
  document.Write("]");
  if (!fonts_.empty()) {
    document.Write("/Font <<");
    for (TPDFFont* font : fonts_)
      if (font->Used) document.Write("/" + font->ResourceName + " " + QByteArray::number(font->ObjectNumber) + " 0 R");
    document.Write(">>");
  }
  if (!images_.empty()) {
    document.Write(" /XObject <<");
    for (int index : images_) {
      const TPDFImage* image = document.Image(index);
      document.Write("/" + image->Name + " " + QByteArray::number(image->ObjectNumber) + " 0 R");
    }
    document.Write(">>");
  }
  document.CloseDictionary();
  document.CloseObject();

  if (document.Compression == TCompressionType::ctFlate) {
    // /Length must be the size of the bytes as stored, so the content is packed before the
    // dictionary text is built.
    const QByteArray packed = TPDFDocument::Deflate(content_);
    document.WriteStreamObject(contentsObject_,
                               "/Length " + QByteArray::number(packed.size()) + "\r\n/Filter /FlateDecode", packed);
  } else {
    document.WriteStreamObject(contentsObject_, "/Length " + QByteArray::number(content_.size()), content_);
  }
  // The drawing is gone from here on, so a page can be written only once.
  content_.clear();

  // Uses the number reserved in the constructor, which links to this page already carry.
  document.StartObject(PageObject);
  document.Write("/Type /Page");
  document.Write("/Parent " + QByteArray::number(document.PagesObject()) + " 0 R");
  document.Write("/Resources " + QByteArray::number(resourcesObject_) + " 0 R");
  document.Write("/Contents [" + QByteArray::number(contentsObject_) + " 0 R]");
  // Width and height are already swapped for a sideways page, so no rotation entry is needed.
  document.Write("/MediaBox [0 0 " + QByteArray::number(width_) + " " + QByteArray::number(height_) + "]");
  if (!annotations_.empty()) {
    document.Write("/Annots [");
    for (auto& annotation : annotations_) document.Write(QByteArray::number(annotation->ObjectNumber) + " 0 R");
    document.Write("]");
  }
  document.CloseDictionary();
  document.CloseObject();
}

}  // namespace zeruzi
