// pdf_bench.cpp
//
// Writes a 500-page document of recorded drawing (text in three fonts, a
// picture every fifth page, links and bookmarks) with the PDF writer, and the
// same pages with Qt's QPdfWriter, and prints the time and size of each.
// Run by hand: pdf_bench [output folder] [pages].
#include "pdf/pdf_document.h"
#include "pdf/pdf_outlines.h"
#include "pdf/pdf_page.h"
#include "platform/metafile/metafile_canvas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct TPageLinks {
  QRectF toPage;
  QRectF toUrl;
};

// Draws one page in drawing units of 96 per inch (A4: 793 x 1123).
TPageLinks DrawPage(QPainter& p, int index, const QImage& picture) {
  static const char* const words[] = {"help", "topic", "index", "search", "contents", "page", "link", "author",
                                      "project", "window", "keyword", "compile", "output", "document"};
  QFont fonts[3] = {QFont(QStringLiteral("Arial")), QFont(QStringLiteral("Times New Roman")),
                    QFont(QStringLiteral("Courier New"))};
  fonts[0].setPixelSize(20);
  fonts[0].setBold(true);
  fonts[1].setPixelSize(14);
  fonts[2].setPixelSize(12);
  p.setFont(fonts[0]);
  p.drawText(QPointF(72, 80), QStringLiteral("Chapter %1: the help project").arg(index + 1));
  p.setPen(QPen(Qt::darkGray, 1));
  p.drawLine(QPointF(72, 90), QPointF(720, 90));
  double y = 120;
  const int lines = index % 5 == 0 ? 30 : 50;
  for (int line = 0; line < lines; ++line) {
    p.setFont(line % 10 == 9 ? fonts[2] : fonts[1]);
    p.setPen(line % 7 == 0 ? QColor(0, 0, 160) : QColor(0, 0, 0));
    QString text;
    for (int w = 0; w < 12; ++w) text += QLatin1String(words[(index * 7 + line * 3 + w) % 14]) + QLatin1Char(' ');
    p.drawText(QPointF(72, y), text + QStringLiteral("\u00E9\u00E8 %1.%2").arg(index + 1).arg(line + 1));
    y += 18;
  }
  if (index % 5 == 0) p.drawImage(QRectF(72, y + 10, 320, 240), picture);
  p.setBrush(QColor(230, 230, 250));
  p.drawRect(QRectF(72, 1040, 648, 30));
  p.setFont(fonts[1]);
  p.setPen(Qt::black);
  p.drawText(QPointF(80, 1060), QStringLiteral("Page %1 - see also the next page and http://example.org/%1").arg(index + 1));
  return {QRectF(80, 1045, 200, 20), QRectF(420, 1045, 250, 20)};
}

QImage MakePicture() {
  QImage picture(320, 240, QImage::Format_RGB32);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) picture.setPixel(x, y, qRgb(x * 255 / 320, y * 255 / 240, 128));
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir temp;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
  const int pages = argc > 2 ? std::max(1, atoi(argv[2])) : 500;
  const QImage picture = MakePicture();

  // The PDF writer: record each page on its canvas, add links and bookmarks.
  const auto writeOurs = [&picture](const QString& file, int count) {
    QElapsedTimer timer;
    timer.start();
    zeruzi::TPDFDocument doc;
    doc.SetFileName(file);
    doc.Resolution = 96;
    doc.Compression = zeruzi::TCompressionType::ctFlate;
    doc.BeginDoc();
    zeruzi::TPDFOutlineNode* part = nullptr;
    for (int i = 0; i < count; ++i) {
      if (i > 0) doc.NewPage();
      TPageLinks links;
      {
        QPainter p(doc.GetCanvas());
        links = DrawPage(p, i, picture);
      }
      zeruzi::TPDFPage* page = doc.CurrentPage();
      const QRect toPage = links.toPage.toRect(), toUrl = links.toUrl.toRect();
      page->AddLinkToPage(toPage.left(), toPage.top(), toPage.right(), toPage.bottom(), std::min(i + 1, count - 1), 0);
      page->AddUrlLink(toUrl.left(), toUrl.top(), toUrl.right(), toUrl.bottom(), QStringLiteral("http://example.org/%1").arg(i + 1));
      if (i % 10 == 0) part = doc.Outlines().Add(part, QStringLiteral("Part %1").arg(i / 10 + 1), doc.CreateGoToPageAction(i, 0));
      doc.Outlines().AddChild(part, QStringLiteral("Chapter %1").arg(i + 1), doc.CreateGoToPageAction(i, 0));
    }
    doc.EndDoc();
    return timer.elapsed();
  };
  // Qt's own writer drawing the same pages.
  const auto writeQt = [&picture](const QString& file, int count) {
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(96);
    {
      QPainter p(&writer);
      for (int i = 0; i < count; ++i) {
        if (i > 0) writer.newPage();
        DrawPage(p, i, picture);
      }
    }
    return timer.elapsed();
  };
  // A few pages with each first, so neither timed run pays for loading the
  // fonts and filling the glyph caches the other then finds ready.
  writeOurs(temp.filePath(QStringLiteral("warm-ours.pdf")), 5);
  writeQt(temp.filePath(QStringLiteral("warm-qt.pdf")), 5);
  const QString ours = QDir(folder).filePath(QStringLiteral("zeruzi.pdf"));
  const qint64 oursMs = writeOurs(ours, pages);
  const QString qts = QDir(folder).filePath(QStringLiteral("qpdfwriter.pdf"));
  const qint64 qtMs = writeQt(qts, pages);

  std::printf("pages: %d\n", pages);
  std::printf("PDF writer:  %6lld ms  %10lld bytes  (%s)\n", static_cast<long long>(oursMs),
              static_cast<long long>(QFileInfo(ours).size()), qPrintable(ours));
  std::printf("QPdfWriter:  %6lld ms  %10lld bytes  (%s)\n", static_cast<long long>(qtMs),
              static_cast<long long>(QFileInfo(qts).size()), qPrintable(qts));
  return 0;
}
