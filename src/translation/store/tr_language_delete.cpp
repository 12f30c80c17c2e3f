// tr_language_delete.cpp
#include "translation/store/tr_language_delete.h"

#include <QDir>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/db/command.h"
#include "platform/db/dataset.h"
#include "platform/sys/folders.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_files.h"

namespace zeruzi {

namespace {

// Deletes one language in stages: its rows in the language tables, its row in the project's list
// and log, then its folder on disk. The tables below are swept through whichever connection holds
// them, and the sweep is skipped when the open database belongs to another language. The order
// matters: datasets are closed before their rows go, and the language database is closed before
// the folder containing it is removed. An exception outside the row sweep ends the run and returns
// false.
const char* const kLanguageTables[] = {"TranslatedDocumentation", "TranslatedKeys",     "TranslatedKeysTopics",
                                       "TranslatedPopups",        "TranslatedRevisions", "TranslatedStatus",
                                       "TranslatedStrings",       "TranslatedTopics",   "TranslatedVariables",
                                       "TranslatedWebsite",       "TranslatedWindows"};

}  // namespace

bool DeleteTrLanguage(Tdm& dm, const QString& language, const QString& currentLanguage) {
  MainLog().LogMessage(QStringLiteral("DeleteTrLanguage=") + language);
  // Empty when the name cannot name a folder; the rows are still deleted then, and the folder step
  // is skipped.
  const QString folder = TrLanguageFolder(plIni.CurrentProjectDataPath, language);
  try {
    const bool current = language == currentLanguage;
    if (current) {
      MainLog().LogMessage(QStringLiteral("Clearing frmMain language"));
      for (zdb::TDataSet* d : dm.TranslationDataSets()) d->Close();
    }
    // Rows in the language's own database (or in the project, for a
    // translator's package without one). A table missing there is no fault.
    zdb::TADOConnection* holder = dm.dbTr->Connected() ? dm.dbTr : dm.db;
    // Example: French is open and German is being deleted. dbTr is then French's file, its path
    // differs from German's, and no rows are swept.
    if (holder == dm.dbTr && !current) {
      const QString project = dm.ds->FieldByName(QStringLiteral("Project")).AsString();
      const QString own = TrLanguageDatabasePath(plIni.CurrentProjectDataPath, project, language);
      // Another language's database is deleted with its folder below; the open one keeps its rows.
      if (QFileInfo(dm.dbTr->DatabasePath()).canonicalFilePath() != QFileInfo(own).canonicalFilePath()) holder = nullptr;
    }
    if (holder) {
      // Each table has its own try, so a failure in one is logged and the next is still swept.
      for (const char* table : kLanguageTables) {
        try {
          if (holder->HasTable(QString::fromLatin1(table)))
            holder->Execute(QStringLiteral("DELETE * from %1 where TrLanguage=?").arg(QString::fromLatin1(table)), {language});
        } catch (const std::exception& e) {
          MainLog().LogMessage(QStringLiteral("DeleteTrLanguage rows: ") + QString::fromUtf8(e.what()));
        }
      }
    }
    dm.db->Execute(QStringLiteral("DELETE * from TranslatedProject where TrLanguage=?"), {language});
    if (dm.db->HasTable(QStringLiteral("TrExportImportLog")))
      dm.db->Execute(QStringLiteral("DELETE * from TrExportImportLog where TrLanguage=?"), {language});
    // The rows were deleted by SQL behind this dataset's back; reopening makes the language leave
    // the list, and the sort is set again afterwards.
    dm.dsTr->Close();
    dm.dsTr->Open();
    dm.dsTr->SetSort(QStringLiteral("TrLanguage"));
    if (current && dm.dbTr->Connected()) {
      // A pending transaction is committed, not rolled back, before the connection closes.
      if (dm.dbTr->InTransaction()) dm.dbTr->CommitTrans();
      dm.dbTr->Close();
    }
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
      const QString translations = QFileInfo(TrTranslationsFolder(plIni.CurrentProjectDataPath)).canonicalFilePath();
      const QString target = QFileInfo(folder).canonicalFilePath();
      // The added slash makes the match stop at a folder boundary: ".../Translations2/French" does
      // not pass as lying below ".../Translations". Canonical paths resolve links and "..", and
      // are empty for a folder that does not exist.
      if (translations.isEmpty() || !target.startsWith(translations + u'/'))
        throw std::runtime_error("the language folder is not below the Translations folder: " + folder.toStdString());
      if (!DeleteFolderAndContents(folder)) throw std::runtime_error("could not delete the folder " + folder.toStdString());
    }
    dm.SetProjectProperty(63, QString());
    MainLog().LogMessage(QStringLiteral("DeleteTrLanguage=") + language);
    return true;
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("DeleteTrLanguage exception: ") + message);
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_DELETE_LANGUAGE_FAILED"), message,
                         MB_OK | MB_ICONWARNING);
    return false;
  }
}

}  // namespace zeruzi
