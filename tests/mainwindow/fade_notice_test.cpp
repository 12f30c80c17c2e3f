// fade_notice_test.cpp
#include "mainwindow/fade_notice.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>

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
    // The weight is summed step by step, so the first frame is already at 0.063 and no frame shows
    // the plain background.
    w += 0.063;
    SCOPED_TRACE(k);
    const QColor c = frames[k].pixelColor(3, 1);
    EXPECT_EQ(c.red(), int(std::nearbyint(w * 200)));
    EXPECT_EQ(c.green(), int(std::nearbyint(w * 100)));
    EXPECT_EQ(c.blue(), int(std::nearbyint((1 - w) * 255)));
  }
  EXPECT_EQ(frames.first().pixelColor(0, 0), QColor(13, 6, 239));  // 12.6 and 238.9 round up, 6.3 down
}

// Counts the worker's requests to paint, on its own clock of 92 ms a frame.
struct CountingWorker {
  QSemaphore posted;
  std::atomic<int> posts{0};
  // Declared last so that it is destroyed first, while the semaphore and counter its callback uses
  // still exist.
  TFadeWorker worker;
  CountingWorker() {
    worker.PostPaint = [this] {
      // Counting comes before the release, so a test woken by NextPost sees a count that includes
      // that post.
      ++posts;
      posted.release();
    };
  }
  // Takes one permit per call, so each success stands for one post; after five seconds it returns
  // false instead of hanging.
  bool NextPost() { return posted.tryAcquire(1, 5000); }
};

TEST(FadeWorker, PacesUntilStoppedAndASecondStartJoinsTheRunningWorker) {
  CountingWorker paced;
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(paced.worker.StartFadeThread());
  EXPECT_TRUE(paced.worker.ThreadActive());
  ASSERT_TRUE(paced.NextPost());
  ASSERT_TRUE(paced.NextPost());
  // A start while the worker runs adds no thread: the same worker goes on pacing.
  ASSERT_TRUE(paced.worker.StartFadeThread());
  ASSERT_TRUE(paced.NextPost());
  // Three intervals are 276 ms, less 5 ms of tolerance gives 271, which requires a full wait
  // before the first post too.
  EXPECT_GE(clock.elapsed(), 3 * 92 - 5) << "one request per interval, not two workers' worth";
  paced.worker.StopAndJoin();
  EXPECT_FALSE(paced.worker.ThreadActive());
  const int posts = paced.posts.load();
  // 250 ms spans more than two 92 ms intervals, so a worker still pacing would have raised the
  // count.
  QThread::msleep(250);
  EXPECT_EQ(paced.posts.load(), posts) << "nothing asks to paint after the worker was joined";
}

TEST(FadeWorker, StopAndJoinDuringAFadeEndsTheWorkerWithinAnInterval) {
  CountingWorker paced;
  ASSERT_TRUE(paced.worker.StartFadeThread());
  // Waiting for one post ensures the stop arrives while the worker is already pacing.
  ASSERT_TRUE(paced.NextPost());
  QElapsedTimer joining;
  joining.start();
  paced.worker.StopAndJoin();
  EXPECT_LT(joining.elapsed(), 1000);
  EXPECT_FALSE(paced.worker.Running());
  EXPECT_FALSE(paced.worker.ThreadActive());
}

}  // namespace
}  // namespace zeruzi
