// project_register.cpp
//
// The register commands on Tdm's dsRegister. A chosen or registered project is
// another author's file: it is only ever opened read-only here, and a file
// that is not a project is refused before a row points at it.
#include "import/project_register.h"

#include <QDateTime>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "import/tq_dm2.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Keeps the register of other projects that the open project refers to: lists the rows with the
// state of their files, adds a project, changes its path, and removes it with the rows that use
// it. The functions work on the cursor of the store's shared dsRegister, so they locate the row or
// start an insert before touching fields. Adding and changing a path first go through
// CheckChosenPath, while listing looks at the files through CheckRegisteredProject. Database
// exceptions are caught inside the add, edit and remove commands, logged, and turned into a result
// value.
constexpr int kPathPart = 255;

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

void Inform(const QString& textKey) {
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), textKey, QString(), MB_OK | MB_ICONINFORMATION);
}

// Opens the whole table and takes its record count. The table name goes into the SQL as it is, so
// pass only fixed names. A failure to open leaves as an exception, which the callers here turn
// into a state or a refusal.
int Count(zdb::TADOConnection& db, const QString& table) {
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsCount"));
  rows.SetConnection(&db);
  rows.SetCommandText(QStringLiteral("select * from ") + table);
  rows.Open();
  const int count = rows.RecordCount();
  rows.Close();
  return count;
}

// The checks Add and Edit Path share; shows the refusal.
TRegisterChange CheckChosenPath(Tdm& store, const QString& path) {
  if (path.isEmpty()) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_A_ZERUZI_PROJECT"),
                         QString(), MB_OK | MB_ICONINFORMATION);
    return TRegisterChange::NoPath;
  }
  // The open project may not refer to itself. The paths are compared as given and then in absolute
  // form, so a relative spelling of the same file is caught too; letter case is ignored both
  // times.
  if (path.compare(store.ProjectFile(), Qt::CaseInsensitive) == 0 ||
      QFileInfo(path).absoluteFilePath().compare(QFileInfo(store.ProjectFile()).absoluteFilePath(),
                                                 Qt::CaseInsensitive) == 0) {
    Inform(QStringLiteral("IDS_MULTI_PROJECT_REGISTER_CANT_BE_CURRENT_PROJECT"));
    return TRegisterChange::CurrentProject;
  }
  // Done here means only that the path may be used; nothing has been stored yet.
  return TRegisterChange::Done;
}

// Puts the register's cursor on the row with this ID, after CheckBrowseMode has dealt with an edit
// still in progress. False means there is no such row, and callers must then not edit or delete.
bool Locate(zdb::TDataSet& reg, int registerId) {
  reg.CheckBrowseMode();
  return reg.Locate(QStringLiteral("ID"), registerId);
}

// Deletes the rows of one table that reference the register row.
void DeleteReferencing(zdb::TDataSet& rows, int registerId) {
  rows.First();
  // Relies on Delete leaving the cursor on the row that followed, so Next is called only for a row
  // that is kept. With references 7, 7, 3 and register ID 7, two deletes bring the cursor to 3,
  // and Next then ends the loop; a Next after each delete would skip the second 7.
  while (!rows.Eof()) {
    if (rows.FieldByName(QStringLiteral("ReferencedProject")).AsInteger() == registerId)
      rows.Delete();
    else
      rows.Next();
  }
}

}  // namespace

TRegisteredProjectState CheckRegisteredProject(const QString& path) {
  if (!QFileInfo(path).isFile()) return TRegisteredProjectState::Missing;
  zdb::TADOConnection probe(nullptr, QStringLiteral("dbRegisterCheck"));
  // A look must leave no trace beside somebody else's file, and must not wait.
  probe.UseInUseMarker = false;
  probe.SetBusyTimeout(0);
  try {
    probe.SetConnectionString(zdb::JetConnectionString(path));
    probe.SetReadOnlyMode(true);
    probe.Open();
    const bool project = Tdm2::LooksLikeProject(probe);
    if (project) Count(probe, QStringLiteral("Project"));  // a held write lock shows on the first read
    probe.Close();
    return project ? TRegisteredProjectState::Available : TRegisteredProjectState::NotAProject;
  } catch (const zdb::EDatabaseError& e) {
    MainLog().LogMessage(QStringLiteral("CheckRegisteredProject: ") + path + QStringLiteral(": ") + e.Message());
    const auto code = e.code();
    // SQLite keeps the primary code in the low byte of an extended one: 517 (SQLITE_BUSY_SNAPSHOT)
    // & 0xff gives 5, so the variants of busy and locked are recognised as well.
    const int primary = e.SqliteCode() & 0xff;
    if (code == zdb::EDatabaseError::Code::ExclusiveOrDenied || code == zdb::EDatabaseError::Code::Locked ||
        primary == 5 /* SQLITE_BUSY */ || primary == 6 /* SQLITE_LOCKED */)
      return TRegisteredProjectState::Locked;
    return TRegisteredProjectState::NotAProject;
  } catch (const std::exception& e) {
    MainLog().LogMessage(QStringLiteral("CheckRegisteredProject: ") + path + QStringLiteral(": ") + What(e));
    return TRegisteredProjectState::NotAProject;
  }
}

// Returns an empty list when the register is not open. The pass moves the shared cursor to the
// end, so a caller that needs a certain row must locate it again.
QList<TRegisteredProject> ListRegisteredProjects(Tdm& store) {
  QList<TRegisteredProject> list;
  zdb::TDataSet& reg = *store.dsRegister;
  if (!reg.Active()) return list;
  reg.CheckBrowseMode();
  for (reg.First(); !reg.Eof(); reg.Next()) {
    TRegisteredProject p;
    p.id = reg.FieldByName(QStringLiteral("ID")).AsInteger();
    // In the register this field holds the project's name; in the topic and popup rows the field
    // of the same name holds the register row's ID, which DeleteReferencing compares.
    p.name = reg.FieldByName(QStringLiteral("ReferencedProject")).AsString();
    p.path = Tdm2::RegisteredPath(reg);
    p.dateAdded = reg.FieldByName(QStringLiteral("DateAdded")).AsDateTime().date();
    p.availableTopics = reg.FieldByName(QStringLiteral("AvailableTopics")).AsInteger();
    p.usedTopics = reg.FieldByName(QStringLiteral("UsedTopics")).AsInteger();
    p.availablePopups = reg.FieldByName(QStringLiteral("AvailablePopups")).AsInteger();
    p.usedPopups = reg.FieldByName(QStringLiteral("UsedPopups")).AsInteger();
    list << p;
  }
  // The files are looked at after the pass, so no cursor move happens while
  // another file is open.
  for (TRegisteredProject& p : list) p.state = CheckRegisteredProject(p.path);
  return list;
}

// Splits the path over two fields of 255 characters: a path of 300 is stored as 255 and 45. A
// shorter path writes an empty second part, which clears what a longer earlier path left there.
// The row must already be in insert or edit state, and the caller posts it.
void StoreRegisteredPath(zdb::TDataSet& dsRegister, const QString& path) {
  dsRegister.FieldByName(QStringLiteral("FolderPath")).SetAsString(path.left(kPathPart));
  dsRegister.FieldByName(QStringLiteral("FolderPath2")).SetAsString(path.mid(kPathPart, kPathPart));
}

TRegisterChange AddProjectToRegister(Tdm& store, const QString& path, int* newId) {
  MainLog().LogMessage(QStringLiteral("btnAddProjectToRegister"));
  zdb::TDataSet& reg = *store.dsRegister;
  try {
    reg.CheckBrowseMode();
    if (reg.RecordCount() >= kMaxRegisteredProjects) {
      Inform(QStringLiteral("IDS_MAX_PROJECT_REGISTER_10"));
      return TRegisterChange::RegisterFull;
    }
    if (const TRegisterChange refused = CheckChosenPath(store, path); refused != TRegisterChange::Done) return refused;
    Tdm2 chosen(nullptr, &store);
    if (!chosen.OpenProjectDatabase(path, true)) return TRegisterChange::Failed;
    // Thrown rather than returned, so the handler below logs it, shows the reason and reports
    // Failed, as for any other error.
    if (!Tdm2::LooksLikeProject(*chosen.db2)) throw std::runtime_error("the database is not a Zeruzi project");
    chosen.dsX->SetCommandText(QStringLiteral("select * from Project"));
    chosen.dsX->Open();
    const QString name = chosen.dsX->FieldByName(QStringLiteral("Project")).AsString();
    chosen.dsX->Close();
    const int topics = Count(*chosen.db2, QStringLiteral("Topics"));
    const int popups = Count(*chosen.db2, QStringLiteral("Popups"));
    chosen.db2->Close();
    if (name.size() > 50) throw std::runtime_error("the project name is longer than 50 characters");
    // Everything needed from the chosen project has been read and its database closed by now, so a
    // refusal up to this point leaves no half-filled row in the register.
    reg.Insert();
    reg.FieldByName(QStringLiteral("ReferencedProject")).SetAsString(name);
    StoreRegisteredPath(reg, path);
    reg.FieldByName(QStringLiteral("DateAdded")).SetAsDateTime(QDateTime(QDate::currentDate(), QTime()));
    reg.FieldByName(QStringLiteral("AvailableTopics")).SetAsInteger(topics);
    reg.FieldByName(QStringLiteral("AvailablePopups")).SetAsInteger(popups);
    reg.FieldByName(QStringLiteral("UsedTopics")).SetAsInteger(0);
    reg.FieldByName(QStringLiteral("UsedPopups")).SetAsInteger(0);
    reg.Post();
    // Read after Post, when the new row is stored; newId stays untouched on every other outcome.
    if (newId) *newId = reg.FieldByName(QStringLiteral("ID")).AsInteger();
    return TRegisterChange::Done;
  } catch (const std::exception& e) {
    // Only an insert begun above is dropped; an error before Insert finds the register in another
    // state and leaves it alone.
    if (reg.State() == zdb::DsState::Insert) reg.Cancel();
    MainLog().LogError(QStringLiteral("btnAddProjectToRegisterClick exception: ") + What(e));
    ShowMessage(QStringLiteral("Sorry, but that Project could not be added. ") + What(e));
    return TRegisterChange::Failed;
  }
}

// Changes only the two path fields; the name, the date and the counts stay as they were when the
// project was added. An unknown ID gives Failed, and an error while storing cancels the edit.
TRegisterChange EditRegisteredPath(Tdm& store, int registerId, const QString& path) {
  zdb::TDataSet& reg = *store.dsRegister;
  try {
    if (const TRegisterChange refused = CheckChosenPath(store, path); refused != TRegisterChange::Done) return refused;
    if (!Locate(reg, registerId)) return TRegisterChange::Failed;
    reg.Edit();
    StoreRegisteredPath(reg, path);
    reg.Post();
    return TRegisterChange::Done;
  } catch (const std::exception& e) {
    if (reg.State() == zdb::DsState::Edit) reg.Cancel();
    MainLog().LogError(QStringLiteral("btnEditPathClick exception: ") + What(e));
    return TRegisterChange::Failed;
  }
}

bool RemoveProjectFromRegister(Tdm& store, int registerId, bool translationLanguageOpen) {
  zdb::TDataSet& reg = *store.dsRegister;
  try {
    if (!Locate(reg, registerId)) return false;
    const int usedTopics = reg.FieldByName(QStringLiteral("UsedTopics")).AsInteger();
    const int usedPopups = reg.FieldByName(QStringLiteral("UsedPopups")).AsInteger();
    // The question is asked only when topics or popups are in use, and any answer but Yes leaves
    // everything as it was.
    if (usedTopics + usedPopups > 0 &&
        TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_MSG_CONFIRM_REMOVE_REFERENCED_PROJECT"),
                             QString(), MB_YESNO | MB_ICONQUESTION) != mrYes)
      return false;
    // The referencing rows go first and the register row last. When a deletion fails, the function
    // returns with the register row still present, so no remaining topic or popup points at a
    // missing project and the removal can be tried again.
    if (usedTopics > 0) {
      try {
        DeleteReferencing(*store.dsT, registerId);
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("Removing Referenced Project TOPICS exception: ") + What(e));
        ShowMessage(QStringLiteral("There was a problem removing the Topics referenced by this Project. Perhaps "
                                   "another user is using one of these topics: ") +
                    What(e));
        return false;
      }
    }
    if (usedPopups > 0) {
      try {
        DeleteReferencing(*store.dsP, registerId);
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("Removing Referenced Project POPUPS exception: ") + What(e));
        ShowMessage(QStringLiteral("There was a problem removing the Popups referenced by this Project. Perhaps "
                                   "another user is using one of these topics: ") +
                    What(e));
        return false;
      }
    }
    // Located again because message boxes and deletions in other tables lie between the first
    // Locate and this Delete, which removes whatever row the cursor is on.
    if (!Locate(reg, registerId)) return false;
    reg.Delete();
    if (translationLanguageOpen) Inform(QStringLiteral("IDS_THIS_REFERENCED_PROJET_REMOVED_BUT_CASCADE_TO_TR"));
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnRemoveReferencedProjectClick exception: ") + What(e));
    return false;
  }
}

}  // namespace zeruzi
