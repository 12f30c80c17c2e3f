// small_screen.h
//
// Whether a dialog fits a small laptop screen (1280x800, less a task bar and
// the window's title bar) with its buttons inside it: the wizards of the
// imports are checked at each of their steps.
#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QList>
#include <QRect>

#include <gtest/gtest.h>

namespace zeruzi::test {

inline constexpr int kSmallScreenWidth = 1280;
// 800 pixels less a 40-pixel task bar and a 30-pixel title bar.
inline constexpr int kSmallScreenDialogHeight = 730;

inline void ExpectFitsSmallScreen(QDialog& dialog, const QList<QAbstractButton*>& buttons, const char* step) {
  if (!dialog.isVisible()) dialog.show();
  QCoreApplication::processEvents();
  EXPECT_LE(dialog.width(), kSmallScreenWidth) << step;
  EXPECT_LE(dialog.height(), kSmallScreenDialogHeight) << step;
  EXPECT_LE(dialog.minimumSizeHint().height(), kSmallScreenDialogHeight) << step;
  EXPECT_LE(dialog.minimumSizeHint().width(), kSmallScreenWidth) << step;
  const QRect inside(QPoint(0, 0), dialog.size().boundedTo(QSize(kSmallScreenWidth, kSmallScreenDialogHeight)));
  for (QAbstractButton* b : buttons) {
    const QRect at(b->mapTo(&dialog, QPoint(0, 0)), b->size());
    EXPECT_TRUE(b->isVisible()) << step << " " << b->objectName().toStdString();
    EXPECT_TRUE(inside.contains(at)) << step << " " << b->objectName().toStdString() << " at " << at.y() << "+"
                                     << at.height() << " of " << inside.height();
  }
}

}  // namespace zeruzi::test
