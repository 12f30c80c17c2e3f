// rvpreview.h
//
// The print preview: one page of a TRVPrint at a time, scaled to the whole
// page, the page width or a zoom percentage, on a button-shadow background
// with the margins drawn dotted. The preview and page-setup dialogs around it
// belong to the formatting dialogs.
#pragma once

#include "platform/richview/print/rvprint.h"

#include <QAbstractScrollArea>

namespace zeruzi::rv {

class TRVPrintPreview : public QAbstractScrollArea {
 public:
  explicit TRVPrintPreview(QWidget* parent = nullptr);

  TRVPrint* RVPrint = nullptr;
  TRVZoomMode ZoomMode = rvzmFullPage;

  int ZoomPercent() const { return FZoom; }
  void SetZoomPercent(int percent);  // 10 to 500; switches to the custom mode
  void SetZoomMode(TRVZoomMode mode);
  int PageNo() const { return FPageNo; }
  void SetPageNo(int pageNo);
  int PageCount() const { return RVPrint ? RVPrint->PagesCount() : 0; }
  void First() { SetPageNo(1); }
  void Prior() { SetPageNo(FPageNo - 1); }
  void Next() { SetPageNo(FPageNo + 1); }
  void Last();
  // The page's rectangle in viewport coordinates at the current zoom.
  QRectF PageRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  double Scale() const;
  void UpdateScrollBars();
  int FZoom = 100;
  int FPageNo = 1;
};

}  // namespace zeruzi::rv
