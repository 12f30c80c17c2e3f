// new_project.cpp
#include "settings/new_project.h"

#include <QFileInfo>

#include "platform/sys/paths.h"

namespace zeruzi {

void TNewProjectLogic::NameChanged(const QString& name, QString& folder, QString& title) const {
  // Each new project gets its own folder named after it inside the projects folder.
  if (!FolderEdited) folder = JoinPath(ProjectsFolder, name);
  if (!TitleTyped) title = name;
}

TNewProjectLogic::TCheck TNewProjectLogic::Check(QString& name, const QString& folder) {
  name = name.trimmed();
  if (name.isEmpty()) return TCheck::EmptyName;
  // The name becomes a file name: it must not reach outside the chosen folder.
  if (!IsSafeFileName(name + QStringLiteral(".mdb"))) return TCheck::UnsafeName;
  if (folder.isEmpty()) return TCheck::EmptyFolder;
  if (QFileInfo::exists(ProjectFile(folder, name))) return TCheck::Exists;
  return TCheck::Ok;
}

QString TNewProjectLogic::ProjectFile(const QString& folder, const QString& name) {
  return JoinPath(folder, name + QStringLiteral(".mdb"));
}

}  // namespace zeruzi
