// orderly_shutdown.cpp
//
// The self-pipe: the signal handler only writes a byte; a socket notifier in
// the main thread reads it and starts the shut-down, which a timer carries
// on step by step while modal loops unwind. A main thread that never returns
// to an event loop would never read the byte, so the first request also arms
// an alarm that ends the process unless the byte is read before it rings.
#include "main/orderly_shutdown.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "app/diagnostic_log.h"
#include "mainwindow/tq_main.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"
#include "store/tq_project.h"

namespace zeruzi {

namespace {

int gPipe[2] = {-1, -1};
bool gRequested = false;
// A dialog that refuses to close (or a loop that never ends) must not keep the
// program alive: past this the process ends without the main window's close.
constexpr int kLastResortMs = 8000;
constexpr int kStepMs = 50;
// For a main thread that does not come back to read the request at all.
constexpr unsigned kBusyLastResortSeconds = 12;
volatile std::sig_atomic_t gSignalled = 0;

void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
  if (!gSignalled) {
    gSignalled = 1;
    ::alarm(kBusyLastResortSeconds);
  }
}

void OnLastResortAlarm(int) {
  static const char text[] = "Termination: the program was busy and did not close in time; it ends now\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, sizeof text - 1);
  ::_exit(1);
}

bool gClosing = false;

void ShutdownStep(QTimer* timer, const QElapsedTimer& since) {
  if (since.elapsed() > kLastResortMs) {
    MainLog().LogError(QStringLiteral("Termination: the program did not close in time and ends now"));
    ::_exit(1);
  }
  // Also while the window closes: a question asked then has nobody to answer it.
  if (!CancelOpenModalDialogs()) return;
  if (gClosing) return;
  // Inside a modal loop that is still unwinding, or before the program's own
  // loop runs (start-up closes the window itself): wait.
  if (QThread::currentThread()->loopLevel() != 1) return;
  gClosing = true;
  if (frmMain && frmMain->Project) {
    // Everything is saved first as the Save All button saves it, without a
    // question: the page editors' page and the translated page alike. The
    // window's own close then finds nothing left to ask about; asking there
    // would wait on a question nobody sees (answered Cancel, the page is lost).
    LogMessageSafe(QStringLiteral("Termination: Save All"));
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    frmMain->Project->btnSaveProjectClick(TSaveSender::SaveAllButton);
  }
  LogMessageSafe(QStringLiteral("Termination: closing the main window"));
  // The timer runs on while the window closes, so the time limit holds there too.
  if (frmMain) frmMain->close();
  timer->stop();
  QCoreApplication::quit();
}

}  // namespace

bool OrderlyShutdownRequested() { return gRequested; }

void InstallOrderlyShutdown(QObject* context) {
  gSignalled = 0;
  if (::pipe(gPipe) != 0) return;
  ::fcntl(gPipe[1], F_SETFL, ::fcntl(gPipe[1], F_GETFL) | O_NONBLOCK);
  ::fcntl(gPipe[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(gPipe[1], F_SETFD, FD_CLOEXEC);
  auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, context);
  auto* timer = new QTimer(context);
  timer->setInterval(kStepMs);
  auto* since = new QElapsedTimer;
  QObject::connect(timer, &QTimer::timeout, context, [timer, since] { ShutdownStep(timer, *since); });
  QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, timer, since] {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(gPipe[0], &byte, 1);
    // The main thread serves its events: the steps below and their own last
    // resort take over from the alarm.
    ::alarm(0);
    if (gRequested) return;
    gRequested = true;
    notifier->setEnabled(false);
    LogMessageSafe(QStringLiteral("Termination requested"));
    since->start();
    CancelOpenModalDialogs();
    timer->start();
  });
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
  struct sigaction alarmAction = {};
  alarmAction.sa_handler = OnLastResortAlarm;
  sigemptyset(&alarmAction.sa_mask);
  sigaction(SIGALRM, &alarmAction, nullptr);
}

}  // namespace zeruzi
