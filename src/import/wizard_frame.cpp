// wizard_frame.cpp
#include "import/wizard_frame.h"

#include "app/ui_texts.h"
#include "app/window_help.h"

#include <QDialog>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zeruzi {

// Builds the heading and button row of a wizard dialog and fits its window to the screen when a
// step needs another size. AddWizardHeading and AddWizardButtons append to the caller's layout, so
// the order of calls is the order on screen: heading, steps, buttons. ResizeWizardStep measures
// the window and leaves the arithmetic to WizardStepGeometry, which works on its arguments alone.
QLabel* AddWizardHeading(QDialog* dialog, QVBoxLayout* layout, const QString& heading, QLabel*& subTitle) {
  auto* label = new QLabel(heading, dialog);
  QFont big = label->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  label->setFont(big);
  subTitle = new QLabel(dialog);
  subTitle->setWordWrap(true);
  layout->addWidget(label);
  layout->addWidget(subTitle);
  return label;
}

// Only Cancel is connected here; Previous and Next go back through the references for the caller
// to connect.
void AddWizardButtons(QDialog* dialog, QVBoxLayout* layout, QPushButton*& previous, QPushButton*& next,
                      QPushButton*& cancel, const THelpTopic& help) {
  auto* buttons = new QHBoxLayout;
  QPushButton* btnHelp = NewHelpButton(dialog);
  InstallWindowHelp(dialog, help, btnHelp);
  buttons->addWidget(btnHelp);
  buttons->addStretch(1);
  previous = new QPushButton(GetUIText(QStringLiteral("IDS_PREVIOUS")), dialog);
  previous->setObjectName(QStringLiteral("btnPrevious"));
  next = new QPushButton(GetUIText(QStringLiteral("IDS_NEXT")), dialog);
  next->setObjectName(QStringLiteral("btnNext"));
  next->setDefault(true);
  cancel = new QPushButton(GetUIText(QStringLiteral("IDS_CANCEL")), dialog);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(previous);
  buttons->addWidget(next);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

QRect WizardStepGeometry(const QRect& current, QSize wanted, const QRect& available, const QMargins& frame) {
  const QSize room(available.width() - frame.left() - frame.right(), available.height() - frame.top() - frame.bottom());
  // The lower bound comes last, so a free area smaller than the frame still gives a 1 by 1 size,
  // not a negative one.
  const QSize size = wanted.boundedTo(room).expandedTo(QSize(1, 1));
  QRect placed(current.topLeft(), size);
  // The frame's right and bottom edges inside the free area first, then its left and top.
  const int overRight = placed.right() + frame.right() - available.right();
  // With the free area ending at x 1919, a window whose right edge is 2099 plus a frame of 8 is
  // 188 too far and moves left by 188.
  if (overRight > 0) placed.translate(-overRight, 0);
  const int overBottom = placed.bottom() + frame.bottom() - available.bottom();
  if (overBottom > 0) placed.translate(0, -overBottom);
  // Since the size fits the room, this move cannot push the right edge out again; at the 1 pixel
  // minimum, left and top win.
  if (placed.left() - frame.left() < available.left()) placed.moveLeft(available.left() + frame.left());
  if (placed.top() - frame.top() < available.top()) placed.moveTop(available.top() + frame.top());
  return placed;
}

void ResizeWizardStep(QDialog* dialog, QSize wanted) {
  const QScreen* screen = dialog->screen();
  if (!screen || !dialog->isVisible()) {
    // Not on a screen yet: the window system places it whole when it shows.
    dialog->resize(screen ? wanted.boundedTo(screen->availableGeometry().size()) : wanted);
    return;
  }
  const QRect inner = dialog->geometry();
  const QRect outer = dialog->frameGeometry();
  // setGeometry takes the inner rectangle, so title bar and borders must be measured and passed
  // separately.
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
  dialog->setGeometry(WizardStepGeometry(inner, wanted, screen->availableGeometry(), frame));
}

}  // namespace zeruzi
