// project_backups.cpp
#include "projecttools/project_backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "platform/sys/folders.h"
#include "platform/sys/paths.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

namespace zeruzi {

namespace {

// Packs parts of the open project's data folder into a zip in its Backups folder, and unpacks such
// a zip over the data folder again. MakeBackup turns the checked boxes into a list through
// BackupContents, adds a fresh copy of the database and has the archive built. RestoreBackup
// closes the database, extracts and reopens it. Both take the folder from plIni and the database
// path from the Tdm, and report failures in the result's Error; BackupDatabaseOnly throws instead.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// A path inside the data folder as a relative entry; a path outside it keeps
// only its name (it is then looked for in the data folder).
QString Relative(const QString& dataFolder, const QString& path) {
  const QString relative = QDir(dataFolder).relativeFilePath(QFileInfo(path).absoluteFilePath());
  // With data folder C:/P, C:/P/Sub/a.ini becomes "Sub/a.ini", while C:/Other/a.ini comes out as
  // "../Other/a.ini" and is cut to "a.ini".
  return relative.startsWith(QLatin1String("..")) ? QFileInfo(path).fileName() : relative;
}

QString FolderEntry(const QString& dataFolder, const QString& folder) {
  return Relative(dataFolder, folder) + QStringLiteral("/*.*");
}

}  // namespace

TBackupContents BackupContents(const TBackupChoice& choice, const QString& dataFolder, const QString& databaseFile,
                               const QString& settingsFile, const QString& sharedImagesFolder) {
  TBackupContents contents;
  const QString images = sharedImagesFolder.isEmpty() ? JoinPath(dataFolder, QStringLiteral("Images")) : sharedImagesFolder;
  // The two types read different boxes: Minimum looks at Project and Images, the full type at
  // ProjectFull, ImagesFull and the folder boxes. Boxes of the other type are ignored, whatever
  // they hold.
  if (choice.Type == TBackupType::Minimum) {
    if (choice.Project) {
      contents.IncludesDatabase = true;
      // The settings file is listed only when it exists on disk, and only by a Minimum backup.
      if (!settingsFile.isEmpty() && QFileInfo(settingsFile).isFile()) contents.Entries << Relative(dataFolder, settingsFile);
    }
    if (choice.Images) contents.Entries << FolderEntry(dataFolder, images);
    return contents;
  }
  // The translations carry their own databases, which mean nothing without
  // the project's: with an open translation's box checked the project
  // database always goes too. The box, hidden while no translation is open,
  // still takes the Translations folder when checked.
  const bool translations = choice.Translations;
  contents.IncludesDatabase = choice.ProjectFull || (translations && choice.TranslationOpen);
  (void)databaseFile;
  // Each row ties a box to its folder under the data folder, and the entries follow the order of
  // the rows. A new folder needs a row here and its box in TBackupChoice.
  const std::pair<bool, QString> folders[] = {
      {choice.ImagesFull, Relative(dataFolder, images)},
      {choice.Documents, QStringLiteral("Documents")},
      {choice.HtmlHelp, QStringLiteral("HtmlHelp")},
      {choice.Pdf, QStringLiteral("PDF")},
      {choice.Reports, QStringLiteral("Reports")},
      {choice.RestorePoints, QStringLiteral("Restore Points")},
      {choice.Website, QStringLiteral("Website")},
      {choice.WinHelp, QStringLiteral("WinHelp")},
      {translations, QStringLiteral("Translations")},
  };
  for (const auto& [wanted, folder] : folders)
    if (wanted) contents.Entries << folder + QStringLiteral("/*.*");
  return contents;
}

QString ProposedBackupName(const QString& projectName, const QDateTime& when) {
  return QuickBackupName(projectName, when, QString());
}

TBackupResult MakeBackup(Tdm& dm, const TBackupChoice& choice, const QString& fileName) {
  TBackupResult result;
  MainLog().LogMessage(QStringLiteral("btnBackupClick"));
  try {
    const QString dataFolder = plIni.CurrentProjectDataPath;
    const QString database = dm.ProjectFile();
    if (dataFolder.isEmpty() || database.isEmpty() || !dm.db->Connected()) {
      result.Error = QStringLiteral("No project is open to back up.");
      return result;
    }
    const QString name = fileName.trimmed();
    // Checked before the name becomes part of a path under Backups.
    if (!IsSafeFileName(name)) {
      result.Error = QStringLiteral("The backup file name \"%1\" cannot be used as a file name.").arg(name);
      return result;
    }
    const TBackupContents contents =
        BackupContents(choice, dataFolder, database, dm.ProjectSettingsFile(), plIni.DirSharedImages);
    // The database travels outside Entries, so an empty list alone does not mean there is nothing
    // to back up.
    if (!contents.IncludesDatabase && contents.Entries.isEmpty()) {
      result.Error = QStringLiteral("Nothing is checked to back up. Please check what the backup should hold.");
      return result;
    }
    const QString backups = JoinPath(dataFolder, QStringLiteral("Backups"));
    if (!ForceDirectories(backups)) {
      result.Error = QStringLiteral("The folder %1 could not be created.").arg(backups);
      return result;
    }
    TZipBuildSpec spec;
    // Entries are relative to the data folder, the same folder RestoreBackup extracts into, so
    // members return to where they came from.
    spec.rootFolder = dataFolder;
    spec.fileList = contents.Entries;
    spec.recurse = true;
    spec.storePaths = true;
    spec.archivePath = JoinPath(backups, name + QStringLiteral(".zip"));
    const QString work = JoinPath(backups, QStringLiteral("~pl"));
    // Set up before the work folder is made, so every later return or exception removes the
    // temporary database copy. The existence test covers backups without a database, which never
    // create the folder.
    const auto cleanUp = qScopeGuard([&work] {
      if (QFileInfo::exists(work)) DeleteFolderAndContents(work);
    });
    if (contents.IncludesDatabase) {
      if (!ForceDirectories(work)) {
        result.Error = QStringLiteral("The folder %1 could not be created.").arg(work);
        return result;
      }
      const QString copy = JoinPath(work, QFileInfo(database).fileName());
      // Clears a copy left by an interrupted run, so that BackupTo does not meet an old file.
      QFile::remove(copy);
      // A consistent copy of the open database, not the file as it lies on disk.
      zdb::BackupTo(*dm.db, copy);
      // The member is named after the database's own place, not the work folder: a copy at
      // Backups/~pl/P.db is stored as "P.db" when the database lies directly in the data folder.
      spec.namedMembers.push_back({Relative(dataFolder, database), copy});
    }
    MainLog().LogMessage(QStringLiteral("begin Backup zip"));
    QString error;
    if (!BuildZip(spec, &result.Members, &error)) {
      result.Error = QStringLiteral("The backup could not be written: ") + error;
      MainLog().LogError(QStringLiteral("btnBackupClick exception: ") + result.Error);
      return result;
    }
    MainLog().LogMessage(QStringLiteral("Backup complete"));
    // Reached only after the archive was built; every earlier exit leaves a message in Error.
    result.Ok = true;
    result.Archive = spec.archivePath;
  } catch (const std::exception& e) {
    result.Error = What(e);
    MainLog().LogError(QStringLiteral("btnBackupClick exception: ") + result.Error);
  }
  return result;
}

// Uses the full type with every folder box off, so no Entries arise and the settings file stays
// out. The database goes in through ProjectFull, which keeps its default here.
QString BackupDatabaseOnly(Tdm& dm) {
  TBackupChoice choice;
  choice.Type = TBackupType::Full;
  choice.ImagesFull = choice.Documents = choice.HtmlHelp = choice.Pdf = choice.Reports = choice.RestorePoints =
      choice.Website = choice.WinHelp = choice.Translations = false;
  const TBackupResult result = MakeBackup(dm, choice, ProposedBackupName(dm.mw.fldProject, QDateTime::currentDateTime()));
  // The Backup hook of a global change signals failure by throwing, so the Error text is turned
  // into an exception.
  if (!result.Ok) throw std::runtime_error(result.Error.toStdString());
  return result.Archive;
}

QStringList ListBackups(const QString& dataFolder) {
  QDir folder(JoinPath(dataFolder, QStringLiteral("Backups")));
  // Sorted by time, newest first. A missing Backups folder gives an empty list.
  return folder.entryList({QStringLiteral("*.zip")}, QDir::Files | QDir::Hidden, QDir::Time);
}

TRestoreResult RestoreBackup(Tdm& dm, const QString& archive) {
  TRestoreResult result;
  const QString database = dm.ProjectFile();
  const QString dataFolder = plIni.CurrentProjectDataPath;
  if (database.isEmpty() || dataFolder.isEmpty()) {
    result.Error = QStringLiteral("No project is open to restore into.");
    return result;
  }
  TZipStatus status = TZipStatus::Ok;
  QString openError;
  std::unique_ptr<TZipArchive> zip = TZipArchive::Open(archive, &status, &openError);
  if (!zip) {
    // Nothing was touched: the project stays open as it is.
    result.Error = QStringLiteral("The backup %1 cannot be read: %2").arg(QFileInfo(archive).fileName(), openError);
    result.Reopened = true;
    return result;
  }
  try {
    // The archive has been opened successfully by now. The database must be closed before
    // extraction, which may replace its file.
    dm.CloseProjectDatabase();
    MainLog().LogMessage(QStringLiteral("Unzipping ") + archive);
    dm.ProcessMessages();
    QStringList written;
    result.Written = zip->ExtractMatching(QStringLiteral("*"), dataFolder, true, &result.Refused, &written);
    MainLog().LogMessage(QStringLiteral("Unzipped ") + archive);
    for (const QString& refused : result.Refused) MainLog().LogError(QStringLiteral("Restore refused the member ") + refused);
    // One refused member makes the whole result not Ok, though the other members were written and
    // the project is still reopened.
    if (!result.Refused.isEmpty()) {
      result.Error = QStringLiteral("These files of the backup would have been written outside the project folder and "
                                    "were not restored:\n") +
                     result.Refused.join(u'\n');
    }
  } catch (const std::exception& e) {
    result.Error = What(e);
    MainLog().LogError(QStringLiteral("btnRestoreClick exception: ") + result.Error);
  }
  // Lets go of the archive, then reopens in a separate try block, so a failed extraction does not
  // leave the project closed.
  zip.reset();
  try {
    result.Reopened = dm.OpenProjectDatabase(database, false);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnRestoreClick exception: ") + What(e));
  }
  // An extraction error is kept in preference to this general message, so the first cause is the
  // one reported.
  if (!result.Reopened && result.Error.isEmpty()) result.Error = QStringLiteral("The project could not be opened again.");
  result.Ok = result.Error.isEmpty();
  return result;
}

}  // namespace zeruzi
