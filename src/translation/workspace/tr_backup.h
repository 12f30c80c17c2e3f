// tr_backup.h
//
// The safety copy of a translation before Cascade Changes rewrites it: a
// consistent copy of the language's open database (the online backup) and
// the translation's images, zipped into the project's Backups folder as
// "Backup of Translation [<language>] Prior to Cascade Changes <date time>.zip".
#pragma once

#include <QDateTime>
#include <QString>

namespace zeruzi {

class Tdm;

// The archive's name without ".zip": every ":", "/" and "\" of the date and
// time becomes "-" and every "." is dropped, so the name is one file name.
QString TranslationBackupName(const QString& language, const QDateTime& when);

// Writes the archive; its path. Throws with the reason when it could not be
// made (the caller stops the cascade the user asked to be backed up).
QString BackupTranslationNow(Tdm& dm, const QString& language);

}  // namespace zeruzi
