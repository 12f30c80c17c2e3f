// tq_tr_status_group.cpp
#include "translation/views/ui/tq_tr_status_group.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "app/ui_texts.h"

namespace zeruzi {

// Draws the dot for a status, looks up its word and builds a row of three checkable buttons from
// them. The numbers 0, 1 and 2 serve at once as the button's id, its place in the arrays and the
// status handed to OnClick. A click goes out through OnClick, and the owner answers by calling
// Show, which sets FShown and makes the buttons agree with it.
QIcon TrStatusIcon(int status) {
  const QColor color = status == 0   ? QColor(0xd0, 0x30, 0x30)
                       : status == 1 ? QColor(0xe0, 0x90, 0x10)
                       : status == 2 ? QColor(0x20, 0xa0, 0x40)
                                     : QColor(Qt::gray);
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(color);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(1, 1, 10, 10);
  return QIcon(pixmap);
}

QString TrStatusWord(int status) {
  static const char* const keys[] = {"IDS_UNTRANSLATED", "IDS_PART_TRANSLATED", "IDS_TRANSLATED"};
  static const char* const words[] = {"Untranslated", "Part-Translated", "Translated"};
  // The number indexes both arrays directly, so anything else has to leave here; a 9, for example,
  // gives an empty string.
  if (status < 0 || status > 2) return {};
  return GetUITextOrDefault(QLatin1String(keys[status]), QLatin1String(words[status]));
}

TTrStatusGroup::TTrStatusGroup(const QString& prefix, QWidget* parent) : QWidget(parent) {
  setObjectName(prefix + QStringLiteral("Status"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  QToolButton** targets[] = {&btnRed, &btnAmber, &btnGreen};
  const char* names[] = {"Red", "Amber", "Green"};
  for (int status = 0; status < 3; ++status) {
    auto* button = new QToolButton(this);
    button->setObjectName(prefix + QStringLiteral("Status") + QLatin1String(names[status]));
    button->setCheckable(true);
    button->setIcon(TrStatusIcon(status));
    group->addButton(button, status);
    layout->addWidget(button);
    *targets[status] = button;
    // The status is captured by value because the loop variable is gone by the time a click comes.
    connect(button, &QToolButton::clicked, this, [this, status] {
      if (OnClick) OnClick(status);
      // The handler shows what was stored; a click that stored nothing
      // puts the group back.
      Show(FShown);
    });
  }
  // Show uses all three button pointers, so it can only run after the loop has set them.
  Show(0);
  LoadInternationalStrings();
}

void TTrStatusGroup::Show(int status) {
  // With 1 shown, Show(11) becomes Show(1), so FShown stays within 0..2.
  if (status < 0 || status > 2) status = FShown;
  FShown = status;
  QToolButton* buttons[] = {btnRed, btnAmber, btnGreen};
  for (int i = 0; i < 3; ++i) {
    buttons[i]->setChecked(i == status);
    buttons[i]->setAutoRaise(i != status);
  }
}

void TTrStatusGroup::LoadInternationalStrings() {
  QToolButton* buttons[] = {btnRed, btnAmber, btnGreen};
  for (int i = 0; i < 3; ++i) buttons[i]->setToolTip(TrStatusWord(i));
}

}  // namespace zeruzi
