// tq_import_winhelp.cpp
//
// The wizard checks what the author chose, decompiles a compiled help file
// and gathers the new project's details; making the project and the import
// itself run in OnFinish, so the wizard needs nothing of the main window.
#include "import/winhelp/ui/tq_import_winhelp.h"

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "import/import_source_pickers.h"
#include "import/winhelp/winhelp_import.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zeruzi {

namespace {

QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }

// textOrKey takes either an IDS key or a plain English sentence, and callers below use both. The
// argument carries a value for the message, such as the path with IDS_FILE_DOES_NOT_EXIST.
void Inform(QWidget* owner, const QString& textOrKey, const QString& argument = {}) {
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), textOrKey, argument, MB_OK | MB_ICONINFORMATION, owner);
}

// The first file of folder with the extension (any letter case); "" when none.
QString FirstWithExtension(const QString& folder, const QString& extension) {
  // Listing by name keeps the choice steady when a folder holds several matches, rather than
  // leaving it to the file system's order.
  const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
  for (const QString& name : names)
    if (QFileInfo(name).suffix().compare(extension, Qt::CaseInsensitive) == 0) return QDir(folder).filePath(name);
  return {};
}

}  // namespace

// The folder and name are joined unchecked, so btnNextClick tests the name with IsSafeFileName
// before it calls this.
QString TImportWinHelpAnswer::DatabasePath() const {
  return JoinPath(projectDir, projectName + QStringLiteral(".mdb"));
}

QString WinHelpDecompiler() {
  const QString setting = IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HELPDECO"), QString());
  if (!setting.trimmed().isEmpty()) return ResolveProgram(setting, QString());
  const QString bundled = JoinPath(JoinPath(ProgramDataFolder(), QStringLiteral("Compilers")), QStringLiteral("helpdeco"));
  return ResolveProgram(bundled, QString());
}

TfrmImportWinHelp::TfrmImportWinHelp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmImportWinHelp"));
  setWindowTitle(Text("IDS_WINHELP_IMPORT_WIZARD"));
  WorkFolder = JoinPath(WS_PROJECTS_FOLDER, QStringLiteral("~PlTemp"));
  auto* layout = new QVBoxLayout(this);
  labMainTitle = new QLabel(Text("IDS_WINHELP_IMPORT_WIZARD"), this);
  labMainTitle->setObjectName(QStringLiteral("labMainTitle"));
  QFont big = labMainTitle->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  labMainTitle->setFont(big);
  labSubTitle = new QLabel(this);
  labSubTitle->setObjectName(QStringLiteral("labSubTitle"));
  layout->addWidget(labMainTitle);
  layout->addWidget(labSubTitle);

  pc = new QStackedWidget(this);
  layout->addWidget(pc, 1);

  // Builds a label above a field and its browse button. The field and button pointers come in by
  // reference, so the call sets the dialog's own members. The button's object name is derived from
  // the field's: "fldHPJ" gives "fldHPJButton".
  auto fileRow = [](QWidget* owner, QGridLayout* grid, const char* key, QLineEdit*& field, QPushButton*& button,
                    const char* name) {
    grid->addWidget(new QLabel(Text(key), owner), 0, 0, 1, 2);
    field = new QLineEdit(owner);
    field->setObjectName(QString::fromLatin1(name));
    button = new QPushButton(QStringLiteral("..."), owner);
    button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
    grid->addWidget(field, 1, 0);
    grid->addWidget(button, 1, 1);
  };

  tsWinHelp = new QWidget(pc);
  tsWinHelp->setObjectName(QStringLiteral("tsWinHelp"));
  auto* pick = new QVBoxLayout(tsWinHelp);
  auto* hpjBox = new QGroupBox(Text("IDS_IMPORT_HPJ_FILE"), tsWinHelp);
  fileRow(hpjBox, new QGridLayout(hpjBox), "IDS_SELECT_HPJ", fldHPJ, btnHPJ, "fldHPJ");
  auto* hlpBox = new QGroupBox(Text("IDS_DECOMPILE_HLP"), tsWinHelp);
  fileRow(hlpBox, new QGridLayout(hlpBox), "IDS_SELECT_HLP", fldHLP, btnHLP, "fldHLP");
  auto* orLabel = new QLabel(Text("IDS_OR"), tsWinHelp);
  orLabel->setAlignment(Qt::AlignCenter);
  pick->addWidget(hpjBox);
  pick->addWidget(orLabel);
  pick->addWidget(hlpBox);
  pick->addStretch(1);
  pc->addWidget(tsWinHelp);

  tsFinish = new QWidget(pc);
  tsFinish->setObjectName(QStringLiteral("tsFinish"));
  auto* projectLayout = new QVBoxLayout(tsFinish);
  auto* details = new QGroupBox(Text("IDS_NEW_PROJECT_DETAILS"), tsFinish);
  auto* grid = new QGridLayout(details);
  grid->addWidget(new QLabel(Text("IDS_NEW_PROJECT_NAME") + u':', details), 0, 0);
  fldProjectName = new QLineEdit(details);
  fldProjectName->setObjectName(QStringLiteral("fldProjectName"));
  grid->addWidget(fldProjectName, 0, 1, 1, 2);
  grid->addWidget(new QLabel(Text("IDS_TITLE") + u':', details), 1, 0);
  fldTitle = new QLineEdit(details);
  fldTitle->setObjectName(QStringLiteral("fldTitle"));
  grid->addWidget(fldTitle, 1, 1, 1, 2);
  grid->addWidget(new QLabel(Text("IDS_PROJECT_FOLDER"), details), 2, 0);
  fldProjectDir = new QLineEdit(details);
  fldProjectDir->setObjectName(QStringLiteral("fldProjectDir"));
  btnProjectDir = new QPushButton(QStringLiteral("..."), details);
  // Follows the naming that fileRow produces, field name plus "Button", though this row is built
  // by hand.
  btnProjectDir->setObjectName(QStringLiteral("fldProjectDirButton"));
  grid->addWidget(fldProjectDir, 2, 1);
  grid->addWidget(btnProjectDir, 2, 2);
  projectLayout->addWidget(details);
  labHint = new QLabel(Text("IDS_IMPORT_WINHELP_POPUP_HINT"), tsFinish);
  labHint->setObjectName(QStringLiteral("labHint"));
  labHint->setWordWrap(true);
  projectLayout->addWidget(labHint);
  projectLayout->addStretch(1);
  pc->addWidget(tsFinish);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnPrevious = new QPushButton(Text("IDS_PREVIOUS"), this);
  btnPrevious->setObjectName(QStringLiteral("btnPrevious"));
  btnNext = new QPushButton(Text("IDS_NEXT"), this);
  btnNext->setObjectName(QStringLiteral("btnNext"));
  btnNext->setDefault(true);
  btnCancel = new QPushButton(Text("IDS_CANCEL"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* btnHelp = NewHelpButton(this);
  InstallWindowHelp(this, {10284, QStringLiteral("TfrmImportWinHelp")}, btnHelp);
  // Index 0 puts the help button before the stretch, so it sits at the left while the other three
  // stay at the right.
  buttons->insertWidget(0, btnHelp);
  buttons->addWidget(btnPrevious);
  buttons->addWidget(btnNext);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHPJ, &QPushButton::clicked, this, [this] { fldHPJButtonClick(); });
  connect(btnHLP, &QPushButton::clicked, this, [this] { fldHLPButtonClick(); });
  connect(btnProjectDir, &QPushButton::clicked, this, [this] { fldProjectDirButtonClick(); });
  // Has to come after both pages, the subtitle and the buttons exist, since ShowStep touches them
  // all.
  ShowStep(false);
  resize(600, 400);
}

// The page shown is the wizard's only record of its step: btnNextClick reads it back from pc.
// Page, Previous button, Next caption and subtitle change together here so they can't disagree.
void TfrmImportWinHelp::ShowStep(bool project) {
  pc->setCurrentWidget(project ? tsFinish : tsWinHelp);
  btnPrevious->setEnabled(project);
  btnNext->setText(Text(project ? "IDS_FINISH" : "IDS_NEXT"));
  labSubTitle->setText(Text(project ? "IDS_IMPORT_HH_STEP2" : "IDS_IMPORT_WINHELP_STEP1"));
}

QString TfrmImportWinHelp::PickFile(const QString& filter, const QString& titleKey, const QString& iniKey) {
  return PickImportSourceFile(this, filter, titleKey, iniKey);
}

void TfrmImportWinHelp::fldHPJButtonClick() {
  const QString path = PickFile(QStringLiteral("WinHelp Projects|*.hpj"), QStringLiteral("IDS_SELECT_WINHELP_PROJECT"),
                                QStringLiteral("LastImportedWinHelpHPJFile"));
  // An empty path means nothing was picked, and both source fields keep what they had.
  if (path.isEmpty()) return;
  fldHPJ->setText(path);
  fldHLP->clear();
}

void TfrmImportWinHelp::fldHLPButtonClick() {
  const QString path = PickFile(QStringLiteral("WinHelp Files|*.hlp"), QStringLiteral("IDS_SELECT_WINHELP_FILE"),
                                QStringLiteral("LastImportedWinHelpHLPFile"));
  if (path.isEmpty()) return;
  fldHLP->setText(path);
  // Needed because CheckSource prefers fldHPJ: a project file left there would be imported in
  // place of the help file just picked.
  fldHPJ->clear();
}

void TfrmImportWinHelp::fldProjectDirButtonClick() {
  const QString folder = PickNewProjectFolder(this, fldProjectDir->text());
  if (!folder.isEmpty()) fldProjectDir->setText(folder);
}

// Returns the path of the project file found in WorkFolder, or an empty string once the author has
// been told why there is none.
QString TfrmImportWinHelp::DecompileHelpFile(const QString& helpFile) {
  MainLog().LogMessage(QStringLiteral("DecompileHelpFile ") + helpFile);
  const QString program = WinHelpDecompiler();
  if (program.isEmpty()) {
    // Nothing is made: no work folder, no project.
    const QString setting =
        IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HELPDECO"), QString()).trimmed();
    ShowMessageBox(Text("IDS_INFORMATION"),
                   Text("IDS_DECOMPILER_NO_FOUND") + QStringLiteral("\n\nSettings/HELPDECO = \"%1\"").arg(setting),
                   MB_OK | MB_ICONINFORMATION, this);
    return {};
  }
  // What an earlier run left would be read as this file's sources.
  QDir(WorkFolder).removeRecursively();
  QDir().mkpath(WorkFolder);
  // Override cursors stack, so this needs its matching restore; keep any early return out of the
  // lines between.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  MainLog().LogMessage(QStringLiteral("Calling: ") + program + u' ' + helpFile + QStringLiteral(" /y"));
  const int code = RunDecompilerAndWait(program, {helpFile, QStringLiteral("/y")}, WorkFolder);
  QApplication::restoreOverrideCursor();
  // The exit code is only logged. Success is judged by whether a .hpj file turned up in the work
  // folder.
  MainLog().LogMessage(QStringLiteral("The decompiler ended with %1").arg(code));
  const QString project = FirstWithExtension(WorkFolder, QStringLiteral("hpj"));
  if (project.isEmpty()) {
    Inform(this, QStringLiteral("IDS_WINHELP_IMPORT_FAILED"));
    return {};
  }
  // The contents file lies beside the compiled file; the import looks beside the project file.
  const QString cnt = QFileInfo(helpFile).absolutePath() + u'/' + QFileInfo(helpFile).completeBaseName();
  for (const QString& extension : {QStringLiteral(".cnt"), QStringLiteral(".CNT")}) {
    if (!QFileInfo::exists(cnt + extension)) continue;
    QFile::copy(cnt + extension, QDir(WorkFolder).filePath(QFileInfo(project).completeBaseName() + QStringLiteral(".cnt")));
    break;
  }
  return project;
}

bool TfrmImportWinHelp::CheckSource() {
  const QString hpj = fldHPJ->text().trimmed(), hlp = fldHLP->text().trimmed();
  if (hpj.isEmpty() && hlp.isEmpty()) {
    Inform(this, QStringLiteral("IDS_PLEASE_CHOOSE_HELP_FILE"));
    return false;
  }
  // With both fields filled in by hand, the project file wins and the help file is ignored.
  const QString chosen = hpj.isEmpty() ? hlp : hpj;
  if (!QFileInfo(chosen).isFile()) {
    Inform(this, QStringLiteral("IDS_FILE_DOES_NOT_EXIST"), chosen);
    return false;
  }
  projectFile_ = hpj.isEmpty() ? DecompileHelpFile(hlp) : hpj;
  if (projectFile_.isEmpty()) return false;
  const QString name = WinHelpProjectName(projectFile_);
  const QString title = WinHelpProjectTitle(projectFile_);
  // The details are filled in afresh on each successful check, so going back and pressing Next
  // again replaces what the author typed on the second page.
  fldProjectName->setText(name);
  fldTitle->setText(title.isEmpty() ? name : title);
  // A decompiled source gets a folder of its own in the projects folder, never the work folder.
  fldProjectDir->setText(hpj.isEmpty() ? JoinPath(WS_PROJECTS_FOLDER, name)
                                       : StripTrailingBackslash(QFileInfo(hpj).absolutePath()));
  return true;
}

void TfrmImportWinHelp::btnPreviousClick() { ShowStep(false); }

// One button serves both steps: on the first page it checks the source and moves on, on the second
// it finishes.
void TfrmImportWinHelp::btnNextClick() {
  if (pc->currentWidget() == tsWinHelp) {
    if (CheckSource()) ShowStep(true);
    return;
  }
  TImportWinHelpAnswer answer;
  answer.projectFile = projectFile_;
  // helpFile and workFolder are filled together or not at all; both stay empty when the author
  // chose a project file directly.
  answer.helpFile = fldHPJ->text().trimmed().isEmpty() ? fldHLP->text().trimmed() : QString();
  answer.workFolder = answer.helpFile.isEmpty() ? QString() : WorkFolder;
  answer.projectName = fldProjectName->text().trimmed();
  answer.title = fldTitle->text().trimmed();
  answer.projectDir = StripTrailingBackslash(fldProjectDir->text().trimmed());
  if (answer.projectName.isEmpty() || answer.title.isEmpty() || answer.projectDir.isEmpty()) {
    Inform(this, QStringLiteral("Please fill in a New Project name, Title and Folder. Thank you."));
    return;
  }
  // Must precede the DatabasePath test below, as a separator in the name would point that path at
  // another folder.
  if (!IsSafeFileName(answer.projectName)) {
    Inform(this, QStringLiteral("A project name cannot hold \"/\", \"\\\" or \":\". Please type another name."));
    return;
  }
  // Anything but Yes returns to the open wizard with the entries intact. Nothing is deleted here;
  // a Yes just lets OnFinish go ahead.
  if (QFileInfo::exists(answer.DatabasePath()) &&
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_PROJECT_ALREADY_EXISTS"), QString(),
                           MB_YESNO | MB_ICONWARNING, this) != mrYes)
    return;
  // When OnFinish returns false the dialog stays open, so the author can change the details and
  // try again.
  if (OnFinish && OnFinish(answer)) accept();
}

}  // namespace zeruzi
