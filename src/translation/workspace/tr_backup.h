// tr_backup.h
//
// The safety copy of a translation before Cascade Changes rewrites it: a
// consistent copy of the language's open database (the online backup) and
// the translation's images, zipped into the project's Backups folder as
// "Backup of Translation [<language>] Prior to Cascade Changes <date time>.zip".
#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

class Tdm;

// The date and time of a backup's name: every ":", "/" and "\" of the date
// and time becomes "-" and every "." is dropped, so the name is one file name.
QString BackupDateStamp(const QDateTime& when);
// The archive's name without ".zip".
QString TranslationBackupName(const QString& language, const QDateTime& when);

// Zips a consistent copy of connection's open database (the online backup,
// under the database's own file name) and the extra members into
// backups/<name>.zip, through a work folder "~pl" that is removed after;
// the archive's path. Throws with the reason when it could not be made.
QString ZipDatabaseBackup(zdb::TADOConnection& connection, const QString& backups, const QString& name,
                          const QList<QPair<QString, QString>>& extraMembers = {});

// Writes the archive; its path. Throws with the reason when it could not be
// made (the caller stops the cascade the user asked to be backed up).
QString BackupTranslationNow(Tdm& dm, const QString& language);

}  // namespace zeruzi
