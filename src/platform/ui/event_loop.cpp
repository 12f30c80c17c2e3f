// event_loop.cpp
//
// The hooks are process-wide test seams installed before the first test and
// read from the main thread only.
#include "platform/ui/event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <time.h>

namespace zeruzi {
namespace {

// Pumps Qt events, waits while still pumping, and supplies a millisecond tick. The wait and the
// tick first consult a replaceable hook kept in a function static; an empty hook selects the real
// behaviour.
std::function<void(int)>& SleepHook() {
  static std::function<void(int)> hook;
  return hook;
}

std::function<quint32()>& ClockHook() {
  static std::function<quint32()> hook;
  return hook;
}

}  // namespace

void ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void SleepWithMessages(int ms) {
  if (SleepHook()) {
    SleepHook()(ms);
    return;
  }
  QElapsedTimer timer;
  timer.start();
  // The body runs before the test, so a wait of 0 still pumps once.
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 left = ms - timer.elapsed();
    // With 3 ms left it sleeps 3, not 10, to avoid overshooting.
    if (left > 0) QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 10)));
  } while (timer.elapsed() < ms);
}

quint32 GetTickCount() {
  if (ClockHook()) return ClockHook()();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const quint64 ms = static_cast<quint64>(now.tv_sec) * 1000u + static_cast<quint64>(now.tv_nsec) / 1000000u;
  // The cast wraps after about 49.7 days; unsigned subtraction of two ticks stays right across one
  // wrap.
  return static_cast<quint32>(ms);
}

void SetSleepHook(std::function<void(int)> hook) { SleepHook() = std::move(hook); }

void SetClockHook(std::function<quint32()> hook) { ClockHook() = std::move(hook); }

}  // namespace zeruzi
