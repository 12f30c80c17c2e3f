// import_source_pickers.h
//
// The pickers the import wizards share: the open dialog for a source file,
// starting at the file last chosen for that kind of source and remembering
// the new choice in the program settings ("LastUsed"), and the folder dialog
// for the new project's folder.
#pragma once

#include <QString>

class QWidget;

namespace zeruzi {

// The chosen path, or "" when the author cancelled. filter is a "desc|pattern"
// list, titleKey the UI text key of the dialog's title, iniKey the "LastUsed" key.
QString PickImportSourceFile(QWidget* owner, const QString& filter, const QString& titleKey, const QString& iniKey);

// The chosen folder without a trailing separator, or "" when cancelled; the
// dialog starts at current when that folder exists, else at the open project's folder.
QString PickNewProjectFolder(QWidget* owner, const QString& current);

}  // namespace zeruzi
