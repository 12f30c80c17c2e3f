// tntpxedit.h
//
// TTntPxEdit: the bordered edit box of the program's forms. A one-pixel frame
// in BorderColor with a one-pixel gap inside it; the frame takes
// BorderColorFocused while the mouse is over the box or it has the focus.
// Entering the box leaves its caret and selection as they were.
#pragma once

#include <QColor>
#include <QLineEdit>

namespace zeruzi {

class TTntPxEdit : public QLineEdit {
 public:
  explicit TTntPxEdit(QWidget* parent = nullptr);

  QColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(QColor color);
  QColor BorderColorFocused() const { return FBorderColorFocused; }
  void SetBorderColorFocused(QColor color) { FBorderColorFocused = color; }
  // The colour the frame is drawn in now.
  QColor BorderColorActive() const { return FBorderColorActive; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void SetActive(QColor color);

  QColor FBorderColor{48, 159, 214};
  QColor FBorderColorFocused{0, 51, 204};
  QColor FBorderColorActive{48, 159, 214};
};

}  // namespace zeruzi
