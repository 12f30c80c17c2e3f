// type_keys.h
//
// Typing as a person does, in any language.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace zeruzi::test {

// Types text into widget as a keyboard of its language does: one key press
// per character, carrying that character (QTest::keyClicks maps only
// Latin-1 characters to keys).
inline void TypeKeys(QWidget* widget, const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    if (c < 0x80) QTest::keyClick(widget, char(c));
    else QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
  }
  QCoreApplication::processEvents();
}

}  // namespace zeruzi::test
