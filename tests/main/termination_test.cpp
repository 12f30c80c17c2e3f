// termination_test.cpp
//
// A termination request while dialogs are open over the main window: the
// dialogs end as Cancel ends them, innermost first, while the window (and the
// project behind it) is still open; the window closes after them.
#include "main/termination.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace zeruzi {
namespace {

class TClosingWindow : public QWidget {
 public:
  bool closed = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    closed = true;
    QWidget::closeEvent(event);
  }
};

TEST(Termination, DialogsOverTheWindowEndBeforeTheWindowCloses) {
  TClosingWindow window;
  window.show();
  QDialog outer(&window);
  QDialog inner(&outer);
  int outerResult = -1, innerResult = -1;
  bool closedUnderInner = true, closedUnderOuter = true;
  QTimer::singleShot(0, &outer, [&] {
    QTimer::singleShot(0, &inner, [&] { CloseWindowAfterDialogs(&window); });
    innerResult = inner.exec();
    closedUnderInner = window.closed;  // what the dialog's caller sees when its exec returns
  });
  outerResult = outer.exec();
  closedUnderOuter = window.closed;
  EXPECT_EQ(innerResult, QDialog::Rejected);
  EXPECT_EQ(outerResult, QDialog::Rejected);
  EXPECT_FALSE(closedUnderInner) << "the window closed while a dialog over it still ran";
  EXPECT_FALSE(closedUnderOuter);
  for (int i = 0; i < 20 && !window.closed; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(window.closed) << "the window closes once the dialogs are gone";
}

TEST(Termination, WithoutADialogTheWindowClosesAtOnce) {
  TClosingWindow window;
  window.show();
  CloseWindowAfterDialogs(&window);
  EXPECT_TRUE(window.closed);
}

}  // namespace
}  // namespace zeruzi
