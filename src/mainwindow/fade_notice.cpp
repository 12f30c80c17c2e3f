// fade_notice.cpp
#include "mainwindow/fade_notice.h"

#include <chrono>
#include <cmath>

#include "app/diagnostic_log.h"

namespace zeruzi {

// Blends the snapshot in over the background, one frame per step. The weight grows by 0.063 before
// each frame, so the first already shows 6.3 % of the snapshot and the tenth 63 %.
QList<QImage> BuildFadeFrameImages(const QImage& snapshot, QColor background) {
  // Three bytes a pixel in the order red, green, blue let x % 3 pick the matching background
  // channel. Rows may be padded, so each is fetched by its own scan line.
  const QImage shot = snapshot.convertToFormat(QImage::Format_RGB888);
  QList<QImage> frames;
  const int backRgb[3] = {background.red(), background.green(), background.blue()};
  double weight = 0;
  for (int k = 0; k < kFadeFrameCount; ++k) {
    weight += 0.063;
    QImage frame(shot.size(), QImage::Format_RGB888);
    for (int y = 0; y < shot.height(); ++y) {
      const uchar* in = shot.constScanLine(y);
      uchar* out = frame.scanLine(y);
      for (int x = 0; x < shot.width() * 3; ++x) {
        // nearbyint rounds ties to even in the default rounding mode.
        const double value = (1.0 - weight) * backRgb[x % 3] + weight * in[x];
        // A black pixel over a white background gives 0.937 * 255 = 238.9 in the first frame,
        // stored as 239. The weight must stay within 0 to 1 for the value to fit a byte.
        out[x] = uchar(std::nearbyint(value));
      }
    }
    frames << frame;
  }
  return frames;
}

TFadeWorker::~TFadeWorker() { StopAndJoin(); }

bool TFadeWorker::StartFadeThread() {
  {
    std::lock_guard guard(FLock);
    BO_FADE_RUNNING = true;
    // A worker told to stop but still asleep finds the flag raised again when it wakes and simply
    // carries on, so no second thread is started.
    if (BO_FADE_THREAD_ACTIVE) return true;
    I_FADE_INTERVAL = 92;
    BO_FADE_THREAD_ACTIVE = true;
  }
  // Assigning to a thread that is still joinable would terminate the program. The join is done
  // without the lock.
  if (FadeThreadHandle.joinable()) FadeThreadHandle.join();  // the last worker has ended or is ending
  try {
    FadeThreadHandle = std::thread([this] { Run(); });
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("StartFadeThread exception: ") + QString::fromUtf8(e.what()));
    std::lock_guard guard(FLock);
    // Both flags go back, or the next start would take the thread for active and never create one.
    BO_FADE_THREAD_ACTIVE = false;
    BO_FADE_RUNNING = false;
    return false;
  }
  return true;
}

void TFadeWorker::StopRunning() {
  std::lock_guard guard(FLock);
  BO_FADE_RUNNING = false;
}

bool TFadeWorker::Running() const {
  std::lock_guard guard(FLock);
  return BO_FADE_RUNNING;
}

bool TFadeWorker::ThreadActive() const {
  std::lock_guard guard(FLock);
  return BO_FADE_THREAD_ACTIVE;
}

// Waits for the worker to wake and see the flag, so up to one interval plus a running PostPaint.
// It must not be called from PostPaint, where the thread would be joining itself.
void TFadeWorker::StopAndJoin() {
  StopRunning();
  if (FadeThreadHandle.joinable()) FadeThreadHandle.join();
}

void TFadeWorker::Run() {
  for (;;) {
    int interval = 0;
    {
      std::lock_guard guard(FLock);
      interval = I_FADE_INTERVAL;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(interval));
    {
      std::lock_guard guard(FLock);
      if (!BO_FADE_RUNNING) {
        // Cleared under the same lock as the test, so StartFadeThread sees either a worker that
        // will still notice its flag or none.
        BO_FADE_THREAD_ACTIVE = false;
        return;
      }
    }
    // Runs on the worker thread without the lock, so it may call StopRunning. One call can still
    // follow a stop that comes just after the test.
    if (PostPaint) PostPaint();
  }
}

}  // namespace zeruzi
