// program_folders.cpp
#include "app/program_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/globals.h"
#include "app/plini.h"
#include "platform/sys/folders.h"
#include "platform/sys/paths.h"

namespace zeruzi {

// Works out the program's folders by looking at the disk anew on each call; nothing is remembered
// here, so a folder that appears or vanishes changes the next answer. The shipped side starts from
// ProgramDataFolder and the user's side from SettingsFolder, and UserTemplatesFolder joins the two
// by copying from one to the other. The checks on a given folder compare cleaned path text, except
// IsProgramTemplatesFolder, which compares the paths as the disk resolves them.
QString ThemesFolder() {
  if (!plIni.DirThemes.isEmpty() && QFileInfo(plIni.DirThemes).isDir()) return plIni.DirThemes;
  return JoinPath(JoinPath(ProgramDataFolder(), QStringLiteral("Templates")), QStringLiteral("Themes"));
}

QString ProgramDataFolder() {
  QStringList candidates;
  const QString fromEnvironment = qEnvironmentVariable("ZERUZI_PROGRAM_DATA_DIR");
  if (!fromEnvironment.isEmpty()) candidates.append(fromEnvironment);
  // applicationDirPath needs a QCoreApplication; before one exists the current directory stands in
  // for it.
  const QString programFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  candidates.append(programFolder + QStringLiteral("/../share/zeruzi"));
  candidates.append(programFolder + QStringLiteral("/../../share/zeruzi"));
  for (const QString& candidate : candidates) {
    if (QFileInfo(candidate).isDir()) return IncludeTrailingSeparator(QDir::cleanPath(QDir(candidate).absolutePath()));
  }
  return IncludeTrailingSeparator(programFolder);
}

QString SettingsFolder() { return WS_PROJECTS_FOLDER; }

QString UserTemplatesFolder() {
  const QString shipped = JoinPath(ProgramDataFolder(), QStringLiteral("Templates"));
  if (SettingsFolder().trimmed().isEmpty()) return shipped;
  const QString folder = JoinPath(SettingsFolder(), QStringLiteral("Templates"));
  if (QFileInfo(folder).isDir()) return folder;
  // The copy's outcome is judged by the next line: if no folder came of it, an empty one is made.
  if (QFileInfo(shipped).isDir()) WinCopyThisFolder(shipped, folder);
  if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) return shipped;
  return folder;
}

bool IsInOwnHomeFolder(const QString& folder) {
  const QString given = QDir::cleanPath(folder.trimmed());
  const QString home = QDir::cleanPath(QDir::homePath());
  if (given.isEmpty() || home.isEmpty() || home == QStringLiteral("/")) return false;
  // The added slash keeps /home/anna2 from counting as inside /home/anna.
  return given == home || given.startsWith(home + u'/');
}

bool IsProgramTemplatesFolder(const QString& folder) {
  const QFileInfo shipped(JoinPath(ProgramDataFolder(), QStringLiteral("Templates")));
  const QFileInfo given(folder.trimmed());
  // A missing path has an empty canonical path, so without the exists checks two missing folders
  // would compare equal.
  return !folder.trimmed().isEmpty() && given.exists() && shipped.exists() &&
         given.canonicalFilePath() == shipped.canonicalFilePath();
}

bool IsAnotherAuthorsTemplatesFolder(const QString& folder) {
  const QString given = QDir::cleanPath(folder.trimmed());
  if (given.isEmpty() || given == QStringLiteral(".")) return false;
  // This call may create the user's folder as a side effect.
  const QString own = QDir::cleanPath(UserTemplatesFolder());
  if (given == own) return false;
  const QString home = QDir::cleanPath(QDir::homePath());
  if (home.isEmpty() || !own.startsWith(home + u'/')) return false;
  // The part of the own folder's path below the home folder, as another home has it.
  const QString below = own.mid(home.size());
  // With own /home/anna/P/Templates, below is /P/Templates, so /home/ben/P/Templates matches; the
  // size test rules out /P/Templates itself.
  return given.endsWith(below) && given.size() > below.size();
}

}  // namespace zeruzi
