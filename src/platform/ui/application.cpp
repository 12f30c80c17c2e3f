// application.cpp
//
// The hooks are process-wide test seams installed before the first test and
// read from the main thread only.
#include "platform/ui/application.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QThread>

#include <time.h>

#include "platform/sys/platform_log.h"

namespace zeruzi {
namespace {

std::function<void(int)>& SleepHook() {
  static std::function<void(int)> hook;
  return hook;
}

std::function<quint32()>& ClockHook() {
  static std::function<quint32()> hook;
  return hook;
}

QList<QRect>& MonitorOverride() {
  static QList<QRect> rects;
  return rects;
}

}  // namespace

TZeruziApplication::TZeruziApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TZeruziApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    if (OnException) {
      try {
        OnException(e);
      } catch (const std::exception& inner) {
        PlatformLogError(QStringLiteral("TZeruziApplication.notify exception: ") + QString::fromUtf8(inner.what()));
      }
    } else {
      PlatformLogError(QStringLiteral("TZeruziApplication.notify exception: ") + QString::fromUtf8(e.what()));
    }
  }
  return false;
}

void TZeruziApplication::Terminate() { QMetaObject::invokeMethod(this, &QCoreApplication::quit, Qt::QueuedConnection); }

TZeruziApplication* Application() { return dynamic_cast<TZeruziApplication*>(QCoreApplication::instance()); }

QWidget* ApplicationMainForm() {
  TZeruziApplication* app = Application();
  return app ? app->MainForm : nullptr;
}

void ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void SleepWithMessages(int ms) {
  if (SleepHook()) {
    SleepHook()(ms);
    return;
  }
  QElapsedTimer timer;
  timer.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 left = ms - timer.elapsed();
    if (left > 0) QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 10)));
  } while (timer.elapsed() < ms);
}

quint32 GetTickCount() {
  if (ClockHook()) return ClockHook()();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const quint64 ms = static_cast<quint64>(now.tv_sec) * 1000u + static_cast<quint64>(now.tv_nsec) / 1000000u;
  return static_cast<quint32>(ms);
}

QList<QRect> MonitorRects() {
  if (!MonitorOverride().isEmpty()) return MonitorOverride();
  QList<QRect> rects;
  if (QScreen* primary = QGuiApplication::primaryScreen()) rects.append(primary->geometry());
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) rects.append(screen->geometry());
  return rects;
}

int MonitorCount() { return static_cast<int>(MonitorRects().size()); }

void SetMonitorRectsOverride(QList<QRect> rects) { MonitorOverride() = std::move(rects); }

void SetSleepHook(std::function<void(int)> hook) { SleepHook() = std::move(hook); }

void SetClockHook(std::function<quint32()> hook) { ClockHook() = std::move(hook); }

}  // namespace zeruzi
