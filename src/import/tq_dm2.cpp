// tq_dm2.cpp
//
// The second data module: opening other project databases on its work
// connections, and the pass over the register that fills the referenced slots
// and their translation slots. A registered project that is missing, locked or
// not a project never stops the pass: its slot stays closed and its pages fall
// back to the copies the open project keeps. Slots are opened read-only, so a
// compile or refresh can never write into another author's database.
#include "import/tq_dm2.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <QScopeGuard>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

// Indexes here match those of dbR, dbRTr and the dsR arrays, so the position of an ID names the
// connections and data sets that belong to it. OpenReferencedProjects clears the table and refills
// it; OpenReferencedTrProjects only adds to it.
std::array<int, kReferencedSlots> I_REFERENCED_PROJECT_IDS{};
Tdm2* dm2 = nullptr;

namespace {

// Siblings come out together under their parent and in their Sequence order. The import project
// and the register slots share these three queries, so both deliver rows in the same order.
const QString kTopicsQuery = QStringLiteral("select * from Topics order by ParentID, Sequence");
const QString kPopupsQuery = QStringLiteral("select * from Popups order by Title");
const QString kLinksQuery = QStringLiteral("select * from Links order by LinkID");

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Slots count from 0 in code but from 01 in object names, padded to two digits: prefix "dbR" with
// slot 0 gives "dbR01", with slot 9 "dbR10".
QString SlotName(const char* prefix, int slot) {
  return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(slot + 1, 2, 10, QLatin1Char('0'));
}

void ShowOpenFailed(const QString& error) {
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_PROJECT_OPEN_FAILED"), error,
                       MB_OK | MB_ICONWARNING);
}

// Every open first sets the data set's connection and query, so a data set
// that served one database never reads another by accident.
void OpenWith(zdb::TDataSet* dataSet, zdb::TADOConnection* connection, const QString& query) {
  // The old result is closed before the connection and text change under it. Parameters are
  // emptied because the queries passed here take none, and values left by an earlier query must
  // not go along with the new one.
  dataSet->Close();
  dataSet->SetConnection(connection);
  dataSet->SetCommandText(query);
  dataSet->Parameters().Clear();
  dataSet->Open();
}

}  // namespace

// Creates the connections and data sets with this object as owner and ties each data set to its
// connection, but opens no database. Until one of the Open methods has succeeded, the data sets
// have nothing to read.
Tdm2::Tdm2(QObject* owner, Tdm* store) : QObject(owner), FStore(store) {
  setObjectName(QStringLiteral("dm2"));
  db2 = new zdb::TADOConnection(this, QStringLiteral("db2"));
  db3 = new zdb::TADOConnection(this, QStringLiteral("db3"));
  db4 = new zdb::TADOConnection(this, QStringLiteral("db4"));
  dsX = MakeDataSet("dsX", db2);
  dsA = MakeDataSet("dsA", db2);
  dsVTDb = MakeDataSet("dsVTDb", db2);
  dsCommand = new zdb::TADOCommand(this, QStringLiteral("dsCommand"));
  dsCommand->SetConnection(db2);
  dsIT = MakeDataSet("dsIT", db3);
  dsIP = MakeDataSet("dsIP", db3);
  dsILinks = MakeDataSet("dsILinks", db3);
  dsICon = MakeDataSet("dsICon", db3);
  dsIVar = MakeDataSet("dsIVar", db3);
  dsIK = MakeDataSet("dsIK", db3);
  dsIKT = MakeDataSet("dsIKT", db3);
  dsTrVTDb = MakeDataSet("dsTrVTDb", db3);
  dsTrX = MakeDataSet("dsTrX", db3);
  dsTrIT = MakeDataSet("dsTrIT", db4);
  dsTrIP = MakeDataSet("dsTrIP", db4);
  dsTrIVar = MakeDataSet("dsTrIVar", db4);
  // One index runs through all seven arrays: slot i has a project connection with three data sets
  // on it and a translation connection with two. SlotOf relies on this, as it returns a single
  // number for them all.
  for (int i = 0; i < kReferencedSlots; ++i) {
    dbR[i] = new zdb::TADOConnection(this, SlotName("dbR", i));
    dbRTr[i] = new zdb::TADOConnection(this, SlotName("dbRTr", i));
    // The temporary byte array lives until the end of the whole statement, so the pointer stays
    // valid during the call, and MakeDataSet turns it into a QString before returning.
    dsRT[i] = MakeDataSet(SlotName("dsRT", i).toLatin1().constData(), dbR[i]);
    dsRP[i] = MakeDataSet(SlotName("dsRP", i).toLatin1().constData(), dbR[i]);
    dsRL[i] = MakeDataSet(SlotName("dsRL", i).toLatin1().constData(), dbR[i]);
    dsRTrT[i] = MakeDataSet(SlotName("dsRTrT", i).toLatin1().constData(), dbRTr[i]);
    dsRTrP[i] = MakeDataSet(SlotName("dsRTrP", i).toLatin1().constData(), dbRTr[i]);
  }
  srcVTDb = new zdb::TDataSource(this, QStringLiteral("srcVTDb"));
  srcVTDb->SetDataSet(dsVTDb);
  srcTrVTDb = new zdb::TDataSource(this, QStringLiteral("srcTrVTDb"));
  srcTrVTDb->SetDataSet(dsTrVTDb);
}

// The global is cleared only when it points at this instance, so destroying a second Tdm2 leaves
// the one in use reachable.
Tdm2::~Tdm2() {
  if (dm2 == this) dm2 = nullptr;
}

zdb::TADODataSet* Tdm2::MakeDataSet(const char* name, zdb::TADOConnection* connection) {
  auto* dataSet = new zdb::TADODataSet(this, QString::fromLatin1(name));
  dataSet->SetConnection(connection);
  return dataSet;
}

// The store is looked up on each call, so without an FStore the global dm may be set after this
// object was made. Both passes over the register call this inside their try block, so the
// exception ends as a logged and shown error and a false result.
zdb::TDataSet& Tdm2::Register() {
  Tdm* store = FStore ? FStore : dm;
  if (!store) throw std::runtime_error("no project is open");
  return *store->dsRegister;
}

// Covers the project and the translation connection of each slot; the work connections db2, db3
// and db4 are not touched.
void Tdm2::SetSlotBusyTimeout(int ms) {
  for (int i = 0; i < kReferencedSlots; ++i) {
    dbR[i]->SetBusyTimeout(ms);
    dbRTr[i]->SetBusyTimeout(ms);
  }
}

// The two columns are joined without a separator, the second simply continuing the text of the
// first: "C:/Docs/Man" and "ual.mdb" give "C:/Docs/Manual.mdb".
QString Tdm2::RegisteredPath(zdb::TDataSet& dsRegister) {
  return dsRegister.FieldByName(QStringLiteral("FolderPath")).AsString() +
         dsRegister.FieldByName(QStringLiteral("FolderPath2")).AsString();
}

// For "C:/Docs/Manual/Manual.mdb", name "Manual" and language "German" this gives
// "C:/Docs/Manual/Translations/German/[Manual] German.mdb". The path is only put together here;
// callers check that the file exists. TranslationBaseProjectPath goes the opposite way, so a
// change to this pattern must be made in both.
QString Tdm2::ReferencedTranslationPath(const QString& projectPath, const QString& projectName,
                                        const QString& language) {
  const QString folder = QFileInfo(projectPath).absolutePath();
  return folder + QStringLiteral("/Translations/") + language + QStringLiteral("/[") + projectName +
         QStringLiteral("] ") + language + QStringLiteral(".mdb");
}

// One missing table is enough to refuse the database. Only table names are compared, not their
// columns, and the connection must already be open.
bool Tdm2::LooksLikeProject(zdb::TADOConnection& connection) {
  for (const char* table : {"Project", "Topics", "Popups", "Links"}) {
    if (!connection.HasTable(QString::fromLatin1(table))) return false;
  }
  return true;
}

bool Tdm2::LooksLikeTranslation(zdb::TADOConnection& connection) {
  return connection.HasTable(QStringLiteral("TranslatedTopics")) && connection.HasTable(QStringLiteral("TranslatedPopups"));
}

// Shared by db2, db3 and db4. It first releases whatever the connection held, then opens the new
// path; errors from either part are caught and logged here, so callers only look at the result.
// The operation name serves as the prefix of the log lines.
bool Tdm2::OpenWorkDatabase(zdb::TADOConnection* connection, const QString& path, const QString& operation,
                            const QString& openedLog, bool readOnly, bool alwaysShowFailure) {
  try {
    if (connection->Connected()) {
      try {
        // Changes still pending in the former database are committed before the connection leaves
        // it. A failed commit is logged and the close goes ahead, so one bad database does not
        // block the next.
        if (connection->InTransaction()) connection->CommitTrans();
      } catch (const std::exception& e) {
        MainLog().LogMessage(operation + QStringLiteral(" commit before reopening: ") + What(e));
      }
      connection->Close();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("Checking if %1.Connected exception: ").arg(connection->Name()) + What(e));
  }
  try {
    // A missing file is told apart from a failed open: it gets its own message and returns without
    // going through the handler below. A folder or an empty path also ends here, as neither is a
    // file.
    if (!QFileInfo(path).isFile()) {
      ShowMessage(QStringLiteral("Shutdown - no database - ") + path);
      return false;
    }
    connection->SetConnectionString(zdb::JetConnectionString(path));
    // The mode is set on every open and before Open, because the same connection may serve a
    // read-only source first and a writable one next.
    connection->SetReadOnlyMode(readOnly);
    connection->Open();
    MainLog().LogMessage(openedLog);
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(operation + QStringLiteral(" exception: ") + What(e));
    // When the warning caption comes back as "Unknown", the interface texts cannot be looked up,
    // and the box is left out unless the caller insists. OpenProjectDatabase lets it be left out,
    // the two import openers insist; the log line above is written in every case.
    if (alwaysShowFailure || GetUIText(QStringLiteral("IDS_WARNING")) != u"Unknown") ShowOpenFailed(What(e));
    return false;
  }
}

// Success means that the file opened as a database. The data sets on db2 are not opened here;
// callers give them their queries afterwards.
bool Tdm2::OpenProjectDatabase(const QString& path, bool readOnly) {
  return OpenWorkDatabase(db2, path, QStringLiteral("OpenProjectDatabase"),
                          QStringLiteral("Export/Import Project opened successfully"), readOnly, false);
}

// True means that db3 and all seven import data sets are open. If one of the queries fails, the
// error is logged and shown and the result is false, so a caller must not read the data sets after
// a false.
bool Tdm2::OpenImportProjectDatabase(const QString& path) {
  // Pages are only read from the import project.
  if (!OpenWorkDatabase(db3, path, QStringLiteral("OpenImportProjectDatabase"),
                        QStringLiteral("Import Project opened successfully"), true, true))
    return false;
  try {
    OpenWith(dsIT, db3, kTopicsQuery);
    OpenWith(dsIP, db3, kPopupsQuery);
    OpenWith(dsILinks, db3, kLinksQuery);
    OpenWith(dsICon, db3, QStringLiteral("select * from Conditions order by Condition"));
    OpenWith(dsIVar, db3, QStringLiteral("select * from Variables  order by Variable"));
    OpenWith(dsIK, db3, QStringLiteral("select * from Keys"));
    OpenWith(dsIKT, db3, QStringLiteral("select * from KeysTopics"));
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("OpenImportProjectDatabase exception: ") + What(e));
    ShowOpenFailed(What(e));
    return false;
  }
}

// Works like OpenImportProjectDatabase, but on db4 and with the three translated tables. As db3
// and db4 are separate connections, a translation and its base project can be open at the same
// time.
bool Tdm2::OpenTrImportProjectDatabase(const QString& path) {
  if (!OpenWorkDatabase(db4, path, QStringLiteral("OpenTrImportProjectDatabase"),
                        QStringLiteral("TR Import Project opened successfully"), true, true))
    return false;
  try {
    OpenWith(dsTrIT, db4, QStringLiteral("select * from TranslatedTopics order by ParentID, Sequence"));
    OpenWith(dsTrIP, db4, QStringLiteral("select * from TranslatedPopups order by TranslatedTitle"));
    OpenWith(dsTrIVar, db4, QStringLiteral("select * from TranslatedVariables"));
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("OpenTrImportProjectDatabase exception: ") + What(e));
    ShowOpenFailed(What(e));
    return false;
  }
}

bool Tdm2::OpenTrImportBaseProject(const QString& projectPath) {
  try {
    // Closing comes before the path is checked, so even an empty or wrong path leaves db3 without
    // the project that was open on it before.
    db3->Close();
    if (projectPath.isEmpty() || !QFileInfo(projectPath).isFile()) return false;
    db3->SetConnectionString(zdb::JetConnectionString(projectPath));
    db3->SetReadOnlyMode(true);
    db3->Open();
    // The file opened as a database but lacks a project table. It is closed again and only a log
    // line is written, since the import can go on without the base project.
    if (!LooksLikeProject(*db3)) {
      db3->Close();
      MainLog().LogWarning(QStringLiteral("OpenTrImportBaseProject: not a project - ") + projectPath);
      return false;
    }
    OpenWith(dsILinks, db3, kLinksQuery);
    OpenWith(dsICon, db3, QStringLiteral("select * from Conditions order by Condition"));
    MainLog().LogMessage(QStringLiteral("TR Import base Project opened successfully"));
    return true;
  } catch (const std::exception& e) {
    // Without the project the translation still imports; its links keep
    // their numbers and its condition markers stay as they are.
    MainLog().LogWarning(QStringLiteral("OpenTrImportBaseProject exception: ") + What(e) + QStringLiteral(" - ") +
                         projectPath);
    // The error may have come after db3 was opened, for instance from the Conditions query.
    // Closing it keeps a half-prepared project from being taken for a usable one.
    db3->Close();
    return false;
  }
}

QString Tdm2::TranslationBaseProjectPath(const QString& translationPath) {
  const QFileInfo info(translationPath);
  // Only the last suffix is removed, so a project name with a dot survives: "[Manual 2.1]
  // German.mdb" gives "[Manual 2.1] German".
  const QString base = info.completeBaseName();
  // The last "] " is taken because the project name may contain one itself: in "[A] B] German" it
  // is found at 5, and the name becomes "A] B".
  const qsizetype close = base.lastIndexOf(QStringLiteral("] "));
  // A position below 2 covers both the -1 of a missing bracket and the 1 of an empty name, as in
  // "[] German".
  if (!base.startsWith(u'[') || close < 2) return {};
  // For "[Manual] German" the bracket closes at 7, so six characters are taken from position 1:
  // "Manual", and the file looked for is "Manual.mdb".
  const QString fileName = base.mid(1, close - 1) + QStringLiteral(".mdb");
  const QDir folder = info.absoluteDir();
  for (const QString& candidate :
       {QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("../../") + fileName)), folder.absoluteFilePath(fileName)}) {
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return {};
}

// Shows no message box itself: failures go to the log and the caller decides what the author sees.
// The connection is closed first, so a refused path does not leave the slot on its former project.
bool Tdm2::OpenReferencedProjectDatabase(const QString& path, zdb::TADOConnection* connection) {
  try {
    if (connection->Connected()) connection->Close();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("Checking if dbX.Connected exception: ") + What(e));
  }
  try {
    if (!QFileInfo(path).isFile()) {
      MainLog().LogWarning(QStringLiteral("Referenced Project not found: ") + path);
      return false;
    }
    connection->SetConnectionString(zdb::JetConnectionString(path));
    connection->SetReadOnlyMode(true);
    connection->Open();
    // Which tables are demanded follows from the connection passed in: one found in dbRTr must
    // hold a translation, any other a project.
    const bool translation = std::find(dbRTr.begin(), dbRTr.end(), connection) != dbRTr.end();
    if (translation ? !LooksLikeTranslation(*connection) : !LooksLikeProject(*connection)) {
      // The slot is closed before the throw, so a refused database does not stay connected. The
      // handler below catches the exception, which gives a wrong kind of database the same log
      // entry and false result as a failed open.
      connection->Close();
      throw std::runtime_error(translation ? "the database is not a translation" : "the database is not a project");
    }
    MainLog().LogMessage(QStringLiteral("Referenced Project opened successfully"));
    return true;
  } catch (const std::exception& e) {
    // Whether the author hears of it is the caller's choice (the notify option).
    MainLog().LogError(QStringLiteral("OpenReferencedProjectDatabase exception: ") + What(e) + QStringLiteral(" - ") +
                       path);
    return false;
  }
}

// Closes connections but leaves I_REFERENCED_PROJECT_IDS as it is, so the lookup methods still
// find a slot by its ID afterwards. OpenReferencedProjects clears the table itself.
bool Tdm2::CloseReferencedProjects() {
  try {
    for (auto* connection : dbR) connection->Close();
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("CloseReferencedProjects exception: ") + What(e));
    return false;
  }
}

bool Tdm2::CloseReferencedTrProjects() {
  try {
    for (auto* connection : dbRTr) connection->Close();
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("CloseReferencedTrProjects exception: ") + What(e));
    return false;
  }
}

bool Tdm2::OpenReferencedProjects() {
  MainLog().EnterMethod(QStringLiteral("dm2.OpenReferencedProjects"));
  // The guard writes the closing log line on every way out, the early returns and the error path
  // included, so entries and exits stay paired in the log.
  const auto leave = qScopeGuard([] { MainLog().LeaveMethod(QStringLiteral("END of dm2.OpenReferencedProjects")); });
  try {
    // Both steps come before the register is looked at. With an inactive register or one that has
    // become shorter, no ID from the last pass remains in the table.
    CloseReferencedProjects();
    I_REFERENCED_PROJECT_IDS.fill(0);
    zdb::TDataSet& reg = Register();
    if (!reg.Active()) return true;
    // The rows are taken first: writing the name back may move a row in the
    // register's order, and slot n must stay the n-th row at the start.
    QList<std::pair<int, QString>> rows;  // register ID, path
    reg.CheckBrowseMode();
    // Reading stops at kReferencedSlots: of twelve registered projects the first ten get slots and
    // the last two are not opened.
    for (reg.First(); !reg.Eof() && rows.size() < kReferencedSlots; reg.Next())
      rows.append({reg.FieldByName(QStringLiteral("ID")).AsInteger(), RegisteredPath(reg)});
    // Finds the row by its ID each time, since an earlier post may have moved it. A row that is
    // gone is passed over, and an equal value is not written, so a pass that finds nothing new
    // leaves the register unedited. The register's cursor moves, which is harmless to the loop
    // because it runs over the copied rows.
    const auto store = [&reg](int registerId, const char* field, const QVariant& value) {
      if (!reg.Locate(QStringLiteral("ID"), registerId)) return;
      zdb::TField& target = reg.FieldByName(QString::fromLatin1(field));
      if (target.Value() == value) return;
      reg.Edit();
      target.SetValue(value);
      reg.Post();
    };
    // A skipped project leaves a gap instead of moving the others up. With three rows of which the
    // second is missing on disk, the first is in slot 0, the third in slot 2, and slot 1 keeps ID
    // 0.
    for (int slot = 0; slot < rows.size(); ++slot) {
      const auto& [registerId, path] = rows[slot];
      MainLog().LogMessage(QStringLiteral("Opening Referenced Project: ") + path);
      if (!QFileInfo(path).isFile()) {
        ShowMessage(QStringLiteral("The following Referenced Project was not found. This can cause problems "
                                   "compiling. You can change it or remove it from the Project Registry. ") +
                    path);
        continue;
      }
      // Entered before the open is tried, so a project that exists but is locked is still found by
      // its ID, with data sets that were not opened. A missing file has already been skipped above
      // and gets no entry.
      I_REFERENCED_PROJECT_IDS[slot] = registerId;
      if (!OpenReferencedProjectDatabase(path, dbR[slot])) {
        // The opener has logged the failure already. Unlike the message for a missing file, this
        // one depends on the author's option.
        if (BO_NOTIFY_REFERENCED_UNAVAILABLE)
          ShowMessage(QStringLiteral("The following Referenced Project could not be opened at this time. This can "
                                     "cause problems compiling. ") +
                      path);
        continue;
      }
      // dsX is borrowed from the work data sets for this one read. The name is copied before the
      // close, while the row is still there.
      OpenWith(dsX, dbR[slot], QStringLiteral("select * from Project"));
      const QString name = dsX->FieldByName(QStringLiteral("Project")).AsString();
      dsX->Close();
      // The column holds 50 characters; a longer name would fail the post.
      store(registerId, "ReferencedProject", name.left(50));
      OpenWith(dsRT[slot], dbR[slot], kTopicsQuery);
      // The count is taken from the data set just opened, so the topics must be opened before this
      // line; the popups below follow the same order.
      store(registerId, "AvailableTopics", dsRT[slot]->RecordCount());
      OpenWith(dsRP[slot], dbR[slot], kPopupsQuery);
      store(registerId, "AvailablePopups", dsRP[slot]->RecordCount());
      OpenWith(dsRL[slot], dbR[slot], kLinksQuery);
    }
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("OpenReferencedProjects exception: ") + What(e));
    ShowOpenFailed(What(e));
    return false;
  }
}

// The table of IDs is not cleared here, because entries made by OpenReferencedProjects must stay
// valid for the project slots. That pass also writes the ReferencedProject names from which the
// translation paths are built, so it belongs before this one.
bool Tdm2::OpenReferencedTrProjects(const QString& language) {
  MainLog().EnterMethod(QStringLiteral("dm2.OpenReferencedTrProjects"));
  const auto leave =
      qScopeGuard([] { MainLog().LeaveMethod(QStringLiteral("END of dm2.OpenReferencedTrProjects")); });
  try {
    CloseReferencedTrProjects();
    zdb::TDataSet& reg = Register();
    if (!reg.Active()) return true;
    reg.First();
    // Slot and row advance together in the loop header, so a continue keeps them in step and a
    // project without a translation still uses up its number.
    for (int slot = 0; !reg.Eof() && slot < kReferencedSlots; ++slot, reg.Next()) {
      const QString path = ReferencedTranslationPath(
          RegisteredPath(reg), reg.FieldByName(QStringLiteral("ReferencedProject")).AsString(), language);
      MainLog().LogMessage(QStringLiteral("Opening Referenced TR Project: ") + path);
      // A project need not be translated into this language, so an absent file is passed over
      // without a message.
      if (!QFileInfo(path).isFile()) continue;
      I_REFERENCED_PROJECT_IDS[slot] = reg.FieldByName(QStringLiteral("ID")).AsInteger();
      if (!OpenReferencedProjectDatabase(path, dbRTr[slot])) {
        if (BO_NOTIFY_REFERENCED_UNAVAILABLE)
          ShowMessage(QStringLiteral("The following Referenced Translation Project could not be opened at this "
                                     "time. This can cause problems compiling. ") +
                      path);
        continue;
      }
      OpenWith(dsRTrT[slot], dbRTr[slot], QStringLiteral("select * from TranslatedTopics"));
      OpenWith(dsRTrP[slot], dbRTr[slot], QStringLiteral("select * from TranslatedPopups"));
    }
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("OpenReferencedTrProjects exception: ") + What(e));
    ShowOpenFailed(What(e));
    return false;
  }
}

// An unknown ID gives -1, which the three lookup methods below turn into nullptr.
int Tdm2::SlotOf(int registerId) const {
  for (int i = 0; i < kReferencedSlots; ++i) {
    if (I_REFERENCED_PROJECT_IDS[i] == registerId) return i;
  }
  return -1;
}

// A non-null result does not mean that there are rows to read: a project that could not be opened
// keeps its slot. Callers must check that the data set is active before using it. The data set
// stays owned by this object.
zdb::TDataSet* Tdm2::GetReferencedDataSet(int registerId, bool topics) {
  const int slot = SlotOf(registerId);
  if (slot < 0) return nullptr;
  return topics ? static_cast<zdb::TDataSet*>(dsRT[slot]) : dsRP[slot];
}

zdb::TDataSet* Tdm2::GetReferencedLinksDataSet(int registerId) {
  const int slot = SlotOf(registerId);
  return slot < 0 ? nullptr : dsRL[slot];
}

// Goes through the same ID table as the project slots. A registered project without a translation
// in the chosen language can therefore still return a data set here, one that the translation pass
// did not open.
zdb::TDataSet* Tdm2::GetTrReferencedDataSet(int registerId, bool topics) {
  const int slot = SlotOf(registerId);
  if (slot < 0) return nullptr;
  return topics ? static_cast<zdb::TDataSet*>(dsRTrT[slot]) : dsRTrP[slot];
}

}  // namespace zeruzi
