// pdf_fixture_test.cpp
//
// The whole road: a page drawn with QPainter on the page canvas (text in three
// fonts, a JPEG, a PNG with transparency, links, bookmarks three levels deep),
// encrypted with a password, then checked with qpdf, pdftotext and pdftoppm.
#include "pdf/pdf_document.h"
#include "pdf/pdf_outlines.h"
#include "pdf/pdf_page.h"
#include "pdf_test_support.h"
#include "platform/metafile/metafile_canvas.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QPainterPath>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

// Draws pages with QPainter on a document's canvas, closes the file, then has outside command-line
// tools check, read or render it. One test covers encryption, fonts, pictures, links and
// bookmarks, one compares text positions with QPainter's own output on an image, and one covers
// clipping and shapes. Each test sets the document's options before BeginDoc, keeps its painters
// in scopes that end before the page or document does, and reads the file only after EndDoc.
// Resolution and rendering are both 96, so drawing coordinates serve directly as pixel positions.
QByteArray JpegOf(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return data;
}

// The picture is encoded and decoded again, so the test draws what a loaded PNG gives and not the
// image built here.
QImage TransparentPng() {
  // Left half opaque green, right half fully transparent.
  QImage image(60, 60, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 30; ++x) image.setPixel(x, y, qRgba(0, 160, 0, 255));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QImage::fromData(png, "PNG");
}

void DrawFirstPage(QPainter& p, const QByteArray& jpeg, const QImage& jpegImage, const QImage& png) {
  QFont arial(QStringLiteral("Arial"));
  arial.setPointSize(16);
  p.setFont(arial);
  p.drawText(QPointF(96, 96), QStringLiteral("Zeruzi fixture in Arial"));
  QFont times(QStringLiteral("Times New Roman"));
  times.setPointSize(14);
  times.setItalic(true);
  p.setFont(times);
  p.drawText(QPointF(96, 130), QStringLiteral("Italic serif line \u00E9t\u00E9"));
  QFont courier(QStringLiteral("Courier New"));
  courier.setPointSize(12);
  courier.setBold(true);
  p.setFont(courier);
  p.drawText(QPointF(96, 160), QStringLiteral("Mono bold \u041F\u0440\u0438\u0432\u0435\u0442"));
  DrawJpegImage(p, QRectF(96, 200, 120, 90), jpeg, jpegImage);
  // Painted before the PNG and in the same rectangle, so blue can show only through the
  // transparent half. The 60-pixel picture is doubled to 120 units, which puts the border between
  // the halves at x = 300 + 30 * 2 = 360.
  p.fillRect(QRectF(300, 200, 120, 120), QColor(0, 0, 255));
  p.drawImage(QRectF(300, 200, 120, 120), png);
}

TEST(PdfFixture, EncryptedDocumentWithPicturesLinksAndBookmarks) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("fixture.pdf"));
  QImage jpegImage(80, 60, QImage::Format_RGB32);
  jpegImage.fill(QColor(220, 20, 20));
  const QByteArray jpeg = JpegOf(jpegImage);
  const QImage png = TransparentPng();
  ASSERT_TRUE(png.hasAlphaChannel());

  TPDFDocument doc;
  doc.SetFileName(file);
  doc.Resolution = 96;
  doc.Compression = TCompressionType::ctFlate;
  doc.SetProtectionEnabled(true);
  doc.SetProtectionKeyLength(TPDFKeyLength::kl128);
  doc.SetOwnerPassword("owner-secret");
  doc.SetUserPassword("reader");
  doc.SetProtectionOptions(coPrint | coCopyInformation);
  doc.DocumentInfo.Title = QStringLiteral("Fixture");
  doc.BeginDoc();
  {
    // The braces end the painter before the document is used further: a paint device takes one
    // active painter at a time, and the next page gets its own.
    QPainter p(doc.GetCanvas());
    DrawFirstPage(p, jpeg, jpegImage, png);
  }
  doc.CurrentPage()->AddLinkToPage(96, 80, 300, 100, 1, 200);
  doc.CurrentPage()->AddUrlLink(96, 115, 300, 135, QStringLiteral("https://example.org/help"));
  TPDFOutlines& outlines = doc.Outlines();
  TPDFOutlineNode* chapter = outlines.Add(nullptr, QStringLiteral("Chapter"), doc.CreateGoToPageAction(0, 0));
  // Page numbers count from 0 here, so 1 is the second page, which NewPage adds only further down;
  // qpdf reports the same target as 2.
  TPDFOutlineNode* section = outlines.AddChild(chapter, QStringLiteral("Section"), doc.CreateGoToPageAction(1, 0));
  outlines.AddChild(section, QStringLiteral("Detail"), doc.CreateGoToPageAction(1, 300));
  // Passing chapter to Add makes Appendix its sibling, where AddChild would nest it; the JSON
  // check relies on this for its two top-level entries.
  outlines.Add(chapter, QStringLiteral("Appendix"), doc.CreateURLAction(QStringLiteral("https://example.org")));
  doc.NewPage();
  {
    QPainter p(doc.GetCanvas());
    p.setFont(QFont(QStringLiteral("Arial"), 12));
    p.drawText(QPointF(96, 300), QStringLiteral("Second page target"));
  }
  doc.EndDoc();

  const test::TToolResult check = test::QpdfCheck(file, QStringLiteral("reader"));
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
  EXPECT_NE(test::RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).exitCode, 0);  // locked
  const QString decrypted = dir.filePath(QStringLiteral("open.pdf"));
  EXPECT_EQ(test::RunTool(QStringLiteral("qpdf"), {QStringLiteral("--password=owner-secret"),
                                                   QStringLiteral("--decrypt"), file, decrypted})
                .exitCode,
            0);
  EXPECT_EQ(test::QpdfCheck(decrypted).exitCode, 0);

  const QString text = test::PdfText(file, QStringLiteral("reader"));
  for (const char* expected : {"Zeruzi fixture in Arial", "Italic serif line \u00E9t\u00E9",
                               "Mono bold \u041F\u0440\u0438\u0432\u0435\u0442", "Second page target"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  }

  // Every font is embedded as a tagged subset with a map back to Unicode, so a
  // reader copies the text as written (columns emb, sub, uni).
  const QByteArray fonts = test::RunTool(QStringLiteral("pdffonts"), {QStringLiteral("-upw"), QStringLiteral("reader"), file}).out;
  // pdffonts prints two heading lines, which mid(2) drops. Trimming first removes the final
  // newline, which would otherwise leave an empty last line that can't match the pattern.
  const QList<QByteArray> fontLines = fonts.trimmed().split('\n').mid(2);
  EXPECT_GE(fontLines.size(), 4);
  const QRegularExpression tagged(QStringLiteral("^[A-Z]{6}\\+\\S+ .* yes +yes +yes +\\d+"));
  for (const QByteArray& line : fontLines)
    EXPECT_TRUE(tagged.match(QString::fromLatin1(line)).hasMatch()) << line.toStdString();

  // The pictures stand where they were drawn (page rendered at 96 dpi: one
  // pixel per drawing unit).
  const QImage page = test::RenderPage(file, 96, QStringLiteral("reader"));
  ASSERT_FALSE(page.isNull());
  // The centre of the JPEG: 96 + 120 / 2 = 156 and 200 + 90 / 2 = 245. Lossy coding may shift the
  // source colour (220, 20, 20), hence limits and not exact values.
  const QColor jpegPixel = page.pixelColor(156, 245);
  EXPECT_GT(jpegPixel.red(), 180);
  EXPECT_LT(jpegPixel.green(), 70);
  // Both points lie in the PNG's rectangle, one on each side of x = 360: 330 on the green half,
  // 390 on the transparent one.
  const QColor opaque = page.pixelColor(330, 260), see = page.pixelColor(390, 260);
  EXPECT_GT(opaque.green(), 120);
  EXPECT_LT(opaque.blue(), 60);
  EXPECT_GT(see.blue(), 200);  // the transparent half shows the blue box beneath
  EXPECT_LT(see.green(), 60);
  EXPECT_GT(qGray(page.pixel(600, 600)), 250);
  if (qEnvironmentVariableIsSet("ZERUZI_KEEP_FIXTURE")) page.save(qEnvironmentVariable("ZERUZI_KEEP_FIXTURE"));

  // Links and three bookmark levels, as a reader sees them.
  const QByteArray json = test::RunTool(QStringLiteral("qpdf"),
                                        {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"),
                                         QStringLiteral("--password=reader"), file})
                              .out;
  const QJsonArray top = QJsonDocument::fromJson(json).object().value(QStringLiteral("outlines")).toArray();
  ASSERT_EQ(top.size(), 2) << json.toStdString();
  EXPECT_EQ(top[0].toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Chapter"));
  const QJsonObject sectionJson = top[0].toObject().value(QStringLiteral("kids")).toArray()[0].toObject();
  EXPECT_EQ(sectionJson.value(QStringLiteral("destpageposfrom1")).toInt(), 2);
  const QJsonObject detailJson = sectionJson.value(QStringLiteral("kids")).toArray()[0].toObject();
  EXPECT_EQ(detailJson.value(QStringLiteral("title")).toString(), QStringLiteral("Detail"));
  // Strings and streams are encrypted in the file itself, so the searches need qpdf's plain form
  // of it.
  const QByteArray qdf = test::QdfOf(file, QStringLiteral("reader"));
  EXPECT_TRUE(qdf.contains("/URI (https://example.org/help)"));
  EXPECT_EQ(qdf.count("/Subtype /Link"), 2);
  EXPECT_TRUE(qdf.contains("/SMask"));
  EXPECT_TRUE(qdf.contains("/Filter /DCTDecode"));
}

}  // namespace
}  // namespace zeruzi

namespace zeruzi {
namespace {

// Grows a rectangle over every pixel darker than mid-grey, so faint antialiased edges don't count.
// Dark pixels at (3, 5) and (7, 6) give left 3, top 5, right 7, bottom 6. With no dark pixel the
// result is an empty rectangle.
QRect DarkBounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) bounds = bounds.united(QRect(x, y, 1, 1));
  return bounds;
}

// Text drawn through the canvas lands where QPainter puts it on a picture,
// at any rotation and alignment.
TEST(PdfFixture, TextLandsWhereQPainterDrawsIt) {
  const int angles[] = {0, 30, -45, 90, 180};
  for (int angle : angles) {
    SCOPED_TRACE(angle);
    auto draw = [angle](QPainter& p) {
      QFont font(QStringLiteral("Arial"));
      // A pixel size, since a point size would depend on the resolution each device reports.
      font.setPixelSize(24);
      p.setFont(font);
      // Moving before turning makes (400, 500) the pivot, so the text stays on the page at each
      // angle. At 90 degrees the box corner (200, 40) lands at (400 - 40, 500 + 200) = (360, 700).
      p.translate(400, 500);
      p.rotate(angle);
      p.drawText(QPointF(0, 0), QStringLiteral("Placement Wg"));
      p.drawText(QRectF(-200, 40, 400, 40), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("right"));
    };
    QImage expected(794, 1123, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
      QPainter p(&expected);
      draw(p);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.pdf"));
    TPDFDocument doc;
    doc.Resolution = 96;
    doc.SetFileName(file);
    doc.BeginDoc();
    {
      QPainter p(doc.GetCanvas());
      draw(p);
    }
    doc.EndDoc();
    const QRect want = DarkBounds(expected), got = DarkBounds(test::RenderPage(file, 96));
    // Two blank pictures would agree on all edges, so the reference must hold some text. A blank
    // PDF page alone fails below, as its empty bounds lie at the origin.
    ASSERT_FALSE(want.isEmpty());
    EXPECT_LE(std::abs(want.left() - got.left()), 3) << got.left() << " vs " << want.left();
    EXPECT_LE(std::abs(want.top() - got.top()), 3) << got.top() << " vs " << want.top();
    EXPECT_LE(std::abs(want.right() - got.right()), 3) << got.right() << " vs " << want.right();
    EXPECT_LE(std::abs(want.bottom() - got.bottom()), 3) << got.bottom() << " vs " << want.bottom();
  }
}

}  // namespace
}  // namespace zeruzi

namespace zeruzi {
namespace {

// Clipping, gradients, dashed and rounded shapes drawn through QPainter: the
// file renders without complaints and the clip holds.
TEST(PdfFixture, ClipPathsAndShapesRenderCleanly) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("shapes.pdf"));
  TPDFDocument doc;
  doc.Resolution = 96;
  doc.Compression = TCompressionType::ctFlate;
  doc.SetFileName(file);
  doc.BeginDoc();
  {
    QPainter p(doc.GetCanvas());
    QPainterPath circle;
    circle.addEllipse(QRectF(100, 100, 200, 200));
    p.setClipPath(circle);
    p.fillRect(QRectF(100, 100, 200, 200), QColor(200, 0, 0));
    // Otherwise the circle would also clip the shapes that follow, which lie outside it.
    p.setClipping(false);
    p.setPen(QPen(Qt::black, 2, Qt::DashLine));
    p.setBrush(QLinearGradient(0, 0, 1, 1));
    p.drawRoundedRect(QRectF(350, 100, 200, 100), 20, 20);
    p.setPen(QPen(Qt::blue, 3));
    // QPainter takes angles in sixteenths of a degree, counter-clockwise from three o'clock: a
    // start at 30 and a sweep of 120 degrees.
    p.drawArc(QRectF(350, 250, 200, 100), 30 * 16, 120 * 16);
    p.drawPie(QRectF(100, 350, 150, 150), 0, 90 * 16);
  }
  doc.EndDoc();
  EXPECT_EQ(test::QpdfCheck(file).exitCode, 0);
  // Run directly because the error output matters: pdftoppm can complain about page content and
  // still exit with 0.
  const test::TToolResult render =
      test::RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                                 QStringLiteral("-singlefile"), file, dir.filePath(QStringLiteral("s"))});
  EXPECT_EQ(render.exitCode, 0);
  EXPECT_TRUE(render.err.isEmpty()) << render.err.toStdString();
  const QImage page(dir.filePath(QStringLiteral("s.png")));
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.pixelColor(200, 200), QColor(200, 0, 0));    // inside the circle
  // (110, 110) is inside the filled square but about 127 units from the centre (200, 200), beyond
  // the radius of 100.
  EXPECT_EQ(page.pixelColor(110, 110), QColor(255, 255, 255));  // clipped corner
}

}  // namespace
}  // namespace zeruzi
