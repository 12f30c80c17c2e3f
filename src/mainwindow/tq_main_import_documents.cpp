// tq_main_import_documents.cpp
//
// File > Import > Html Files and MS Office Document. The page on screen is
// saved first (the imports write rows behind the editors); the wizard gathers
// the files or the checked document and the target; Finish makes a new
// project when asked (nothing goes into the project open before when that
// fails), imports through the core routine with the shared progress window
// and its Cancel, opens the project again so every tree reads the new rows,
// and shows the first imported page.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/tq_smallforms.h"
#include "app/ui_texts.h"
#include "import/htmlfiles/html_files_import.h"
#include "import/htmlfiles/tq_import_html_files.h"
#include "import/office/office_import.h"
#include "import/office/tq_import_word.h"
#include "platform/sys/paths.h"
#include "mainwindow/tq_main.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

const QString kLastUsed = QStringLiteral("LastUsed");

// The progress window of an import: its title and "Importing Topics...".
void StartProgress(TfrmProgress& progress) {
  progress.SetTitle(GetUIText(QStringLiteral("IDS_IMPORTING")));
  progress.labStatus->setText(GetUIText(QStringLiteral("IDS_TR_IMPORTING"))
                                  .replace(QStringLiteral("%s"), GetUIText(QStringLiteral("IDS_TOPICS"))) +
                              QStringLiteral("..."));
  progress.CancelRequested = false;
  progress.show();
  QCoreApplication::processEvents();
}

// Why an import stopped, and that what it wrote stays.
void ReportUnfinishedImport(bool cancelled, const QString& error, int pages, QWidget* owner) {
  const QString why = cancelled ? QStringLiteral("The import was cancelled.") : error;
  ShowMessageBox(GetUIText(QStringLiteral("IDS_WARNING")),
                 QStringLiteral("The import did not finish: %1\n\n%2 pages were imported and are kept.").arg(why).arg(pages),
                 MB_OK | MB_ICONWARNING, owner);
}

}  // namespace

bool TfrmMain::MakeImportProject(const QString& name, const QString& title, const QString& folder) {
  TNewProjectAnswer project;
  project.ProjectName = name;
  project.Title = title;
  project.ProjectDir = folder;
  // The message is shown; the wizard stays open for a correction.
  if (!Project->NewProject(project)) return false;
  // The new project's settings go into its file before the import writes rows.
  btnSaveProjectClick();
  return true;
}

void TfrmMain::ConnectDocumentImports() {
  if (QAction* action = Action(QStringLiteral("mnuImportHtmlFiles")))
    connect(action, &QAction::triggered, this, [this] { mnuImportHtmlFilesClick(); });
  if (QAction* action = Action(QStringLiteral("mnuImportMSOffice")))
    connect(action, &QAction::triggered, this, [this] { mnuImportMSOfficeDocumentsClick(); });
}

void TfrmMain::mnuImportHtmlFilesClick() {
  try {
    if (!dm || !Project || dm->ProjectFile().isEmpty()) return;
    btnSaveProjectClick();
    TfrmImportHtmlFiles wizard(this);
    wizard.OpenProjectFile = dm->ProjectFile();
    QString start = IniReadString(plIni.IniFile, kLastUsed, QStringLiteral("LastVisitedHtmlFilesImportFolder"), QString());
    if (start.isEmpty()) start = plIni.DirHtmlHelp;
    if (!start.isEmpty() && QFileInfo(start).isDir()) wizard.SetFolder(start);
    wizard.OnFinish = [this, &wizard](const TImportHtmlFilesAnswer& answer) { return RunHtmlFilesImport(answer, &wizard); };
    ExecModal(wizard, QStringLiteral("frmImportHtmlFiles"));
    if (!wizard.Folder().isEmpty())
      IniWriteString(plIni.IniFile, kLastUsed, QStringLiteral("LastVisitedHtmlFilesImportFolder"), wizard.Folder());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuImportHtmlFilesClick exception: ") + What(e));
  }
}

bool TfrmMain::RunHtmlFilesImport(const TImportHtmlFilesAnswer& answer, QWidget* owner) {
  if (answer.newProject && !MakeImportProject(answer.projectName, answer.title, answer.projectDir)) return false;
  const QString database = dm->ProjectFile();
  TfrmProgress progress(owner);
  StartProgress(progress);

  THtmlFilesImportRequest request;
  request.folder = answer.folder;
  request.files = answer.files;
  request.database = database;
  request.imagesFolder = plIni.DirSharedImages;
  request.moveFirstHeading = answer.moveFirstHeading;
  request.setProjectLanguage = answer.newProject;
  request.progress = [&progress](const QString& file, int done, int total) {
    progress.labStatus->setText(GetUIText(QStringLiteral("IDS_IMPORTING")) + u' ' + file +
                                QStringLiteral(" (%1 / %2)").arg(done + 1).arg(total));
    QCoreApplication::processEvents();
    return !progress.CancelRequested;
  };
  const THtmlFilesImportResult result = ImportHtmlFiles(request);
  MainLog().LogMessage(QStringLiteral("HTML files import: %1 pages, %2 pictures").arg(result.pages).arg(result.pictures));
  progress.close();
  if (result.pages > 0) {
    dm->OpenProjectDatabase(database, false);
    ReloadPagesAfterOtherProjects(false, false, result.firstPageId);
  }
  // After a cancel or a failure the wizard stays open; Finish may run again.
  return result.ok || (ReportUnfinishedImport(result.cancelled, result.error, result.pages, owner), false);
}

void TfrmMain::mnuImportMSOfficeDocumentsClick() {
  try {
    if (!dm || !Project || dm->ProjectFile().isEmpty()) return;
    btnSaveProjectClick();
    TfrmImportWord wizard(this);
    wizard.OpenProjectFile = dm->ProjectFile();
    wizard.OnFinish = [this, &wizard](const TImportWordAnswer& answer) { return RunOfficeImport(answer, wizard); };
    ExecModal(wizard, QStringLiteral("frmImportWord"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("frmImportWord exception: ") + What(e));
  }
}

bool TfrmMain::RunOfficeImport(const TImportWordAnswer& answer, TfrmImportWord& wizard) {
  MainLog().LogMessage(QStringLiteral("FINISH button pressed - Importing Doc"));
  if (answer.newProject && !MakeImportProject(answer.projectName, answer.title, answer.projectDir)) return false;
  const QString database = dm->ProjectFile();
  TfrmProgress progress(&wizard);
  StartProgress(progress);

  TOfficePagesRequest request;
  request.database = database;
  request.sourceFile = wizard.LoadedFile();
  request.imagesFolder = plIni.DirSharedImages;
  const QString templateName =
      IniReadString(plIni.IniFile, QStringLiteral("LastUsedTemplates"), QStringLiteral("0"), QString());
  if (!templateName.isEmpty() && IsSafeFileName(templateName))
    request.templateFile = JoinPath(plIni.DirTemplates, templateName);
  request.ignoreText = GetUIText(QStringLiteral("IDS_IGNORE_THIS_TOPIC"));
  request.titlePlaceholder = GetUIText(QStringLiteral("IDS_TITLE_VARIABLE"));
  request.progress = [&progress](const QString& title, int done, int total) {
    progress.labStatus->setText(title + QStringLiteral("... (%1 / %2)").arg(done + 1).arg(total));
    QCoreApplication::processEvents();
    return !progress.CancelRequested;
  };
  const TOfficePagesResult result = ImportOfficePages(wizard.rvDOC, request);
  MainLog().LogMessage(QStringLiteral("Office import: %1 pages, %2 pictures").arg(result.pages).arg(result.pictures));
  progress.close();
  if (result.pages > 0 || answer.newProject) {
    dm->OpenProjectDatabase(database, false);
    ReloadPagesAfterOtherProjects(false, true, result.firstPageId);
  }
  return result.ok || (ReportUnfinishedImport(result.cancelled, result.error, result.pages, &wizard), false);
}

}  // namespace zeruzi
