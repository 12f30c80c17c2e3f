// tr_backup.cpp
#include "translation/workspace/tr_backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <stdexcept>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/sys/files.h"
#include "platform/sys/folders.h"
#include "platform/sys/paths.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"

namespace zeruzi {

// Makes a zip archive of an open database and, for a translation, of its image files.
// BackupTranslationNow checks that the backup is possible, collects the images and builds the
// name, then leaves the work to ZipDatabaseBackup. That one copies the database into a work
// folder, zips the copy and removes the folder. Failures are thrown, so a returned path means that
// the archive was written.
QString BackupDateStamp(const QDateTime& when) {
  QString stamp = DateTimeText(when);
  // A time such as "10:15:30" becomes "10-15-30", and "p.m." becomes "pm".
  for (const QChar c : {QChar(u':'), QChar(u'/'), QChar(u'\\')}) stamp.replace(c, u'-');
  stamp.remove(u'.');
  return stamp;
}

QString TranslationBackupName(const QString& language, const QDateTime& when) {
  return QStringLiteral("Backup of Translation [") + language + QStringLiteral("] Prior to Cascade Changes ") + BackupDateStamp(when);
}

QString ZipDatabaseBackup(zdb::TADOConnection& connection, const QString& backups, const QString& name,
                          const QList<QPair<QString, QString>>& extraMembers) {
  const QString work = JoinPath(backups, QStringLiteral("~pl"));
  if (!ForceDirectories(work)) throw std::runtime_error("the backup folder could not be created");
  // Set up as soon as the folder exists, so the folder is also removed when the copy or the zip
  // step throws.
  const auto cleanUp = qScopeGuard([&work] { DeleteFolderAndContents(work); });
  const QString copy = JoinPath(work, QFileInfo(connection.DatabasePath()).fileName());
  if (QFileInfo::exists(copy)) QFile::remove(copy);
  zdb::BackupTo(connection, copy);
  TZipBuildSpec spec;
  spec.rootFolder = work;
  spec.fileList = {QFileInfo(copy).fileName()};
  spec.storePaths = true;
  spec.archivePath = JoinPath(backups, name + QStringLiteral(".zip"));
  for (const auto& [member, file] : extraMembers) spec.namedMembers << TZipBuildSpec::TNamedMember{member, file};
  QString error;
  if (!BuildZip(spec, nullptr, &error)) throw std::runtime_error(("the backup could not be written: " + error).toStdString());
  return spec.archivePath;
}

QString BackupTranslationNow(Tdm& dm, const QString& language) {
  MainLog().LogMessage(QStringLiteral("BackupTranslationNow"));
  zdb::TADOConnection* connection = dm.dsTrT->Connection();
  if (!connection || !connection->Connected()) throw std::runtime_error("no translation database is open");
  // The language name becomes part of the archive's file name, so it is checked before any folder
  // is made.
  if (!IsSafeFileName(language)) throw std::runtime_error("the language name cannot name a file");
  // The translation's images go in under their folder's name.
  QList<QPair<QString, QString>> images;
  const QString folder = plIni.DirTrSharedImages;
  // A missing images folder is no error; the archive then holds the database alone. Only files
  // directly in the folder are taken, not those in subfolders.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
      images.append({QStringLiteral("Images/") + file.fileName(), file.absoluteFilePath()});
  }
  const QString archive = ZipDatabaseBackup(*connection, JoinPath(plIni.CurrentProjectDataPath, QStringLiteral("Backups")),
                                            TranslationBackupName(language, QDateTime::currentDateTime()), images);
  MainLog().LogMessage(QStringLiteral("Translation backed up: ") + archive);
  return archive;
}

}  // namespace zeruzi
