// wizard_frame.cpp
#include "import/wizard_frame.h"

#include "app/ui_texts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zeruzi {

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

void AddWizardButtons(QDialog* dialog, QVBoxLayout* layout, QPushButton*& previous, QPushButton*& next,
                      QPushButton*& cancel) {
  auto* buttons = new QHBoxLayout;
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

}  // namespace zeruzi
