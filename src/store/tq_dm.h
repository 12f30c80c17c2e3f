// tq_dm.h
//
// Tdm: the data module of the project database. It owns the project connection
// `db`, the translation connection `dbTr`, every data set the rest of the
// program reads and writes directly, the four numbered property stores, and the
// routines that open and close a project, hand out help ids, context strings
// and link rows, sign users on and lock pages. What the opening needs of the
// main window, the trees, the page editors and the translation store it asks
// through TdmHooks, which those subsystems fill; an empty hook is skipped.
//
// Member definitions are split by concern: opening and closing in tq_dm.cpp,
// the project fields in tq_dm_fields.cpp, identifiers in tq_dm_ids.cpp, users
// and page locks in tq_dm_multiuser.cpp, the store accessors in
// tq_dm_properties.cpp.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "store/property_store.h"

namespace zeruzi {

// Set by the opening: the path of the project being opened, the main window's
// caption as first seen, the project's list-styles file.
extern QString WS_CURRENT_PROJECT_FILE;
extern QString WS_MAIN_CAPTION;
extern QString S_CUSTOM_LISTS_FILE;
// Set by LoadProjectFields from project items 208 and 209; read by the
// referenced-projects code.
extern bool BO_REFRESH_TRANSLATED_ON_LOAD;
extern bool BO_NOTIFY_REFERENCED_UNAVAILABLE;

// What the project store asks of the subsystems above it. The main window
// fills these when it creates the data module; each is optional.
struct TdmHooks {
  // Opening, step by step.
  std::function<void()> ClearPageEditors;        // empty both page editors, show the opening tabs
  std::function<void()> ResetNavigation;         // empty the translation trees, history, navigation list
  std::function<void()> BuildMasterStyles;
  std::function<void()> ClearTranslationEditors;
  // Loads the contents tree, popups list (not for a new database), keyword
  // tree, navigation list and conditions tree. May throw; the opening logs it.
  std::function<void(bool newDatabase)> LoadTrees;
  // Copies the current titles and contents of referenced pages from their
  // registered projects into this project's rows (a page gone there is
  // marked), so the trees filled next show them. Runs only for an existing
  // project; may throw, the opening logs it.
  std::function<void()> RefreshReferencedPages;
  std::function<void()> MigrateDataFromV2;
  std::function<void(const QString& revisionZip)> ProcessRevision;
  std::function<void(const QString& language)> LoadTranslationLanguage;
  // Makes the page lastTopicId current (0: the first page) and the first
  // keyword, loading the page into the editors.
  std::function<void(int lastTopicId)> LoadLastPage;
  // Reverses the page controls' tab order and makes the page editors, the
  // contents and keyword trees, the grids and the project field read right
  // to left (true), or restores the normal order (false).
  std::function<void(bool rightToLeft)> ApplyRightToLeft;
  // The main window's fields (TMainWindowFields) changed; show them.
  std::function<void()> ShowProjectFields;
  // The window boxes of the page-properties panel follow the Windows table.
  std::function<void(const QStringList& names)> RefreshPageWindowLists;
  // Status bar: the shared-project icon (image users - 1) with its hint; the
  // edit-conflict marquee ("" hides it).
  std::function<void(int users, const QString& hint)> ShowSharedStatus;
  std::function<void(const QString& text)> ShowEditConflict;
  std::function<void()> HideSplash;
  std::function<void()> TerminateApplication;
  std::function<void()> ProcessMessages;
  // Waits ms milliseconds handling events; tests make it return at once.
  std::function<void(int ms)> Sleep;
};

// A project setting that this program and another author both changed since
// this program read the store: the value saved now and the one it replaced.
struct TProjectSettingConflict {
  int index = 0;
  QString theirs, ours;
};

// The store to write when asRead is what the file held when this program read
// it, ours what this program holds now and theirs what the file holds now:
// each item this program changed takes its value, every other item keeps the
// file's. The items both changed to different values are added to bothChanged.
// The program settings key that keeps the author's own folder for a project
// folder item (templates, themes, status images), "" for other items; and the
// folder it holds ("" when none).
QString AuthorsFolderKey(int index);
QString AuthorsOwnFolder(int index);

QStringList MergeProjectStore(const QStringList& asRead, const QStringList& ours, const QStringList& theirs,
                              QList<int>* bothChanged);

// The main window's values the store writes: field texts, caption and the
// flags other subsystems read. The main window shows them when ShowProjectFields
// runs and writes typed changes back.
struct TMainWindowFields {
  QString fldProject, fldFilename, fldHelpTitle;
  QString fldTrLanguage, fldTrTitle, fldRevisionT;
  QString Caption;
  QStringList fldIndexWindow;     // "" then the Windows rows' names
  bool pcTranslationsEnabled = false;
  bool BO_FormLoaded = false;
  bool BO_SAVING_PAGE = false;
  bool Busy = false;
  bool BO_STATUS_IMAGES_SHOWN = false;
  bool BO_AUTO_SAVE = false;
  int I_RESTORE_POINTS_KEPT = 5;
  int SharedUsers = 0;
  QString SharedHint;
  QString EditConflictText;       // "" while the marquee is hidden
};

class Tdm : public QObject {
 public:
  explicit Tdm(QObject* owner = nullptr);
  ~Tdm() override;

  // --- connections and commands ---
  zdb::TADOConnection* db;
  zdb::TADOConnection* dbTr;
  zdb::TADOCommand* dsCommand;
  zdb::TADOCommand* dsDeleteTrLanguage;
  // --- data sets opened by the opening, in its order ---
  zdb::TADODataSet *dsX, *ds, *dsT, *dsTGeneric, *dsP, *dsPGeneric, *dsK, *dsLinks, *dsStyles;
  zdb::TADOTable *dsKT, *dsIPBFN;
  zdb::TADODataSet *dsV, *dsTr, *dsW, *dsConditions, *dsWeb, *dsDoc, *dsTasks, *dsPre, *dsImages, *dsRegister;
  // --- data sets opened by the commands that use them ---
  zdb::TADODataSet *dsFind, *dsX2, *dsX3, *dsAddTopic, *dsMigImages, *dsAddKeyword;
  zdb::TADOQuery *qGeneric, *qGeneric2, *qT, *qKT, *qKTU, *qContents, *qPNOTUSED;
  zdb::TADODataSet *dsTrT, *dsTrR, *dsTrK, *dsTrP, *dsTrWeb, *dsTrDoc, *dsTrVar, *dsTrStatus, *dsTrKT, *dsTrSt,
      *dsTrW, *dsStrings, *dsTrPre, *dsMulti, *dsVTDb, *dsVtDbPopups;

  // The sources of the main window's two hidden data-aware trees, and the one
  // that keeps qKTU on the keyword rows of the page under qKT's cursor.
  zdb::TDataSource *srcVTDb, *srcVtDbPopups, *srcQKT;

  bool AllowStringsInsert = false;
  bool DatabaseIsFullReplica = false;
  bool AllowTasksInsert = false;
  // False for a run without the main window (the command-line compile): the
  // project it opens is not recorded as the window's last project, so the
  // next start still opens what the author worked on.
  bool RecordInProgramSettings = true;
  QString TopicLockFile, PopupLockFile;

  TdmHooks Hooks;
  TMainWindowFields mw;

  // The numbered property stores, kept beside the rows they are read from and
  // written to, so the store works without a main window.
  TPropertyStore rvProperties, rvTrProperties, rvPageProperties, rvPageProperties2, rvTranslationPageProperties;

  // --- opening and closing (tq_dm.cpp) ---
  bool OpenProjectDatabase(const QString& path, bool newDatabase);
  bool CloseProjectDatabase();
  bool OpenTranslationDatabase(const QString& path);
  // The database file of the open project ("" when none).
  QString ProjectFile() const { return FProjectFile; }
  // The eleven per-language datasets OpenTranslationDatabase binds to dbTr.
  QList<zdb::TDataSet*> TranslationDataSets() const;

  // --- data set events ---
  void DataModuleCreate();
  void dsKAfterPost(zdb::TDataSet& dataSet);
  void qGenericAfterPost(zdb::TDataSet& dataSet);
  void dsStringsBeforeInsert(zdb::TDataSet& dataSet);
  void dsTasksBeforeInsert(zdb::TDataSet& dataSet);
  void dsTasksCalcFields(zdb::TDataSet& dataSet);
  void dsXAfterOpen(zdb::TDataSet& dataSet);
  // The keyword rows of one keyword moved to another row: qKTU follows the page.
  void srcQKTDataChange(zdb::TField* field);

  // --- project fields (tq_dm_fields.cpp) ---
  bool LoadProjectFields();
  void RecoverFromCorruptSettings();
  void LoadWindowNames();
  void LoadCSRules();
  // Right to left is on when project item 11 is "Y".
  void LoadRightToLeftSettings();

  // --- identifiers (tq_dm_ids.cpp) ---
  int GetNextHelpID();
  int GetNextPopupHelpID();
  QString GetContextString(const QString& title, const QString& fallback);
  QString GetUniqueContextString(const QString& proposed);
  QString GetKeywords(const QString& contextString, bool translated);
  int TotalKeywordsForTopic(const QString& contextString);
  int GetNewLinkID(const QString& linkFromCS, const QString& linkToCS, const QString& linkType,
                   const QString& helpFile, const QString& window, const QString& frame, const QString& bookmark,
                   const QString& htmlPopupWidth);
  bool GetTopicFromTable(int id);
  void StripOutAnyWindowReferencesFromImportedWinHelpProjects();

  // --- several users (tq_dm_multiuser.cpp) ---
  // The names the sign-on slots and lock entries carry; empty means the
  // program globals S_USER_NAME and WS_LOGIN_NAME.
  QString UserName, LoginName;
  // The longest wait for another program's change of the lock or sign-on
  // file; a change that cannot start in time is not made and is logged.
  int MultiUserWaitMs = 5000;
  QStringList SL_TOPIC_LOCKS;
  // Signs the user on again every 50 seconds once the first sign-on ran, so a
  // slot cleared by Clear All Locks is taken again and the count stays current.
  QTimer timMultiUser;
  void timMultiUserTimer() { MultiUserLogon(); }
  QString ProjectSettingsFile() const;
  bool MultiUserLogon();
  void MultiUserLogout();
  // After the project's name changed from oldName to mw.fldProject: the
  // settings file (with the sign-ons) and the page lock file take the new
  // name with every claim they hold, and this program signs on under it, so a
  // program that opens the project afterwards meets the claims it would have
  // met before.
  void MultiUserFollowProjectName(const QString& oldName);
  // The topic this program keeps its claim on because the editors show it
  // (-1: none). A save keeps that claim; leaving the page gives it up.
  int ShownTopicClaim = -1;
  // The page is I_V5_CURRENTLY_LOADED_TOPIC_ID unless given.
  bool MultiUserCanWeEditThisPage(bool isTopic);
  bool MultiUserCanWeEditThisPage(bool isTopic, int pageId);
  void MultiUserClearModifyRequest(bool isTopic);
  void MultiUserClearModifyRequest(bool isTopic, int pageId);
  // Claims the topics pageIds in one write of the file: each one no other
  // running program holds. Returns those this program holds now; a page held
  // by another author stays theirs (opening it shows it read-only).
  QList<int> MultiUserClaimPages(const QList<int>& pageIds);
  // This program's claims on the topics pageIds go, in one write of the file.
  void MultiUserClearModifyRequests(const QList<int>& pageIds);
  void MultiUserClearAllModifyRequestsOnClosingProject();
  void LoadTopicLockFile();
  // False when the file was not written (logged).
  bool SaveTopicLockFile();

  // --- writing the project store (tq_dm_project_store.cpp) ---
  // Puts the project store into the Project row (with whatever else the row
  // is being edited for) and posts it, under the write lock: only the items
  // changed since the store was read are written, items other authors saved
  // meanwhile are kept and taken into rvProperties, and the author is told of
  // any setting both changed. Throws what the database throws; the store is
  // then as it was and still marked modified.
  QList<TProjectSettingConflict> PostProjectProperties();
  // Tells the author of the settings both authors changed once the save that
  // wrote them has reached the file: a save holding its own transaction
  // around the store calls this after its commit.
  void TellProjectSettingConflicts();
  // The store as it stands is what the open project's file holds.
  void NoteProjectStoreRead();

  // --- the store accessors (tq_dm_properties.cpp) ---
  QString GetProjectProperty(int index) const;
  void SetProjectProperty(int index, const QString& text);
  QString GetTrProjectProperty(int index) const;
  void SetTrProjectProperty(int index, const QString& text);
  QString GetPageProperty(int index) const;
  void SetPageProjectProperty(int index, const QString& text);
  QString GetTranslationPageProperty(int index) const;
  void SetTranslationPageProjectProperty(int index, const QString& text);

  // The hook helpers: run the hook when it is set.
  void ProcessMessages() const;

 private:
  bool OpenTables();
  void OpenExistingProject(const QString& path);
  QString EffectiveUserName() const;
  QString EffectiveLoginName() const;
  // Frees this program's sign-on slot in the settings file given.
  void SignOffIn(const QString& file);
  // The main window's flags and fields that follow project items.
  void ApplyProjectStoreFlags();

  QString FProjectFile;
  QStringList FProjectStoreAsRead;
  // The conflicts of a store written inside a save not yet committed.
  QString FUntoldSettingConflicts;
  QString FProjectStoreFile;
};

// The one data module of the run, set by whoever creates it (the main window).
extern Tdm* dm;

}  // namespace zeruzi
