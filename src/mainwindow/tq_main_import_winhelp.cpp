// tq_main_import_winhelp.cpp
//
// File > Import > WinHelp (HLP) Project. The wizard gathers the source and
// the new project's details; Finish makes the project from the template,
// imports the WinHelp sources into it with the shared progress window (its
// Cancel stops between pages and keeps what was imported), turns the
// imported texts into page documents and shows the first page. An import
// that fails leaves nothing half-made: the new project is removed and the
// project open before comes back.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "import/winhelp/ui/tq_import_winhelp.h"
#include "import/winhelp/winhelp_import.h"
#include "mainwindow/tq_main.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

namespace zeruzi {

void TfrmMain::ConnectWinHelpImport() {
  if (QAction* action = Action(QStringLiteral("mnuImportWinHelp")))
    connect(action, &QAction::triggered, this, [this] { mnuImportWinHelpClick(); });
}

void TfrmMain::mnuImportWinHelpClick() {
  try {
    if (!dm || !Project) return;
    btnSaveProjectClick();
    TfrmImportWinHelp wizard(this);
    wizard.OnFinish = [this, &wizard](const TImportWinHelpAnswer& answer) { return RunWinHelpImport(answer, &wizard); };
    ExecModal(wizard, QStringLiteral("frmImportWinHelp"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuImportWinHelpClick exception: ") + QString::fromUtf8(e.what()));
  }
}

bool TfrmMain::RunWinHelpImport(const TImportWinHelpAnswer& answer, QWidget* owner) {
  const QString previous = dm->ProjectFile();
  const QString database = answer.DatabasePath();
  if (QFileInfo(database).absoluteFilePath() == QFileInfo(previous).absoluteFilePath()) {
    ShowMessageBox(GetUIText(QStringLiteral("IDS_WARNING")),
                   QStringLiteral("The project %1 is the one open now. Please choose another name or folder.")
                       .arg(database),
                   MB_OK | MB_ICONWARNING, owner);
    return false;
  }
  TfrmProgress progress(owner);
  progress.SetTitle(GetUIText(QStringLiteral("IDS_IMPORTING")));
  progress.labStatus->setText(GetUIText(QStringLiteral("IDS_TR_IMPORTING"))
                                  .replace(QStringLiteral("%s"), GetUIText(QStringLiteral("IDS_PROJECT"))) +
                              QStringLiteral("..."));
  progress.CancelRequested = false;
  progress.show();
  QCoreApplication::processEvents();

  // What the import makes and must take back when it fails.
  const bool folderExisted = QFileInfo(answer.projectDir).isDir();
  const bool imagesExisted = QFileInfo(JoinPath(answer.projectDir, QStringLiteral("Images"))).isDir();
  const auto removeNewProject = [&] {
    dm->CloseProjectDatabase();
    if (!folderExisted) {
      QDir(answer.projectDir).removeRecursively();
    } else {
      QFile::remove(database);
      if (!imagesExisted) QDir(JoinPath(answer.projectDir, QStringLiteral("Images"))).removeRecursively();
    }
    MainLog().LogMessage(QStringLiteral("The unfinished WinHelp import was removed: ") + database);
    Project->ReturnAfterFailedOpen(previous);
    ReloadPagesAfterOtherProjects(false, true, 0);
  };

  TNewProjectAnswer project;
  project.ProjectName = answer.projectName;
  project.Title = answer.title;
  project.ProjectDir = answer.projectDir;
  if (!Project->NewProject(project)) {
    // The message is shown; the wizard stays open for a correction.
    progress.close();
    return false;
  }
  btnSaveProjectClick();

  TWinHelpImportRequest request;
  request.projectFile = answer.projectFile;
  request.database = dm->ProjectFile();
  request.imagesFolder = plIni.DirSharedImages;
  request.title = answer.title;
  request.progress = [&progress](const QString& status) {
    progress.labStatus->setText(status);
    QCoreApplication::processEvents();
    return !progress.CancelRequested;
  };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TWinHelpImportResult result = ImportWinHelpSources(request);
  QApplication::restoreOverrideCursor();
  MainLog().LogMessage(QStringLiteral("WinHelp import: %1 topics, %2 popups, %3 headings, %4 windows, %5 pictures")
                           .arg(result.topics)
                           .arg(result.popups)
                           .arg(result.headings)
                           .arg(result.windows)
                           .arg(result.pictures));
  if (!result.ok) {
    progress.close();
    removeNewProject();
    if (!result.missingFile.isEmpty())
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_WINHELP_RTF_NOT_FOUND"), result.missingFile,
                           MB_OK | MB_ICONWARNING, owner);
    else
      ShowMessageBox(GetUIText(QStringLiteral("IDS_WARNING")),
                     result.error + QStringLiteral("\n\nNo project was made."), MB_OK | MB_ICONWARNING, owner);
    return false;
  }

  // The imported texts become page documents; the store is read again.
  dm->OpenProjectDatabase(request.database, false);
  progress.btnCancelCompile->setEnabled(false);
  const bool converted = FinishWinHelpImport(*dm, [&progress](const QString& status) {
    progress.labStatus->setText(status);
    QCoreApplication::processEvents();
  });
  progress.close();
  if (!converted) {
    // The conversion said why; the half-made project goes.
    removeNewProject();
    return false;
  }
  dm->OpenProjectDatabase(request.database, false);
  ReloadPagesAfterOtherProjects(false, true, result.firstPageId);
  if (!answer.workFolder.isEmpty()) QDir(answer.workFolder).removeRecursively();

  if (result.cancelled) {
    ShowMessageBox(GetUIText(QStringLiteral("IDS_INFORMATION")),
                   QStringLiteral("The import was cancelled. The %1 topics and %2 popups imported so far are kept in "
                                  "the new project.")
                       .arg(result.topics)
                       .arg(result.popups),
                   MB_OK | MB_ICONINFORMATION, owner);
  } else {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_IMPORT_FINISHED"), QString(),
                         MB_OK | MB_ICONINFORMATION, owner);
  }
  return true;
}

}  // namespace zeruzi
