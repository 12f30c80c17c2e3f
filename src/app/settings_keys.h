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
// WS_PROJECTS_FOLDER + "Registry.ini": the file TRegistryIni works on.
QString RegistryIniFile();

// The scratch file (WS_TEMPFILE) of an opened project: the project's image
// folder + "TQTempFile.txt", or WS_PROJECTS_FOLDER + "TQTempFile3.txt" when
// that folder does not exist.
QString ProjectTempFileName(const QString& dirSharedImages);
// The scratch file when a project is created or its fields are loaded without
// one: "UserSettings"/TemporaryFile, by default WS_PROJECTS_FOLDER +
// "TQTempFile.txt"; WS_PROJECTS_FOLDER + "TQTempFile2.txt" when that reads empty.
QString ConfiguredTempFileName();

// "IDE"/Language: the UI language, "English" when empty.
QString ReadUILanguage();
void WriteUILanguage(const QString& language);

// "Preferences"/SystemCodePage (1252) and OemCodePage (437): the code pages
// that stand for the system's 8-bit and OEM code pages.
int ReadSystemCodePage();
int ReadOemCodePage();
// Reads the two settings into plIni and hands them to the code-page helpers;
// start-up calls it once the settings file is known.
void ApplyCodePageSettings();

// "IDE"/ScreenFont ("Tahoma") and ScreenCharset ("1"; 1 when not a number).
QString ReadScreenFont();
int ReadScreenCharset();

}  // namespace zeruzi
