// dialog_text.h
//
// What the project tools' dialogs share to build their controls: a caption
// from its UI key with the English text where the language has none, a button
// caption that keeps (or gets) its accelerator, and naming a control so the
// tests and the caption reload find it.
#pragma once

#include <QString>

#include "app/ui_texts.h"

namespace zeruzi {

inline QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

inline QString ButtonText(const char* key, const char* english) {
  const QString text = Text(key, english);
  return text.contains(u'&') ? text : QStringLiteral("&") + text;
}

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace zeruzi
