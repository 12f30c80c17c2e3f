// visible_clicks.h
//
// Driving a dialog as a person does: a page is opened by clicking its tab, a
// button is clicked only where it is drawn, enabled and not covered, and a
// field is found by what sits above it on the screen.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace zeruzi::test {

// Clicks the tab of `page` in the tab widget that holds it.
inline void OpenTab(QDialog& d, const char* page) {
  QWidget* sheet = d.findChild<QWidget*>(QLatin1String(page));
  ASSERT_NE(sheet, nullptr) << page;
  for (auto* tabs : d.findChildren<QTabWidget*>()) {
    const int index = tabs->indexOf(sheet);
    if (index < 0) continue;
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    ASSERT_EQ(tabs->currentIndex(), index) << page;
    return;
  }
  FAIL() << page << " is on no tab";
}

// Clicks the named button with the mouse, after checking that a person can see
// and reach it: shown, enabled, with a caption or a picture, on top at its centre.
inline void ClickVisible(QDialog& d, const char* name) {
  auto* button = d.findChild<QAbstractButton*>(QLatin1String(name));
  ASSERT_NE(button, nullptr) << name;
  ASSERT_TRUE(button->isVisible()) << name;
  ASSERT_TRUE(button->isEnabled()) << name;
  ASSERT_FALSE(button->text().isEmpty() && button->icon().isNull()) << name;
  ASSERT_GT(button->width(), 4) << name;
  // A box or a round button reacts on its mark and caption, not across the row it spans.
  QRect target = button->rect();
  if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    target = button->style()->subElementRect(
        qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &option, button);
  }
  ASSERT_EQ(d.childAt(button->mapTo(&d, target.center())), button) << name;
  QTest::mouseClick(button, Qt::LeftButton, {}, target.center());
}

// The shown text fields straight below a widget on the screen, nearest first:
// where a person types after reading the widget's caption.
inline QList<QLineEdit*> FieldsBelow(QDialog& d, QWidget* above) {
  const QRect box(above->mapTo(&d, QPoint(0, 0)), above->size());
  QList<QLineEdit*> below;
  for (auto* edit : d.findChildren<QLineEdit*>()) {
    if (!edit->isVisible()) continue;
    const QRect r(edit->mapTo(&d, QPoint(0, 0)), edit->size());
    if (r.top() >= box.bottom() && r.left() < box.right() && r.right() > box.left()) below << edit;
  }
  std::sort(below.begin(), below.end(), [&d](QLineEdit* a, QLineEdit* b) { return a->mapTo(&d, QPoint(0, 0)).y() < b->mapTo(&d, QPoint(0, 0)).y(); });
  return below;
}

}  // namespace zeruzi::test
