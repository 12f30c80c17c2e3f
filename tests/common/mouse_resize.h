// mouse_resize.h
//
// Resizing a selected picture as a person does: a click on it shows its
// handles, then its bottom-right handle is dragged.
#pragma once

#include <QCoreApplication>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWidget>

namespace zeruzi::test {

// Selects the object drawn at shown in viewport and drags its bottom-right
// corner by (the move goes in two steps, as a hand does).
inline void DragBottomRightCorner(QWidget* viewport, const QRect& shown, QPoint by) {
  QTest::mouseClick(viewport, Qt::LeftButton, {}, shown.center());
  QTest::mousePress(viewport, Qt::LeftButton, {}, shown.bottomRight());
  QTest::mouseMove(viewport, shown.bottomRight() + by / 2);
  QTest::mouseMove(viewport, shown.bottomRight() + by);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, shown.bottomRight() + by);
  QCoreApplication::processEvents();
}

}  // namespace zeruzi::test
