// tq_main_events.cpp
//
// The main window's application-wide error handler (it takes over from the
// start-up handler once the window exists), its first activation, which
// applies the stored size and position, its resize handling, and its timers:
// Timer1 frees the splash after the first project opened, timerResizeFix lays
// the page editors out once after a burst of splitter moves.
#include "mainwindow/tq_main.h"

#include <QEvent>
#include <QResizeEvent>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "mainwindow/main_settings.h"
#include "mainwindow/tq_splash.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"

namespace zeruzi {

using namespace mainkeys;

void TfrmMain::JvApplication1Exception(const std::exception& e) {
  try {
    const QString message = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("GLOBAL exception: ") + message);
    LogMessageSafe(QStringLiteral("GLOBAL exception: ") + message);
    if (!IsFatalGlobalException(message)) return;
    MainLog().LogWarning(QStringLiteral("Forcing Shutting down within JvApplication1Exception"));
    if (!BO_PROGRAM_CLOSING) ShowMessage(QStringLiteral("My apologies, but a serious error has occurred and Zeruzi needs to close."));
    if (TZeruziApplication* app = Application()) app->Terminate();
  } catch (const std::exception&) {
    // The handler of last resort has nowhere to report its own failure.
  }
}

void TfrmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TfrmMain::FormActivate() {
  if (ActivatedOnce) return;
  ActivatedOnce = true;
  try {
    if (Arguments.count >= 2) return;
    ApplyStoredPlacement();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("FormActivate exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::ApplyStoredPlacement() {
  const QRect screen = MonitorRects().value(0, QRect(0, 0, 1280, 800));
  const TFirstActivationPlacement placement = FirstActivationPlacement(
      IniReadInteger(plIni.IniFile, kPreferences, kMainTop, 0), IniReadInteger(plIni.IniFile, kPreferences, kMainLeft, 0),
      IniReadInteger(plIni.IniFile, kPreferences, kMainHeight, 580),
      IniReadInteger(plIni.IniFile, kPreferences, kMainWidth, 797), screen.size());
  if (placement.geometry.width() > 0 && placement.geometry.height() > 0)
    setGeometry(placement.geometry.translated(screen.topLeft()));
  if (placement.maximize) setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TfrmMain::FormResize() {
  // Qt's layouts follow the window by themselves; only the guards remain.
  if (BO_PROGRAM_CLOSING || DisableResizingCode) return;
  try {
    if (pnlFade->isVisible()) pnlFade->raise();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("frmMain.FormResize exception: ") + QString::fromUtf8(e.what()));
    LogMessageSafe(QStringLiteral("* Exception: frmMain.FormResize: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmMain::splitScrollNonscrollResize() {
  if (!timerResizeFix.isActive()) timerResizeFix.start();
}

void TfrmMain::timerResizeFixTimer() {
  timerResizeFix.stop();
  if (!BO_FormLoaded) return;
  pnlRvEdits->updateGeometry();
  pnlRvEdits->update();
}

void TfrmMain::Timer1Timer() {
  try {
    Timer1.stop();
    if (frmSplash) {
      frmSplash->hide();
      TfrmSplash* splash = frmSplash;
      frmSplash = nullptr;
      splash->deleteLater();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("Timer1Timer exception: ") + QString::fromUtf8(e.what()));
    LogMessageSafe(QStringLiteral("* Timer1Timer Exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
