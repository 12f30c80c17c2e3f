/*
 * Draws text, shapes and a half-transparent image through a QPainter on the document's canvas,
 * adds a second page and an outline entry, and then has outside tools check the file and read its
 * text back. Settings come before BeginDoc, and the tools run only after EndDoc.
 */
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_outlines.h"
#include "platform/metafile/metafile_canvas.h"
#include "pdf_test_support.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {
TEST(Smoke, WritesAPage) {
  QTemporaryDir dir;
  const QString file = dir.filePath("a.pdf");
  TPDFDocument doc;
  doc.SetFileName(file);
  doc.Resolution = 96;
  doc.Compression = TCompressionType::ctFlate;
  doc.BeginDoc();
  {
    // The inner block destroys the painter, and so ends its painting, before NewPage moves on from
    // this page.
    QPainter p(doc.GetCanvas());
    QFont f("Arial");
    f.setPointSize(14);
    p.setFont(f);
    p.drawText(QPointF(100, 100), "Hello PDF world \u00e9\u20ac \u0416");
    p.setBrush(Qt::red);
    p.drawRect(QRectF(100, 200, 200, 100));
    p.drawEllipse(QRectF(350, 200, 100, 100));
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 255, 128));
    p.drawImage(QRectF(100, 400, 80, 80), img);
  }
  doc.NewPage();
  doc.Outlines().Add(nullptr, "First", doc.CreateGoToPageAction(0, 0));
  doc.EndDoc();
  auto check = test::QpdfCheck(file);
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
  EXPECT_TRUE(test::PdfText(file).contains("Hello PDF world")) << test::PdfText(file).toStdString();
  std::system(("cp " + file.toStdString() + " /tmp/smoke.pdf").c_str());
}
}  // namespace
}  // namespace zeruzi
