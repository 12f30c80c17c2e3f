// store_lock_helper.cpp
//
// A second program on a project, for the tests of several programs sharing
// one project folder.
//
// store_lock_helper <project.mdb> <user> <page id>
//   Opens the project as that user, claims the page and ends without closing,
//   as a program that is still running would leave its files.
//
// store_lock_helper <project.mdb> - <page id>[,<page id>...] --hold
//   Takes its identity from the system as the program does at start-up
//   (login, host, process), opens the project and prints "open <its token>".
//   Then for each page in order it waits for a line "go" on its input, claims
//   the page and prints "granted <id>" or "refused <id>: <the text the author
//   sees>"; "ready" follows the last. It keeps its claims until its input closes, then closes the project
//   (withdrawing them) and ends.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/user_identity.h"
#include "store/tq_dm.h"

namespace {

int Hold(zeruzi::Tdm& module, const QString& project, const QString& pages) {
  zeruzi::CreateUITextTables();
  zeruzi::LoadLanguage(QStringLiteral("English"), *zeruzi::SL_UI_TEXTS);
  zeruzi::InitializeUserIdentity();
  QTextStream out(stdout);
  if (!module.OpenProjectDatabase(project, false)) return 3;
  out << "open " << zeruzi::S_USER_NAME << Qt::endl;
  std::string line;
  for (const QString& page : pages.split(u',')) {
    if (!std::getline(std::cin, line) || line != "go") return 5;
    if (module.MultiUserCanWeEditThisPage(true, page.toInt()))
      out << "granted " << page << Qt::endl;
    else
      out << "refused " << page << ": " << module.mw.EditConflictText << Qt::endl;
  }
  out << "ready" << Qt::endl;
  while (std::getline(std::cin, line)) {
  }
  module.CloseProjectDatabase();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4 && !(args.size() == 5 && args[4] == QLatin1String("--hold"))) return 2;
  QTemporaryDir settings;
  zeruzi::WS_PROJECTS_FOLDER = settings.path() + u'/';
  zeruzi::plIni.IniFile = settings.path() + QStringLiteral("/ZeDaziSettings.ini");
  zeruzi::Tdm module;
  if (args.size() == 5) return Hold(module, args[1], args[3]);
  module.UserName = args[2];
  module.LoginName = args[2] + QStringLiteral(".login");
  if (!module.OpenProjectDatabase(args[1], false)) return 3;
  if (!module.MultiUserCanWeEditThisPage(true, args[3].toInt())) return 4;
  return 0;
}
