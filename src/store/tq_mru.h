// tq_mru.h
//
// The recent-projects list: eleven entries, entry 0 the project opened last,
// entries 1 to 10 offered at the bottom of the File menu. Each entry is the
// database file's name without ".mdb" and its folder without a trailing
// separator; both are kept in section "UserSettings" of the program settings
// file as "Project<i>" and "ProjectPath<i>".
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace zeruzi {

class TRecentProjects {
 public:
  static constexpr int kEntries = 11;
  std::array<QString, kEntries> MRUProjectName;
  std::array<QString, kEntries> MRUProjectPath;

  // The menu shows the names from entry 1 up to the first empty one; the
  // main window fills the ten menu items from this list.
  std::function<void(const QStringList& visibleNames)> OnMenuChanged;

  // Reads the 22 keys (empty when absent).
  void LoadMRU();
  void SaveMRU() const;
  // The names the menu shows: entries 1 to 10 up to the first empty one.
  QStringList MenuNames() const;
  void InitializeMainFileMenu();
  // Makes the project entry 0, keeps the other existing projects behind it in
  // their order (dropping a second project of the same name), rebuilds the
  // menu and saves the list.
  void MoveProjectNameToTopOfMRU(const QString& name, const QString& folder);
  // The database file of entry i: folder/name.mdb.
  QString ProjectFile(int entry) const;
};

// Drops the last four characters when the name holds ".mdb" in any case.
QString StripMdb(const QString& name);

}  // namespace zeruzi
