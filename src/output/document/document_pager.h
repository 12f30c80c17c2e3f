// document_pager.h
//
// How a document output lays its body out in pages without knowing the
// layout engine: the body document goes in with the page geometry, the page
// count and the first item of every page come out, and any page can be drawn
// into a painter. The rich-text printing component stands behind it in the
// program (rv_document_pager.h); the core document outputs see only this.
#pragma once

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

class QPainter;

namespace zeruzi {

namespace rv {
class TCustomRichView;
}

// Page size and margins in millimetres.
struct TDocumentPageGeometry {
  QSizeF pageMM{210, 297};
  double leftMM = 20, rightMM = 20, topMM = 20, bottomMM = 20;
};

class TDocumentPager {
 public:
  virtual ~TDocumentPager() = default;
  // Lays body out; returns the page count (0 for an empty body).
  virtual int Paginate(rv::TCustomRichView& body, const TDocumentPageGeometry& geometry) = 0;
  // The first top-level item of page pageNo (1-based), or -1.
  virtual int FirstItemOnPage(int pageNo) const = 0;
  // Draws the whole page pageNo, margins included, scaled into target.
  virtual void DrawPage(int pageNo, QPainter& painter, const QRectF& target) = 0;
};

using TDocumentPagerFactory = std::function<std::unique_ptr<TDocumentPager>()>;

}  // namespace zeruzi
