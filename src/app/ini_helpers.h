// ini_helpers.h
//
// Key-by-key access to the two settings files. The program settings file
// (TIniSettings::IniFile, "ZeDaziSettings.ini") follows the profile rules: texts
// read back hold at most 254 characters, flags are "1"/"0", and an empty
// default makes a stored "Error" read as empty. The per-project settings file
// lies beside the project database, is named after the project with the
// extension ".HelpSettings", and its helpers never fail: without a project,
// reads give the default and writes do nothing. Nothing is cached; every write
// goes to disk at once (temporary file renamed over the original).
#pragma once

#include <QString>

namespace zeruzi {

QString IniReadString(const QString& file, const QString& section, const QString& key, const QString& def);
bool IniWriteString(const QString& file, const QString& section, const QString& key, const QString& value);
// Leading decimal digits; 0 for a value that is not a number; def when missing.
int IniReadInteger(const QString& file, const QString& section, const QString& key, int def);
// True only when the value reads as the integer 1.
bool IniReadBool(const QString& file, const QString& section, const QString& key);
bool IniWriteBool(const QString& file, const QString& section, const QString& key, bool value);
bool IniWriteInteger(const QString& file, const QString& section, const QString& key, int value);
// True for any integer other than 0; def when missing or not a number.
bool IniFileReadBool(const QString& file, const QString& section, const QString& key, bool def);

// The per-project settings file of the open project, or "" when no project is
// open.
QString HelpSettingsFileName();
int HelpSettingsReadInteger(const QString& section, const QString& key, int def);
void HelpSettingsWriteInteger(const QString& section, const QString& key, int value);
QString HelpSettingsReadString(const QString& section, const QString& key, const QString& def);
void HelpSettingsWriteString(const QString& section, const QString& key, const QString& value);
// The file is UTF-8 text, so wide values keep every character.
void HelpSettingsWriteStringW(const QString& section, const QString& key, const QString& value);
QString HelpSettingsReadStringW(const QString& section, const QString& key, const QString& def);

// The integer rule of the per-project file: decimal, or hexadecimal after "0x"
// or "$"; def when the text is not a number.
int IniFileStrToIntDef(const QString& text, int def);

}  // namespace zeruzi
