// page_hints_test.cpp
#include "mainwindow/navigation/page_hints.h"

#include <QLabel>

#include "mainwindow/navigation/tree_nodes.h"
#include "nav_fixture.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Tests the panel that shows a page's details when the mouse rests on its entry in the contents
// tree. RestOn reports a mouse position, after which the tests call the timer handlers themselves
// instead of waiting for the timers to fire. The cursor is replaced by a counter that can pretend
// to move away after a given number of reads, so both outcomes of the wait can be produced at
// will.
class HintTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    const QString path = MakeProjectWithPages({{1, 0, 10000, "Own", "T", 9, "2"}, {2, 0, 20000, "Borrowed", "T", 9, nullptr}});
    // Page 2 refers to register entry 1, so its panel must name "Atlas" in an extra row.
    Exec(path, u"UPDATE Topics SET ReferencedProject = 1 WHERE ID = 2"_s);
    Exec(path, u"INSERT INTO ProjectRegister (ID, ParentID, ReferencedProject) VALUES (1, 0, 'Atlas')"_s);
    OpenWithContents(path);
    hints = std::make_unique<TPageHints>(*module, *contents->vtC);
    hints->BO_SNAPSHOT_HINTS = true;
    hints->CursorPos = [this] {
      ++cursorReads;
      // Reads up to moveAfter see the resting point and later ones the corner. The count runs on
      // through a whole test, which the default of 1000 leaves room for.
      return cursorReads > moveAfter ? QPoint(0, 0) : resting;
    };
  }
  void TearDown() override {
    hints.reset();
    NavTest::TearDown();
  }
  // dx is measured from the left edge of the text alone, so a negative value lands on the pictures
  // beside it.
  void RestOn(int id, int dx = 0) {
    TVNode* node = FindNodeWithID(contents->vtC->Model(), id);
    const QRect text = contents->vtC->GetDisplayRect(node, 0, true);
    resting = QPoint(text.left() + dx, text.center().y());
    hints->vtCMouseMove(resting);
  }
  std::unique_ptr<TPageHints> hints;
  QPoint resting;
  int cursorReads = 0;
  int moveAfter = 1000;
};

TEST_F(HintTest, RowsAndHeightFollowStatusAndReference) {
  struct Case {
    int id;
    bool statusShown;
    int height;
  };
  // The base height is 73, and the status row and the reference row add 18 each: 73 + 18 + 18 =
  // 109 for page 2 with status shown. The outer panel adds 4 more.
  const Case cases[] = {{1, false, 73}, {1, true, 91}, {2, false, 91}, {2, true, 109}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id * 10 + c.statusShown);
    // Hidden first, so a visible panel must come from this pass.
    hints->HideHintPanel();
    module->mw.BO_STATUS_IMAGES_SHOWN = c.statusShown;
    RestOn(c.id, 2);
    hints->timerVTCHintsTimer();
    ASSERT_TRUE(hints->PanelVisible());
    EXPECT_EQ(hints->pnlTTx->height(), c.height);
    EXPECT_EQ(hints->pnlTT->height(), c.height + 4);
    EXPECT_EQ(hints->labTTHelpID->text(), QString::number(c.id));
    EXPECT_EQ(hints->labTTContextString->text(), u"cs%1"_s.arg(c.id));
  }
  EXPECT_EQ(hints->labTTReferenced->text(), u"Atlas"_s);
  module->mw.BO_STATUS_IMAGES_SHOWN = true;
  hints->HideHintPanel();
  RestOn(1, 2);
  hints->timerVTCHintsTimer();
  // The stored status "2" counts from one, the image from zero.
  EXPECT_EQ(hints->StatusImageShown, 1);
  // The caption of a status drops a menu accelerator but keeps a plain ampersand.
  EXPECT_EQ(TPageHints::WithoutAccelerators(u"&Draft"_s), u"Draft"_s);
  EXPECT_EQ(TPageHints::WithoutAccelerators(u"Tom & Jerry"_s), u"Tom & Jerry"_s);
}

TEST_F(HintTest, NoPanelWhenTheMouseMovesOnOrRestsLeftOfTheText) {
  RestOn(1, 2);
  moveAfter = 30;  // the mouse moves within the wait
  hints->timerVTCHintsTimer();
  EXPECT_FALSE(hints->PanelVisible());
  moveAfter = 1000;
  RestOn(1, -3);  // over the pictures
  hints->timerVTCHintsTimer();
  EXPECT_FALSE(hints->PanelVisible());
  hints->BO_SNAPSHOT_HINTS = false;
  // With hints switched off a mouse move must not even be noted.
  const QPoint before = hints->LastMousePos;
  hints->vtCMouseMove(QPoint(5, 5));
  EXPECT_EQ(hints->LastMousePos, before);
}

TEST_F(HintTest, PanelStaysTheSetTimeOrGoesOnStop) {
  for (int seconds : {0, 1, 3}) {
    SCOPED_TRACE(seconds);
    RestOn(1, 2);
    hints->HideHintPanel();
    hints->timerVTCHintsTimer();
    ASSERT_TRUE(hints->PanelVisible());
    hints->I_HINT_SECONDS = seconds;
    // Returns after the set time has passed with the panel gone, so 0 seconds hides it at once.
    hints->timHintTimer();
    EXPECT_FALSE(hints->PanelVisible());
  }
  RestOn(1, 2);
  hints->timerVTCHintsTimer();
  // Moving over the panel merely raises the stop flag; the panel disappears when the timer handler
  // next runs.
  hints->pnlTTxMouseMove();
  EXPECT_TRUE(hints->BO_HINT_STOP);
  hints->timHintTimer();
  EXPECT_FALSE(hints->PanelVisible());
}

TEST_F(HintTest, TheSwitchIsStoredAndReadBack) {
  hints->ToggleSnapshotHints();
  EXPECT_FALSE(hints->BO_SNAPSHOT_HINTS);
  hints->ReadHintSettings();
  EXPECT_FALSE(hints->BO_SNAPSHOT_HINTS);
  hints->ToggleSnapshotHints();
  // Set to the opposite by hand, so the value found afterwards can come from the stored setting
  // alone.
  hints->BO_SNAPSHOT_HINTS = false;
  hints->ReadHintSettings();
  EXPECT_TRUE(hints->BO_SNAPSHOT_HINTS);
  EXPECT_EQ(hints->I_HINT_SECONDS, 3);
}

// An ampersand directly before a letter is dropped, even several in one caption; one followed by a
// blank is text and stays.
TEST(PageHintCaptions, Accelerators) {
  EXPECT_EQ(TPageHints::WithoutAccelerators(u"&Draft"_s), u"Draft"_s);
  EXPECT_EQ(TPageHints::WithoutAccelerators(u"R&e&view"_s), u"Review"_s);
  EXPECT_EQ(TPageHints::WithoutAccelerators(u"Tom & Jerry"_s), u"Tom & Jerry"_s);
  EXPECT_EQ(TPageHints::WithoutAccelerators(u"Plain"_s), u"Plain"_s);
}

}  // namespace
