// settings_keys.h
//
// Typed accessors for the keys of the program settings file that the
// foundation services own; each section and key is spelled here once, with
// its default. All read plIni.IniFile.
#pragma once

#include <QString>

namespace zeruzi {

inline const QString kProgramSettingsFileName = QStringLiteral("ZeDaziSettings.ini");
inline const QString kCheckBoxQuestionsSection = QStringLiteral("CheckBoxQuestions");

// WS_PROJECTS_FOLDER + "ZeDaziSettings.ini".
QString ProgramSettingsFile();

// "IDE"/Language: the UI language, "English" when empty.
QString ReadUILanguage();
void WriteUILanguage(const QString& language);

// "Preferences"/SystemCodePage (1252) and OemCodePage (437): the code pages
// that stand for the system's 8-bit and OEM code pages.
int ReadSystemCodePage();
int ReadOemCodePage();
// Hands the two settings to the code-page helpers; start-up calls it once the
// settings file is known.
void ApplyCodePageSettings();

// "IDE"/ScreenFont ("Tahoma") and ScreenCharset ("1"; 1 when not a number).
QString ReadScreenFont();
int ReadScreenCharset();

}  // namespace zeruzi
