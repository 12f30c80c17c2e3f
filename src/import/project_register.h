// project_register.h
//
// The register of referenced projects: the open project's ProjectRegister
// rows (at most ten), what each registered project's file looks like now, and
// the commands of the register dialog without the dialog: add a chosen
// database, remove a registered project with the pages that reference it,
// point a row at a moved file. The dialog (file choice, tree, preferences) is
// the form's; it calls these with the path the user chose.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace zdb {
class TDataSet;
}

namespace zeruzi {

class Tdm;
class Tdm2;

constexpr int kMaxRegisteredProjects = 10;

// What a registered project's file is at the moment.
enum class TRegisteredProjectState {
  Available,
  Missing,      // moved or deleted: no file at the path
  Locked,       // somebody holds it so that it cannot be read now
  NotAProject,  // not a database, or a database without the project tables
};

struct TRegisteredProject {
  int id = 0;
  QString name;
  QString path;
  QDate dateAdded;
  int availableTopics = 0, usedTopics = 0, availablePopups = 0, usedPopups = 0;
  TRegisteredProjectState state = TRegisteredProjectState::Available;
  bool Problem() const { return state != TRegisteredProjectState::Available; }
};

// Opens the file read-only on a private connection and tells what it is;
// never writes to it.
TRegisteredProjectState CheckRegisteredProject(const QString& path);

// The register rows in table order with the state of each file.
QList<TRegisteredProject> ListRegisteredProjects(Tdm& store);

// Stores a path of up to 510 characters in FolderPath and FolderPath2 of the
// register row being edited (255 characters each; the second empty for short paths).
void StoreRegisteredPath(zdb::TDataSet& dsRegister, const QString& path);

enum class TRegisterChange { Done, RegisterFull, CurrentProject, NoPath, Failed };

// Refuses a full register, the open project itself (whatever the letter case)
// and an empty path with the register's messages; otherwise reads the chosen
// project's name and counts read-only and appends its row. newId gets the row's ID.
TRegisterChange AddProjectToRegister(Tdm& store, const QString& path, int* newId = nullptr);
// The same checks for a new path of an existing row; name and counts are
// read again when the referenced projects are next opened.
TRegisterChange EditRegisteredPath(Tdm& store, int registerId, const QString& path);
// When pages of the open project reference the project, asks first and
// deletes them; then deletes the row. False when the author said No or a
// page could not be deleted (the row then stays).
bool RemoveProjectFromRegister(Tdm& store, int registerId, bool translationLanguageOpen = false);

}  // namespace zeruzi
