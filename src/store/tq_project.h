// tq_project.h
//
// The project commands of the File, Project and Tools menus that sit on the
// project database: Open Project, Save All, the recovery after a failed
// opening, New Project, Save Project As, Rename and Delete Project, the recent
// projects, compaction, quick backups, Clear All Locks, Set Project Title and
// the property-store dump. The main window's handlers call these; what they
// need of dialogs owned elsewhere (the new-project and delete-project forms,
// the response box, the page editors) comes through TProjectHooks.
//
// Definitions: tq_project_open.cpp (open, Save All, recovery, name fields),
// tq_project_files.cpp (new, save as, rename, delete),
// tq_project_maintenance.cpp (compaction, backups, locks, title, dump).
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "store/tq_dm.h"
#include "store/tq_mru.h"

namespace zeruzi {

// Which control started Save All: the page savers are told whether the user
// pressed Save All (or the add-page button) themselves.
enum class TSaveSender { MainWindow, SaveAllButton, AddPageButton, Other };

// What the new-project form gives back (TfrmNewProject).
struct TNewProjectAnswer {
  QString ProjectName;  // also the database file's name without ".mdb"
  QString Title;
  QString ProjectDir;
  QString CopyFrom;
  bool UseDefaultSettings = true;
};

// What the delete-project form gives back (TfrmDeleteProject).
struct TDeleteProjectAnswer {
  bool DeleteTranslations = true, DeletePDF = true, Web = true, Doc = true, HtmlHelp = true, WinHelp = true;
  bool Images = false, DeleteDatabase = false;
  // 0: create a new project; 1 to 4: open recent entry 2 to 5.
  int OpenRecent = 0;
};

enum class TDatabaseProblemChoice { Cancel, OpenProject, NewProject, DemoProject };

struct TProjectHooks {
  // True when the page editors hold unsaved changes (either page editor, the
  // last focused one, or BO_RV_MODIFIED).
  std::function<bool()> EditorsModified;
  // Commits a pending variable translation when the variables view shows.
  std::function<void()> CommitVariableTranslation;
  // Saves the page or popup on screen with its properties.
  std::function<void(bool fromSaveAllButton)> SaveCurrentPage;
  // Saves the translated page and lets each translation view save its changes.
  std::function<void(bool fromSaveAllButton)> SaveTranslation;
  // After Open Project: make page id current (0: the first page; -1 or any
  // other: that id) and the first keyword, and load the page.
  std::function<void(int pageId)> MakeTopicCurrent;
  // After an error in Open Project: reload the page or popup on screen.
  std::function<void()> ReloadCurrentPage;
  std::function<void()> ShowHelpTextTab;
  // The forms other subsystems own; an empty hook answers Cancel.
  std::function<std::optional<TNewProjectAnswer>(const TNewProjectAnswer& preset, bool saveAs)> AskNewProject;
  std::function<std::optional<TDeleteProjectAnswer>(const QStringList& recentNames)> AskDeleteProject;
  // TfrmGetResponse: caption, label, preset; nullopt on Cancel.
  std::function<std::optional<QString>(const QString& caption, const QString& label, const QString& preset)> GetResponse;
  std::function<TDatabaseProblemChoice()> RunDatabaseProblemDialog;
  // Opens the demo project that comes with the program; false when it did not open.
  std::function<bool()> OpenDemoProject;
  std::function<void()> ShowBackupsDialog;
  // Project Settings: the settings dialog (true on OK), opened on its
  // background colours page when asked, and what the main window reloads after it.
  std::function<bool(bool onBackgroundColors)> ShowProjectSettings;
  std::function<void()> RefocusCurrentPage;             // the background image changed
  std::function<void(bool autoSort)> SetIndexAutoSort;  // sort the keyword tree now and hide the sort button
  std::function<void(bool shown)> ShowTasksTab;
  std::function<void()> LoadStatusImages;
  std::function<void(bool enabled, int closeAfterSeconds)> SetPageHints;
  std::function<void(bool on)> SetLiveSpelling;
  // The hourglass over the whole program while a long command runs (on), the
  // normal cursor again (off).
  std::function<void(bool on)> ShowBusyCursor;
};

// The last line of the Compact and Repair report: the space saved, or how
// much the file grew when the rebuilt file is the larger.
QString CompactedSavedLine(qint64 oldSize, qint64 newSize);

class TProjectCommands {
 public:
  explicit TProjectCommands(Tdm& module);

  Tdm& dm;
  TProjectHooks Hooks;
  TRecentProjects Recent;

  // --- open, Save All, recovery (tq_project_open.cpp) ---
  void btnOpenProjectClick();
  void btnSaveProjectClick(TSaveSender sender = TSaveSender::SaveAllButton);
  void RecoverFromDatabaseOpenProblem();
  // After a project failed to open: back to the project open before (still
  // open when the failure came before it was closed, else opened again), else
  // to the first recent project that exists, else the recovery dialog.
  void ReturnAfterFailedOpen(const QString& previous);
  void mnuFileRecent1Click(int entry);
  void fldFilenameChange(const QString& text);
  void fldHelpTitleChange(const QString& text);

  // --- whole projects (tq_project_files.cpp) ---
  void mnuFileNewProjectClick();
  bool NewProject(const TNewProjectAnswer& answer);
  void mnuSaveProjectAsClick();
  bool SaveProjectAs(const TNewProjectAnswer& answer);
  void mnuRenameProjectClick();
  void mnuDeleteProjectClick();
  void DeleteProject(const TDeleteProjectAnswer& answer);

  // --- maintenance (tq_project_maintenance.cpp) ---
  void mnuCompactClick();
  void mnuBackupRestoreProjectClick();
  // The archive's path; errors reach the caller.
  QString BackupProjectNow(const QString& note);
  void mnuClearAllLocksClick();
  void mnuSetProjectTitleClick();
  void mnuDumpPropertiesFieldsClick();
  void mnuProjectSettingsClick();
  // The page editors' menu item: the same dialog, opened on the background colours.
  void mnuPopSetProjectBackgroundColorsClick();

 private:
  void RunProjectSettings(const char* handler, bool onBackgroundColors);
  bool OpenOrFallBack(const QString& path);
  // The translations' databases are named after the project: they follow a rename.
  void RenameTranslationDatabases(const QString& newName);
  void CopyTranslations(const QString& newFolder, const QString& newName);
};

// The archive name of a quick backup (before ".zip"), dated in the locale's
// short date and long time format.
QString QuickBackupName(const QString& projectName, const QDateTime& when, const QString& note,
                        const QLocale& locale = QLocale::system());

}  // namespace zeruzi
