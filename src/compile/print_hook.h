// print_hook.h
//
// The step that runs before each page of the printable document is painted,
// on paper, in the preview and on the PDF canvas: it raises the page-prepaint
// event (the page numbers are drawn there), leaves the header and the footer
// off the front page and the back cover, and limits drawing to the printable
// area. The print engine itself (formatting, pages, drawing the header and
// footer documents) belongs to the rich-text layer; it hands its page over
// through TPrintedPage.
#pragma once

#include <QRect>

#include <functional>

class QPainter;

namespace zeruzi {

// One page as the print engine paints it. Rectangles are in canvas pixels.
struct TPrintedPage {
  int PageNo = 1;  // from 1
  QPainter* Canvas = nullptr;
  bool Preview = false;
  bool Correction = false;
  int PrintAreaLeft = 0;  // depends on the page when margins are mirrored
  int LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;
  int PrintableWidth = 0, PrintableHeight = 0;
  bool ClipMargins = false;

  // The print component's OnPagePrepaint: page number, canvas, preview, whole page, printable area.
  std::function<void(int pageNo, QPainter* canvas, bool preview, const QRect& pageRect, const QRect& printArea)>
      OnPagePrepaint;
  // Draw the print job's header and footer documents; unset when the job has none.
  std::function<void(QPainter* canvas, bool preview, bool correction)> DrawHeader, DrawFooter;
};

// False on the front page (page 1 with BO_DOC_INCLUDE_FRONT_PAGE) and on the
// back cover (page I_DOC_PAGE_COUNT with BO_DOC_INCLUDE_BACK_COVER).
bool HeaderFooterVisible(int pageNo);

// Event first, then header and footer, then the clip. The canvas state is
// saved before clipping; the page's post-paint step restores it.
void PrepaintPrintedPage(const TPrintedPage& page);

}  // namespace zeruzi
