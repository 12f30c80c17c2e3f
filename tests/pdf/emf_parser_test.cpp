// emf_parser_test.cpp
//
// The replay of recorded drawing records into page operators. Records are
// built directly, as the recording engine never emits some of them.
#include "pdf/emf_parser.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "pdf_test_support.h"
#include "platform/metafile/metafile_canvas.h"
#include "platform/sys/platform_log.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

// Base of the builders below: fields a test does not set keep the defaults of TMetaRecord, and
// tests rely on that, for instance for a text colour record that means black.
TMetaRecord Rec(EmrType t) {
  TMetaRecord r;
  r.type = t;
  return r;
}
// For records with one whole number as their argument: a background mode, an alignment, or the
// level of a restore, where -1 means the state saved last.
TMetaRecord Mode(EmrType t, int32_t mode) {
  TMetaRecord r = Rec(t);
  r.mode = mode;
  return r;
}
// Takes the four edges, not a width and height: 10, 10, 110, 60 is a box 100 wide and 50 high.
TMetaRecord Box(EmrType t, double l, double top, double r, double b) {
  TMetaRecord rec = Rec(t);
  rec.box = QRectF(QPointF(l, top), QPointF(r, b));
  return rec;
}
TMetaRecord Points(EmrType t, std::vector<QPointF> points) {
  TMetaRecord r = Rec(t);
  r.points = std::move(points);
  return r;
}
// The index is either a slot filled by Pen, Brush or Font, or a stock object's number combined
// with kStockObject. The object must have been created by an earlier record.
TMetaRecord Select(uint32_t index) {
  TMetaRecord r = Rec(EMR_SELECTOBJECT);
  r.index = index;
  return r;
}
TMetaRecord Pen(uint32_t slot, uint32_t style, double width, uint32_t color) {
  TMetaRecord r = Rec(EMR_CREATEPEN);
  r.index = slot;
  r.pen = {style, width, color};
  return r;
}
// The colour has red in its lowest byte, so 0xFF is pure red and comes out as "1 0 0 rg".
TMetaRecord Brush(uint32_t slot, uint32_t style, uint32_t color) {
  TMetaRecord r = Rec(EMR_CREATEBRUSHINDIRECT);
  r.index = slot;
  r.brush = {style, color, 0};
  return r;
}
// The face is Arial unless the test overwrites the name in the returned record.
TMetaRecord Font(uint32_t slot, double height) {
  TMetaRecord r = Rec(EMR_EXTCREATEFONTINDIRECTW);
  r.index = slot;
  r.font.faceName = QStringLiteral("Arial");
  r.font.height = height;
  return r;
}
// The point is the reference that the current alignment places the text by. The rectangle serves
// the background and the alignment tests; the options are ETO_ flags and travel in the mode field.
TMetaRecord Text(double x, double y, const QString& text, int32_t options = 0, QRectF rect = QRectF()) {
  TMetaRecord r = Points(EMR_EXTTEXTOUTW, {QPointF(x, y)});
  r.text = text;
  r.mode = options;
  r.box = rect;
  return r;
}

// Replays records on a page at resolution 96 (one drawing unit per recorded
// pixel) and returns the operator lines it wrote.
class Replay : public ::testing::Test {
 protected:
  // Each call replaces doc_ with a new document written to the same replay.pdf, so state from one
  // replay cannot reach the next. A test that runs several replays keeps only the last document in
  // doc_ and in the file.
  QList<QByteArray> Run(const std::vector<TMetaRecord>& records) {
    doc_ = std::make_unique<TPDFDocument>();
    doc_->Resolution = 96;
    doc_->SetFileName(dir_.filePath(QStringLiteral("replay.pdf")));
    doc_->BeginDoc();
    TMetafile& metafile = doc_->GetCanvas()->MutableMetafile();
    // The records are appended without going through the recording engine, so the handle count is
    // set by hand. The slots used in the tests have to stay below it.
    metafile.HandleCount = 8;
    for (const TMetaRecord& r : records) metafile.Append(r);
    // State records alone draw nothing; give the page a drawn extent so the
    // replay runs.
    if (!records.empty()) metafile.ExtendBounds(QRectF(0, 0, 1, 1));
    // Ending the canvas replays the records into page operators, so the content can be read only
    // after this call.
    doc_->CurrentPage()->EndCanvas();
    QByteArray content = doc_->CurrentPage()->Content();
    // The pair is replaced before the single character; the other way round, each "\r\n" would
    // become two line ends and leave empty lines between the operators.
    content.replace("\r\n", "\n").replace('\r', '\n');
    QList<QByteArray> lines = content.split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // Drop the page's own "q" and the initial spacing reset.
    if (!lines.isEmpty() && lines.last() == "q") {
      lines.removeLast();
    }
    return lines;
  }
  // One string with "|" between the lines lets a test look for operators that follow each other
  // directly, such as " re|W|n", or for an operator at a line's start, such as "|B".
  QByteArray Joined(const std::vector<TMetaRecord>& records) { return Run(records).join('|'); }
  // Ends a document that a test left open, as the file is complete only then, and has qpdf check
  // it. Each test thus also proves that its last replay gave a well-formed PDF, even if it looks
  // only at the operators.
  void TearDown() override {
    if (doc_ && doc_->Generating()) doc_->EndDoc();
    if (doc_) {
      EXPECT_EQ(test::QpdfCheck(dir_.filePath(QStringLiteral("replay.pdf"))).exitCode, 0);
    }
  }
  QTemporaryDir dir_;
  std::unique_ptr<TPDFDocument> doc_;
};

// A solid black pen one pixel wide in slot 1 and a solid red brush in slot 2, both selected. Tests
// that add objects to these start at slot 3.
const std::vector<TMetaRecord> kSolid = {Pen(1, PS_SOLID, 1, 0), Select(1), Brush(2, BS_SOLID, 0xFF), Select(2)};

// The head is taken by value, so the shared kSolid list stays unchanged.
std::vector<TMetaRecord> With(std::vector<TMetaRecord> head, const std::vector<TMetaRecord>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// With no records Run also leaves out the drawn extent, so this is a page on which nothing was
// recorded at all.
TEST_F(Replay, EmptyDrawingWritesNothing) { EXPECT_TRUE(Run({}).isEmpty()); }

TEST_F(Replay, RectangleIsABoxWhateverTheFillMode) {
  // The right and bottom edges are left out, so 100 by 50 pixels become 99 by 49 units. The y axis
  // points up on the page: the top edge is 842 - 7.5 = 834.5, and the height of 49 * 0.75 = 36.75
  // is negative because the box runs downwards.
  const QByteArray out = Joined(With(kSolid, {Box(EMR_RECTANGLE, 10, 10, 110, 60)}));
  // (10, 10) to (109, 59) drawing units at 96 per inch: points are three quarters.
  EXPECT_TRUE(out.endsWith("7.5 834.5 74.25 -36.75 re|B")) << out.toStdString();
  EXPECT_TRUE(out.contains("1 0 0 rg")) << out.toStdString();
}

// Between the begin and end of a path, shapes add their outline but no paint operator. The box
// must be there, while filling, stroking and both together must not.
TEST_F(Replay, PathBracketsDoNotPaint) {
  const QByteArray out = Joined(With(kSolid, {Rec(EMR_BEGINPATH), Box(EMR_RECTANGLE, 10, 10, 110, 60),
                                              Points(EMR_POLYGON, {{0, 0}, {10, 0}, {10, 10}}), Rec(EMR_ENDPATH)}));
  EXPECT_TRUE(out.contains(" re|"));
  EXPECT_FALSE(out.contains("|B")) << out.toStdString();
  EXPECT_FALSE(out.contains("|f"));
  EXPECT_FALSE(out.contains("|S"));
}

// Slot 3 holds a different brush of the same colour. Selecting it changes the object but not the
// colour, so the fill colour is written once for both selections.
TEST_F(Replay, RepeatedFillColourIsNotWrittenAgain) {
  const QByteArray out = Joined(With(kSolid, {Brush(3, BS_SOLID, 0xFF), Select(3), Box(EMR_RECTANGLE, 0, 0, 5, 5)}));
  EXPECT_EQ(out.count(" rg"), 1) << out.toStdString();
}

// Width 0 stands for the thinnest pen, drawn one unit wide: 1 pixel at 96 per inch is 0.75 points.
TEST_F(Replay, ZeroWidthPenDrawsOneUnit) {
  const QByteArray out = Joined({Pen(1, PS_SOLID, 0, 0), Select(1)});
  EXPECT_TRUE(out.contains("0.75 w")) << out.toStdString();
}

// The same pen style gives two patterns, depending on whether it came by selection or by a
// restore. A dash pen is [4 4] when selected and twice that, [8 8], when restored. The table keeps
// both columns apart so that neither is changed by accident.
TEST_F(Replay, DashPatternsBySelectionAndRestore) {
  struct Case { uint32_t style; const char* selected; const char* restored; };
  const Case cases[] = {{PS_DASH, "[4 4] 0 d", "[8 8] 0 d"},
                        {PS_DOT, "[1 1] 0 d", "[2 2] 0 d"},
                        {PS_DASHDOT, "[4 1 1 1] 0 d", "[8 2 2 2] 0 d"},
                        {PS_DASHDOTDOT, "[4 1 1 1 1 1] 0 d", "[8 2 2 2 2 2] 0 d"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // Select the style, save, switch to solid, restore: the restored pen's
    // pattern comes from the restore column.
    const QList<QByteArray> lines = Run({Pen(1, c.style, 1, 0), Select(1), Rec(EMR_SAVEDC), Pen(2, PS_SOLID, 1, 0),
                                         Select(2), Mode(EMR_RESTOREDC, -1)});
    // The lines are compared whole, so each pattern must appear exactly once: the style when
    // selected, the empty pattern for the solid pen, and the restored pattern last.
    EXPECT_EQ(lines.count(c.selected), 1);
    EXPECT_EQ(lines.count("[] 0 d"), 1);
    EXPECT_EQ(lines.count(c.restored), 1) << lines.join('|').toStdString();
    // Finishes this case's file before the next Run starts a new document under the same name.
    doc_->EndDoc();
  }
  // A null pen writes no pattern at all.
  EXPECT_FALSE(Joined({Pen(1, PS_NULL, 1, 0), Select(1)}).contains(" d"));
}

TEST_F(Replay, RotatedTextUsesTheEscapement) {
  TMetaRecord font = Font(3, -16);
  // The escapement counts tenths of a degree, anticlockwise when positive, so -450 is 45 degrees
  // clockwise. The matrix entries are 12 * cos 45 = 8.4853, and the position of 96 pixels is 72
  // points from the left and 842 - 72 = 770 from the bottom.
  font.font.escapement = -450;
  const QByteArray out = Joined({font, Select(3), Mode(EMR_SETTEXTALIGN, TA_BASELINE), Mode(EMR_SETBKMODE, 1),
                                 Text(96, 96, QStringLiteral("Tilted"))});
  // 12 points turned 45 degrees clockwise on the page.
  EXPECT_TRUE(out.contains("8.4853 -8.4853 8.4853 8.4853 72 770 Tm")) << out.toStdString();
}

// The state is saved with the red brush selected, then the stock null brush replaces it for the
// first ellipse. Restoring must bring back the brush as well, or the second ellipse would stay
// hollow too.
TEST_F(Replay, RestoreBringsBackTheSolidBrush) {
  const QByteArray out = Joined(With(kSolid, {Rec(EMR_SAVEDC), Select(kStockObject | NULL_BRUSH),
                                              Box(EMR_ELLIPSE, 0, 0, 50, 50), Mode(EMR_RESTOREDC, -1),
                                              Box(EMR_ELLIPSE, 0, 0, 50, 50)}));
  const QList<QByteArray> parts = out.split('|');
  EXPECT_EQ(parts.count("S"), 1) << out.toStdString();  // hollow ellipse: outline only
  EXPECT_EQ(parts.last(), QByteArray("B"));            // after the restore: filled again
}

TEST_F(Replay, PolyPolygonInAPathIsNotPainted) {
  TMetaRecord poly = Points(EMR_POLYPOLYGON, {{0, 0}, {10, 0}, {10, 10}, {20, 20}, {30, 20}, {30, 30}});
  // The counts cut the point list into figures in order: the first three points are one triangle,
  // the next three the other.
  poly.counts = {3, 3};
  const QList<QByteArray> lines = Run(With(kSolid, {Rec(EMR_BEGINPATH), poly, Rec(EMR_ENDPATH)}));
  EXPECT_EQ(lines.count("n"), 2);  // the bracket's own and the shape's start
  EXPECT_FALSE(lines.contains("B*"));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.endsWith(" m"); }), 4);
}

// The last point carries the close flag, so a line back to the first point is added to the two
// drawn sides. The current position must then be that first point too, which the following line
// record shows by where it starts.
TEST_F(Replay, PolyDrawClosesTheTriangle) {
  TMetaRecord draw = Points(EMR_POLYDRAW, {{0, 0}, {96, 0}, {96, 96}});
  draw.pointTypes = {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
  TMetaRecord after = Points(EMR_LINETO, {{48, 48}});
  const QList<QByteArray> lines = Run(With(kSolid, {draw, after}));
  const qsizetype last = lines.lastIndexOf("S");
  // lastIndexOf gives -1 if nothing was stroked; stopping here also keeps the index two lines
  // further back valid.
  ASSERT_GT(last, 4);
  EXPECT_EQ(lines[last - 2], QByteArray("0 842 m"));  // the next line starts at the triangle's first point
  EXPECT_TRUE(lines.contains("0 842 l"));             // closed back to its start
}

// Start and end ray are the same, which means a full turn and not an arc of no length. The ellipse
// takes four curves, one for each quarter. An arc is only stroked, although a solid brush is
// selected.
TEST_F(Replay, ArcWithEqualRaysIsTheWholeEllipse) {
  TMetaRecord arc = Box(EMR_ARC, 0, 0, 100, 50);
  arc.points = {{100, 25}, {100, 25}};
  const QList<QByteArray> lines = Run(With(kSolid, {arc}));
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.endsWith(" c"); }), 4);
  EXPECT_EQ(lines.last(), QByteArray("S"));
}

// A second clip rectangle does not narrow the first but takes its place. The first clip therefore
// has to be closed with "Q" before the second opens with "q", and the region record at the end
// closes the second, which makes two of each.
TEST_F(Replay, ClipRectanglesReplaceEachOther) {
  const QList<QByteArray> lines = Run({Box(EMR_INTERSECTCLIPRECT, 0, 0, 96, 96), Box(EMR_INTERSECTCLIPRECT, 10, 10, 20, 20),
                                       Rec(EMR_EXTSELECTCLIPRGN)});
  const QByteArray out = lines.join('|');
  EXPECT_EQ(lines.count("q"), 2);
  EXPECT_EQ(lines.count("Q"), 2);
  EXPECT_TRUE(out.indexOf("Q") < out.lastIndexOf("q")) << out.toStdString();
  EXPECT_TRUE(out.contains("0 842 72 -72 re|W|n"));
}

// A region record without rectangles opens no clip of its own: the list ends after the one "Q".
// The whole list is compared, so an extra operator at any place fails the test.
TEST_F(Replay, EmptyRegionOnlyRemovesTheClip) {
  const QList<QByteArray> lines = Run({Box(EMR_INTERSECTCLIPRECT, 0, 0, 96, 96), Rec(EMR_EXTSELECTCLIPRGN)});
  // Closing the clip re-sends what the restore undid: colours and line width.
  EXPECT_EQ(lines, (QList<QByteArray>{"q", "n", "0 842 72 -72 re", "W", "n", "Q", "0 0 0 RG", "0 0 0 rg", "0 w"}));
}

// Both records hold the same picture and box and differ only in the raster operation. The copy
// draws the picture once; an operation that is not supported draws nothing.
TEST_F(Replay, BitBltDrawsForCopyOnly) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::green);
  TMetaRecord copy = Box(EMR_BITBLT, 0, 0, 40, 40);
  copy.image = image;
  copy.mode = 0x00CC0020;
  TMetaRecord odd = copy;
  odd.mode = 0x12345678;
  EXPECT_EQ(Joined({copy}).count(" Do"), 1);
  EXPECT_EQ(Joined({odd}).count(" Do"), 0);
}

// A huge coordinate, an infinite edge and picture data that cannot be decoded must each drop only
// their own record. The good rectangle at the end still has to be drawn, which proves that the
// replay goes on.
TEST_F(Replay, AbsurdCoordinatesAndBadPicturesAreSkipped) {
  QStringList log;
  SetPlatformLogSink([&log](TPlatformLogLevel, const QString& text) { log << text; });
  TMetaRecord broken = Box(EMR_STRETCHDIBITS, 0, 0, 40, 40);
  broken.jpegData = "\xFF\xD8 not really";
  const QByteArray out = Joined(With(kSolid, {Points(EMR_POLYGON, {{0, 0}, {1e300, 5}, {3, 3}}),
                                              Box(EMR_RECTANGLE, 0, 0, qInf(), 5), broken,
                                              Box(EMR_RECTANGLE, 10, 10, 20, 20)}));
  // The sink refers to the local log list, so it is removed before that list goes out of scope.
  SetPlatformLogSink({});
  EXPECT_EQ(out.count(" re"), 1);
  // PDF numbers have no exponent form, so a coordinate written like 1e+300 would make the content
  // invalid.
  EXPECT_FALSE(out.contains("e+"));
  // Three records are bad but two messages are expected, so not each skipped record leaves its own
  // line in the log.
  EXPECT_EQ(log.size(), 2) << log.join('\n').toStdString();
}

TEST_F(Replay, TextAlignmentPlacesTheBaseline) {
  // Height -16 at 96 dpi is 12 points; the baseline at y = 96 is 842 - 72 = 770.
  const QByteArray baseline = Joined({Font(3, -16), Select(3), Mode(EMR_SETTEXTALIGN, TA_BASELINE),
                                      Mode(EMR_SETBKMODE, 1), Text(96, 96, QStringLiteral("Hi"))});
  // The zero in the matrix may be written with or without a minus sign; both mean the same.
  EXPECT_TRUE(baseline.contains("12 0 -0 12 72 770 Tm") || baseline.contains("12 0 0 12 72 770 Tm"))
      << baseline.toStdString();
  // Alignment 0 takes the point as the top of the text, so the baseline moves down by the ascent:
  // 770 - 0.905 * 12 = 759.14.
  const QByteArray top = Joined({Font(3, 16), Select(3), Mode(EMR_SETTEXTALIGN, 0), Mode(EMR_SETBKMODE, 1),
                                 Text(96, 96, QStringLiteral("Hi"))});
  // One ascent (905/1000 of 12 points for Liberation Sans) lower.
  EXPECT_TRUE(top.contains(" 72 759.14 Tm")) << top.toStdString();
}

// The text moves by the width of its rectangle, not by the measured width of its letters. The
// rectangle is 96 pixels or 72 points wide and the point lies at 72, so right alignment starts at
// 72 - 72 = 0 and centring at 72 - 36 = 36.
TEST_F(Replay, RightAndCentredTextMoveByTheRectangle) {
  struct Case { int align; const char* x; };
  const Case cases[] = {{TA_BASELINE | TA_RIGHT, " 0 770 Tm"}, {TA_BASELINE | TA_CENTER, " 36 770 Tm"}};
  for (const Case& c : cases) {
    const QByteArray out = Joined({Font(3, -16), Select(3), Mode(EMR_SETTEXTALIGN, c.align), Mode(EMR_SETBKMODE, 1),
                                   Text(96, 96, QStringLiteral("Hi"), 0, QRectF(0, 80, 96, 20))});
    EXPECT_TRUE(out.contains(c.x)) << out.toStdString();
  }
}

// Text and fills share one fill colour on the page. "a" and "b" need black once between them; the
// red rectangle changes the colour, so "c" needs it again. That makes two black settings for three
// texts.
TEST_F(Replay, TextColourIsSentOnceAndAfterFills) {
  const QList<QByteArray> lines =
      Run(With(kSolid, {Font(3, -16), Select(3), Mode(EMR_SETBKMODE, 1), Rec(EMR_SETTEXTCOLOR),
                        Text(0, 20, QStringLiteral("a")), Text(0, 40, QStringLiteral("b")),
                        Box(EMR_RECTANGLE, 0, 0, 5, 5), Text(0, 60, QStringLiteral("c"))}));
  EXPECT_EQ(lines.count("0 0 0 rg"), 2) << lines.join('|').toStdString();
}

TEST_F(Replay, OpaqueBackgroundsAndEmptyTexts) {
  // ETO_OPAQUE without characters: the background box only.
  QList<QByteArray> lines = Run({Mode(EMR_SETBKMODE, 1), Text(0, 0, QString(), ETO_OPAQUE | ETO_CLIPPED, QRectF(0, 0, 96, 96))});
  EXPECT_EQ(lines, (QList<QByteArray>{"1 1 1 rg", "n", "0 842 72 -72 re", "f"}));
  // The initial opaque background fills the text's rectangle before the text.
  const QByteArray out = Joined({Font(3, -16), Select(3), Text(0, 20, QStringLiteral("x"), 0, QRectF(0, 0, 10, 20))});
  // The white box has to be painted first, or it would cover the text it belongs to.
  EXPECT_LT(out.indexOf("1 1 1 rg"), out.indexOf("Tj"));
  EXPECT_TRUE(out.contains(" re|f|"));
}

}  // namespace
}  // namespace zeruzi

namespace zeruzi {
namespace {

// Symbol faces hold pictures under ordinary or private character codes, so the text must be turned
// into the matching Unicode characters to read correctly. The fixture is not used here, as the
// check needs the text extracted from the finished file and not the operators.
TEST(ReplaySymbols, WingdingsAndSymbolBulletsBecomeUnicode) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("symbols.pdf"));
  TPDFDocument doc;
  doc.Resolution = 96;
  doc.SetFileName(file);
  doc.BeginDoc();
  TMetafile& metafile = doc.GetCanvas()->MutableMetafile();
  metafile.HandleCount = 8;
  TMetaRecord wingdings = Font(3, -16);
  wingdings.font.faceName = QStringLiteral("Wingdings");
  TMetaRecord symbol = Font(4, -16);
  symbol.font.faceName = QStringLiteral("Symbol");
  // Each font is selected just before its text, as the same code stands for different signs in the
  // two faces. The letters of " item" come out as Greek because the whole string uses the Symbol
  // face.
  for (const TMetaRecord& r : {Mode(EMR_SETBKMODE, 1), Mode(EMR_SETTEXTALIGN, TA_BASELINE), wingdings, Select(3),
                               Text(96, 96, QStringLiteral("\u00FC")), symbol, Select(4),
                               Text(96, 130, QString(QChar(0xF0B7)) + QStringLiteral(" item"))})
    metafile.Append(r);
  doc.EndDoc();
  const QString text = test::PdfText(file);
  EXPECT_TRUE(text.contains(QStringLiteral("\u2714"))) << text.toStdString();
  // The letters of the Symbol face are its Greek ones.
  EXPECT_TRUE(text.contains(QStringLiteral("\u2022 \u03B9\u03C4\u03B5\u03BC"))) << text.toStdString();
}

}  // namespace
}  // namespace zeruzi

namespace zeruzi {
namespace {

// A plain orange picture as ImageMagick saves it: a 1-bit PNG whose palette
// holds orange and white. Drawn on the page canvas it stays orange.
TEST(ReplayCanvas, OneBitColourPictureKeepsItsColour) {
  static const char kOrangePng[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\xa0\x00\x00\x00\x3c"
      "\x01\x03\x00\x00\x00\xdb\xa5\x23\x56\x00\x00\x00\x04\x67\x41\x4d\x41\x00\x00\xb1\x8f\x0b\xfc\x61\x05"
      "\x00\x00\x00\x20\x63\x48\x52\x4d\x00\x00\x7a\x26\x00\x00\x80\x84\x00\x00\xfa\x00\x00\x00\x80\xe8"
      "\x00\x00\x75\x30\x00\x00\xea\x60\x00\x00\x3a\x98\x00\x00\x17\x70\x9c\xba\x51\x3c\x00\x00\x00\x06"
      "\x50\x4c\x54\x45\xff\xa5\x00\xff\xff\xff\xf9\xda\x24\xf7\x00\x00\x00\x01\x62\x4b\x47\x44\x01\xff"
      "\x02\x2d\xde\x00\x00\x00\x12\x49\x44\x41\x54\x38\xcb\x63\x60\x18\x05\xa3\x60\x14\x8c\x82\xe1\x0f"
      "\x00\x04\xec\x00\x01\x0d\xb4\xf4\x0d\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  // The size leaves out the zero that ends the string literal; strlen would not do, as the data
  // itself holds zero bytes.
  const QImage picture = QImage::fromData(QByteArray(kOrangePng, sizeof kOrangePng - 1), "PNG");
  // Guards the test itself: only a picture that really loads with one bit per pixel exercises the
  // case.
  ASSERT_EQ(picture.depth(), 1);
  ASSERT_EQ(picture.size(), QSize(160, 60));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("orange.pdf"));
  TPDFDocument doc;
  doc.Resolution = 96;
  doc.SetFileName(file);
  doc.BeginDoc();
  {
    // The inner block ends the painter before the canvas is closed below.
    QPainter p(doc.GetCanvas());
    p.drawImage(QPointF(96, 96), picture);
  }
  doc.CurrentPage()->EndCanvas();
  doc.EndDoc();
  ASSERT_EQ(test::QpdfCheck(file).exitCode, 0) << test::QpdfCheck(file).out.toStdString();
  // One bit per pixel alone must not lead to the fax filter, which is meant for black and white
  // pictures; this one has a colour in its palette.
  EXPECT_FALSE(test::QdfOf(file).contains("/CCITTFaxDecode"));
  // At 96 dpi the picture covers 96..256 x 96..156 of the rendered page.
  const QImage page = test::RenderPage(file, 96);
  ASSERT_FALSE(page.isNull());
  // Two points near opposite corners and the centre at (176, 126) show that the whole area is
  // coloured. Green may differ by 8 from 165 to allow for rounding in the renderer.
  for (const QPoint at : {QPoint(100, 100), QPoint(176, 126), QPoint(250, 150)}) {
    const QRgb c = page.pixel(at);
    EXPECT_TRUE(qRed(c) > 245 && std::abs(qGreen(c) - 165) <= 8 && qBlue(c) < 10) << at.x() << "," << at.y() << " " << std::hex << c;
  }
  // A point outside the picture stays white, so the orange does not spread over the page.
  EXPECT_EQ(page.pixel(50, 50), qRgb(255, 255, 255));
}

// The underline could arrive twice, once from the font and once as a line drawn by the painter.
// Exactly one stroke and no filled box means that a single line was drawn.
TEST(ReplayCanvas, UnderlinedTextHasExactlyOneUnderline) {
  QTemporaryDir dir;
  TPDFDocument doc;
  doc.Resolution = 96;
  doc.SetFileName(dir.filePath(QStringLiteral("u.pdf")));
  doc.BeginDoc();
  {
    QPainter p(doc.GetCanvas());
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(20);
    font.setUnderline(true);
    p.setFont(font);
    p.drawText(QPointF(100, 100), QStringLiteral("Underlined"));
  }
  doc.CurrentPage()->EndCanvas();
  const QByteArray content = doc.CurrentPage()->Content();
  // The content is read directly here, not through Run, so the line ends are still "\r\n" and are
  // part of the searched text.
  EXPECT_EQ(content.count("\r\nS\r\n"), 1) << content.toStdString();
  EXPECT_EQ(content.count(" re\r\n"), 0);
  EXPECT_EQ(content.count("(Underlined) Tj"), 1);
  doc.EndDoc();
}

}  // namespace
}  // namespace zeruzi

namespace zeruzi {
namespace {

// Records the recording engine never writes still replay into content a
// reader accepts, with the operator each one stands for.
TEST_F(Replay, EveryShapeRecordGivesItsOperators) {
  // An arc's rays are two points that give its start and end directions from the centre. From
  // (100, 50) to (50, 0) around (50, 50) is a quarter turn and takes one curve.
  TMetaRecord arcTo = Box(EMR_ARCTO, 0, 0, 100, 100);
  arcTo.points = {{100, 50}, {50, 0}};
  TMetaRecord angleArc = Points(EMR_ANGLEARC, {{200, 200}});
  // The width holds the radius, a the start angle and b the sweep in degrees: 90 degrees take one
  // curve and 360 degrees four.
  angleArc.size = QSizeF(50, 0);
  angleArc.a = 0;
  angleArc.b = 90;
  TMetaRecord fullAngle = angleArc;
  fullAngle.b = 360;
  TMetaRecord round = Box(EMR_ROUNDRECT, 10, 10, 110, 60);
  round.size = QSizeF(20, 20);
  TMetaRecord chord = Box(EMR_CHORD, 0, 0, 100, 100);
  // The two rays point in opposite directions, so the chord and the pie cover half an ellipse,
  // which takes two curves each.
  chord.points = {{100, 50}, {0, 50}};
  TMetaRecord pie = chord;
  pie.type = EMR_PIE;
  TMetaRecord region = Rec(EMR_FILLRGN);
  region.rects = {QRectF(0, 0, 10, 10), QRectF(20, 20, 30, 30)};
  TMetaRecord pixel = Points(EMR_SETPIXELV, {{5, 5}});
  pixel.color = 0x0000FF;
  TMetaRecord bezier = Points(EMR_POLYBEZIER, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TMetaRecord lineTo = Points(EMR_POLYLINETO, {{30, 30}, {40, 30}});
  // Each case names the last line its record must write and how many curves it takes. Closed
  // shapes end with a fill and stroke, open ones with a stroke. The pixel has a colour of its own,
  // so its last line sets the black of the selected pen again.
  struct Case { const char* name; TMetaRecord record; const char* last; int curves; };
  const Case cases[] = {{"arcto", arcTo, "S", 1},      {"anglearc", angleArc, "S", 1}, {"anglearc360", fullAngle, "S", 4},
                        {"roundrect", round, "B", 4},  {"chord", chord, "B*", 2},      {"pie", pie, "B*", 2},
                        {"fillrgn", region, "n", 0},   {"setpixel", pixel, "0 0 0 RG", 0},
                        {"polybezier", bezier, "S", 1}, {"polylineto", lineTo, "S", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<QByteArray> lines = Run(With(kSolid, {c.record}));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QByteArray(c.last)) << lines.join('|').toStdString();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.endsWith(" c"); }), c.curves);
    doc_->EndDoc();
  }
}

TEST_F(Replay, EightBitAndSmallTextRecords) {
  TMetaRecord cyrillic = Font(3, -16);
  // Eight-bit text carries no encoding of its own; the character set of the selected font decides
  // how the bytes are read. The font must therefore be selected before the text record.
  cyrillic.font.charSet = 204;
  cyrillic.font.faceName = QStringLiteral("Times New Roman");
  TMetaRecord ansi = Points(EMR_EXTTEXTOUTA, {{96, 96}});
  ansi.text8 = "\xCF\xF0\xE8\xE2\xE5\xF2";  // a Cyrillic greeting in code page 1251
  TMetaRecord small = Points(EMR_SMALLTEXTOUT, {{96, 140}});
  // This flag says that the record carries no rectangle, so only its point and its text count.
  small.mode = ETO_NO_RECT;
  small.text = QStringLiteral("small text");
  Run({cyrillic, Select(3), Mode(EMR_SETTEXTALIGN, TA_BASELINE), Mode(EMR_SETBKMODE, 1), ansi, small});
  // The text is extracted from the file on disk, which is complete only after the document has
  // ended.
  doc_->EndDoc();
  const QString text = test::PdfText(dir_.filePath(QStringLiteral("replay.pdf")));
  EXPECT_TRUE(text.contains(QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("small text")));
}

}  // namespace
}  // namespace zeruzi
