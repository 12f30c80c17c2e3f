// tq_project_maintenance.cpp
//
// Maintenance of the open project: compaction into a work copy with the
// previous file kept as ".Backup", quick zipped backups of the database,
// clearing every user slot and page lock after a crash, the help title, and a
// dump of the page property stores. Every step of the compaction is checked:
// whatever fails, the project's database ends under its own name and is
// opened again.
#include "store/tq_project.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/tq_generic_text.h"
#include "app/ui_texts.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "platform/sys/folders.h"
#include "platform/sys/paths.h"
#include "platform/sys/profile.h"
#include "platform/ui/modal.h"
#include "platform/zip/zip.h"
#include "store/property_indexes.h"
#include "store/shared_file_change.h"

namespace zeruzi {

namespace {

// The bytes are read as UTF-8, which matches the messages made in this file with toStdString, so
// file names with accents survive the trip through an exception.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString Sized(qint64 bytes) { return AddThousandSeparators(QString::number(bytes)); }

}  // namespace

// Both branches subtract the smaller size from the larger. 5000 bytes shrinking to 3000 report
// 2000 through IDS_COMPACTED4, and 3000 growing to 5000 report 2000 through IDS_COMPACTED_GREW.
// Equal sizes take the second return and report a saving of 0.
QString CompactedSavedLine(qint64 oldSize, qint64 newSize) {
  // A database rebuilt with fresh free pages can come out larger: that is
  // said as it is, never as a negative saving.
  if (newSize > oldSize) return LoadStrWV(QStringLiteral("IDS_COMPACTED_GREW"), Sized(newSize - oldSize));
  return LoadStrWV(QStringLiteral("IDS_COMPACTED4"), Sized(oldSize - newSize));
}

namespace {

// Cuts every topic's page store to its 33 items; the dump writes the stores
// as text beside it. Runs in one transaction: one commit instead of one per row.
void TrimPageStores(Tdm& dm, const QString& logIndent, const QString& newSizeText, const QString& dumpFolder) {
  zdb::TDataSet& topics = *dm.dsT;
  if (!topics.Active()) topics.Open();
  dm.db->BeginTrans();
  // The guard is set right after BeginTrans and covers every exit up to the commit. The
  // InTransaction test keeps it from rolling back a transaction that has already ended.
  auto rollback = qScopeGuard([&dm] {
    if (dm.db->InTransaction()) dm.db->RollbackTrans();
  });
  for (topics.First(); !topics.Eof(); topics.Next()) {
    zdb::TField& field = topics.FieldByName(QStringLiteral("Properties"));
    const QString id = topics.FieldByName(QStringLiteral("ID")).AsString();
    MainLog().LogMessage(logIndent + QStringLiteral("Title=") + topics.FieldByName(QStringLiteral("Title")).AsString() +
                         QStringLiteral(", ID=") + id + QStringLiteral(", size=") + QString::number(field.BlobSize()));
    TPropertyStore store;
    LoadStoreFromField(store, field);
    // The store is captured by reference, so the same lambda writes the untrimmed text when called
    // before TrimTo and the trimmed text afterwards. A file that can't be opened is skipped and
    // the trimming goes on. The topic with ID 12 gives "12 original.txt" and, if it was cut, "12
    // new.txt".
    const auto dump = [&dumpFolder, &id, &store](const QString& suffix) {
      if (dumpFolder.isEmpty()) return;
      QFile file(JoinPath(dumpFolder, id + suffix));
      if (file.open(QIODevice::WriteOnly)) file.write(store.Text().toUtf8());
    };
    dump(QStringLiteral(" original.txt"));
    // Rows already within the limit are left without Edit and Post, so they aren't rewritten. In a
    // dump they have an original file but no new one.
    if (store.Count() <= PageProp::Count) continue;
    store.TrimTo(PageProp::Count);
    // The row enters edit mode before the field is written, and Post hands it to the transaction,
    // which is committed after the loop.
    topics.Edit();
    SaveStoreToField(store, topics.FieldByName(QStringLiteral("Properties")));
    MainLog().LogMessage(newSizeText + QString::number(store.ToStoredBytes().size()));
    topics.Post();
    dump(QStringLiteral(" new.txt"));
  }
  dm.db->CommitTrans();
  // Dismissed after CommitTrans has returned, so a commit that throws still leaves the guard in
  // force.
  rollback.dismiss();
}

}  // namespace

// Builds a name without extension that can serve as a single file name. Colons and both slashes
// become hyphens, so a time such as 10:15 turns into 10-15 and no part is taken for a folder. Dots
// are dropped from the project name and note too: "v1.2" becomes "v12". The caller must therefore
// add ".zip" afterwards.
QString QuickBackupName(const QString& projectName, const QDateTime& when, const QString& note, const QLocale& locale) {
  QString name = QStringLiteral("Backup of [") + projectName + QStringLiteral("] ") + DateTimeText(when, locale);
  if (!note.isEmpty()) name += u' ' + note;
  for (const QChar c : {QChar(u':'), QChar(u'/'), QChar(u'\\')}) name.replace(c, u'-');
  name.remove(u'.');
  return name;
}

// ---------------------------------------------------------------- compaction

void TProjectCommands::mnuCompactClick() {
  MainLog().LogMessage(QStringLiteral("mnuCompactClick"));
  try {
    if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_MSG_COMPACT_REPAIR"),
                             GetUIText(QStringLiteral("IDS_PROJECT")), MB_YESNO | MB_ICONQUESTION) == mrNo) {
      return;
    }
    // Back to the normal cursor however the compaction ends, before an error is shown.
    if (Hooks.ShowBusyCursor) Hooks.ShowBusyCursor(true);
    const auto normalCursor = qScopeGuard([this] {
      if (Hooks.ShowBusyCursor) Hooks.ShowBusyCursor(false);
    });
    btnSaveProjectClick(TSaveSender::MainWindow);
    // The open project's own file: a settings value another program wrote
    // must not send the compaction to a different database.
    const QString project = dm.ProjectFile();
    MainLog().LogMessage(QStringLiteral("Current Project = ") + project);
    if (project.isEmpty()) return;
    // Cuts four characters, a dot and a three-letter extension. "Guide.mdb" gives the stem
    // "Guide", the work file "Guide1.mdb" and the backup "Guide.Backup".
    const QString stem = project.left(project.size() - 4);
    const QString work = stem + QStringLiteral("1.mdb");
    const QString backup = stem + QStringLiteral(".Backup");
    MainLog().LogMessage(QStringLiteral("Temp Project = ") + work);
    // A work file left by an interrupted run would otherwise stand where the compacted copy is to
    // be written.
    if (QFileInfo::exists(work)) QFile::remove(work);
    // A project opened from its ".Backup" file is turned away before any table is emptied. Its
    // extension has seven characters with the dot, so the stem cut above doesn't fit it either.
    if (project.endsWith(QStringLiteral(".Backup"), Qt::CaseInsensitive)) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_COMPACT_BACKUP_PROJECT"), {},
                           MB_OK | MB_ICONWARNING);
      return;
    }
    MainLog().LogMessage(QStringLiteral("dm.dsPre.DeleteRecords(arAll)"));
    // The dataset is closed around the direct SQL delete and opened again, so it doesn't go on
    // holding rows that are gone.
    dm.dsPre->Close();
    dm.db->Execute(QStringLiteral("DELETE * FROM PreCompile"));
    dm.dsPre->Open();
    MainLog().LogMessage(QStringLiteral("dsPre emptied"));
    // Trimming comes before the close, since it needs the connection, and before the compaction,
    // so that the space it frees can be reclaimed.
    TrimPageStores(dm, QStringLiteral("Clearing Excess Page Properties: "), QStringLiteral("New size="), {});

    // Our own connection has to go before the in-use test and the renames. From here on the
    // project is closed, so each return must reopen it first, as the locked branch does.
    dm.CloseProjectDatabase();
    dm.mw.fldTrTitle.clear();
    dm.mw.fldRevisionT.clear();
    if (dm.Hooks.ClearTranslationEditors) dm.Hooks.ClearTranslationEditors();
    if (zdb::IsDatabaseInUse(project)) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_PROJECT_IS_LOCKED"), {},
                           MB_OK | MB_ICONWARNING);
      dm.OpenProjectDatabase(project, false);
      return;
    }
    // Taken after the close and the trimming, so the reported saving compares the file just before
    // and just after the compaction.
    const qint64 oldSize = GetFileSizeBytes(project);
    // Empty means all steps so far succeeded. Each later step runs only while it is empty, so the
    // first failure stops the swap and its text is the one shown.
    QString failure;
    try {
      zdb::CompactDatabase(project, work);
    } catch (const std::exception& e) {
      failure = What(e);
    }
    if (failure.isEmpty()) {
      // QFile::rename doesn't overwrite an existing file, so the previous backup must be gone
      // before the project can take its name.
      if (QFileInfo::exists(backup) && !QFile::remove(backup)) failure = QStringLiteral("Could not delete ") + backup;
    }
    if (failure.isEmpty() && !QFile::rename(project, backup)) failure = QStringLiteral("Could not rename ") + project;
    // The original moves aside first, which frees its name for the compacted copy. Between the two
    // renames no file bears the project's name, hence the way back below.
    if (failure.isEmpty() && !QFile::rename(work, project)) {
      failure = QStringLiteral("Could not rename ") + work;
      // Put the original back under its own name.
      if (!QFile::rename(backup, project)) MainLog().LogError(QStringLiteral("Could not restore ") + project);
    }
    // After a successful swap the work file has already been renamed, so this clears what a failed
    // run left behind.
    if (QFileInfo::exists(work)) QFile::remove(work);
    // Last resort when the rename back failed too: the project is copied from the backup, which
    // stays in place.
    if (!QFileInfo::exists(project) && QFileInfo::exists(backup)) QFile::copy(backup, project);
    const qint64 newSize = GetFileSizeBytes(project);
    // Reopening is tried after success and failure alike, before any message box, so the user
    // doesn't sit in front of a box with the project closed.
    const bool reopened = dm.OpenProjectDatabase(project, false);
    if (!failure.isEmpty()) {
      MainLog().LogError(QStringLiteral("mnuCompactClick exception: ") + failure);
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), failure, {}, MB_OK | MB_ICONWARNING);
    } else if (reopened) {
      const QString projectText = GetUIText(QStringLiteral("IDS_PROJECT"));
      const QString text = LoadStrWV(QStringLiteral("IDS_COMPACTED1"), projectText) + u'\r' +
                           LoadStrWV(QStringLiteral("IDS_COMPACTED2"), Sized(oldSize) + QStringLiteral(" bytes")) + u'\r' +
                           LoadStrWV(QStringLiteral("IDS_COMPACTED3"), Sized(newSize) + QStringLiteral(" bytes")) + u'\r' +
                           CompactedSavedLine(oldSize, newSize);
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), text, {}, MB_OK | MB_ICONINFORMATION);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuCompactClick exception: ") + What(e));
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), What(e), {}, MB_OK | MB_ICONWARNING);
  }
}

// ---------------------------------------------------------------- backups

void TProjectCommands::mnuBackupRestoreProjectClick() {
  try {
    btnSaveProjectClick(TSaveSender::MainWindow);
    if (Hooks.ShowBackupsDialog) Hooks.ShowBackupsDialog();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuBackupRestoreProjectClick exception: ") + What(e));
    MainLog().LogMessage(QStringLiteral("* EXCEPT mnuBackupRestoreProjectClick: ") + What(e));
  }
}

// Returns the path of the finished zip and throws on failure, so the caller has to catch and
// report. The database is copied into a work folder, and the zip is built from that copy.
QString TProjectCommands::BackupProjectNow(const QString& note) {
  const QString project = IniReadString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("LastProject"), QString());
  const QString folder = plIni.CurrentProjectDataPath;
  // The LastProject setting must name the very file that is open. If another program has changed
  // it, the backup is refused, as the data folder could belong to a different project.
  if (project.isEmpty() || folder.isEmpty() || project != dm.ProjectFile() || !dm.db->Connected()) {
    throw std::runtime_error("No project is open to back up");
  }
  const QString workFolder = JoinPath(JoinPath(folder, QStringLiteral("Backups")), QStringLiteral("~pl"));
  if (!ForceDirectories(workFolder)) throw std::runtime_error("Could not create the backup folder");
  // Set once the folder exists, so the copy is deleted on success and on a later throw. The
  // archive is written one level up, in "Backups", and outlives this.
  const auto cleanUp = qScopeGuard([&workFolder] { DeleteFolderAndContents(workFolder); });
  const QString copy = JoinPath(workFolder, QFileInfo(project).fileName());
  if (QFileInfo::exists(copy)) QFile::remove(copy);
  // A consistent copy of the open database, not the file as it lies on disk.
  zdb::BackupTo(*dm.db, copy);
  const QString archive = JoinPath(JoinPath(folder, QStringLiteral("Backups")),
                                   QuickBackupName(dm.mw.fldProject, QDateTime::currentDateTime(), note) + QStringLiteral(".zip"));
  TZipBuildSpec archiveSpec;
  archiveSpec.rootFolder = workFolder;
  // The name is given without its folder, relative to rootFolder, and storePaths is off, so the
  // database is meant to sit at the top of the zip.
  archiveSpec.fileList = {QFileInfo(copy).fileName()};
  archiveSpec.recurse = true;
  archiveSpec.storePaths = false;
  archiveSpec.archivePath = archive;
  QString error;
  if (!BuildZip(archiveSpec, nullptr, &error)) throw std::runtime_error(("Could not write the backup: " + error).toStdString());
  return archive;
}

// ---------------------------------------------------------------- locks and title

void TProjectCommands::mnuClearAllLocksClick() {
  try {
    if (TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_CLEAR_LOCKS_WARNING"), {},
                             MB_YESNO | MB_ICONWARNING) == mrNo) {
      return;
    }
    const QString caption = GetUIText(QStringLiteral("IDS_PASSWORD"));
    // A missing hook gives nullopt, the same as a cancelled input, and both end quietly. An empty
    // answer is a real one and is compared with the phrase.
    const std::optional<QString> typed =
        Hooks.GetResponse ? Hooks.GetResponse(caption, caption + u':', QString()) : std::nullopt;
    if (!typed) return;
    // Read at every use, so a changed setting counts at once. The typed text
    // is never logged.
    const QString phrase = IniReadString(plIni.IniFile, QStringLiteral("Preferences"), QStringLiteral("ClearAllLocksPassword"),
                                         QStringLiteral("Yes do it"));
    // The comparison is exact, including upper and lower case and spaces.
    if (*typed != phrase) {
      ShowMessage(QStringLiteral("Wrong Password."));
      return;
    }
    // This dataset may still be open on another query, so it is closed before its connection and
    // command are changed.
    dm.dsX->Close();
    dm.dsX->SetConnection(dm.db);
    dm.dsX->SetCommandText(QStringLiteral("select * from Multi"));
    dm.dsX->Open();
    // Removes the first row until none is left. The loop relies on Delete shrinking the set and
    // ends at once if the table is empty.
    while (!dm.dsX->IsEmpty()) {
      dm.dsX->First();
      dm.dsX->Delete();
    }
    dm.dsX->Close();
    for (const QString& file : {dm.TopicLockFile, dm.PopupLockFile}) {
      if (file.isEmpty()) continue;
      TSharedFileChange change(file, dm.MultiUserWaitMs);  // not in the middle of another program's claim
      // A file whose claim isn't obtained stays where it is and is logged, and the loop moves on
      // to the next one.
      if (!change.Held()) MainLog().LogError(QStringLiteral("mnuClearAllLocks: ") + change.Error());
      else if (QFileInfo::exists(file)) QFile::remove(file);
    }
    const QString settings = dm.ProjectSettingsFile();
    if (!settings.isEmpty()) {
      TSharedFileChange change(settings, dm.MultiUserWaitMs);
      if (!change.Held()) MainLog().LogError(QStringLiteral("mnuClearAllLocks: ") + change.Error());
      TIniFileText ini(settings);
      for (int slot = 1; slot <= 10; ++slot) {
        // The slot number is padded to two digits, so the keys run from User01 to User10. The
        // empty value marks a slot as free.
        ini.WriteString(QStringLiteral("Multi-Users"), QStringLiteral("User%1").arg(slot, 2, 10, QChar(u'0')), QString());
      }
    }
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_LOCKS_CLEARED"), {},
                         MB_OK | MB_ICONINFORMATION);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuClearAllLocks exception: ") + What(e));
    MainLog().LogMessage(QStringLiteral("* EXCEPT mnuClearAllLocks: ") + What(e));
  }
}

void TProjectCommands::mnuSetProjectTitleClick() {
  const QString caption = GetUITextOrDefault(QStringLiteral("IDS_MENU_SET_PROJECT_TITLE"), QStringLiteral("Set Project Title"));
  const QString label = GetUITextOrDefault(QStringLiteral("IDS_TITLE"), QStringLiteral("Project title")) + u':';
  const std::optional<QString> title =
      Hooks.GetResponse ? Hooks.GetResponse(caption, label, dm.GetProjectProperty(ProjectProp::HelpTitle)) : std::nullopt;
  // Cancelling leaves the title alone, while an empty answer is stored and so clears it. The save
  // afterwards is what follows a changed title.
  if (!title) return;
  dm.SetProjectProperty(ProjectProp::HelpTitle, *title);
  btnSaveProjectClick(TSaveSender::MainWindow);
}

void TProjectCommands::mnuProjectSettingsClick() { RunProjectSettings("mnuProjectSettingsClick", false); }

void TProjectCommands::mnuPopSetProjectBackgroundColorsClick() {
  RunProjectSettings("mnuPopSetProjectBackgroundColorsClick", true);
}

// Shared by both menu commands. The handler name serves the error log, and the flag is passed on
// to the dialog. Nothing happens while a page is being saved.
void TProjectCommands::RunProjectSettings(const char* handler, bool onBackgroundColors) {
  if (dm.mw.BO_SAVING_PAGE) return;
  try {
    btnSaveProjectClick(TSaveSender::MainWindow);
    // Both values are read before the dialog, because the project properties may differ afterwards
    // and the comparison below needs the old state.
    const QString backgroundImage = dm.GetProjectProperty(ProjectProp::BackgroundImage);
    const bool rightToLeft = dm.GetProjectProperty(ProjectProp::RightToLeft) == u"Y";
    const bool ok = Hooks.ShowProjectSettings && Hooks.ShowProjectSettings(onBackgroundColors);
    const QString ini = plIni.IniFile;
    if (ok) {
      if (dm.GetProjectProperty(ProjectProp::BackgroundImage) != backgroundImage && Hooks.RefocusCurrentPage) {
        Hooks.RefocusCurrentPage();
      }
      // Compares on and off rather than the raw text: going from empty to "N" counts as no change.
      // This property is on with "Y", whereas AutoSortIndex is on with "Yes", so the two tests
      // can't be swapped.
      if ((dm.GetProjectProperty(ProjectProp::RightToLeft) == u"Y") != rightToLeft) dm.LoadRightToLeftSettings();
      if (Hooks.SetIndexAutoSort) Hooks.SetIndexAutoSort(dm.GetProjectProperty(ProjectProp::AutoSortIndex) == u"Yes");
      if (Hooks.ShowTasksTab) Hooks.ShowTasksTab(IniReadInteger(ini, QStringLiteral("IDE"), QStringLiteral("ShowTasks"), 0) == 1);
    }
    // From here on the steps also run after a cancelled dialog, so they must be harmless to repeat
    // with unchanged settings.
    dm.LoadCSRules();
    if (Hooks.LoadStatusImages) Hooks.LoadStatusImages();
    if (Hooks.SetPageHints) {
      // With the settings absent, hints are off and the delay is 3, whereas live spelling below is
      // on. Only the value 1 switches either of them on.
      Hooks.SetPageHints(IniReadInteger(ini, QStringLiteral("IDE"), QStringLiteral("EnableTopicHints"), 0) == 1,
                         IniReadInteger(ini, QStringLiteral("IDE"), QStringLiteral("CloseTopicHintsAfterXseconds"), 3));
    }
    if (Hooks.SetLiveSpelling) {
      Hooks.SetLiveSpelling(IniReadInteger(ini, QStringLiteral("IDE"), QStringLiteral("EnableLiveSpelling"), 1) == 1);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QString::fromLatin1(handler) + QStringLiteral(" exception: ") + What(e));
  }
}

// Uses the same routine as the compaction, so the dump also shortens longer stores in the open
// database. The original files keep the text from before the cut.
void TProjectCommands::mnuDumpPropertiesFieldsClick() {
  const QString folder = plIni.CurrentProjectDataPath + QStringLiteral("Dump of Property Fields");
  // The folder must exist first, because opening a QFile for writing doesn't create missing
  // directories.
  ForceDirectories(folder);
  TrimPageStores(dm, QStringLiteral("  LoadPageProperties: "), QStringLiteral("  New size="), folder);
}

}  // namespace zeruzi
