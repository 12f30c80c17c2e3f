// tr_language_load.cpp
#include "translation/store/tr_language_load.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/upgrades.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "store/v2_migration_seam.h"
#include "translation/store/tr_language_files.h"
#include "translation/store/tr_revision_import.h"

namespace zeruzi {

namespace {

// Opens a translation language for work: it points the folders at the language, connects its
// database, finds its row in the project's list, converts it if marked, then reopens the
// translation datasets filtered by its name. Structure checks and repairs follow once those
// datasets are open, and the string counts come last, before the views show the language. The
// datasets and connections live in the shared Tdm object, and the views are told of the start and
// end of each load. Tables are read through dbTr when it is connected and through the project's
// connection otherwise. The hooks installed at the end of the code let the rest of the program
// start a load or a revision import.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

zdb::TDataSet* DataSetNamed(Tdm& dm, const QString& name) {
  for (zdb::TDataSet* d : dm.TranslationDataSets()) {
    if (d->Name() == name) return d;
  }
  // Throwing instead of returning null makes a name in the query list without a matching dataset
  // fail the load.
  throw std::runtime_error("no translation dataset " + name.toStdString());
}

void ReopenForLanguage(zdb::TDataSet& dataSet, const QString& commandText, const QString& language) {
  dataSet.Close();
  // The parameter X comes from the ":X" in the text, so the text is set before the value, and both
  // while the dataset is closed.
  dataSet.SetCommandText(commandText);
  dataSet.Parameters().ParamByName(QStringLiteral("X")).SetValue(language);
  dataSet.Open();
}

// The language's own database when it has one. False (after telling the user)
// when the language has neither its database nor its tables in the project:
// a project copied without its Translations folder.
bool ConnectLanguageDatabase(Tdm& dm, const QString& language) {
  const QString project = dm.ds->Active() ? dm.ds->FieldByName(QStringLiteral("Project")).AsString() : QString();
  const QString path = TrLanguageDatabasePath(plIni.CurrentProjectDataPath, project, language);
  if (!path.isEmpty() && QFileInfo(path).isFile()) {
    // Loading the same language again keeps the open connection. Canonical paths are compared so
    // that two spellings of one file count as the same.
    const bool already = dm.dbTr->Connected() &&
                         QFileInfo(dm.dbTr->DatabasePath()).canonicalFilePath() == QFileInfo(path).canonicalFilePath();
    if (!already && !dm.OpenTranslationDatabase(path))
      throw std::runtime_error("the language database could not be opened: " + path.toStdString());
    MainLog().LogMessage(QStringLiteral("Language database: ") + path);
    return true;
  }
  // No database of its own: the rows are read where the datasets point (the
  // project itself for a translator's package, or whatever database was opened).
  zdb::TADOConnection& tables = dm.dbTr->Connected() ? *dm.dbTr : *dm.db;
  MainLog().LogMessage(QStringLiteral("No language database at ") + path + QStringLiteral(", reading through ") +
                       (dm.dbTr->Connected() ? dm.dbTr->DatabasePath() : QStringLiteral("the project")));
  // One table is taken as the sign that the language tables are present.
  if (tables.HasTable(QStringLiteral("TranslatedStatus"))) return true;
  MainLog().LogError(QStringLiteral("LoadTranslationLanguage: the language database is missing: ") + path);
  // Opening a project loads its language more than once; the user is told once a run.
  static QSet<QString> told;
  // Keyed by path, so a second language with a missing database still gets its own message. The
  // result is false each time, whether or not the user is told.
  if (!told.contains(path)) {
    told.insert(path);
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_TR_LANGUAGE_DATABASE_MISSING"),
                         QDir::toNativeSeparators(path), MB_OK | MB_ICONWARNING);
  }
  return false;
}

// A language written by an older program lacks columns the program reads
// and writes: they are added here, before a view or a cascade needs them.
// The connection is the one holding the language's tables.
void CheckTranslationTables(Tdm& dm) {
  zdb::TADOConnection& tables = dm.dbTr && dm.dbTr->Connected() ? *dm.dbTr : *dm.db;
  zdb::CheckTrTopicTableStructure(tables, *dm.dsTrT);
  // The strings check leaves its scratch dataset closed, on the language's tables.
  const bool stringsOpen = dm.dsTrSt->Active();
  zdb::CheckTrStringsTableStructure(tables, *dm.dsX3);
  // The scratch dataset is shared, so it goes back to the project's connection after the check.
  dm.dsX3->SetConnection(dm.db);
  // A dataset opened before the column was added does not know the field; closing and opening it
  // makes the field appear.
  if (stringsOpen && !dm.dsTrSt->FindField(QStringLiteral("CascadeLock"))) {
    dm.dsTrSt->Close();
    dm.dsTrSt->Open();
  }
  // Translated strings once held 50 characters; a longer translation would be cut.
  zdb::TField* translated = dm.dsTrSt->FindField(QStringLiteral("TranslatedString"));
  if (!translated) return;
  MainLog().LogMessage(QStringLiteral("TranslatedString FieldSize=") + QString::number(translated->Size()));
  // Just the old width of 50 is altered; a column of another size is left as it is.
  if (translated->Size() != 50) return;
  MainLog().LogMessage(QStringLiteral("Altering Field Size"));
  // Closed first, because the table cannot be altered while this dataset holds it open. It is
  // opened again below even when the ALTER fails, so the load goes on with the old width.
  dm.dsTrSt->Close();
  try {
    tables.Execute(QStringLiteral("ALTER TABLE TranslatedStrings ALTER COLUMN TranslatedString TEXT(255)"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ALTER TABLE TranslatedStrings to 255 exception: ") + What(e));
  }
  dm.dsTrSt->Open();
}

void LoadTranslationProperties(Tdm& dm) {
  QStringList items;
  // Without a row for the language the properties are read as empty bytes. The caller must have
  // placed dsTr on the language's row.
  const QByteArray stored = dm.dsTr->Eof() ? QByteArray() : dm.dsTr->FieldByName(QStringLiteral("Properties")).AsBytes();
  // Damaged properties do not stop the load: the language opens with an empty list.
  if (!TPropertyStore::TryParseStoredBytes(stored, items)) {
    MainLog().LogError(QStringLiteral("EXCEPTION - LoadTrProjectFields: the translation properties are damaged"));
    items.clear();
  }
  for (QString& item : items) {
    // U+266A marks an item whose line breaks were stored as U+25D9. "♪one◙two" becomes "one", a
    // carriage return, "two"; an item without the mark keeps its U+25D9 characters.
    if (item.contains(QChar(0x266A))) {
      item.remove(QChar(0x266A));
      item.replace(QChar(0x25D9), u'\r');
    }
  }
  dm.rvTrProperties.SetItems(items);
  // Filling the store from the database is not an edit, so the modified mark is cleared.
  dm.rvTrProperties.SetModified(false);
}

void RecountStrings(Tdm& dm) {
  // The counts are written into the existing status row; with no row there is nothing to edit.
  if (dm.dsTrStatus->IsEmpty()) return;
  int counts[3] = {0, 0, 0};
  for (dm.dsTrSt->First(); !dm.dsTrSt->Eof(); dm.dsTrSt->Next()) {
    const int status = dm.dsTrSt->FieldByName(QStringLiteral("StatusIndex")).AsInteger();
    // Example: statuses 0, 2, 2 and 5 give StringsR 1, StringsA 0 and StringsG 2. The 5 is counted
    // nowhere, and the range test keeps it from writing outside the array.
    if (status >= 0 && status <= 2) ++counts[status];
  }
  // The loop leaves the dataset at its end; views expect a current row.
  dm.dsTrSt->First();
  dm.dsTrStatus->Edit();
  dm.dsTrStatus->FieldByName(QStringLiteral("StringsR")).SetAsInteger(counts[0]);
  dm.dsTrStatus->FieldByName(QStringLiteral("StringsA")).SetAsInteger(counts[1]);
  dm.dsTrStatus->FieldByName(QStringLiteral("StringsG")).SetAsInteger(counts[2]);
  dm.dsTrStatus->Post();
}

}  // namespace

// Each dataset name must equal the Name() of one of the module's translation datasets. Each query
// must contain ":X", which ReopenForLanguage fills with the language.
const QList<TTrDataSetQuery>& TrDataSetQueries() {
  static const QList<TTrDataSetQuery> queries = {
      {"dsTrStatus", "select * from TranslatedStatus where TrLanguage=:X"},
      {"dsTrW", "select * from TranslatedWindows where TrLanguage=:X order by ID"},
      {"dsTrT", "select * from TranslatedTopics where TrLanguage=:X order by ParentID, Sequence"},
      {"dsTrP", "select * from TranslatedPopups where TrLanguage=:X order by OriginalTitle"},
      {"dsTrK", "select * from TranslatedKeys where TrLanguage=:X order by ParentID, Sequence"},
      {"dsTrKT", "select * from TranslatedKeysTopics where TrLanguage=:X"},
      {"dsTrDoc", "select * from TranslatedDocumentation where TrLanguage=:X"},
      {"dsTrWeb", "select * from TranslatedWebsite where TrLanguage=:X"},
      {"dsTrVar", "select * from TranslatedVariables where TrLanguage=:X"},
      {"dsTrSt", "select * from TranslatedStrings where TrLanguage=:X order by StringID"},
      {"dsTrR", "select * from TranslatedRevisions where TrLanguage=:X"},
  };
  return queries;
}

bool LoadTranslationLanguage(Tdm& dm, const QString& language, TTrLanguageViews& views) {
  MainLog().LogMessage(QStringLiteral("BEGIN LoadTranslationLanguage :") + language);
  bool completed = false;
  try {
    views.BeginLoading(language);
    // Runs on each way out once BeginLoading has returned, so the views are released after early
    // returns too. On an exception it runs before the catch block, so loading has ended by the
    // time a message box appears. completed is still false when there was no language to load,
    // although that returns true.
    const auto ended = qScopeGuard([&views, &completed] { views.EndLoading(completed); });
    if (language.isEmpty()) {
      views.ShowNoLanguage();
      MainLog().LogMessage(QStringLiteral("No language to load"));
      MainLog().LogMessage(QStringLiteral("END LoadTranslationLanguage :"));
      return true;
    }
    // Checked before any folder is set or made, since the name becomes part of a path.
    if (!IsUsableLanguageName(language)) {
      MainLog().LogError(QStringLiteral("LoadTranslationLanguage: refused the language name ") + language);
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_PROJECT_OPEN_FAILED"),
                           QStringLiteral("The language name \"") + language +
                               QStringLiteral("\" cannot name a folder. Rename the language in the Language Manager."),
                           MB_OK | MB_ICONWARNING);
      return false;
    }

    // Folders: the translated compile writes below the language's folder, and
    // a translator's package arrives without them.
    SetTranslationFolders(plIni.CurrentProjectDataPath, language);
    // Needs the path that SetTranslationFolders has just stored. A folder that cannot be made is
    // logged and the load continues.
    EnsureTrLanguageFolders(plIni.CurrentTrProjectDataPath);
    dm.mw.Caption = GetUIText(QStringLiteral("IDS_TRANSMERE")) + QStringLiteral(" - [") + dm.mw.fldProject + u']';
    views.ShowCaption(dm.mw.Caption);

    if (!ConnectLanguageDatabase(dm, language)) {
      views.ShowNoLanguage();
      return false;
    }

    MainLog().LogMessage(QStringLiteral("Loading TrProject"));
    if (!dm.dsTr->Active()) dm.dsTr->Open();
    // Leaves dsTr on the language's row, or at Eof when the list has none; the code after each
    // call relies on that position.
    const auto findLanguageRow = [&dm, &language] {
      for (dm.dsTr->First(); !dm.dsTr->Eof(); dm.dsTr->Next()) {
        if (dm.dsTr->FieldByName(QStringLiteral("TrLanguage")).AsString() == language) break;
      }
    };
    findLanguageRow();

    // A language kept by a version-2 project is brought up to date once,
    // before its rows are read; a failed attempt leaves the mark for the next load.
    if (!dm.dsTr->Eof() && dm.dsTr->FieldByName(QStringLiteral("ImageIndex")).AsInteger() == 47) {
      // The language copies the project's converted keywords and pages: while
      // the project itself is not converted, the language is neither converted
      // nor shown, so no translation typed now is overwritten by the conversion.
      if (ProjectAwaitsV2Migration(dm)) {
        // The mark on the row stays as it is, so the next load comes here again and converts the
        // language once the project is done.
        MainLog().LogError(QStringLiteral("LoadTranslationLanguage: the project is not yet converted, so the language "
                                          "is not loaded: ") +
                           language);
        views.ShowNoLanguage();
        return false;
      }
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_MIGRATE_PROJECT"),
                           QStringLiteral("IDS_TRANSLATION"), MB_OK | MB_ICONWARNING);
      MainLog().LogMessage(QStringLiteral("MIGRATION of the translation language from v2: ") + language);
      const TV2TranslationMigration& migrate = InstalledV2TranslationMigration();
      zdb::TADOConnection& tables = dm.dbTr->Connected() ? *dm.dbTr : *dm.db;
      // With no migration installed this step is skipped. A failed one is logged, and the rows are
      // then loaded as they stand.
      if (migrate && !migrate(dm, tables, language))
        MainLog().LogError(QStringLiteral("LoadTranslationLanguage: the language could not be brought up to date"));
      // The migration may have changed the row, so it is read afresh. Requery also moves the
      // cursor, hence the second search before the properties are read from the current row.
      dm.dsTr->Requery();
      findLanguageRow();
    }

    MainLog().LogMessage(QStringLiteral("Enabling options"));
    for (int index = 0; index <= 3; ++index) {
      // Values shorter than two characters count as unset: an empty one becomes "Yes", while "No"
      // has two characters and stays.
      if (dm.GetProjectProperty(index).size() < 2) dm.SetProjectProperty(index, QStringLiteral("Yes"));
    }
    LoadTranslationProperties(dm);

    // Done after any migration, so the datasets read the converted rows. A query that fails throws
    // and ends the load in the catch below.
    for (const TTrDataSetQuery& query : TrDataSetQueries()) {
      zdb::TDataSet* dataSet = DataSetNamed(dm, QString::fromLatin1(query.dataSet));
      ReopenForLanguage(*dataSet, QString::fromLatin1(query.commandText), language);
    }
    // Must follow the reopening, because the checks look at the fields of the open datasets.
    CheckTranslationTables(dm);
    MainLog().LogMessage(QStringLiteral("  Total Topics=") + QString::number(dm.dsTrT->RecordCount()));
    dm.dsTrK->SetSort(QStringLiteral("ParentID, Sequence"));

    // Rows written before the column existed read as empty: a page of this project.
    if (!dm.dsTrT->IsEmpty() && dm.dsTrT->FieldByName(QStringLiteral("ReferencedProject")).IsNull()) {
      MainLog().LogMessage(QStringLiteral("TRANSLATION ReferencedProject Fields need to be set to ZERO"));
      for (dm.dsTrT->First(); !dm.dsTrT->Eof(); dm.dsTrT->Next()) {
        // Rows that already hold a value, such as a reference to another project, are left alone.
        // The column is not part of the sort order, so posting does not move the row within the
        // loop.
        if (!dm.dsTrT->FieldByName(QStringLiteral("ReferencedProject")).IsNull()) continue;
        dm.dsTrT->Edit();
        dm.dsTrT->FieldByName(QStringLiteral("ReferencedProject")).SetAsInteger(0);
        dm.dsTrT->Post();
      }
      dm.dsTrT->First();
    }

    // Comes after the structure check, which may have reopened the strings, and before the views
    // are shown, so they see fresh counts.
    RecountStrings(dm);
    views.ShowLanguage(language);
    // Set last, so an exception in any step above still reports the load as incomplete.
    completed = true;
    MainLog().LogMessage(QStringLiteral("END LoadTranslationLanguage :") + language);
    return true;
  } catch (const std::exception& e) {
    const QString message = What(e);
    MainLog().LogError(QStringLiteral("LoadTranslationLanguage exception: ") + message);
    // The case is recognised by the wording of the database error, so it depends on that text
    // staying the same.
    if (message.contains(QStringLiteral("already opened exclusively by another user"))) {
      ShowMessage(QStringLiteral("WARNING! This Translation Project has already been opened exclusively by someone else. "
                                 "Please ask them to allow you to share it and then re-open it. Thank you"));
    } else {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_PROJECT_OPEN_FAILED"), message,
                           MB_OK | MB_ICONWARNING);
    }
    return false;
  }
}

void InstallTranslationStore(Tdm& dm, std::shared_ptr<TTrLanguageViews> views) {
  // The plain base object takes the place of missing views, so the hooks can call it without
  // testing for null.
  if (!views) views = std::make_shared<TTrLanguageViews>();
  Tdm* module = &dm;
  // The hook drops the result, because a failed load has been logged inside. It holds a plain
  // pointer to the module, which must outlive the hook, and shares ownership of the views.
  dm.Hooks.LoadTranslationLanguage = [module, views](const QString& language) {
    LoadTranslationLanguage(*module, language, *views);
  };
  dm.Hooks.ProcessRevision = [module, views](const QString& packagePath) {
    TTrRevisionRequest request;
    request.packagePath = packagePath;
    const QString title = GetUIText(QStringLiteral("IDS_IMPORTING"));
    // Pending messages are handled before the status is shown, so windows can repaint during a
    // long import. The view's answer is handed back to the import.
    request.progress = [module, views, title](const QString& status) {
      module->ProcessMessages();
      return views->ShowProgress(title, status);
    };
    request.closeProgress = [views] { views->EndProgress(); };
    ProcessRevision(*module, request);
    // The import may already have closed the progress through closeProgress, so EndProgress has to
    // accept a second call.
    views->EndProgress();
  };
}

}  // namespace zeruzi
