// orderly_shutdown_test.cpp
//
// A termination request that arrives while dialogs run their own event loops
// inside the program's loop: the innermost dialog is answered first (a
// message box as Escape would), then the one around it, and only then does
// the program's own loop end. The signal is a real one sent to this process.
#include "main/orderly_shutdown.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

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

}  // namespace
}  // namespace zeruzi
