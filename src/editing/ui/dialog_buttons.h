// dialog_buttons.h
//
// The OK and Cancel row of the editing dialogs: captions from the UI texts,
// object names btnOK and btnCancel, OK the default button.
#pragma once

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

#include "app/ui_texts.h"

namespace zeruzi {

inline void AddOkCancelRow(QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel) {
  auto* buttons = new QDialogButtonBox;
  ok = buttons->addButton(GetUITextOrDefault(QStringLiteral("IDS_OK"), QStringLiteral("&OK")), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  cancel = buttons->addButton(GetUITextOrDefault(QStringLiteral("IDS_CANCEL"), QStringLiteral("&Cancel")),
                              QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
}

}  // namespace zeruzi
