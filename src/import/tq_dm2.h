// tq_dm2.h
//
// Tdm2: the second data module, which reaches project databases other than the
// open one. It opens one other project as a work source (db2 for exports and
// imports of pages and the add-referenced-page wizard, db3 with its import data
// sets, db4 for a translation to import), and keeps up to ten registered
// projects and their translation databases open in numbered slots so that the
// compiles, the page-properties panel and the translation cascade read the
// current text of referenced pages. Those projects are somebody else's files:
// the slots open them read-only, with the data layer's defensive settings, and
// refuse a database that lacks the project tables. The register itself is
// Tdm's dsRegister; the register's commands are in tq_project_register.h.
#pragma once

#include <QObject>
#include <QString>

#include <array>

#include "platform/db/command.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

namespace zeruzi {

class Tdm;

constexpr int kReferencedSlots = 10;

// The register ID of the project each slot holds, 0 for an empty slot. One
// table for the program: every user of dm2 and the translation slots see it.
extern std::array<int, kReferencedSlots> I_REFERENCED_PROJECT_IDS;

class Tdm2 : public QObject {
 public:
  // store: the data module whose dsRegister lists the registered projects
  // (the global dm when null).
  explicit Tdm2(QObject* owner = nullptr, Tdm* store = nullptr);
  ~Tdm2() override;

  // --- connections ---
  zdb::TADOConnection *db2, *db3, *db4;
  std::array<zdb::TADOConnection*, kReferencedSlots> dbR{}, dbRTr{};
  // --- work data sets on db2 (callers set the SQL) ---
  zdb::TADODataSet *dsX, *dsA, *dsVTDb;
  zdb::TADOCommand* dsCommand;
  // --- the import project on db3 ---
  zdb::TADODataSet *dsIT, *dsIP, *dsILinks, *dsICon, *dsIVar, *dsIK, *dsIKT, *dsTrVTDb, *dsTrX;
  // --- the translation to import on db4 ---
  zdb::TADODataSet *dsTrIT, *dsTrIP, *dsTrIVar;
  // --- the slots: topics, popups, links; translated topics and popups ---
  std::array<zdb::TADODataSet*, kReferencedSlots> dsRT{}, dsRP{}, dsRL{}, dsRTrT{}, dsRTrP{};
  zdb::TDataSource *srcVTDb, *srcTrVTDb;

  // Opens db2 on the path. readOnly: the caller only reads (a project chosen
  // for the register, pages to copy from), so nothing can be written there.
  bool OpenProjectDatabase(const QString& path, bool readOnly = false);
  bool OpenImportProjectDatabase(const QString& path);
  bool OpenTrImportProjectDatabase(const QString& path);
  // Opens the project a translation to import belongs to on db3, read-only
  // and silently, with its Links and Conditions only (dsILinks, dsICon): the
  // translated pages keep the project's link and condition numbers. Closes
  // db3 first, so a project chosen before is never read in its place; false
  // when the path is empty or not a project.
  bool OpenTrImportBaseProject(const QString& projectPath);
  // Opens one slot connection read-only; false also when the file is a
  // database but not a project (no Project, Topics, Popups or Links table),
  // or for a translation slot, not a translation database.
  bool OpenReferencedProjectDatabase(const QString& path, zdb::TADOConnection* connection);

  // Fills the slots from the register, slot n from the n-th register row.
  // False only when an error escaped the pass.
  bool OpenReferencedProjects();
  bool CloseReferencedProjects();
  bool OpenReferencedTrProjects(const QString& language);
  bool CloseReferencedTrProjects();

  // The slot data set of a register ID (first slot with that entry), whether
  // open or not; nullptr when no slot has it.
  zdb::TDataSet* GetReferencedDataSet(int registerId, bool topics);
  zdb::TDataSet* GetReferencedLinksDataSet(int registerId);
  zdb::TDataSet* GetTrReferencedDataSet(int registerId, bool topics);

  // The database path of a register row: FolderPath followed by FolderPath2.
  static QString RegisteredPath(zdb::TDataSet& dsRegister);
  // <folder of the project>/Translations/<language>/[<name>] <language>.mdb
  static QString ReferencedTranslationPath(const QString& projectPath, const QString& projectName,
                                           const QString& language);
  // The project a translation database belongs to: "[<project>] <language>.mdb"
  // lies in <project folder>/Translations/<language>/, so <project>.mdb is
  // looked for two folders up, then beside the translation. "" when neither
  // exists or the name is not a translation's.
  static QString TranslationBaseProjectPath(const QString& translationPath);
  // True when the open connection holds the tables a project has.
  static bool LooksLikeProject(zdb::TADOConnection& connection);
  // True when the open connection holds the tables a translation database has.
  static bool LooksLikeTranslation(zdb::TADOConnection& connection);

  // Milliseconds a slot waits for a project somebody else holds locked before it
  // counts as unavailable; the compile goes on without it.
  void SetSlotBusyTimeout(int ms);

 private:
  zdb::TADODataSet* MakeDataSet(const char* name, zdb::TADOConnection* connection);
  bool OpenWorkDatabase(zdb::TADOConnection* connection, const QString& path, const QString& operation,
                        const QString& openedLog, bool readOnly, bool alwaysShowFailure);
  zdb::TDataSet& Register();
  int SlotOf(int registerId) const;

  Tdm* FStore;
};

// The instance that holds the referenced slots; created by the main window.
extern Tdm2* dm2;

}  // namespace zeruzi
