// store_lock_helper.cpp
//
// store_lock_helper <project.mdb> <user> <page id>: a second program on a
// project. Opens it as that user, claims the page and ends without closing,
// as a program that is still running would leave its files.
#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/globals.h"
#include "app/plini.h"
#include "store/tq_dm.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) return 2;
  QTemporaryDir settings;
  zeruzi::WS_PROJECTS_FOLDER = settings.path() + u'/';
  zeruzi::plIni.IniFile = settings.path() + QStringLiteral("/ZeDaziSettings.ini");
  zeruzi::Tdm module;
  module.UserName = args[2];
  module.LoginName = args[2] + QStringLiteral(".login");
  if (!module.OpenProjectDatabase(args[1], false)) return 3;
  if (!module.MultiUserCanWeEditThisPage(true, args[3].toInt())) return 4;
  return 0;
}
