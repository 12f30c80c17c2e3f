// sysinfo.h
//
// The system queries the program asks at start-up and while it runs, with their
// Linux meanings: there is no Windows version, the colour depth comes from the
// primary screen, layouts use a fixed 96 dpi, file associations are not
// registered. Keyboard layouts are in keyboard.h.
#pragma once

#include <QString>

#include <optional>

namespace zeruzi {

// "" (there is no Windows version, so version-dependent branches never run);
// logs "OS=" and the name.
QString GetWindowsVersionName();
// The login name; "" when it cannot be read or is longer than 20 characters.
QString GetLoginName();
// Bits per pixel of the primary screen; 32 without one.
int GetColorResolutionInBits();
// True while a Ctrl key is held.
bool IsCtrlDown();
// Tests pin the answer of IsCtrlDown; nullopt asks the keyboard again.
void SetCtrlDownOverride(std::optional<bool> down);
// Returns unused heap to the system after heavy work.
void TrimWorkingSet();
// The same, under the name the main window's commands use after heavy work.
void ForceMemoryFreedom();
// a * b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);
// Layouts and outputs use 96 dpi whatever the screen.
int ScreenPixelsPerInch();
// Floating-point exceptions are masked by default; nothing to set.
void Set8087CW(int controlWord);
// Logs the request and reports success when an open command is given; the
// desktop's associations are left alone.
bool RegisterFileType(const QString& typeName, const QString& extension, const QString& description,
                      const QString& iconFile, const QString& iconIndex, const QString& openCommand);

}  // namespace zeruzi
