// program_settings.h
//
// A private settings folder and user for tests that open projects: the
// program settings file, the projects-and-settings folder and the user names
// the store writes into lock files. Header only, for binaries that link the
// foundation services.
#pragma once

#include <QDir>
#include <QString>

#include "app/globals.h"
#include "app/plini.h"

namespace zeruzi::test {

// root: a folder the test owns; the settings go to root/Settings/.
inline void UsePrivateProgramSettings(const QString& root) {
  WS_PROJECTS_FOLDER = root + QStringLiteral("/Settings/");
  QDir().mkpath(WS_PROJECTS_FOLDER);
  plIni = TIniSettings();
  plIni.IniFile = WS_PROJECTS_FOLDER + QStringLiteral("ZeDaziSettings.ini");
  S_USER_NAME = QStringLiteral("alice");
  WS_LOGIN_NAME = QStringLiteral("alice.login");
}

}  // namespace zeruzi::test
