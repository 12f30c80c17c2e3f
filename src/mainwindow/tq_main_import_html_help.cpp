// tq_main_import_html_help.cpp
//
// File > Import > HtmlHelp (CHM) Project. The wizard gathers the source and
// the new project's details; Finish reads the source first (one that cannot be
// read makes nothing, and one read only in part says what is missing and
// lets the author stop), makes the project from the template (and nothing
// goes into the project open before when that fails), imports the source
// into it through the core import with the shared progress window,
// opens it again so every tree and setting is read from the imported rows,
// and shows the first page. An import that stops says so and keeps what it
// made.
#include <QAction>
#include <QApplication>
#include <QLabel>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "import/html_help_import.h"
#include "import/tq_import_html_help.h"
#include "mainwindow/tq_main.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

namespace zeruzi {

void TfrmMain::ConnectHtmlHelpImport() {
  if (QAction* action = Action(QStringLiteral("mnuImportHtmlHelp")))
    connect(action, &QAction::triggered, this, [this] { mnuImportCHMHtmlHelpProjectClick(); });
}

void TfrmMain::mnuImportCHMHtmlHelpProjectClick() {
  try {
    if (!dm || !Project) return;
    btnSaveProjectClick();
    TfrmImportHtmlHelp wizard(this);
    wizard.OpenProjectFile = dm->ProjectFile();
    wizard.OnFinish = [this, &wizard](const TImportHtmlHelpAnswer& answer) { return RunHtmlHelpImport(answer, &wizard); };
    ExecModal(wizard, QStringLiteral("frmImportHtmlHelp"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuImportCHMHtmlHelpProjectClick exception: ") + QString::fromUtf8(e.what()));
  }
}

bool TfrmMain::RunHtmlHelpImport(const TImportHtmlHelpAnswer& answer, QWidget* owner) {
  TfrmProgress progress(owner);
  progress.SetTitle(GetUIText(QStringLiteral("IDS_IMPORTING")));
  progress.labStatus->setText(QStringLiteral("Extracting Topics..."));
  progress.CancelRequested = false;
  progress.show();
  QCoreApplication::processEvents();

  THtmlHelpImportRequest request;
  request.source = answer.source;
  request.fallbackCodePage = 0;  // the program's 8-bit code page
  request.progress = [&progress](const QString& title, int done, int total) {
    progress.labStatus->setText(QStringLiteral("%1 (%2 / %3)").arg(title).arg(done + 1).arg(total));
    QCoreApplication::processEvents();
    return !progress.CancelRequested;
  };
  // The source is read before anything is made, so a source that cannot be
  // read, or that the author does not want in part, leaves no project behind.
  THtmlHelpImport import(request);
  if (!import.Open()) {
    progress.close();
    ShowMessageBox(GetUIText(QStringLiteral("IDS_WARNING")),
                   import.Result().error + QStringLiteral("\n\nNo project was made."), MB_OK | MB_ICONWARNING, owner);
    return false;
  }
  const QString unreadable = import.Unreadable();
  if (!unreadable.isEmpty()) {
    MainLog().LogWarning(QStringLiteral("HTML Help import: ") + unreadable);
    if (ShowMessageBox(GetUIText(QStringLiteral("IDS_CONFIRM")),
                       unreadable + QStringLiteral("\n\nImport what could be read into the new project %1?")
                                        .arg(answer.projectName),
                       MB_YESNO | MB_ICONWARNING, owner) != mrYes) {
      progress.close();
      return false;
    }
  }

  TNewProjectAnswer project;
  project.ProjectName = answer.projectName;
  project.Title = answer.title;
  project.ProjectDir = answer.projectDir;
  if (!Project->NewProject(project)) {
    // The message is shown; the wizard stays open for a correction.
    progress.close();
    return false;
  }
  // The new project's settings go into its file before the import writes rows.
  btnSaveProjectClick();
  const QString database = dm->ProjectFile();

  const THtmlHelpImportResult result = import.Import(database, plIni.DirSharedImages);
  MainLog().LogMessage(QStringLiteral("HTML Help import: %1 pages, %2 keywords, %3 pictures")
                           .arg(result.pages)
                           .arg(result.keywords)
                           .arg(result.pictures));
  for (const QString& missing : result.missingFiles) MainLog().LogWarning(QStringLiteral("Not found: ") + missing);

  // Read the imported rows: trees, keywords, settings.
  dm->OpenProjectDatabase(database, false);
  progress.close();
  ReloadPagesAfterOtherProjects(false, true, result.firstPageId);

  if (result.ok) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_IMPORT_FINISHED"), QString(),
                         MB_OK | MB_ICONINFORMATION, owner);
  } else {
    const QString why = result.cancelled ? QStringLiteral("The import was cancelled.") : result.error;
    ShowMessageBox(GetUIText(QStringLiteral("IDS_WARNING")),
                   QStringLiteral("The import did not finish: %1\n\n%2 pages were imported and are kept in the new project.")
                       .arg(why)
                       .arg(result.pages),
                   MB_OK | MB_ICONWARNING, owner);
  }
  return true;
}

}  // namespace zeruzi
