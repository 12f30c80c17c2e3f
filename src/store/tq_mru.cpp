// tq_mru.cpp
//
// The recent-projects list. A project whose file has gone is not moved along
// when another project goes to the top, so it drops out of the list by itself.
#include "store/tq_mru.h"

#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "platform/sys/paths.h"

namespace zeruzi {

namespace {
// Holds the recent projects as two arrays that share one index, entry i being a name and its
// folder. LoadMRU fills them from the settings file; MoveProjectNameToTopOfMRU works out the new
// order, writes it back into the arrays, has the menu rebuilt and saves. A handler set in
// OnMenuChanged therefore sees the new list before it reaches the settings file.
const QString kUserSettings = QStringLiteral("UserSettings");
QString NameKey(int i) { return QStringLiteral("Project%1").arg(i); }
QString PathKey(int i) { return QStringLiteral("ProjectPath%1").arg(i); }
}  // namespace

QString StripMdb(const QString& name) {
  if (name.toLower().contains(QStringLiteral(".mdb"))) return name.left(qMax(0, int(name.size()) - 4));
  return name;
}

void TRecentProjects::LoadMRU() {
  for (int i = 0; i < kEntries; ++i) {
    MRUProjectName[i] = IniReadString(plIni.IniFile, kUserSettings, NameKey(i), QString());
    MRUProjectPath[i] = IniReadString(plIni.IniFile, kUserSettings, PathKey(i), QString());
  }
}

void TRecentProjects::SaveMRU() const {
  for (int i = 0; i < kEntries; ++i) {
    IniWriteString(plIni.IniFile, kUserSettings, NameKey(i), MRUProjectName[i]);
    IniWriteString(plIni.IniFile, kUserSettings, PathKey(i), MRUProjectPath[i]);
  }
}

QStringList TRecentProjects::MenuNames() const {
  QStringList names;
  for (int k = 1; k < kEntries && !MRUProjectName[k].isEmpty(); ++k) names << MRUProjectName[k];
  return names;
}

void TRecentProjects::InitializeMainFileMenu() {
  // An exception from the handler ends here, so MoveProjectNameToTopOfMRU still goes on to save
  // the list.
  try {
    if (OnMenuChanged) OnMenuChanged(MenuNames());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("InitializeMainFileMenu exception: ") + QString::fromUtf8(e.what()));
  }
}

QString TRecentProjects::ProjectFile(int entry) const {
  if (entry < 0 || entry >= kEntries) return {};
  return JoinPath(MRUProjectPath[entry], MRUProjectName[entry] + QStringLiteral(".mdb"));
}

void TRecentProjects::MoveProjectNameToTopOfMRU(const QString& name, const QString& folder) {
  try {
    QStringList names{StripMdb(name)};
    QStringList folders{folder};
    for (int i = 0; i < kEntries; ++i) {
      if (MRUProjectName[i].isEmpty()) continue;
      if (names.contains(MRUProjectName[i], Qt::CaseInsensitive)) continue;
      if (!QFileInfo(ProjectFile(i)).isFile()) continue;
      names << MRUProjectName[i];
      folders << MRUProjectPath[i];
      // Emptied once taken over, or a shorter list would hold an entry twice: with A, a vanished B
      // and C, opening A gives A, C, and C would stay in slot 2 as well.
      MRUProjectName[i].clear();
      MRUProjectPath[i].clear();
    }
    // The project on top plus eleven kept ones can make twelve names; the bound lets the last one
    // fall off.
    for (int p = 0; p < kEntries && p < names.size(); ++p) {
      MRUProjectName[p] = names[p];
      MRUProjectPath[p] = folders[p];
    }
    InitializeMainFileMenu();
    SaveMRU();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MoveProjectNameToTopOfMRU exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
