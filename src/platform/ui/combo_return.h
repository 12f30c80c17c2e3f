// combo_return.h
//
// Enter in an editable box of a dialog's formatting bar applies what was
// typed there, as choosing an entry does, and goes no further: the dialog
// would take it for its default button and close with OK.
#pragma once

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

namespace zeruzi {

class TReturnAppliesBox : public QObject {
 public:
  explicit TReturnAppliesBox(QComboBox* box) : QObject(box), FBox(box) {
    box->installEventFilter(this);
    if (box->lineEdit()) box->lineEdit()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const int found = FBox->findText(FBox->currentText());
    emit FBox->activated(found >= 0 ? found : FBox->currentIndex());
    return true;
  }

 private:
  QComboBox* FBox;
};

inline void ApplyOnReturn(QComboBox* box) {
  if (box && box->isEditable()) new TReturnAppliesBox(box);
}

}  // namespace zeruzi
