// settings_keys.cpp
#include "app/settings_keys.h"

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "platform/sys/codepage.h"
#include "platform/sys/paths.h"

namespace zeruzi {
namespace {

// Reads and writes single settings through plIni.IniFile and builds file paths from
// WS_PROJECTS_FOLDER, both looked up afresh on each call, so they must be set before these
// functions are used. Only ApplyCodePageSettings keeps what it read, in plIni.
const QString kIde = QStringLiteral("IDE");
const QString kPreferences = QStringLiteral("Preferences");

}  // namespace

QString ProgramSettingsFile() { return JoinPath(WS_PROJECTS_FOLDER, kProgramSettingsFileName); }

QString RegistryIniFile() { return JoinPath(WS_PROJECTS_FOLDER, QStringLiteral("Registry.ini")); }

QString ProjectTempFileName(const QString& dirSharedImages) {
  if (!dirSharedImages.isEmpty() && FolderExists(dirSharedImages))
    return JoinPath(dirSharedImages, QStringLiteral("TQTempFile.txt"));
  return JoinPath(WS_PROJECTS_FOLDER, QStringLiteral("TQTempFile3.txt"));
}

QString ConfiguredTempFileName() {
  const QString configured = IniReadString(plIni.IniFile, QStringLiteral("UserSettings"), QStringLiteral("TemporaryFile"),
                                           JoinPath(WS_PROJECTS_FOLDER, QStringLiteral("TQTempFile.txt")));
  // The default above serves a missing key; this second name catches a read that still comes back
  // empty.
  return configured.isEmpty() ? JoinPath(WS_PROJECTS_FOLDER, QStringLiteral("TQTempFile2.txt")) : configured;
}

QString ReadUILanguage() {
  const QString language = IniReadString(plIni.IniFile, kIde, QStringLiteral("Language"), QString());
  // An empty default lets a missing key and an empty value end in the same fallback.
  return language.isEmpty() ? QStringLiteral("English") : language;
}

void WriteUILanguage(const QString& language) {
  IniWriteString(plIni.IniFile, kIde, QStringLiteral("Language"), language);
}

int ReadSystemCodePage() { return IniReadInteger(plIni.IniFile, kPreferences, QStringLiteral("SystemCodePage"), 1252); }

int ReadOemCodePage() { return IniReadInteger(plIni.IniFile, kPreferences, QStringLiteral("OemCodePage"), 437); }

void ApplyCodePageSettings() {
  plIni.SystemCodePage = ReadSystemCodePage();
  plIni.OemCodePage = ReadOemCodePage();
  // Must follow both assignments, since it passes on the plIni fields.
  SetSystemCodePages(plIni.SystemCodePage, plIni.OemCodePage);
}

QString ReadScreenFont() { return IniReadString(plIni.IniFile, kIde, QStringLiteral("ScreenFont"), QStringLiteral("Tahoma")); }

int ReadScreenCharset() {
  bool ok = false;
  // Read as text so that toInt can report failure: "0" stays 0, while "abc" gives 1.
  const int charset = IniReadString(plIni.IniFile, kIde, QStringLiteral("ScreenCharset"), QStringLiteral("1")).trimmed().toInt(&ok);
  return ok ? charset : 1;
}

}  // namespace zeruzi
