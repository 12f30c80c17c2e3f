// new_project.h
//
// What the new-project form decides without a window: how the folder and the
// title follow the typed name, and whether the three values may be used. The
// form (tq_newproject.h) shows the messages and questions; the caller creates
// the folder and the database (store/tq_project.h).
#pragma once

#include <QString>

namespace zeruzi {

class TNewProjectLogic {
 public:
  // The projects-and-settings folder, with or without a trailing separator.
  QString ProjectsFolder;
  // Set once the author typed into the title (or the caller filled it in save-as
  // mode); the title then no longer follows the name.
  bool TitleTyped = false;
  // Set once the author edited the folder text; the folder no longer follows.
  bool FolderEdited = false;

  // The name changed: folder and title follow it unless the author took them over.
  void NameChanged(const QString& name, QString& folder, QString& title) const;

  enum class TCheck { Ok, EmptyName, UnsafeName, EmptyFolder, Exists };
  // name is trimmed in place. The folder is taken as typed (blanks pass).
  static TCheck Check(QString& name, const QString& folder);
  // folder/name.mdb
  static QString ProjectFile(const QString& folder, const QString& name);
};

}  // namespace zeruzi
