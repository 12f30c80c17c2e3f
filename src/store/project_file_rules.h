// project_file_rules.h
//
// What a project file and its folder must allow before the program takes the
// project on: SQLite writes its rollback journal beside the file, named after
// it, at every save, so a file name too long for that journal, or a folder in
// which nothing may be created, gives a project that opens and then loses
// every edit. The opening, New Project and Save As ask here first and refuse
// with the real reason. A file that begins as a database but cannot be read
// as one is damaged, which the opening and the check say as such.
#pragma once

#include <QString>

namespace zeruzi {

// The longest file name (in bytes) a project may have: the folder's limit
// less the journal's "-journal".
int LongestProjectFileName(const QString& folder);
// The length in bytes of the project file's name when it is too long for
// its journal (see above), else 0.
int ProjectFileNameTooLong(const QString& projectFile);

// The longest name (in bytes) a new project may be given in folder: the
// files kept beside a project are named after it, the longest being its
// settings file "<name>.HelpSettings" while it is written through a
// temporary "<name>.HelpSettings.XXXXXX".
int LongestProjectName(const QString& folder);
// The length in bytes of name when it is too long for a new project, else 0.
int ProjectNameTooLong(const QString& folder, const QString& name);

// True when a file can be created in folder (tried, then removed); otherwise
// reason says why ("Read-only file system", "Permission denied" ...).
bool CanCreateFilesIn(const QString& folder, QString* reason = nullptr);

// True when the file starts with the SQLite header: a database, readable or not.
bool HasDatabaseHeader(const QString& file);

}  // namespace zeruzi
