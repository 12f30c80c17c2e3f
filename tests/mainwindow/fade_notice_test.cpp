// fade_notice_test.cpp
#include "mainwindow/fade_notice.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace zeruzi {
namespace {

TEST(FadeFrames, BlendFromBackgroundToNotice) {
  QImage snapshot(4, 2, QImage::Format_RGB888);
  snapshot.fill(QColor(200, 100, 0));
  const QList<QImage> frames = BuildFadeFrameImages(snapshot, QColor(0, 0, 255));
  ASSERT_EQ(frames.size(), kFadeFrameCount);
  double w = 0;
  for (int k = 0; k < kFadeFrameCount; ++k) {
    w += 0.063;
    SCOPED_TRACE(k);
    const QColor c = frames[k].pixelColor(3, 1);
    EXPECT_EQ(c.red(), int(std::nearbyint(w * 200)));
    EXPECT_EQ(c.green(), int(std::nearbyint(w * 100)));
    EXPECT_EQ(c.blue(), int(std::nearbyint((1 - w) * 255)));
  }
  EXPECT_EQ(frames.first().pixelColor(0, 0), QColor(13, 6, 239));  // 12.6 and 238.9 round up, 6.3 down
}

// The worker's pause waits for a ticket the test hands out, so nothing waits on a clock.
struct PacedWorker {
  QSemaphore tickets, posted;
  std::atomic<int> posts{0};
  TFadeWorker worker;
  PacedWorker() {
    worker.Pause = [this](int ms) {
      EXPECT_EQ(ms, 92);
      tickets.acquire();
    };
    worker.PostPaint = [this] {
      ++posts;
      posted.release();
    };
  }
  void Step() {
    tickets.release();
    posted.acquire();
  }
};

TEST(FadeWorker, PacesUntilStoppedAndASecondStartJoinsTheRunningWorker) {
  PacedWorker paced;
  ASSERT_TRUE(paced.worker.StartFadeThread());
  EXPECT_TRUE(paced.worker.ThreadActive());
  paced.Step();
  paced.Step();
  EXPECT_EQ(paced.posts.load(), 2);
  // A start while the worker runs adds no thread: the same worker goes on pacing.
  ASSERT_TRUE(paced.worker.StartFadeThread());
  paced.Step();
  EXPECT_EQ(paced.posts.load(), 3);
  paced.worker.StopRunning();
  paced.tickets.release();
  paced.worker.StopAndJoin();
  EXPECT_FALSE(paced.worker.ThreadActive());
  EXPECT_EQ(paced.posts.load(), 3);
}

TEST(FadeWorker, StopAndJoinDuringAFadeEndsTheWorker) {
  PacedWorker paced;
  ASSERT_TRUE(paced.worker.StartFadeThread());
  paced.Step();
  paced.worker.StopRunning();
  paced.tickets.release(1);  // the worker wakes once more, sees the stop and ends
  paced.worker.StopAndJoin();
  EXPECT_FALSE(paced.worker.Running());
  EXPECT_FALSE(paced.worker.ThreadActive());
}

}  // namespace
}  // namespace zeruzi
