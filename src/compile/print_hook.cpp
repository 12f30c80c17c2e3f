// print_hook.cpp
//
// The front-page and back-cover rule of the printable document, read anew
// from the writers' switches for every page.
#include "compile/print_hook.h"

#include "compile/topic_switches.h"

#include <QPainter>

namespace zeruzi {

bool HeaderFooterVisible(int pageNo) {
  if (pageNo == 1 && BO_DOC_INCLUDE_FRONT_PAGE) return false;
  // I_DOC_PAGE_COUNT must hold the final page count by now, or the back cover goes unrecognised.
  if (pageNo == I_DOC_PAGE_COUNT && BO_DOC_INCLUDE_BACK_COVER) return false;
  return true;
}

void PrepaintPrintedPage(const TPrintedPage& page) {
  // The left edge comes from PrintAreaLeft, not LeftMargin, since mirrored margins move it from
  // page to page.
  const QRect printArea(page.PrintAreaLeft, page.TopMargin, page.PrintableWidth, page.PrintableHeight);
  const QRect wholePage(0, 0, page.PrintableWidth + page.LeftMargin + page.RightMargin,
                        page.PrintableHeight + page.TopMargin + page.BottomMargin);
  if (page.OnPagePrepaint) page.OnPagePrepaint(page.PageNo, page.Canvas, page.Preview, wholePage, printArea);
  if (HeaderFooterVisible(page.PageNo)) {
    if (page.DrawHeader) page.DrawHeader(page.Canvas, page.Preview, page.Correction);
    if (page.DrawFooter) page.DrawFooter(page.Canvas, page.Preview, page.Correction);
  }
  // The event, header and footer above run even without a canvas.
  if (!page.Canvas) return;
  // Saved even when no clip follows, so the later restore has its match.
  page.Canvas->save();
  if (page.ClipMargins) page.Canvas->setClipRect(printArea);
}

}  // namespace zeruzi
