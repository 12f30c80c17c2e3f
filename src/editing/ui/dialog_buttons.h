// dialog_buttons.h
//
// The OK and Cancel row of the editing dialogs: captions from the UI texts,
// object names btnOK and btnCancel, OK the default button. The layout must
// already be set on the dialog.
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
  cancel = buttons->addButton(GetUITextOrDefault(QStringLiteral("IDS_CANCEL"), QStringLiteral("&Cancel")),
                              QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  // A dialog only hears of its default button when the button is already
  // inside it; otherwise it makes the first other push button the default
  // as it shows, and Enter presses that one. So layout must already be set
  // on the dialog.
  ok->setDefault(true);
}

}  // namespace zeruzi
