// form_parts.h
//
// What the formatting forms build their controls from: captions from the UI
// texts (with an English fallback, and one colon on labels), controls named
// as the forms' logic and tests find them, and the picture of each style kind
// that the style gallery's tree and the editor's style box show.
#pragma once

#include <QIcon>
#include <QString>
#include <QToolButton>

#include "app/ui_texts.h"
#include "formatting/style_rows.h"

namespace zeruzi {

inline QString FormText(const char* key, const char* english) {
  return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
}

// A label's text with one colon, whether or not the UI text brings its own.
inline QString FormLabel(const char* key, const char* english) {
  const QString text = FormText(key, english);
  return text.endsWith(u':') ? text : text + QStringLiteral(":");
}

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

inline QToolButton* ToggleButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = Named(new QToolButton(parent), name);
  button->setText(text);
  button->setCheckable(true);
  return button;
}

// The picture of a style kind: text or paragraph, the two defaults with a red mark.
QIcon StyleKindIcon(TStyleKind kind);

}  // namespace zeruzi
