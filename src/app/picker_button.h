// picker_button.h
//
// The small "..." button beside a text field that opens a chooser for it (a
// folder, a file, a program, a page). The button sits in the field's row, so it
// is always drawn, takes the keyboard focus in turn and is clicked like any
// other button; what it opens is left to the caller's connection.
#pragma once

#include <QString>

class QLineEdit;
class QToolButton;

namespace zeruzi {

// Puts a "..." button right of `field`, which must already sit in its
// parent's layout: the field and the button take the field's place there. The
// button is named after the field with "Button" appended and shows `tip` as
// its hint (the UI text "Browse" when empty).
QToolButton* AddPickerButton(QLineEdit* field, const QString& tip = {});

}  // namespace zeruzi
