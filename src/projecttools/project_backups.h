// project_backups.h
//
// Backups and restores of a project folder: which files a backup of the
// chosen type takes (the minimum type: the database, its per-project
// settings file and the shared images; the full type: the database and the
// chosen output, report, restore-point and translation folders), writing
// the zip into the project's Backups folder with a consistent copy of the
// open database, listing the backups there, and restoring one over the
// project folder through the safe extraction (no member lands outside it).
// The dialog that asks is in ui/; these routines only need the data module.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zeruzi {

class Tdm;

enum class TBackupType { Minimum, Full };

// The boxes of the backups dialog; every box is checked when it opens.
struct TBackupChoice {
  TBackupType Type = TBackupType::Minimum;
  bool Project = true, Images = true;  // the minimum type
  bool ProjectFull = true, ImagesFull = true, Documents = true, HtmlHelp = true, Pdf = true, Reports = true,
       RestorePoints = true, Website = true, WinHelp = true, Translations = true;
  bool TranslationOpen = false;  // the translations box is shown only then
};

// What a backup takes, relative to the project data folder, in the order the
// dialog lists the boxes; folder entries end in "/*.*". IncludesDatabase
// tells whether the project database belongs in it (it is added from a
// consistent copy, not from this list).
struct TBackupContents {
  bool IncludesDatabase = false;
  QStringList Entries;
};
TBackupContents BackupContents(const TBackupChoice& choice, const QString& dataFolder, const QString& databaseFile,
                               const QString& settingsFile, const QString& sharedImagesFolder);

// "Backup of [name] <date and time>" with ":", "/", "\" turned into "-" and "." removed.
QString ProposedBackupName(const QString& projectName, const QDateTime& when);

struct TBackupResult {
  bool Ok = false;
  QString Archive;  // the zip written
  QString Error;    // why not, in words a user can act on
  QStringList Members;
};
// Writes dataFolder/Backups/<fileName>.zip. A choice that takes nothing is
// refused before anything is written. The database goes in through SQLite's
// online backup, so the project stays open and the copy is consistent.
TBackupResult MakeBackup(Tdm& dm, const TBackupChoice& choice, const QString& fileName);

// The database alone, as one member named like the database file, in
// Backups/"Backup of [name] <date and time>.zip": what global changes take
// before the first page. The archive's path; errors reach the caller.
QString BackupDatabaseOnly(Tdm& dm);

// The ".zip" files of the Backups folder, newest first.
QStringList ListBackups(const QString& dataFolder);

struct TRestoreResult {
  bool Ok = false;
  int Written = 0;
  QStringList Refused;  // members that would have landed outside the folder
  QString Error;
  bool Reopened = false;
};
// Closes the project, extracts every member of archive over the project
// data folder (overwriting, folders recreated, unsafe names refused and
// listed) and opens the project again from the same path, also on failure.
TRestoreResult RestoreBackup(Tdm& dm, const QString& archive);

}  // namespace zeruzi
