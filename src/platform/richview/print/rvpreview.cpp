// rvpreview.cpp
//
// Painting of the preview page: the scale follows the zoom mode, the page is
// centred when smaller than the viewport and scrolls when larger.
#include "platform/richview/print/rvpreview.h"

#include <QPainter>
#include <QScrollBar>

#include <limits>

namespace zeruzi::rv {

namespace {
// Shows one page of a print layout in a scrolling viewport. The zoom setters and a resize
// recompute the scroll ranges from Scale, and painting takes its page rectangle from the same
// scale and the current scroll positions, so the two agree. Without a layout the widget paints
// just its background. The gap is kept on each side of the page, both when fitting it and when
// scrolling to its edges.
constexpr int kGap = 10;
}

TRVPrintPreview::TRVPrintPreview(QWidget* parent) : QAbstractScrollArea(parent) {
  // paintEvent fills the whole viewport itself.
  viewport()->setAutoFillBackground(false);
}

void TRVPrintPreview::SetZoomPercent(int percent) {
  FZoom = std::clamp(percent, 10, 500);
  // Set before the scroll bars are updated, since Scale uses FZoom only in the custom mode.
  ZoomMode = rvzmCustom;
  UpdateScrollBars();
  viewport()->update();
}

void TRVPrintPreview::SetZoomMode(TRVZoomMode mode) {
  ZoomMode = mode;
  UpdateScrollBars();
  viewport()->update();
}

void TRVPrintPreview::SetPageNo(int pageNo) {
  // A layout that goes only as far as asked is taken on to the page shown.
  if (RVPrint && !RVPrint->FormattingComplete() && pageNo > 0) RVPrint->FormatPagesUpTo(pageNo);
  const int count = PageCount();
  // The number is clamped after the layout has been extended, so a page just reached is accepted.
  // With no pages it stays 1.
  FPageNo = count > 0 ? std::clamp(pageNo, 1, count) : 1;
  viewport()->update();
}

void TRVPrintPreview::Last() {
  // The page count is final only once the whole document is laid out.
  if (RVPrint) RVPrint->FormatPagesUpTo(std::numeric_limits<int>::max());
  SetPageNo(PageCount());
}

double TRVPrintPreview::Scale() const {
  if (!RVPrint) return 1;
  const QSizeF page = RVPrint->PageSizePixels();
  const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
  switch (ZoomMode) {
    // The tighter direction wins: a room of 800 x 600 and a page of 800 x 1200 give min(1, 0.5) =
    // 0.5. The floor of 0.01 keeps the scale positive when the viewport is smaller than the gaps.
    case rvzmFullPage: return std::max(0.01, std::min(room.width() / page.width(), room.height() / page.height()));
    case rvzmPageWidth: return std::max(0.01, room.width() / page.width());
    case rvzmCustom: break;
  }
  return FZoom / 100.0;
}

QRectF TRVPrintPreview::PageRect() const {
  if (!RVPrint) return {};
  const QSizeF size = RVPrint->PageSizePixels() * Scale();
  const QSize vp = viewport()->size();
  // Each axis is decided separately, so a page can be centred across and scrolled down.
  const double x = size.width() + 2 * kGap < vp.width() ? (vp.width() - size.width()) / 2 : kGap - horizontalScrollBar()->value();
  const double y = size.height() + 2 * kGap < vp.height() ? (vp.height() - size.height()) / 2 : kGap - verticalScrollBar()->value();
  return QRectF(QPointF(x, y), size);
}

void TRVPrintPreview::UpdateScrollBars() {
  if (!RVPrint) return;
  const QSizeF size = RVPrint->PageSizePixels() * Scale();
  const QSize vp = viewport()->size();
  // A page 1000 wide in a viewport of 800 gives a range of 220; scrolled fully, its left edge is
  // at 10 - 220 = -210 and its right edge at 790, leaving the gap.
  horizontalScrollBar()->setRange(0, std::max(0, int(size.width()) + 2 * kGap - vp.width()));
  verticalScrollBar()->setRange(0, std::max(0, int(size.height()) + 2 * kGap - vp.height()));
  horizontalScrollBar()->setPageStep(vp.width());
  verticalScrollBar()->setPageStep(vp.height());
}

void TRVPrintPreview::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // In the two fitting modes the scale itself depends on the viewport's size.
  UpdateScrollBars();
}

void TRVPrintPreview::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), TColorToQColor(ResolveSystemColor(clBtnShadow)));
  if (!RVPrint || PageCount() == 0) return;
  const QRectF page = PageRect();
  RVPrint->DrawPage(FPageNo, p, page, true);
  // The margins, dotted.
  const double s = page.width() / RVPrint->PageSizePixels().width();
  const QRectF area = RVPrint->PrintAreaRect(FPageNo);
  p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(page.left() + area.left() * s, page.top() + area.top() * s, area.width() * s, area.height() * s));
}

}  // namespace zeruzi::rv
