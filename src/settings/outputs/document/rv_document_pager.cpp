// rv_document_pager.cpp
#include "settings/outputs/document/rv_document_pager.h"

#include "platform/richview/print/rvprint.h"

#include <QPageSize>

namespace zeruzi {

namespace {

// Lays out a rich-text document for given page dimensions and draws its pages through one printing
// object. Paginate must run first, as it gives that object the page, margins and source on which
// the other two methods rely.
class TRichViewDocumentPager : public TDocumentPager {
 public:
  int Paginate(rv::TCustomRichView& body, const TDocumentPageGeometry& geometry) override {
    print_.PageSize = QPageSize(geometry.pageMM, QPageSize::Millimeter);
    print_.Orientation = QPageLayout::Portrait;
    print_.LeftMarginMM = geometry.leftMM;
    print_.RightMarginMM = geometry.rightMM;
    print_.TopMarginMM = geometry.topMM;
    print_.BottomMarginMM = geometry.bottomMM;
    print_.AssignSource(&body);
    return print_.FormatPages();
  }
  int FirstItemOnPage(int pageNo) const override {
    int item = -1, offset = 0;
    // The offset within the item is dropped; -1 means the page has no first item to report.
    return print_.GetFirstItemOnPage(pageNo, item, offset) ? item : -1;
  }
  void DrawPage(int pageNo, QPainter& painter, const QRectF& target) override {
    print_.DrawPage(pageNo, painter, target);
  }

 private:
  rv::TRVPrint print_;
};

}  // namespace

std::unique_ptr<TDocumentPager> NewRichViewDocumentPager() { return std::make_unique<TRichViewDocumentPager>(); }

}  // namespace zeruzi
