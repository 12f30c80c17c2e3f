// fade_notice.h
//
// The fading notice's parts that need no window: the 15 blend frames between
// the panel's background and its snapshot, and the one worker thread of the
// program's own code, which only paces the frames. The worker sleeps the frame
// interval and asks the main thread to paint the next frame through a posted
// call; it never paints, never touches the frames and never waits for the main
// thread, so stopping it at shutdown ends within one interval. The main window
// (tq_main_fade.cpp) does all the painting, showing and hiding.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>

#include <functional>
#include <mutex>
#include <thread>

namespace zeruzi {

inline constexpr int kFadeFrameCount = 15;

// Frame k blends weight w = 0.063 * (k + 1) (added up in floating point) of the
// snapshot over 1 - w of the background, per colour byte, rounded to nearest
// with ties to even. Frame 0 is nearly the background, frame 14 nearly the notice.
QList<QImage> BuildFadeFrameImages(const QImage& snapshot, QColor background);

class TFadeWorker {
 public:
  TFadeWorker() = default;
  ~TFadeWorker();
  TFadeWorker(const TFadeWorker&) = delete;
  TFadeWorker& operator=(const TFadeWorker&) = delete;

  // Called on the worker thread once per interval while the fade runs; must
  // only post (the main window queues a call to PaintFadeFrame).
  std::function<void()> PostPaint;

  // Marks the fade as running and starts a worker unless one still runs (that
  // one then drives the new fade). False when a thread could not be started.
  bool StartFadeThread();
  // The main thread's end of a fade: the worker ends at its next wake-up.
  void StopRunning();
  bool Running() const;
  bool ThreadActive() const;
  // Shutdown: stops the fade and waits for the worker.
  void StopAndJoin();

 private:
  void Run();

  mutable std::mutex FLock;  // the fade lock
  bool BO_FADE_RUNNING = false;
  bool BO_FADE_THREAD_ACTIVE = false;
  int I_FADE_INTERVAL = 92;
  std::thread FadeThreadHandle;
};

}  // namespace zeruzi
