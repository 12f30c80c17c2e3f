// tq_newproject.cpp
#include "settings/tq_newproject.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Sets the object name as part of the creating expression and returns the same pointer.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// Shows a translated warning with just an OK button. It does not close the dialog; btnOKClick
// returns after it, so the author can correct the entry.
void Warn(const char* textKey) {
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QLatin1String(textKey), {}, MB_OK | MB_ICONWARNING);
}

}  // namespace

TfrmNewProject::TfrmNewProject(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmNewProject"));
  auto* grid = new QGridLayout;
  labProjectName = Named(new QLabel(this), "labProjectName");
  labTitle = Named(new QLabel(this), "labTitle");
  labProjectDir = Named(new QLabel(this), "labProjectDir");
  fldProjectName = Named(new QLineEdit(this), "fldProjectName");
  fldTitle = Named(new QLineEdit(this), "fldTitle");
  fldProjectDir = Named(new QLineEdit(this), "fldProjectDir");
  fldProjectDirButton = Named(new QToolButton(this), "fldProjectDirButton");
  fldProjectDirButton->setText(QStringLiteral("..."));
  grid->addWidget(labProjectName, 0, 0);
  grid->addWidget(fldProjectName, 0, 1, 1, 2);
  grid->addWidget(labTitle, 1, 0);
  grid->addWidget(fldTitle, 1, 1, 1, 2);
  grid->addWidget(labProjectDir, 2, 0);
  grid->addWidget(fldProjectDir, 2, 1);
  grid->addWidget(fldProjectDirButton, 2, 2);
  auto* buttons = new QDialogButtonBox(this);
  btnOK = Named(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), "btnOK");
  btnCancel = Named(buttons->addButton(QString(), QDialogButtonBox::RejectRole), "btnCancel");
  btnHelp = Named(buttons->addButton(QString(), QDialogButtonBox::HelpRole), "btnHelp");
  btnOK->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  fldProjectName->setMinimumWidth(320);

  // The dialog closes only through btnOKClick's checks.
  disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
  connect(btnOK, &QPushButton::clicked, this, &TfrmNewProject::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  InstallWindowHelp(this, {10001, QStringLiteral("TfrmNewProject")}, btnHelp);
  // textChanged, unlike textEdited, also fires for setText. That way the preset name AskNewProject
  // puts in derives a folder and a title just as typing does.
  connect(fldProjectName, &QLineEdit::textChanged, this, &TfrmNewProject::fldProjectNameChange);
  // Only the author's own edits take the title and the folder over.
  connect(fldTitle, &QLineEdit::textEdited, this, [this] { Logic.TitleTyped = true; });
  connect(fldProjectDir, &QLineEdit::textEdited, this, [this] { Logic.FolderEdited = true; });
  connect(fldProjectDirButton, &QToolButton::clicked, this, &TfrmNewProject::fldProjectDirButtonClick);
  // Set here so that it is in place before AskNewProject fills in the name, which runs
  // Logic.NameChanged at once.
  Logic.ProjectsFolder = WS_PROJECTS_FOLDER;
}

void TfrmNewProject::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Runs on each show. It resets only the mark for a typed title; a folder the author edited stays
// marked as edited.
void TfrmNewProject::FormShow() {
  try {
    Logic.TitleTyped = false;
    if (SaveAsMode) {
      QString caption = SaveAsCaption;
      const qsizetype amp = caption.indexOf(u'&');
      // The caption comes from a menu item, where an ampersand marks the shortcut letter. Without
      // this a title would read "Save Project &As" instead of "Save Project As".
      if (amp >= 0) caption.remove(amp, 1);
      setWindowTitle(caption);
      // In save-as mode the title counts as typed from the start, so changing the name does not
      // take it over.
      Logic.TitleTyped = true;
    } else {
      setWindowTitle(GetUITextOrDefault(QStringLiteral("IDS_NEW_PROJECT"), QStringLiteral("New Project")));
    }
    labProjectName->setText(GetUIText(QStringLiteral("IDS_NEW_PROJECT_NAME")) + u':');
    labTitle->setText(GetUIText(QStringLiteral("IDS_TITLE")) + u':');
    labProjectDir->setText(GetUIText(QStringLiteral("IDS_PROJECT_FOLDER")));
    btnOK->setText(GetUIText(QStringLiteral("IDS_OK")));
    btnCancel->setText(GetUIText(QStringLiteral("IDS_CANCEL")));
    btnHelp->setText(GetUITextOrDefault(QStringLiteral("IDS_HELP"), QStringLiteral("&Help")));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmNewProject.FormShow exception: ") + QString::fromUtf8(e.what()));
  }
}

// Hands copies of the folder and title to the logic, which may rewrite them, and writes back only
// what differs. setText does not emit textEdited, so these updates are not mistaken for the
// author's own edits.
void TfrmNewProject::fldProjectNameChange() {
  QString folder = fldProjectDir->text(), title = fldTitle->text();
  Logic.NameChanged(fldProjectName->text(), folder, title);
  if (folder != fldProjectDir->text()) fldProjectDir->setText(folder);
  if (title != fldTitle->text()) fldTitle->setText(title);
}

void TfrmNewProject::fldProjectDirButtonClick() {
  TDialogRequest request;
  request.kind = TDialogKind::PickFolder;
  request.formName = QStringLiteral("fldProjectDir");
  const QString typed = fldProjectDir->text();
  // Starts in the typed folder when it exists, otherwise in the current project's data folder.
  request.initialPath = FolderExists(typed) ? typed : plIni.CurrentProjectDataPath;
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result == mrOk && !answer.text.isEmpty()) {
    // Choosing a folder counts as editing it. The flag is set by hand because setText does not
    // emit textEdited; without it the next change of the name could replace the chosen folder.
    Logic.FolderEdited = true;
    fldProjectDir->setText(answer.text);
  }
}

// Tells whether the file is the project open now; with none open the answer is no.
bool TfrmNewProject::IsOpenProject(const QString& file) const {
  if (OpenProjectFile.isEmpty()) return false;
  const QFileInfo a(file), b(OpenProjectFile);
  // Canonical paths see through links and dots, so two spellings of one file match. They are empty
  // for a file that does not exist, which would make two missing files look equal; hence the test
  // that both exist and the fallback to absolute paths.
  if (a.exists() && b.exists()) return a.canonicalFilePath() == b.canonicalFilePath();
  return a.absoluteFilePath() == b.absoluteFilePath();
}

void TfrmNewProject::btnOKClick() {
  QString name = fldProjectName->text();
  const TNewProjectLogic::TCheck check = TNewProjectLogic::Check(name, fldProjectDir->text());
  // The name is written back after the check, so the field shows the same text that the checks and
  // the file path below use.
  fldProjectName->setText(name);
  // Only an existing project can be the open one, so the paths are compared in that case alone.
  // The result selects a message that warns of replacing the open project and names it.
  const bool replacesOpen = check == TNewProjectLogic::TCheck::Exists &&
                            IsOpenProject(TNewProjectLogic::ProjectFile(fldProjectDir->text(), name));
  switch (check) {
    case TNewProjectLogic::TCheck::EmptyName:
      Warn("IDS_TYPE_NEW_PROJECT_NAME");
      return;
    case TNewProjectLogic::TCheck::UnsafeName:
      // The name becomes the database file's name: say what it may not hold.
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_NEW_PROJECT_NAME_NOT_ALLOWED"), name,
                           MB_OK | MB_ICONWARNING);
      return;
    case TNewProjectLogic::TCheck::EmptyFolder:
      Warn("IDS_TYPE_NEW_PROJECT_FOLDER");
      return;
    case TNewProjectLogic::TCheck::Exists:
      if (TranslatedMessageBox(QStringLiteral("IDS_WARNING"),
                               replacesOpen ? QStringLiteral("IDS_NEW_PROJECT_REPLACES_OPEN_PROJECT")
                                            : QStringLiteral("IDS_PROJECT_ALREADY_EXISTS"),
                               replacesOpen ? name : QString(), MB_YESNO | MB_ICONWARNING) == mrNo) {
        return;
      }
      break;
    case TNewProjectLogic::TCheck::Ok:
      break;
  }
  done(mrOk);
}


// Runs the form modally and builds the answer. The mode, the captions and the open project are set
// before showing, because FormShow and btnOKClick read them.
std::optional<TNewProjectAnswer> AskNewProject(const TNewProjectAnswer& preset, bool saveAs, const QString& saveAsCaption,
                                               QWidget* owner, const QString& openProject) {
  TfrmNewProject form(owner);
  form.OpenProjectFile = openProject;
  form.SaveAsMode = saveAs;
  form.SaveAsCaption = saveAsCaption;
  form.fldProjectName->setText(preset.ProjectName);
  // Comes after the name, whose change may fill in a title of its own: a preset title then
  // replaces it, and an empty preset leaves it standing.
  if (!preset.Title.isEmpty()) form.fldTitle->setText(preset.Title);
  if (ExecModal(form, QStringLiteral("TfrmNewProject")) != mrOk) return std::nullopt;
  // Starts from a copy of the preset, so anything in it that the form does not ask for passes
  // through unchanged.
  TNewProjectAnswer answer = preset;
  answer.ProjectName = form.fldProjectName->text().trimmed();
  answer.Title = form.fldTitle->text();
  answer.ProjectDir = form.fldProjectDir->text();
  return answer;
}

}  // namespace zeruzi
