// bench_long_page.cpp
//
// bench_long_page [paragraphs]: one page the size of a long imported HTML file
// (default 2,053 paragraphs of about 975 characters, about 2 MB of text, a
// 3 × 3 table after every tenth paragraph and a 64 × 48 picture after every
// twentieth: 200 tables and 100 pictures). Times Print Page Preview's work as
// the dialog does it (the page laid out in print pages, the first page drawn
// at the dialog's size; target under 2 s), the last page drawn, the whole
// printout drawn page by page (it must grow with the pages, not their
// square), and characters typed at the end of the page in the editor widget,
// each followed by the repaint a person sees (target under 100 ms a key). Run
// by hand: no target is checked, the figures are printed.
#include "platform/richview/print/rvprint.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/view/rvwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace zeruzi;
using namespace zeruzi::rv;

namespace {

void BuildLongPage(TCustomRichView& view, int paragraphs) {
  QImage image(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 0xFF));
  const TRVGraphic picture = TRVGraphic::FromImage(image, QStringLiteral("TPNGObject"));
  TFontInfo bold;
  bold.Style = fsBold;
  view.Style()->AddTextStyle(bold);
  TCustomRVData& d = *view.RVData();
  const QString words = QStringLiteral("ordinary running text of a long imported page with words of every length, ");
  for (int p = 0; p < paragraphs; ++p) {
    QString text = QStringLiteral("Paragraph %1: ").arg(p);
    while (text.size() < 950) text += words;
    d.AddNL(text, 0, 0);
    d.Add(QStringLiteral("and bold words."), 1);
    if (p % 20 == 19) d.AddPicture(QStringLiteral("picture%1.png").arg(p), picture, -1, rvvaBaseline);
    if (p % 10 == 9) {
      auto table = std::make_unique<TRVTableItemInfo>(3, 3);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) table->Cells(r, c)->SetItemText(0, QStringLiteral("cell %1,%2").arg(r).arg(c));
      d.AddItem(std::move(table));
    }
  }
  view.Format();
}

void DrawPage(TRVPrint& print, int page, QImage& image) {
  QPainter p(&image);
  print.DrawPage(page, p, QRectF(QPointF(0, 0), QSizeF(image.size())), true);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int paragraphs = argc > 1 ? std::max(1, atoi(argv[1])) : 2053;
  TRichViewEdit edit;
  BuildLongPage(edit, paragraphs);
  std::printf("page: %d paragraphs, %lld characters of text\n", paragraphs,
              static_cast<long long>(edit.RVData()->GetPlainText().size()));

  // Print Page Preview: the layout in pages, then the first page at about the dialog's size.
  {
    QElapsedTimer timer;
    timer.start();
    TRVPrint print;
    print.AssignSource(&edit);
    const int pages = print.FormatPages();
    const qint64 formatted = timer.elapsed();
    const QSizeF paper = print.PageSizePixels();
    QImage shown(QSize(int(paper.width()), int(paper.height())), QImage::Format_RGB32);
    DrawPage(print, 1, shown);
    const qint64 opened = timer.elapsed();
    timer.restart();
    DrawPage(print, pages, shown);
    const qint64 last = timer.elapsed();
    std::printf("print page preview: %d pages laid out in %lld ms, first page shown at %lld ms (target under 2000), "
                "last page drawn in %lld ms\n", pages, formatted, opened, last);
    // The printout: every page in turn, in halves, so a cost per page that grows
    // with the pages shows as a second half dearer than the first.
    timer.restart();
    for (int page = 1; page <= pages / 2; ++page) DrawPage(print, page, shown);
    const qint64 firstHalf = timer.elapsed();
    timer.restart();
    for (int page = pages / 2 + 1; page <= pages; ++page) DrawPage(print, page, shown);
    const qint64 secondHalf = timer.elapsed();
    std::printf("printout: all %d pages drawn in %lld ms (first half %lld ms, second half %lld ms)\n", pages,
                firstHalf + secondHalf, firstHalf, secondHalf);
  }

  // Typing at the end of the page in the editor, each key repainted.
  {
    TRichViewEditWidget widget(edit);
    widget.ShowPageBreaks = true;  // as the page editors of the main window show them
    widget.resize(1000, 800);
    widget.show();
    QApplication::processEvents();
    TCustomRVData* d = edit.RVData();
    int item = d->ItemCount() - 1;
    while (item > 0 && !d->GetItem(item)->IsText()) --item;
    const int end = int(d->GetItemText(item).size());
    edit.SetCaretPosition({d, item, end}, {d, item, end});
    widget.SyncCaretFromModel();
    widget.ensureCursorVisible();
    QApplication::processEvents();
    std::vector<qint64> keys;
    for (int k = 0; k < 30; ++k) {
      QElapsedTimer timer;
      timer.start();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
      QCoreApplication::sendEvent(&widget, &press);
      widget.viewport()->repaint();
      QApplication::processEvents();
      keys.push_back(timer.nsecsElapsed() / 1000);
    }
    std::sort(keys.begin(), keys.end());
    std::printf("typing at the end: %zu keys, median %.1f ms, slowest %.1f ms a key (target under 100)\n", keys.size(),
                keys[keys.size() / 2] / 1000.0, keys.back() / 1000.0);
  }
  return 0;
}
