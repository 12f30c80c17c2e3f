// tq_project_open.cpp
//
// Open Project, Save All, the recovery after a failed opening, opening a
// recent project and the two project-name fields. Save All guards itself with
// the saving flag: page saves and translation views may handle pending events,
// and a second Save All started from one of them must not run inside the first.
#include "store/tq_project.h"

#include <QFileInfo>
#include <QScopeGuard>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"

namespace zeruzi {

namespace {

// Saves and opens projects on the shared data module dm and reaches the windows through optional
// hooks, each tested before it is called. Both opening commands first run Save All, remember the
// current project file and then call OpenProjectDatabase. Success moves the project to the top of
// the recent list; failure goes to ReturnAfterFailedOpen, which keeps or reopens a project if it
// can. When none opens, RecoverFromDatabaseOpenProblem asks the user, and that choice can lead
// back into btnOpenProjectClick. Exceptions in the main steps are logged and not passed on, so a
// caller cannot tell a failed command from a finished one.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

bool Editing(const zdb::TDataSet& d) {
  return d.State() == zdb::DsState::Edit || d.State() == zdb::DsState::Insert;
}

// Active is tested first, so a closed dataset is skipped, and a dataset that is only browsing has
// nothing to post.
void PostWhenEditing(zdb::TDataSet* d) {
  if (d->Active() && Editing(*d)) d->Post();
}

}  // namespace

TProjectCommands::TProjectCommands(Tdm& module) : dm(module) {}

// Stores, editors and datasets are saved in a fixed order inside one transaction. The sender only
// decides which flags the page and translation hooks receive.
void TProjectCommands::btnSaveProjectClick(TSaveSender sender) {
  if (dm.mw.Busy) return;
  if (dm.mw.BO_SAVING_PAGE) {
    MainLog().LogMessage(QStringLiteral("We are already saving, please wait!"));
    return;
  }
  if (!dm.db->Connected() || !dm.mw.BO_FormLoaded) return;
  dm.mw.BO_SAVING_PAGE = true;
  // The guard clears the flag on every way out, the early return and exceptions included. It
  // outlives the commit guard below, so the flag is still set while the commit runs.
  const auto clear = qScopeGuard([this] { dm.mw.BO_SAVING_PAGE = false; });
  try {
    const bool translationShown = !dm.mw.fldTrLanguage.isEmpty();
    const bool editorsModified = Hooks.EditorsModified && Hooks.EditorsModified();
    // With a translation language shown the translation views may hold
    // changes the flags below do not see, so the steps always run then.
    if (!translationShown && !dm.rvProperties.Modified() && !editorsModified) {
      MainLog().LogMessage(QStringLiteral("There are no changes to save, so exiting this method early."));
      return;
    }
    if (translationShown && Hooks.CommitVariableTranslation) Hooks.CommitVariableTranslation();

    // One commit for the whole save instead of one per row. What was written
    // before an error is still committed: nothing is ever rolled back here,
    // since the stores and editors have already been marked saved.
    dm.db->BeginTrans();
    // Runs when the try block is left, also by an exception, and then before the outer catch. Its
    // own try is needed because an exception leaving a scope guard's destructor would end the
    // program.
    const auto commit = qScopeGuard([this] {
      try {
        if (dm.db->Connected() && dm.db->InTransaction()) dm.db->CommitTrans();
        // Conflicts are told only once the transaction has ended, so not after a commit that left
        // it open.
        if (!dm.db->InTransaction()) dm.TellProjectSettingConflicts();
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("btnSaveProjectClick commit exception: ") + What(e));
        // Marks the settings as changed again, so that the next Save All does not take the early
        // exit for "no changes".
        dm.rvProperties.SetModified(true);
      }
    });
    if (!Editing(*dm.ds)) dm.ds->Edit();
    dm.ds->FieldByName(QStringLiteral("Project")).SetAsString(dm.mw.fldProject);
    dm.SetProjectProperty(ProjectProp::SaveMark, QStringLiteral("R"));
    // Only what this program changed: settings other authors saved meanwhile stay.
    dm.PostProjectProperties();

    if (translationShown) {
      // This step has its own try: an error in the translated settings is logged, and the page and
      // the datasets below are still saved.
      try {
        // Locate runs only when the current row is not already that of the shown language. If no
        // row matches, nothing is written.
        if (dm.dsTr->Active() &&
            (dm.dsTr->FieldByName(QStringLiteral("TrLanguage")).AsString() == dm.mw.fldTrLanguage ||
             dm.dsTr->Locate(QStringLiteral("TrLanguage"), dm.mw.fldTrLanguage))) {
          if (!Editing(*dm.dsTr)) dm.dsTr->Edit();
          SaveStoreToField(dm.rvTrProperties, dm.dsTr->FieldByName(QStringLiteral("Properties")));
          dm.dsTr->CheckBrowseMode();
        }
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("Save TrProperties exception: ") + What(e));
      }
    }
    // Adding a page counts as a button press for the page save, but the translation save below
    // gets true only for the Save All button.
    const bool fromButton = sender == TSaveSender::SaveAllButton || sender == TSaveSender::AddPageButton;
    // The page is saved before the loop, so a row the hook leaves in edit state in one of these
    // four datasets is posted too.
    if (editorsModified && Hooks.SaveCurrentPage) Hooks.SaveCurrentPage(fromButton);
    for (zdb::TDataSet* d : {static_cast<zdb::TDataSet*>(dm.dsT), static_cast<zdb::TDataSet*>(dm.dsK),
                             static_cast<zdb::TDataSet*>(dm.dsP), static_cast<zdb::TDataSet*>(dm.dsTasks)}) {
      PostWhenEditing(d);
    }
    if (translationShown) {
      if (Hooks.SaveTranslation) Hooks.SaveTranslation(sender == TSaveSender::SaveAllButton);
      PostWhenEditing(dm.dsStrings);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnSaveProjectClick exception: ") + What(e));
    MainLog().LogMessage(QStringLiteral("Rolled Back Transaction"));
  }
}

void TProjectCommands::btnOpenProjectClick() {
  if (dm.mw.Busy) return;
  try {
    // Unsaved work is written before the file dialog appears, so it is kept whatever the user then
    // chooses or cancels.
    btnSaveProjectClick(TSaveSender::MainWindow);
    if (Hooks.ShowHelpTextTab) Hooks.ShowHelpTextTab();
    TDialogRequest request;
    request.kind = TDialogKind::OpenFile;
    request.formName = QStringLiteral("od");
    request.filter = QStringLiteral("Zeruzi Projects (*.mdb)|*.mdb");
    request.initialPath = plIni.CurrentProjectDataPath;
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result == mrOk) {
      const QString chosen = answer.text;
      if (chosen.isEmpty()) {
        TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_A_ZERUZI_PROJECT"), {},
                             MB_OK | MB_ICONINFORMATION);
        return;
      }
      const QFileInfo file(chosen);
      // Read before the opening, which may change the module's project file; ReturnAfterFailedOpen
      // needs the old value.
      const QString previous = dm.ProjectFile();
      if (dm.Hooks.ClearPageEditors) dm.Hooks.ClearPageEditors();
      Recent.MRUProjectName[0] = StripMdb(Recent.MRUProjectName[0]);
      if (dm.OpenProjectDatabase(chosen, false)) {
        Recent.MoveProjectNameToTopOfMRU(file.fileName(), file.absolutePath());
      } else {
        ReturnAfterFailedOpen(previous);
        return;
      }
    }
    // Also reached when the file dialog was cancelled: the project stays open and its topic is
    // made current again.
    MainLog().LogMessage(QStringLiteral("Making last worked on Topic, current"));
    int last = IniReadInteger(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("LastTopic"), -1);
    // Without a usable LastTopic the project's opening page is taken. With LastTopic missing, last
    // is -1, and an OpeningPageID of "12" makes it 12. An ID whose first character lies from "A"
    // to "z" is not tried as a number, and "12x" fails in toInt, so last stays -1 for both.
    if (last <= 0) {
      const QString opening = dm.GetProjectProperty(ProjectProp::OpeningPageID).trimmed();
      if (!opening.isEmpty() && (opening[0] < u'A' || opening[0] > u'z')) {
        bool ok = false;
        const int id = opening.toInt(&ok);
        if (ok) last = id;
      }
    }
    BO_VTC_READY = true;
    if (Hooks.MakeTopicCurrent) Hooks.MakeTopicCurrent(last);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnOpenProjectClick exception: ") + What(e));
    if (Hooks.ReloadCurrentPage) Hooks.ReloadCurrentPage();
  }
}

void TProjectCommands::RecoverFromDatabaseOpenProblem() {
  try {
    // Without the dialog hook the choice counts as Cancel, which asks the application to
    // terminate.
    const TDatabaseProblemChoice choice =
        Hooks.RunDatabaseProblemDialog ? Hooks.RunDatabaseProblemDialog() : TDatabaseProblemChoice::Cancel;
    switch (choice) {
      case TDatabaseProblemChoice::Cancel:
        if (dm.Hooks.TerminateApplication) dm.Hooks.TerminateApplication();
        break;
      case TDatabaseProblemChoice::NewProject:
        mnuFileNewProjectClick();
        break;
      case TDatabaseProblemChoice::OpenProject:
        btnOpenProjectClick();
        break;
      case TDatabaseProblemChoice::DemoProject:
        // A missing hook or a demo project that does not open brings the question up again, until
        // another choice is made or the demo opens.
        if (!Hooks.OpenDemoProject || !Hooks.OpenDemoProject()) RecoverFromDatabaseOpenProblem();
        break;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("RecoverFromDatabaseOpenProblem exception: ") + What(e));
  }
}

// Expects the project file as it was before the attempt; an empty string means that none was open.
void TProjectCommands::ReturnAfterFailedOpen(const QString& previous) {
  try {
    // A file that is missing or read-only is refused before the open project
    // is closed: it is still there, only its page needs showing again.
    if (!previous.isEmpty() && dm.ProjectFile() == previous && dm.db->Connected()) {
      MainLog().LogMessage(QStringLiteral("The open project stays: ") + previous);
      if (Hooks.ReloadCurrentPage) Hooks.ReloadCurrentPage();
      return;
    }
    QStringList candidates;
    // The order is the order of the attempts: the project that was just open comes before the
    // newest recent entry.
    if (!previous.isEmpty()) candidates << previous;
    // A recent entry without a name would be the file ".mdb" of some folder.
    if (!StripMdb(Recent.MRUProjectName[0]).trimmed().isEmpty()) candidates << Recent.ProjectFile(0);
    for (const QString& candidate : candidates) {
      // A file that no longer exists is passed over without an attempt to open it.
      if (!QFileInfo(candidate).isFile()) continue;
      MainLog().LogMessage(QStringLiteral("Returning to the project ") + candidate);
      // The database is opened directly and not through the commands above, so a failure just
      // moves on to the next candidate.
      if (dm.OpenProjectDatabase(candidate, false)) return;
    }
    RecoverFromDatabaseOpenProblem();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ReturnAfterFailedOpen exception: ") + What(e));
  }
}

void TProjectCommands::mnuFileRecent1Click(int entry) {
  // Save All would return at once while another save runs, and the opening would then replace the
  // project in the middle of that save.
  if (dm.mw.BO_SAVING_PAGE) return;
  try {
    MainLog().LogMessage(QStringLiteral("mnuFileRecent1Click"));
    btnSaveProjectClick(TSaveSender::MainWindow);
    // Entry 0 is refused, as is anything from kEntries up; the save above has been done by then.
    if (entry < 1 || entry >= TRecentProjects::kEntries) return;
    // Name and folder are copied out because moving the project to the top rearranges the list
    // they come from.
    const QString name = StripMdb(Recent.MRUProjectName[entry]);
    const QString folder = Recent.MRUProjectPath[entry];
    MainLog().LogMessage(QStringLiteral("wsProject=") + name);
    MainLog().LogMessage(QStringLiteral("wsPath=") + folder);
    const QString previous = dm.ProjectFile();
    // The extension was stripped above and is added back here, so an entry stored as "Manual" or
    // "Manual.mdb" gives "Manual.mdb" either way.
    if (dm.OpenProjectDatabase(JoinPath(folder, name + QStringLiteral(".mdb")), false)) {
      Recent.MoveProjectNameToTopOfMRU(name, folder);
    } else {
      ReturnAfterFailedOpen(previous);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuFileRecent1Click exception: ") + What(e));
  }
}

// A text with a dot anywhere is refused with a message, and both the property and the field keep
// their old value. "Manual" is accepted, "Manual.chm" is not.
void TProjectCommands::fldFilenameChange(const QString& text) {
  try {
    if (!text.contains(u'.')) {
      dm.SetProjectProperty(ProjectProp::OutputFileName, text);
      dm.mw.fldFilename = text;
    } else {
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_NO_EXTENSIONS_PLEASE"), {},
                           MB_OK | MB_ICONINFORMATION);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldFilenameChange exception: ") + What(e));
  }
}

void TProjectCommands::fldHelpTitleChange(const QString& text) {
  try {
    dm.SetProjectProperty(ProjectProp::HelpTitle, text);
    // Set after the property, so an exception there leaves the field unchanged.
    dm.mw.fldHelpTitle = text;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldHelpTitleChange exception: ") + What(e));
  }
}

}  // namespace zeruzi
