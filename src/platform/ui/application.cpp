// application.cpp
//
// The monitor override is a process-wide test seam installed before the first
// test and read from the main thread only.
#include "platform/ui/application.h"

#include <QScreen>

#include "platform/sys/platform_log.h"
#include "platform/ui/modal.h"
#include "platform/ui/real_dialogs.h"

namespace zeruzi {
namespace {

// Ties Qt's application object to the dialog seam, contains standard exceptions thrown while an
// event is delivered, and reports the screens' rectangles. The helper functions look up the
// running instance at call time and yield nullptr when the process runs another application class.
// Screen queries consult one shared override list first, and an empty list means Qt is asked.
QList<QRect>& MonitorOverride() {
  static QList<QRect> rects;
  return rects;
}

}  // namespace

TZeruziApplication::TZeruziApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // From now on a dialog nobody scripted is shown for real.
  SetRealDialogHandler(&ShowRealDialog);
  // Title already holds its member initialiser here; assigning Title later does not update the
  // seam's copy.
  SetMessageTitle(Title);
}

bool TZeruziApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    if (OnException) {
      try {
        // The handler may throw too, so it has its own try; otherwise its exception would leave
        // through Qt's loop.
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

// Queued, so the caller's handler finishes before quit runs.
void TZeruziApplication::Terminate() { QMetaObject::invokeMethod(this, &QCoreApplication::quit, Qt::QueuedConnection); }

TZeruziApplication* Application() { return dynamic_cast<TZeruziApplication*>(QCoreApplication::instance()); }

QWidget* ApplicationMainForm() {
  TZeruziApplication* app = Application();
  return app ? app->MainForm : nullptr;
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

}  // namespace zeruzi
