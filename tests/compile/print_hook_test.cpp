// print_hook_test.cpp
//
// The page-prepaint step of the printable document: which pages lose their
// header and footer, the order event → header/footer → clip, and the clip.
#include "compile/print_hook.h"

#include "compile/topic_switches.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

// Runs the prepaint step with recording callbacks and checks which of them fire, in what order,
// and how the canvas is clipped. Paint fills a TPrintedPage whose callbacks append to a string
// list, and returns that list as the call record. The switches and the page count are globals, so
// the tests create a SwitchesGuard first; its destructor sets them to false and 0 even when an
// ASSERT leaves the test early.
struct SwitchesGuard {
  ~SwitchesGuard() {
    BO_DOC_INCLUDE_FRONT_PAGE = false;
    BO_DOC_INCLUDE_BACK_COVER = false;
    I_DOC_PAGE_COUNT = 0;
  }
};

// Runs the hook for one page and returns what was drawn, in order.
QStringList Paint(int pageNo, bool preview, QPainter* canvas = nullptr, bool clip = false) {
  QStringList calls;
  TPrintedPage page;
  page.PageNo = pageNo;
  page.Canvas = canvas;
  page.Preview = preview;
  page.PrintAreaLeft = 10;
  page.LeftMargin = 10;
  page.RightMargin = 12;
  page.TopMargin = 20;
  page.BottomMargin = 22;
  page.PrintableWidth = 100;
  page.PrintableHeight = 200;
  page.ClipMargins = clip;
  page.OnPagePrepaint = [&](int no, QPainter*, bool, const QRect& whole, const QRect& area) {
    calls << QStringLiteral("event %1").arg(no);
    // The whole page is the printable area plus its margins: 10 + 100 + 12 = 122 wide and 20 + 200
    // + 22 = 242 high.
    EXPECT_EQ(whole, QRect(0, 0, 122, 242));
    EXPECT_EQ(area, QRect(10, 20, 100, 200));
  };
  page.DrawHeader = [&](QPainter*, bool p, bool) { calls << (p ? QStringLiteral("header preview") : QStringLiteral("header")); };
  page.DrawFooter = [&](QPainter*, bool, bool) { calls << QStringLiteral("footer"); };
  PrepaintPrintedPage(page);
  return calls;
}

TEST(PrepaintPrintedPage, FrontPageAndBackCover) {
  SwitchesGuard guard;
  struct Case {
    const char* name;
    bool front, back;
    int pageCount, pageNo;
    bool drawn;
  } cases[] = {
      {"front page, page 1", true, false, 5, 1, false},
      {"front page, page 2", true, false, 5, 2, true},
      {"back cover, last page", false, true, 5, 5, false},
      {"back cover, page 4", false, true, 5, 4, true},
      {"no back cover, last page", false, false, 5, 5, true},
      {"one page with both", true, true, 1, 1, false},
      {"one page, back cover only", false, true, 1, 1, false},
      {"neither", false, false, 3, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BO_DOC_INCLUDE_FRONT_PAGE = c.front;
    BO_DOC_INCLUDE_BACK_COVER = c.back;
    I_DOC_PAGE_COUNT = c.pageCount;
    // With the back cover on, the page whose number equals the count goes bare. That is page 5 of
    // 5, and also page 1 of 1, where the first page is the last one too.
    EXPECT_EQ(HeaderFooterVisible(c.pageNo), c.drawn);
    for (bool preview : {false, true}) {
      const QStringList calls = Paint(c.pageNo, preview);
      // The event comes first, on every page.
      ASSERT_FALSE(calls.isEmpty());
      EXPECT_EQ(calls.first(), QStringLiteral("event %1").arg(c.pageNo));
      EXPECT_EQ(calls.size(), c.drawn ? 3 : 1);
      if (c.drawn) {
        EXPECT_EQ(calls[1], preview ? QStringLiteral("header preview") : QStringLiteral("header"));
      }
    }
  }
}

TEST(PrepaintPrintedPage, ClipsToThePrintableAreaAndSavesTheCanvas) {
  SwitchesGuard guard;
  QImage image(200, 300, QImage::Format_RGB32);
  QPainter painter(&image);
  Paint(1, false, &painter, true);
  EXPECT_TRUE(painter.hasClipping());
  EXPECT_EQ(painter.clipBoundingRect().toRect(), QRect(10, 20, 100, 200));
  // The clip disappears here only if the step saved the painter before it set the clip. With the
  // two swapped, the restored state would still be clipped.
  painter.restore();  // the post-paint step
  EXPECT_FALSE(painter.hasClipping());
  Paint(2, false, &painter, false);
  EXPECT_FALSE(painter.hasClipping());
  painter.restore();
}

}  // namespace
}  // namespace zeruzi
