// dialog_parts.h
//
// Small pieces the page-property dialogs build their forms from, kept in one
// place so each dialog names its controls and takes its captions the same way.
#pragma once

#include <QPushButton>
#include <QString>

#include "app/ui_texts.h"

namespace zeruzi {

// A push button with the object name the form's logic and tests find it by,
// captioned with the UI text of key.
inline QPushButton* DialogButton(QWidget* parent, const char* name, const char* key) {
  auto* button = new QPushButton(GetUIText(QString::fromLatin1(key)), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace zeruzi
