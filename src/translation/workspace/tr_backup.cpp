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

QString TranslationBackupName(const QString& language, const QDateTime& when) {
  QString stamp = DateTimeText(when);
  for (const QChar c : {QChar(u':'), QChar(u'/'), QChar(u'\\')}) stamp.replace(c, u'-');
  stamp.remove(u'.');
  return QStringLiteral("Backup of Translation [") + language + QStringLiteral("] Prior to Cascade Changes ") + stamp;
}

QString BackupTranslationNow(Tdm& dm, const QString& language) {
  MainLog().LogMessage(QStringLiteral("BackupTranslationNow"));
  zdb::TADOConnection* connection = dm.dsTrT->Connection();
  if (!connection || !connection->Connected()) throw std::runtime_error("no translation database is open");
  if (!IsSafeFileName(language)) throw std::runtime_error("the language name cannot name a file");
  const QString backups = JoinPath(plIni.CurrentProjectDataPath, QStringLiteral("Backups"));
  const QString work = JoinPath(backups, QStringLiteral("~pl"));
  if (!ForceDirectories(work)) throw std::runtime_error("the backup folder could not be created");
  const auto cleanUp = qScopeGuard([&work] { DeleteFolderAndContents(work); });
  // A consistent copy of the open database, under its own file name.
  const QString copy = JoinPath(work, QFileInfo(connection->DatabasePath()).fileName());
  if (QFileInfo::exists(copy)) QFile::remove(copy);
  zdb::BackupTo(*connection, copy);
  TZipBuildSpec spec;
  spec.rootFolder = work;
  spec.fileList = {QFileInfo(copy).fileName()};
  spec.storePaths = true;
  spec.archivePath = JoinPath(backups, TranslationBackupName(language, QDateTime::currentDateTime()) + QStringLiteral(".zip"));
  // The translation's images go in under their folder's name.
  const QString images = plIni.DirTrSharedImages;
  if (!images.isEmpty() && QFileInfo(images).isDir()) {
    for (const QFileInfo& file : QDir(images).entryInfoList(QDir::Files))
      spec.namedMembers << TZipBuildSpec::TNamedMember{QStringLiteral("Images/") + file.fileName(), file.absoluteFilePath()};
  }
  QString error;
  if (!BuildZip(spec, nullptr, &error)) throw std::runtime_error(("the backup could not be written: " + error).toStdString());
  MainLog().LogMessage(QStringLiteral("Translation backed up: ") + spec.archivePath);
  return spec.archivePath;
}

}  // namespace zeruzi
