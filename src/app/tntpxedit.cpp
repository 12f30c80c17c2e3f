// tntpxedit.cpp
#include "app/tntpxedit.h"

#include <QFocusEvent>
#include <QPainter>

namespace zeruzi {

// Draws its own frame around a line edit whose built-in frame is turned off. The mouse and focus
// handlers pass a colour to SetActive, which stores it in FBorderColorActive and asks for a
// repaint; paintEvent then draws with that colour over what QLineEdit painted.
TTntPxEdit::TTntPxEdit(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setTextMargins(2, 2, 2, 2);
  QPalette pal = palette();
  pal.setColor(QPalette::Text, Qt::black);
  setPalette(pal);
}

void TTntPxEdit::SetBorderColor(QColor color) {
  if (color == FBorderColor) return;
  FBorderColor = color;
  SetActive(color);
}

void TTntPxEdit::SetActive(QColor color) {
  FBorderColorActive = color;
  update();
}

void TTntPxEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  QPainter p(this);
  // drawRect with a one-pixel pen reaches one pixel past width and height, so without the -1 the
  // right and bottom edges would be cut off.
  const QRect outer = rect().adjusted(0, 0, -1, -1);
  p.setPen(palette().color(QPalette::Base));
  p.drawRect(outer.adjusted(1, 1, -1, -1));
  p.setPen(FBorderColorActive);
  p.drawRect(outer);
}

void TTntPxEdit::enterEvent(QEnterEvent* event) {
  QLineEdit::enterEvent(event);
  if (!hasFocus()) SetActive(FBorderColorFocused);
}

void TTntPxEdit::leaveEvent(QEvent* event) {
  QLineEdit::leaveEvent(event);
  if (!hasFocus()) SetActive(FBorderColor);
}

void TTntPxEdit::focusInEvent(QFocusEvent* event) {
  // QLineEdit selects all on a tab entry; the box keeps caret and selection instead.
  const int cursor = cursorPosition();
  // Read before the base handler can change it; -1 means there was no selection.
  const int selStart = selectionStart();
  const int selLength = selectedText().size();
  QLineEdit::focusInEvent(event);
  if (selStart >= 0) setSelection(selStart, selLength);
  else {
    deselect();
    setCursorPosition(cursor);
  }
  SetActive(FBorderColorFocused);
}

void TTntPxEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  SetActive(FBorderColor);
}

}  // namespace zeruzi
