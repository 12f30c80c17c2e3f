// tr_compact.cpp
//
// Compacting a language database: see tr_compact.h.
#include "translation/exchange/tr_compact.h"

#include <QFile>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_files.h"

namespace zeruzi {

namespace {

// Compacts a language database into a work file and swaps that in for the original, which stays as
// a backup. The language must be closed for this, so its connection and editors are released first
// and the language is loaded again afterwards, on success and on failure. The result tells the
// caller the outcome, the path and, after success, both sizes.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Loads the language again so the window shows it as before.
void Reload(Tdm& dm, const QString& language) {
  if (dm.Hooks.LoadTranslationLanguage) dm.Hooks.LoadTranslationLanguage(language);
}

}  // namespace

QString LoadedTrDatabasePath(Tdm& dm) {
  if (dm.dbTr && dm.dbTr->Connected()) return dm.dbTr->DatabasePath();
  return {};
}

TTrCompactResult CompactTranslationDatabase(Tdm& dm, const QString& language) {
  TTrCompactResult result;
  if (language.isEmpty()) return result;
  QString path = LoadedTrDatabasePath(dm);
  // With no language loaded, the path is worked out from the project's name and the language.
  if (path.isEmpty()) {
    const QString project = dm.ds->Active() ? dm.ds->FieldByName(QStringLiteral("Project")).AsString() : QString();
    path = TrLanguageDatabasePath(plIni.CurrentProjectDataPath, project, language);
  }
  result.database = path;
  MainLog().LogMessage(QStringLiteral("TranslationDatabase = ") + path);
  // Only the language's own database: never the project file a translator's
  // package reads its rows through.
  if (path.isEmpty() || !QFileInfo(path).isFile() || path == dm.ProjectFile()) {
    result.kind = TTrCompactResult::Kind::Missing;
    return result;
  }
  // Cuts the four characters of ".mdb": "Help.mdb" gives "Help", then "Help1.mdb" as work file and
  // "Help.Backup" as backup.
  const QString stem = path.left(path.size() - 4);
  const QString work = stem + QStringLiteral("1.mdb");
  const QString backup = stem + QStringLiteral(".Backup");
  MainLog().LogMessage(QStringLiteral("Temp Project = ") + work);
  try {
    if (dm.dbTr->Connected()) {
      // Commits what is pending before the connection closes.
      if (dm.dbTr->InTransaction()) dm.dbTr->CommitTrans();
      dm.dbTr->Close();
    }
    if (dm.Hooks.ClearTranslationEditors) dm.Hooks.ClearTranslationEditors();
    dm.mw.fldTrTitle.clear();
    dm.mw.fldRevisionT.clear();
    // Tested only after the close above, since this program's own connection would otherwise hold
    // the file.
    if (zdb::IsDatabaseInUse(path)) {
      result.kind = TTrCompactResult::Kind::InUse;
      Reload(dm, language);
      return result;
    }
    if (QFileInfo::exists(work)) QFile::remove(work);
    result.oldSize = QFileInfo(path).size();
    zdb::CompactDatabase(path, work);
    // The old backup goes only once compacting has succeeded, and it has to go because
    // QFile::rename does not overwrite.
    if (QFileInfo::exists(backup) && !QFile::remove(backup))
      throw std::runtime_error("could not delete the old backup " + backup.toStdString());
    if (!QFile::rename(path, backup)) throw std::runtime_error("could not rename " + path.toStdString());
    if (!QFile::rename(work, path)) {
      // Put the original back under its own name.
      if (!QFile::rename(backup, path)) MainLog().LogError(QStringLiteral("Could not restore ") + path);
      throw std::runtime_error("could not rename " + work.toStdString());
    }
    result.newSize = QFileInfo(path).size();
    result.kind = TTrCompactResult::Kind::Compacted;
  } catch (const std::exception& e) {
    result.kind = TTrCompactResult::Kind::Failed;
    result.error = What(e);
    MainLog().LogError(QStringLiteral("mnuTrCompactandRepairClick exception: ") + result.error);
    // Removes a partly written or unused work file.
    if (QFileInfo::exists(work)) QFile::remove(work);
  }
  Reload(dm, language);
  return result;
}

}  // namespace zeruzi
