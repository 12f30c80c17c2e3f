// picker_button.cpp
//
// The "..." button beside a text field: a row made of the field and the
// button, put where the field stood in its parent's layout.
#include "app/picker_button.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLayoutItem>
#include <QLineEdit>
#include <QToolButton>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"

namespace zeruzi {

QToolButton* AddPickerButton(QLineEdit* field, const QString& tip) {
  QWidget* parent = field->parentWidget();
  const bool hidden = field->isHidden();
  auto* row = new QWidget(parent);
  row->setObjectName(field->objectName() + QStringLiteral("Row"));
  QLayout* layout = parent ? parent->layout() : nullptr;
  if (QLayoutItem* was = layout ? layout->replaceWidget(field, row) : nullptr) {
    delete was;
  } else {
    MainLog().LogWarning(QStringLiteral("AddPickerButton: ") + field->objectName() + QStringLiteral(" is in no layout"));
  }
  auto* button = new QToolButton(row);
  button->setObjectName(field->objectName() + QStringLiteral("Button"));
  button->setText(QStringLiteral("..."));
  QString hint = tip;
  if (hint.isEmpty()) {
    // "&Browse..." as a hint: no mnemonic, no dots.
    hint = GetUITextOrDefault(QStringLiteral("IDS_BROWSE"), QStringLiteral("Browse")).remove(u'&');
    while (hint.endsWith(u'.')) hint.chop(1);
  }
  button->setToolTip(hint);
  button->setAccessibleName(hint);
  auto* box = new QHBoxLayout(row);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(2);
  box->addWidget(field, 1);
  box->addWidget(button);
  // A field hidden on purpose keeps its button out of sight with it.
  row->setVisible(!hidden);
  return button;
}

}  // namespace zeruzi
