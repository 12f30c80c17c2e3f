// tq_dm.cpp
//
// The data module's components, the opening of a project (connect, open and
// upgrade the tables in their fixed order, set the project's folders, load its
// fields and bring the trees and the last page up), the closing, the
// translation connection and the data set events. The project fields are
// tq_dm_fields.cpp; users and page locks tq_dm_multiuser.cpp.
#include "store/tq_dm.h"
#include "store/v2_migration_seam.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/settings_keys.h"
#include "app/ui_texts.h"
#include "platform/db/errors.h"
#include "platform/db/upgrades.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "store/project_file_rules.h"
#include "store/property_indexes.h"

namespace zeruzi {

// Builds the database components the program works through and takes a project from a path to a
// loaded page. OpenProjectDatabase checks the file, closes the project before it, connects db, has
// OpenTables upgrade and open the tables, and hands an existing project to OpenExistingProject for
// folders, fields, logon, trees, translation and last page. The window is reached through Hooks,
// tested before each call, so the same path runs where none are set. db serves one project at a
// time; the translated data sets move to dbTr when OpenTranslationDatabase succeeds.
QString WS_CURRENT_PROJECT_FILE;
QString WS_MAIN_CAPTION;
QString S_CUSTOM_LISTS_FILE;
bool BO_REFRESH_TRANSLATED_ON_LOAD = false;
bool BO_NOTIFY_REFERENCED_UNAVAILABLE = false;
Tdm* dm = nullptr;

namespace {

// Parent first, then sequence, gives the rows in the order of the contents tree: the children of
// one topic stand together, in their own order.
const QString kTopicsText = QStringLiteral("select * from Topics order by ParentID, Sequence");
const QString kKeysText = QStringLiteral("select * from Keys");

// The owner becomes the QObject parent, which the event loop in the constructor relies on when it
// walks children(), and which is why the destructor deletes nothing. An empty text leaves the
// command unset, for data sets that get theirs later.
template <class T>
T* Make(QObject* owner, const char* name, zdb::TADOConnection* connection, const QString& text = {}) {
  auto* dataSet = new T(owner, QString::fromLatin1(name));
  dataSet->SetConnection(connection);
  if (!text.isEmpty()) dataSet->SetCommandText(text);
  return dataSet;
}

zdb::TADOTable* MakeTable(QObject* owner, const char* name, zdb::TADOConnection* connection, const QString& table) {
  auto* dataSet = new zdb::TADOTable(owner, QString::fromLatin1(name));
  dataSet->SetConnection(connection);
  dataSet->SetTableName(table);
  return dataSet;
}

// Closing first makes Open read the rows again, and lets the same call serve a data set that is
// open or closed. The sort is applied to the open rows, so it has to follow Open.
void Reopen(zdb::TDataSet* dataSet, const QString& sort = {}) {
  dataSet->Close();
  dataSet->Open();
  if (!sort.isEmpty()) dataSet->SetSort(sort);
}

void Warn(const QString& textKey, const QString& argument = {}) {
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), textKey, argument, MB_OK | MB_ICONWARNING);
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// What is wrong with a damaged project, in words: the missing table by name,
// otherwise SQLite's own account of the damage.
QString DamageDetail(const zdb::EDatabaseError& e) {
  static const QRegularExpression table(QStringLiteral("input table or query '([^']+)'"));
  // The patterns go from the most telling to the least. A message holding "input table or query
  // 'Topics'" gives "the table Topics is missing."; one ending in "[SQLite 11: database disk image
  // is malformed]" gives that inner text with a full stop. With neither, SQLite's standard words
  // for the code are used, and the full message is the last resort when the code is 0.
  if (const auto m = table.match(e.Message()); m.hasMatch())
    return QStringLiteral("the table %1 is missing.").arg(m.captured(1));
  static const QRegularExpression detail(QStringLiteral("\\[SQLite \\d+: (.*)\\]$"));
  if (const auto m = detail.match(e.Message()); m.hasMatch()) return m.captured(1) + u'.';
  if (e.SqliteCode() != 0) return QString::fromUtf8(sqlite3_errstr(e.SqliteCode())) + u'.';
  return e.Message();
}

// The wide string parameters of 255 characters the keyword and translation
// queries declare.
void TypeParameter(zdb::TDataSet* dataSet, const QString& name) {
  dataSet->Parameters().CreateParameter(name, zdb::FieldKind::WideString, 255);
}

}  // namespace

// Creates and wires the components without opening a database. The two connections come first
// because the data sets below take their pointers, and the events come after the data sets because
// the loop that assigns them can find only what already exists.
Tdm::Tdm(QObject* owner) : QObject(owner) {
  setObjectName(QStringLiteral("dm"));
  db = new zdb::TADOConnection(this, QStringLiteral("db"));
  dbTr = new zdb::TADOConnection(this, QStringLiteral("dbTr"));
  dsCommand = new zdb::TADOCommand(this, QStringLiteral("dsCommand"));
  dsCommand->SetConnection(db);
  dsDeleteTrLanguage = new zdb::TADOCommand(this, QStringLiteral("dsDeleteTrLanguage"));
  dsDeleteTrLanguage->SetConnection(dbTr);

  dsX = Make<zdb::TADODataSet>(this, "dsX", db);
  ds = Make<zdb::TADODataSet>(this, "ds", db, QStringLiteral("select * from Project"));
  dsT = Make<zdb::TADODataSet>(this, "dsT", db, kTopicsText);
  dsTGeneric = Make<zdb::TADODataSet>(this, "dsTGeneric", db, kTopicsText);
  dsP = Make<zdb::TADODataSet>(this, "dsP", db, QStringLiteral("select * from Popups order by Title"));
  dsPGeneric = Make<zdb::TADODataSet>(this, "dsPGeneric", db, QStringLiteral("select * from Popups order by Title"));
  // Popups with a parent are filtered out of both data sets: a row with ParentID 7 stays in the
  // table but does not show here.
  dsP->SetFilter(QStringLiteral(" ( ParentID=0)"));
  dsPGeneric->SetFilter(QStringLiteral(" ( ParentID=0)"));
  dsK = Make<zdb::TADODataSet>(this, "dsK", db, QStringLiteral("select * from Keys order by ParentID, Sequence"));
  dsLinks = Make<zdb::TADODataSet>(this, "dsLinks", db, QStringLiteral("select * from Links order by LinkID"));
  // Every link of the project, tens of thousands in a large one, yet only a
  // new link or a clean-up of link rows reads them: read on first use, they
  // cost the opening nothing and are current when read.
  dsLinks->DeferRows = true;
  dsStyles = Make<zdb::TADODataSet>(this, "dsStyles", db, QStringLiteral("select * from Styles order by StyleName"));
  dsStyles->SetFilter(QStringLiteral("DefaultStyle=False"));
  // Two data sets on one table, so that moving through KeysTopics in one leaves the position in
  // the other alone.
  dsKT = MakeTable(this, "dsKT", db, QStringLiteral("KeysTopics"));
  dsIPBFN = MakeTable(this, "dsIPBFN", db, QStringLiteral("KeysTopics"));
  dsV = Make<zdb::TADODataSet>(this, "dsV", db, QStringLiteral("select * from Variables  order by Variable"));
  dsTr = Make<zdb::TADODataSet>(this, "dsTr", db, QStringLiteral("select * from TranslatedProject"));
  dsW = Make<zdb::TADODataSet>(this, "dsW", db, QStringLiteral("select * from Windows"));
  dsConditions = Make<zdb::TADODataSet>(this, "dsConditions", db, QStringLiteral("select * from Conditions order by Condition"));
  dsWeb = Make<zdb::TADODataSet>(this, "dsWeb", db, QStringLiteral("select * from Website"));
  dsDoc = Make<zdb::TADODataSet>(this, "dsDoc", db, QStringLiteral("select *  from Documentation"));
  dsTasks = Make<zdb::TADODataSet>(this, "dsTasks", db, QStringLiteral("select * from Tasks order by Done, Priority"));
  dsPre = Make<zdb::TADODataSet>(this, "dsPre", db);
  dsImages = Make<zdb::TADODataSet>(this, "dsImages", db);
  dsRegister = Make<zdb::TADODataSet>(this, "dsRegister", db);

  dsFind = Make<zdb::TADODataSet>(this, "dsFind", db, kKeysText);
  dsX2 = Make<zdb::TADODataSet>(this, "dsX2", db, kKeysText);
  dsX3 = Make<zdb::TADODataSet>(this, "dsX3", db, kKeysText);
  dsAddTopic = Make<zdb::TADODataSet>(this, "dsAddTopic", db, kKeysText);
  dsMigImages = Make<zdb::TADODataSet>(this, "dsMigImages", db, kKeysText);
  dsAddKeyword = Make<zdb::TADODataSet>(this, "dsAddKeyword", db, kKeysText);
  qGeneric = Make<zdb::TADOQuery>(this, "qGeneric", db);
  qGeneric2 = Make<zdb::TADOQuery>(this, "qGeneric2", db);
  qT = Make<zdb::TADOQuery>(this, "qT", db);
  qKT = Make<zdb::TADOQuery>(this, "qKT", db, QStringLiteral("select * from KeysTopics where Keyword=:K"));
  qKTU = Make<zdb::TADOQuery>(this, "qKTU", db, QStringLiteral("select * from KeysTopics where ContextString=:CS"));
  qContents = Make<zdb::TADOQuery>(this, "qContents", db, QStringLiteral("select * from KeysTopics where Keyword=:K"));
  qPNOTUSED = Make<zdb::TADOQuery>(this, "qPNOTUSED", db);
  // The translated data sets start on db, like the form's design; the
  // translation store moves them to dbTr (OpenTranslationDatabase).
  dsTrT = Make<zdb::TADODataSet>(this, "dsTrT", db, QStringLiteral("select * from TranslatedTopics where TrLanguage=:X"));
  dsTrR = Make<zdb::TADODataSet>(this, "dsTrR", db, QStringLiteral("select * from TranslatedRevisions where TrLanguage=:X"));
  dsTrK = Make<zdb::TADODataSet>(this, "dsTrK", db, QStringLiteral("select * from TranslatedKeys"));
  dsTrP = Make<zdb::TADODataSet>(this, "dsTrP", db, QStringLiteral("select * from TranslatedPopups"));
  dsTrWeb = Make<zdb::TADODataSet>(this, "dsTrWeb", db, QStringLiteral("select * from TranslatedWebsite"));
  dsTrDoc = Make<zdb::TADODataSet>(this, "dsTrDoc", db, QStringLiteral("select * from TranslatedDocumentation"));
  dsTrVar = Make<zdb::TADODataSet>(this, "dsTrVar", db, QStringLiteral("select * from TranslatedVariables"));
  dsTrStatus = Make<zdb::TADODataSet>(this, "dsTrStatus", db, QStringLiteral("select * from TranslatedStatus"));
  dsTrKT = Make<zdb::TADODataSet>(this, "dsTrKT", db, QStringLiteral("select * from TranslatedKeysTopics"));
  dsTrSt = Make<zdb::TADODataSet>(this, "dsTrSt", db, QStringLiteral("select * from TranslatedStrings"));
  dsTrSt->AutoCalcFields = false;
  dsTrW = Make<zdb::TADODataSet>(this, "dsTrW", db, QStringLiteral("select * from TranslatedWindows"));
  dsStrings = Make<zdb::TADODataSet>(this, "dsStrings", db, QStringLiteral("select * from Strings"));
  // Unlike its neighbours this one is built on dbTr from the start, so it does not appear in
  // TranslationDataSets and OpenTranslationDatabase has no need to move it.
  dsTrPre = Make<zdb::TADODataSet>(this, "dsTrPre", dbTr, QStringLiteral("select * from TranslatedPreCompile"));
  dsMulti = Make<zdb::TADODataSet>(this, "dsMulti", db, QStringLiteral("select * from Multi"));
  dsVTDb = Make<zdb::TADODataSet>(this, "dsVTDb", db, kTopicsText);
  dsVtDbPopups = Make<zdb::TADODataSet>(this, "dsVtDbPopups", db, kTopicsText);
  for (zdb::TDataSet* typed : {static_cast<zdb::TDataSet*>(dsTrT), static_cast<zdb::TDataSet*>(dsTrR)}) {
    TypeParameter(typed, QStringLiteral("X"));
  }
  TypeParameter(qKT, QStringLiteral("K"));
  TypeParameter(qContents, QStringLiteral("K"));
  TypeParameter(qKTU, QStringLiteral("CS"));

  // Events.
  const auto afterPost = [this](zdb::TDataSet& d) { dsKAfterPost(d); };
  const auto queryAfterPost = [this](zdb::TDataSet& d) { qGenericAfterPost(d); };
  // Gives the data sets made above their handlers after a post or a delete. The six named in the
  // test keep none from this loop. A data set created below this point would be missed, and
  // children that are not data sets, such as the connections, fail the cast and are passed over.
  for (QObject* child : children()) {
    auto* d = dynamic_cast<zdb::TDataSet*>(child);
    if (d == nullptr) continue;
    if (d == dsTrT || d == ds || d == dsVTDb || d == dsVtDbPopups || d == dsKT || d == dsIPBFN) continue;
    const bool query = dynamic_cast<zdb::TADOQuery*>(d) != nullptr;
    d->AfterPost = query ? std::function<void(zdb::TDataSet&)>(queryAfterPost) : afterPost;
    d->AfterDelete = d->AfterPost;
  }
  dsX->AfterOpen = [this](zdb::TDataSet& d) { dsXAfterOpen(d); };
  dsTrSt->AfterOpen = dsX->AfterOpen;
  dsMulti->AfterOpen = dsX->AfterOpen;
  dsStrings->BeforeInsert = [this](zdb::TDataSet& d) { dsStringsBeforeInsert(d); };
  dsTasks->BeforeInsert = [this](zdb::TDataSet& d) { dsTasksBeforeInsert(d); };
  // OK is a calculated field that dsTasksCalcFields fills from Done, so it must not be written to
  // as if it were stored in Tasks.
  dsTasks->AddCalculatedField(QStringLiteral("OK"), zdb::FieldKind::Integer);
  dsTasks->OnCalcFields = [this](zdb::TDataSet& d) { dsTasksCalcFields(d); };
  srcVTDb = new zdb::TDataSource(this, QStringLiteral("srcVTDb"));
  srcVTDb->SetDataSet(dsVTDb);
  srcVtDbPopups = new zdb::TDataSource(this, QStringLiteral("srcVtDbPopups"));
  srcVtDbPopups->SetDataSet(dsVtDbPopups);
  srcQKT = new zdb::TDataSource(this, QStringLiteral("srcQKT"));
  srcQKT->SetDataSet(qKT);
  srcQKT->OnDataChange = [this](zdb::TDataSource&, zdb::TField* field) { srcQKTDataChange(field); };
  // The interval is 50 seconds. The timer is only set up here; constructing the module does not
  // start it.
  timMultiUser.setInterval(50000);
  connect(&timMultiUser, &QTimer::timeout, this, &Tdm::timMultiUserTimer);
  DataModuleCreate();
}

Tdm::~Tdm() {
  // The global pointer is cleared only when it points at this instance, so destroying a second
  // module leaves the one in use reachable.
  if (dm == this) dm = nullptr;
}

void Tdm::ProcessMessages() const {
  if (Hooks.ProcessMessages) Hooks.ProcessMessages();
}

// Both OpenTranslationDatabase and CloseProjectDatabase go through this list. A translated data
// set built on db must be entered here, or it would go on reading the project's own database after
// the others have moved to dbTr.
QList<zdb::TDataSet*> Tdm::TranslationDataSets() const {
  return {dsTrT, dsTrK, dsTrR, dsTrP, dsTrWeb, dsTrDoc, dsTrVar, dsTrStatus, dsTrKT, dsTrSt, dsTrW};
}

// ---------------------------------------------------------------- opening

bool Tdm::OpenProjectDatabase(const QString& path, bool newDatabase) {
  // The checks on the path come before CloseProjectDatabase, so a path they refuse leaves the
  // project that was open connected. Failures are shown to the user here or in OpenTables and
  // reported as false; a standard exception does not leave this method, because the outer handler
  // turns it into a message.
  MainLog().EnterMethod(QStringLiteral("OpenProjectDatabase"));
  const auto leave = qScopeGuard([] { MainLog().LeaveMethod(QStringLiteral("OpenProjectDatabase")); });
  try {
    MainLog().LogMessage(QStringLiteral("Opening Project BEGIN: ") + path);
    I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
    I_CURRENT_POPUP_ID = -1;
    // Taken at the first opening that finds it empty; later openings keep that text, whatever the
    // window's caption has become since.
    if (WS_MAIN_CAPTION.isEmpty()) WS_MAIN_CAPTION = mw.Caption;

    if (path.isEmpty() || !QFileInfo(path).isFile()) {
      Warn(QStringLiteral("IDS_MSG_PROJECT_COULD_NOT_BE_OPENED"), path);
      return false;
    }
    // An empty file would open as an empty database: it is no project, and
    // nothing is made beside it.
    if (QFileInfo(path).size() == 0) {
      MainLog().LogError(QStringLiteral("The project file is empty (0 bytes): ") + path);
      Warn(QStringLiteral("IDS_MSG_PROJECT_FILE_EMPTY"), path);
      return false;
    }
    if (IsFileReadOnly(path)) {
      Warn(QStringLiteral("IDS_MSG_PROJECT_IS_READ_ONLY"));
      return false;
    }
    // Either would let the project open and then fail every save, blaming
    // another user: SQLite must create its journal beside the file.
    if (const int bytes = ProjectFileNameTooLong(path)) {
      MainLog().LogError(QStringLiteral("Project file name too long for its journal: %1 bytes").arg(bytes));
      Warn(QStringLiteral("IDS_MSG_PROJECT_FILE_NAME_TOO_LONG"), QString::number(bytes));
      return false;
    }
    if (QString reason; !CanCreateFilesIn(QFileInfo(path).absolutePath(), &reason)) {
      MainLog().LogError(QStringLiteral("Project folder is read-only: ") + reason);
      Warn(QStringLiteral("IDS_MSG_PROJECT_FOLDER_READ_ONLY"),
           QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + QStringLiteral(" (") + reason + QStringLiteral(")."));
      return false;
    }
    // The same db component serves the next project, so the current one has to be committed,
    // logged out and disconnected before the connection string is replaced. When that fails the
    // opening stops with the old path still in WS_CURRENT_PROJECT_FILE.
    if (!CloseProjectDatabase()) {
      ShowMessage(QStringLiteral("Could not close the current project. Please save it first"));
      return false;
    }

    WS_CURRENT_PROJECT_FILE = path;
    if (Hooks.ClearPageEditors) Hooks.ClearPageEditors();
    ProcessMessages();

    // Connect; an ordinary failure is tried once more after a second.
    try {
      db->SetConnectionString(zdb::JetConnectionString(path));
      db->Open();
    } catch (const zdb::EDatabaseError& e) {
      if (Hooks.HideSplash) Hooks.HideSplash();
      MainLog().LogError(QStringLiteral("Connect to database exception: ") + e.Message());
      // A file of an older engine is the same file a second later, so this case returns at once
      // and skips the second try.
      if (e.code() == zdb::EDatabaseError::Code::OlderEngine) {
        Warn(QStringLiteral("IDS_MSG_PROJECT_OPEN_FAILED"), zdb::msg::OlderEngine());
        return false;
      }
      try {
        ProcessMessages();
        // The connection is closed before the second Open so that the new try does not start from
        // what the failed one left. The connection string set above is still in place and is used
        // again.
        db->Close();
        if (Hooks.Sleep) Hooks.Sleep(1000);
        ProcessMessages();
        MainLog().LogMessage(QStringLiteral("Trying again"));
        db->Open();
      } catch (const std::exception& again) {
        MainLog().LogError(QStringLiteral("#2 Connect to database exception: ") + What(again));
        // A file that is still no database after the second try (a text file, a picture) is
        // not a project: say so rather than send the user to check its locks and rights.
        const auto* dbError = dynamic_cast<const zdb::EDatabaseError*>(&again);
        if (dbError && dbError->code() == zdb::EDatabaseError::Code::NotADatabase && HasDatabaseHeader(path)) {
          // A database file cut short or overwritten in part: the project is damaged.
          Warn(QStringLiteral("IDS_MSG_PROJECT_DAMAGED"), DamageDetail(*dbError));
        } else if (dbError && dbError->code() == zdb::EDatabaseError::Code::NotADatabase) {
          Warn(QStringLiteral("IDS_MSG_PROJECT_CANNOT_OPEN_NOT_TQ"));
        } else {
          Warn(QStringLiteral("IDS_MSG_PROJECT_COULD_NOT_BE_OPENED"), path);
        }
        return false;
      }
    }
    // Must be set before OpenTables, which passes it to the check of the topic table.
    DatabaseIsFullReplica = db->ReplicaType() == 2;
    MainLog().LogMessage(QStringLiteral("Replica type: %1").arg(db->ReplicaType()));
    FProjectFile = path;

    // OpenTables has already told the user what was wrong, so no second message is shown here.
    if (!OpenTables()) {
      db->CloseRefused();
      return false;
    }

    if (Hooks.ResetNavigation) {
      // A failure to reset the navigation is logged and no more: the tables are open by now, and
      // the project can be used without it.
      try {
        Hooks.ResetNavigation();
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("ResetNavigation exception: ") + What(e));
      }
    }
    // A new database skips OpenExistingProject, so no fields are loaded, nobody is logged on and
    // the path is not recorded as the last project. It gets the configured temporary file, whose
    // folder is made if needed and whose leftover from earlier is removed; a leftover that cannot
    // be removed is only logged.
    if (newDatabase) {
      WS_TEMPFILE = ConfiguredTempFileName();
      QDir().mkpath(QFileInfo(WS_TEMPFILE).absolutePath());
      if (QFileInfo::exists(WS_TEMPFILE) && !QFile::remove(WS_TEMPFILE)) {
        MainLog().LogMessage(QStringLiteral("Could not delete : ") + WS_TEMPFILE);
      }
      if (Hooks.LoadTrees) Hooks.LoadTrees(true);
      BO_VTC_READY = true;
      return true;
    }
    OpenExistingProject(path);
    return true;
  } catch (const std::exception& e) {
    const QString message = What(e);
    MainLog().LogError(QStringLiteral("OpenProjectDatabase exception: ") + message);
    // A failure that names ExcludeHtml is recognised by its text alone and ends the program after
    // the message. Rewording that error in the data layer would send it to the general message
    // below instead.
    if (message.contains(QStringLiteral("ExcludeHtml"))) {
      ShowMessage(QStringLiteral("This Project needs to be migrated with verstion 3.6 of Zeruzi. "
                                 "Please contact Zeruzi support for help with the migration."));
      if (Hooks.TerminateApplication) Hooks.TerminateApplication();
    } else {
      Warn(QStringLiteral("IDS_MSG_PROJECT_OPEN_FAILED"), message);
    }
    return false;
  }
}

// Upgrades and repairs stand beside the table they concern, and their order against the openings
// matters: one that runs before a data set opens is seen by it, one that runs after would need a
// Reopen. An exception from a step without its own handler abandons the rest and goes to the
// single handler at the end, which picks the message, closes the file and returns false.
bool Tdm::OpenTables() {
  try {
    // The rows are not used. A failure here is logged and the opening goes on.
    try {
      dsX->Close();
      dsX->SetCommandText(QStringLiteral("select Project from Project AS Project"));
      dsX->Open();
      dsX->Close();
    } catch (const std::exception& e) {
      MainLog().LogMessage(QStringLiteral("Kazakh fix failed: ") + What(e));
    }
    // Runs before ds is opened, so that its "select *" already has whatever columns the upgrade
    // adds. dsX is lent as a working data set.
    zdb::UpgradeProjectAutoLinkColumns(*db, *dsX);
    Reopen(ds);
    MainLog().LogMessage(QStringLiteral("ds supports bookmarks: ") +
                         (ds->SupportsBookmarks() ? QStringLiteral("True") : QStringLiteral("False")));

    dsT->Close();
    dsT->DisableControls();
    // The guard lives to the end of the enclosing try block, so controls on dsT stay disabled
    // while the remaining tables open, and are enabled again on success and on an exception alike.
    const auto enable = qScopeGuard([this] { dsT->EnableControls(); });
    dsT->Open();
    zdb::CheckTopicTableStructure(*db, *dsT, DatabaseIsFullReplica);
    dsT->SetSort(QStringLiteral("ParentID, Sequence"));
    zdb::RepairReferencedProject(*dsT);
    // The sort is set a second time so that the rows stand in tree order again after the repair
    // has been through them.
    dsT->SetSort(QStringLiteral("ParentID, Sequence"));

    // Opened after the structure check and the repair, so this second view of Topics reads the
    // table as they left it.
    Reopen(dsTGeneric, QStringLiteral("ParentID, Sequence"));
    try {
      // Both conditions must hold: a popup without a context string but with HelpID 12 stays. The
      // delete comes before dsP and dsPGeneric are opened, so neither loads the removed rows, and
      // a failure is logged without stopping the opening.
      dsCommand->SetCommandText(QStringLiteral("DELETE * from Popups where ContextString IS NULL AND HelpID=0"));
      dsCommand->Execute();
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("Delete empty popups exception: ") + What(e));
    }
    Reopen(dsP, QStringLiteral("Title"));
    Reopen(dsPGeneric, QStringLiteral("Title"));
    Reopen(dsK, QStringLiteral("ParentID, Sequence"));
    Reopen(dsLinks, QStringLiteral("LinkID"));
    // The style rows are repaired before dsStyles reads them; the other way round the data set
    // would show the old ones until its next opening.
    zdb::RepairDefaultStyleSeeds(*db);
    Reopen(dsStyles, QStringLiteral("StyleType, StyleName"));
    Reopen(dsKT);
    Reopen(dsIPBFN);
    dsV->Open();
    zdb::UpgradeVariablesPlainText(*db, *dsV);
    dsV->SetSort(QStringLiteral("Variable"));
    Reopen(dsTr, QStringLiteral("TrLanguage"));
    Reopen(dsW, QStringLiteral("Name"));
    Reopen(dsConditions, QStringLiteral("Condition"));
    Reopen(dsWeb);
    Reopen(dsDoc);
    // Replaces the text given in the constructor, which put Done first. Now priority decides and
    // Done only orders tasks of equal priority. The text has to change before Reopen, which opens
    // the data set with it.
    dsTasks->SetCommandText(QStringLiteral("select * from Tasks order by Priority, Done"));
    Reopen(dsTasks, QStringLiteral("Priority, Done"));
    // dsPre, dsImages and dsRegister were made without a command text and are handed to these
    // helpers instead of Reopen. The structure of the images table is checked only when OpenImages
    // returns true.
    zdb::OpenPreCompile(*db, *dsPre);
    if (zdb::OpenImages(*db, *dsImages)) zdb::CheckImagesTableStructure(*db, *dsImages);
    zdb::OpenProjectRegister(*db, *dsRegister);
    MainLog().LogMessage(QStringLiteral("Tables opened successfully"));
    return true;
  } catch (const std::exception& e) {
    const QString message = What(e);
    MainLog().LogError(QStringLiteral("Table open exception: ") + message);
    if (Hooks.HideSplash) Hooks.HideSplash();
    const auto* dbError = dynamic_cast<const zdb::EDatabaseError*>(&e);
    const auto code = dbError ? dbError->code() : zdb::EDatabaseError::Code::Generic;
    // Starts as true so that a file whose tables cannot even be listed still counts as a project.
    // With NoSuchTable it is then reported as damaged rather than as some other kind of file.
    bool isProject = true;
    try {
      isProject = db->HasTable(QStringLiteral("Project"));
    } catch (const std::exception& probe) {
      MainLog().LogError(QStringLiteral("Table open: the tables cannot be listed: ") + What(probe));
    }
    if (message.contains(QStringLiteral("already opened exclusively by another user"))) {
      Warn(QStringLiteral("IDS_MSG_PROJECT_OPENED_EXCLUSIVELY"));
    } else if (code == zdb::EDatabaseError::Code::NotADatabase ||
               (code == zdb::EDatabaseError::Code::NoSuchTable && isProject)) {
      // A project that lost a table, or whose pages cannot be read, is damaged, not some other file.
      Warn(QStringLiteral("IDS_MSG_PROJECT_DAMAGED"), DamageDetail(*dbError));
    } else {
      Warn(QStringLiteral("IDS_MSG_PROJECT_CANNOT_OPEN_NOT_TQ"));
    }
    // An exception while closing is caught here so that it cannot replace the failure already
    // reported or reach the caller.
    try {
      db->CloseRefused();
    } catch (const std::exception& closing) {
      MainLog().LogError(QStringLiteral("Table open: closing the refused file: ") + What(closing));
    }
    return false;
  }
}

// Runs with the tables open. Steps that have their own handler, such as the trees and the
// referenced pages, may fail and leave the project open; an exception from another step goes up to
// OpenProjectDatabase, which reports the opening as failed.
void Tdm::OpenExistingProject(const QString& path) {
  MainLog().LogMessage(QStringLiteral("Setting Project Paths, creating dirs, etc"));
  // The separator at the end lets names be appended directly: for /work/manual/book.db the folder
  // is /work/manual/ and the shared images are in /work/manual/Images.
  const QString folder = IncludeTrailingSeparator(QFileInfo(path).absolutePath());
  plIni.CurrentProjectDataPath = folder;
  plIni.DirWinHelp = folder + QStringLiteral("WinHelp");
  // The output folders a compile of the project opened before settled on
  // belong to that project: emptied, every compile finds this project's own.
  for (QString* output : {&plIni.DirHtmlHelp, &plIni.DirHtmlHelpImages, &plIni.DirWeb, &plIni.DirWebImages, &plIni.DirDoc,
                          &plIni.DirPDF, &plIni.DirPocketPC, &plIni.DirPocketPCImages})
    output->clear();
  plIni.DirSharedImages = folder + QStringLiteral("Images");
  plIni.DirTrSharedImages = plIni.DirSharedImages;
  QDir().mkpath(folder + QStringLiteral("Misc"));
  S_CUSTOM_LISTS_FILE = JoinPath(folder + QStringLiteral("Misc"), QStringLiteral("CustomLists.ini"));
  const QString ownTemplates = AuthorsOwnFolder(ProjectProp::TemplatesFolder);
  // The author's own folder wins when it exists, otherwise the user's templates folder is tried.
  // When neither exists, DirTemplates keeps the value it had.
  const QString templates = FolderExists(ownTemplates) ? ownTemplates : UserTemplatesFolder();
  if (FolderExists(templates)) plIni.DirTemplates = templates;
  WS_TEMPFILE = ProjectTempFileName(plIni.DirSharedImages);

  if (Hooks.BuildMasterStyles) Hooks.BuildMasterStyles();
  MainLog().LogMessage(QStringLiteral("Loading Project Fields"));
  if (Hooks.ClearTranslationEditors) Hooks.ClearTranslationEditors();
  LoadProjectFields();
  MultiUserLogon();
  LoadRightToLeftSettings();
  // With RecordInProgramSettings off, neither this folder nor, further down, the last project is
  // written to the program's settings, so opening a project this way does not change what those
  // two entries hold.
  if (RecordInProgramSettings)
    IniWriteString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("LastVisitedImageFolder"), plIni.DirSharedImages);

  if (Hooks.RefreshReferencedPages) {
    try {
      Hooks.RefreshReferencedPages();
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("RefreshReferencedPages exception: ") + What(e));
    }
  }
  if (Hooks.LoadTrees) {
    try {
      Hooks.LoadTrees(false);
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("In LoadProject - call to frmMain.LoadVContentsTree failed: ") + What(e));
    }
  }
  if (ProjectAwaitsV2Migration(*this)) {
    if (Hooks.HideSplash) Hooks.HideSplash();
    Warn(QStringLiteral("IDS_MSG_MIGRATE_PROJECT"), QStringLiteral("IDS_PROJECT"));
    MainLog().LogMessage(QStringLiteral("MIGRATION from v2"));
    // The conversion itself needs no window; the hook only shows its result.
    const TV2Migration& migrate = InstalledV2Migration();
    // With no conversion installed the step counts as done and the hook still runs. An installed
    // one that returns false keeps the hook from running, but the opening continues in both cases.
    const bool migrated = migrate ? migrate(*this) : true;
    if (migrated && Hooks.MigrateDataFromV2) Hooks.MigrateDataFromV2();
  }

  if (!dsTr->Active()) dsTr->Open();
  // OpenTables sorted dsTr by TrLanguage, so the first row is the first language in that order: of
  // "de" and "fr", "de" is loaded. It is written both to the project's properties and to the main
  // window's field.
  dsTr->First();
  if (!dsTr->IsEmpty()) {
    const QString language = dsTr->FieldByName(QStringLiteral("TrLanguage")).AsString();
    SetProjectProperty(63, language);
    mw.fldTrLanguage = language;
    const QString revision = plIni.CurrentProjectDataPath + QStringLiteral("TrRevision.zip");
    // A revision waiting in the project folder is processed before the language is loaded, so the
    // load that follows comes after whatever it changed.
    if (QFileInfo::exists(revision)) {
      if (Hooks.HideSplash) Hooks.HideSplash();
      if (Hooks.ProcessRevision) Hooks.ProcessRevision(revision);
    }
    if (Hooks.LoadTranslationLanguage) Hooks.LoadTranslationLanguage(language);
  } else {
    MainLog().LogMessage(QStringLiteral("There are No Translation Languages"));
  }

  if (RecordInProgramSettings) IniWriteString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("LastProject"), path);
  ProcessMessages();
  mw.BO_FormLoaded = true;
  if (Hooks.ShowProjectFields) Hooks.ShowProjectFields();
  const int lastTopic = IniReadInteger(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("LastTopicWorkedOn"), 0);
  BO_VTC_READY = true;
  if (Hooks.LoadLastPage) Hooks.LoadLastPage(lastTopic);
  // From here on the BeforeInsert handlers refuse new rows in dsStrings and dsTasks. Code that
  // means to add one has to set the matching flag first.
  AllowStringsInsert = false;
  AllowTasksInsert = false;
  BO_VTC_READY = true;
}

// ---------------------------------------------------------------- closing

bool Tdm::CloseProjectDatabase() {
  // With no connection there is nothing to do and the result is true, so a first opening passes.
  // The order matters: pending work is committed and the user logged out while db is still
  // connected, then the connection and the data sets are closed, and the project's path is cleared
  // last. On an exception the result is false, which stops OpenProjectDatabase before it takes the
  // new path.
  try {
    if (db->Connected()) {
      if (db->InTransaction()) {
        // An open transaction is committed, not rolled back, so closing keeps pending changes. A
        // failed commit is logged and the closing goes on.
        try {
          db->CommitTrans();
        } catch (const std::exception& e) {
          MainLog().LogError(QStringLiteral("CloseProjectDatabase commit: ") + What(e));
        }
      }
      MultiUserLogout();
      db->Close();
      // The list mixes tables and data sets, so the casts give its elements one type; without them
      // the loop would not compile.
      for (zdb::TDataSet* d : {static_cast<zdb::TDataSet*>(ds), static_cast<zdb::TDataSet*>(dsT),
                               static_cast<zdb::TDataSet*>(dsP), static_cast<zdb::TDataSet*>(dsTGeneric),
                               static_cast<zdb::TDataSet*>(dsPGeneric), static_cast<zdb::TDataSet*>(dsK),
                               static_cast<zdb::TDataSet*>(dsKT), static_cast<zdb::TDataSet*>(dsStyles),
                               static_cast<zdb::TDataSet*>(dsLinks), static_cast<zdb::TDataSet*>(dsV),
                               static_cast<zdb::TDataSet*>(dsW), static_cast<zdb::TDataSet*>(dsConditions),
                               static_cast<zdb::TDataSet*>(dsWeb), static_cast<zdb::TDataSet*>(dsDoc),
                               static_cast<zdb::TDataSet*>(dsStrings), static_cast<zdb::TDataSet*>(dsTr)}) {
        d->Close();
      }
      for (zdb::TDataSet* d : TranslationDataSets()) d->Close();
      dsTasks->Close();
      dsIPBFN->Close();
      MultiUserClearAllModifyRequestsOnClosingProject();
      FProjectFile.clear();
    }
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("CloseProjectDatabase exception: ") + What(e));
    return false;
  }
}

// ---------------------------------------------------------------- translation connection

bool Tdm::OpenTranslationDatabase(const QString& path) {
  try {
    // The translation project open before is closed first, even when the new path then turns out
    // to be no file. An error in closing it is logged and does not stop the new opening.
    if (dbTr->Connected()) {
      try {
        if (dbTr->InTransaction()) dbTr->CommitTrans();
        dbTr->Close();
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("dbTr close: ") + What(e));
      }
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
      Warn(QStringLiteral("IDS_PROJECT_NOT_FOUND"), path);
      return false;
    }
    dbTr->SetConnectionString(zdb::JetConnectionString(path));
    dbTr->Open();
    MainLog().LogMessage(QStringLiteral("Translation Project Database [") + path + QStringLiteral("] opened successfully"));
    // The data sets are moved only after dbTr has opened, so a failed opening does not change
    // their connection. They are left closed: the caller opens those it needs, after giving dsTrT
    // and dsTrR a value for X. CloseProjectDatabase closes them but does not move them back to db.
    for (zdb::TDataSet* d : TranslationDataSets()) {
      d->Close();
      d->SetConnection(dbTr);
    }
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("dm OpenTranslationDatabase exception: ") + What(e));
    Warn(QStringLiteral("IDS_MSG_PROJECT_OPEN_FAILED"), What(e));
    return false;
  }
}

// ---------------------------------------------------------------- events

void Tdm::DataModuleCreate() {
  if (db->Connected()) db->Close();
}

// Updates locate rows by their key columns only; the data layer always does.
void Tdm::dsKAfterPost(zdb::TDataSet& dataSet) { dataSet.SetUpdateCriteria(0); }

void Tdm::qGenericAfterPost(zdb::TDataSet& dataSet) { dataSet.SetUpdateCriteria(0); }

void Tdm::dsStringsBeforeInsert(zdb::TDataSet&) {
  // Abort leaves the insert before a row is added, so a grid that tries to append a line by itself
  // gets nowhere.
  if (!AllowStringsInsert) zdb::Abort();
}

void Tdm::dsTasksBeforeInsert(zdb::TDataSet&) {
  if (!AllowTasksInsert) zdb::Abort();
}

void Tdm::dsTasksCalcFields(zdb::TDataSet& dataSet) {
  dataSet.FieldByName(QStringLiteral("OK")).SetAsInteger(dataSet.FieldByName(QStringLiteral("Done")).AsInteger());
}

void Tdm::dsXAfterOpen(zdb::TDataSet&) {}

// Keeps qKTU in step with the current row of qKT: it lists the KeysTopics rows that share that
// row's ContextString, in other words the other keywords of the same target. A notice that carries
// a field concerns a single value and is ignored. When qKT is empty an empty text is bound. Errors
// are logged, so moving through qKT is not interrupted by a failed lookup.
void Tdm::srcQKTDataChange(zdb::TField* field) {
  // Closing the project closes qKT too; opening qKTU then would connect the
  // closed database again.
  if (field != nullptr || !qKT->Active() || !db->Connected()) return;
  try {
    // The query is closed before its text and parameter change, because an open one would keep
    // showing the rows of the row left behind.
    qKTU->Close();
    qKTU->SetCommandText(QStringLiteral("select * from KeysTopics where ContextString=:CS"));
    qKTU->Parameters().ParamByName(QStringLiteral("CS")).SetValue(
        qKT->IsEmpty() ? QString() : qKT->FieldByName(QStringLiteral("ContextString")).AsString());
    qKTU->Open();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("srcQKTDataChange exception: ") + What(e));
  }
}

}  // namespace zeruzi
