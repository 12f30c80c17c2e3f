// orderly_shutdown_test.cpp
//
// A termination request that arrives while dialogs run their own event loops
// inside the program's loop: the innermost dialog is answered first (a
// message box as Escape would), then the one around it, and only then does
// the program's own loop end. The signal is a real one sent to this process.
// A program whose main thread is busy and never returns to its loop still
// ends on a termination request.
#include "main/orderly_shutdown.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace zeruzi {
namespace {

TEST(OrderlyShutdown, ARequestInsideNestedDialogsCancelsThemThenEndsTheLoop) {
  InstallOrderlyShutdown(qApp);
  int dialogResult = -1, boxResult = -1;
  QStringList order;
  QTimer::singleShot(0, [&] {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgOuter"));
    QTimer::singleShot(0, &dialog, [&] {
      QMessageBox box(QMessageBox::Question, QStringLiteral("Question"), QStringLiteral("Go on?"),
                      QMessageBox::Ok | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      QTimer::singleShot(100, [] { ::raise(SIGTERM); });
      boxResult = box.exec();
      order << QStringLiteral("box");
    });
    dialogResult = dialog.exec();
    order << QStringLiteral("dialog");
  });
  // A guard: without the shut-down the loop would run on.
  QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(2); });
  const int code = QApplication::exec();  // the program's own loop
  EXPECT_TRUE(OrderlyShutdownRequested());
  EXPECT_EQ(code, 0) << "the loop ended by the shut-down, not by the guard";
  EXPECT_EQ(boxResult, QMessageBox::Cancel);
  EXPECT_EQ(dialogResult, QDialog::Rejected);
  EXPECT_EQ(order, (QStringList{QStringLiteral("box"), QStringLiteral("dialog")}));
}

// The child installs the handlers and then works without ever reaching an
// event loop, as the main thread does inside a long layout. Before, the
// request only waited in the pipe and the process ran on until killed.
TEST(OrderlyShutdown, ARequestEndsAProgramWhoseMainThreadIsBusy) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallOrderlyShutdown(qApp);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
    volatile unsigned long spin = 0;
    for (;;) spin = spin + 1;
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child did not get ready";
  ::close(ready[0]);
  ::kill(child, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  QElapsedTimer clock;
  clock.start();
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && clock.elapsed() < 60000) ::usleep(50 * 1000);
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ASSERT_EQ(ended, child) << "still running a minute after the request";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal, not by itself";
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace zeruzi
