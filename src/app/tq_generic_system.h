// tq_generic_system.h
//
// The system helper that needs a window: writing a form's placement into a
// settings file when the program closes. The other system helpers live in
// platform/sys (sysinfo.h, process.h, shell.h, colors.h).
#pragma once

#include <QString>

class QWidget;

namespace zeruzi {

// Writes the form's normal (not maximised) rectangle as Left, Top, Right,
// Bottom, and "Form State" and "Application State" as "Normal", "Minimized" or
// "Maximized" (nothing for another state) into the section of iniFile.
void SaveWindowPlacement(QWidget* form, const QString& section, const QString& iniFile);

}  // namespace zeruzi
