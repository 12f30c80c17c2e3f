// fuzz_settings.h
//
// The program state a fuzz target that opens projects needs before its first
// input: a private settings folder and settings file, a user and login name,
// the English UI texts (messages and log lines look their texts up), and the
// diagnostic log kept in memory so a long run writes no log file.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"

namespace zeruzi::fuzz {

// Makes settingsFolder (which ends in a '/') the projects folder that holds
// the settings file, signs on as "fuzz" and loads the English texts. Returns
// the memory the log writes into, for a target that clears it.
inline QStringList& SetUpFuzzSettings(const QString& settingsFolder) {
  WS_PROJECTS_FOLDER = settingsFolder;
  QDir().mkpath(WS_PROJECTS_FOLDER);
  plIni.IniFile = WS_PROJECTS_FOLDER + QStringLiteral("ZeDaziSettings.ini");
  S_USER_NAME = QStringLiteral("fuzz");
  WS_LOGIN_NAME = QStringLiteral("fuzz");
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadLanguage(QStringLiteral("English"), *SL_UI_TEXTS);
  static QStringList sink;
  MainLog().SetMemorySink(&sink);
  return sink;
}

}  // namespace zeruzi::fuzz
