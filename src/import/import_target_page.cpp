// import_target_page.cpp
#include "import/import_target_page.h"

#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zeruzi {

namespace {

// Builds the page that chooses where an import goes and checks the answer. Edits of the project
// name flow into the title and the folder until titleTyped_ or folderTyped_ is set, after which
// that field is left to the author. The getters read the widgets at each call, so CheckNewProject
// and a wizard's answer see the same trimmed values. A wizard calls CheckNewProject before it acts
// on them.
QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }

void Inform(QWidget* owner, const QString& textOrKey) {
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), textOrKey, QString(), MB_OK | MB_ICONINFORMATION, owner);
}

}  // namespace

TImportTargetPage::TImportTargetPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tsMethod"));
  Layout = new QVBoxLayout(this);
  auto* into = new QGroupBox(Text("IDS_IMPORT_INTO"), this);
  auto* intoLayout = new QVBoxLayout(into);
  rbtnCurrenProject = new QRadioButton(Text("IDS_THE_CURRENT_PROJECT"), into);
  rbtnCurrenProject->setObjectName(QStringLiteral("rbtnCurrenProject"));
  rbtnCurrenProject->setChecked(true);
  rbtnCreateProject = new QRadioButton(Text("IDS_CREATE_NEW_PROJECT"), into);
  rbtnCreateProject->setObjectName(QStringLiteral("rbtnCreateProject"));
  intoLayout->addWidget(rbtnCurrenProject);
  intoLayout->addWidget(rbtnCreateProject);
  Layout->addWidget(into);
  grpNewProject = new QGroupBox(Text("IDS_NEW_PROJECT_DETAILS"), this);
  grpNewProject->setObjectName(QStringLiteral("grpNewProject"));
  auto* grid = new QGridLayout(grpNewProject);
  grid->addWidget(new QLabel(Text("IDS_NEW_PROJECT_NAME") + u':', grpNewProject), 0, 0);
  fldProjectName = new QLineEdit(grpNewProject);
  fldProjectName->setObjectName(QStringLiteral("fldProjectName"));
  grid->addWidget(fldProjectName, 0, 1, 1, 2);
  grid->addWidget(new QLabel(Text("IDS_TITLE") + u':', grpNewProject), 1, 0);
  fldTitle = new QLineEdit(grpNewProject);
  fldTitle->setObjectName(QStringLiteral("fldTitle"));
  grid->addWidget(fldTitle, 1, 1, 1, 2);
  grid->addWidget(new QLabel(Text("IDS_PROJECT_FOLDER"), grpNewProject), 2, 0);
  fldProjectDir = new QLineEdit(grpNewProject);
  fldProjectDir->setObjectName(QStringLiteral("fldProjectDir"));
  btnProjectDir = new QPushButton(QStringLiteral("..."), grpNewProject);
  btnProjectDir->setObjectName(QStringLiteral("fldProjectDirButton"));
  grid->addWidget(fldProjectDir, 2, 1);
  grid->addWidget(btnProjectDir, 2, 2);
  Layout->addWidget(grpNewProject);

  // The dialog starts at the folder in the field when it exists, else at the open project's
  // folder, since the field may name a folder that is still to be made.
  connect(btnProjectDir, &QPushButton::clicked, this, [this] {
    TDialogRequest request;
    request.kind = TDialogKind::PickFolder;
    request.formName = QStringLiteral("fd2");
    request.initialPath = FolderExists(fldProjectDir->text()) ? fldProjectDir->text() : plIni.CurrentProjectDataPath;
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result == mrOk && !answer.text.isEmpty()) {
      fldProjectDir->setText(StripTrailingBackslash(answer.text));
      // setText does not emit textEdited, so a picked folder has to be marked as the author's own
      // by hand.
      folderTyped_ = true;
    }
  });
  // The two radio buttons exclude each other, so one button's toggled signal covers both
  // directions.
  connect(rbtnCurrenProject, &QRadioButton::toggled, this, [this] { UpdateGroup(); });
  connect(fldProjectName, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!folderTyped_) {
      // Only the last part of the path is replaced: with C:/Work/Demo in the field, typing the
      // name A gives C:/Work/A, and going on to AB gives C:/Work/AB. A bare name has the path ".",
      // and then the open project's folder is the parent.
      const QString folder = QFileInfo(fldProjectDir->text()).path();
      fldProjectDir->setText(JoinPath(folder == u"." ? plIni.CurrentProjectDataPath : folder, text));
    }
    if (!titleTyped_) fldTitle->setText(text);
  });
  connect(fldProjectDir, &QLineEdit::textEdited, this, [this] { folderTyped_ = true; });
  fldTitle->installEventFilter(this);
  // The trailing separator must go: QFileInfo gives C:/Work as the path of C:/Work/Demo, but
  // C:/Work/Demo as that of C:/Work/Demo/, and the name handler would then add a level instead of
  // replacing the last one.
  fldProjectDir->setText(StripTrailingBackslash(plIni.CurrentProjectDataPath));
  // The default button was checked before its signal was connected, so the first state of the
  // group is set here.
  UpdateGroup();
}

bool TImportTargetPage::eventFilter(QObject* watched, QEvent* event) {
  // Any key typed into the title stops it from following the name.
  if (watched == fldTitle && event->type() == QEvent::KeyPress) titleTyped_ = true;
  // The event is passed on, so the key still reaches the title field.
  return QWidget::eventFilter(watched, event);
}

void TImportTargetPage::UpdateGroup() {
  const bool make = rbtnCreateProject->isChecked();
  grpNewProject->setEnabled(make);
  if (make) fldProjectName->setFocus();
}

bool TImportTargetPage::NewProject() const { return rbtnCreateProject->isChecked(); }
QString TImportTargetPage::ProjectName() const { return fldProjectName->text().trimmed(); }
QString TImportTargetPage::Title() const { return fldTitle->text().trimmed(); }
QString TImportTargetPage::ProjectDir() const { return StripTrailingBackslash(fldProjectDir->text().trimmed()); }
QString TImportTargetPage::DatabasePath() const {
  return JoinPath(ProjectDir(), ProjectName() + QStringLiteral(".mdb"));
}

// The checks run from cheap to costly and stop at the first that fails. For the open project
// nothing is checked, so leftover text in the disabled group cannot block the import.
bool TImportTargetPage::CheckNewProject(const QString& openProjectFile) {
  if (!NewProject()) return true;
  if (ProjectName().isEmpty() || Title().isEmpty() || ProjectDir().isEmpty()) {
    Inform(this, QStringLiteral("IDS_ENTER_NEW_PROJECT_DETAILS"));
    return false;
  }
  if (!IsSafeFileName(ProjectName())) {
    Inform(this, QStringLiteral("IDS_MSG_PROJECT_NAME_NOT_A_FILE_NAME"));
    return false;
  }
  // Both sides are made absolute, so a relative folder can still match the open project's file.
  const QString target = QFileInfo(DatabasePath()).absoluteFilePath();
  if (!openProjectFile.isEmpty() && target == QFileInfo(openProjectFile).absoluteFilePath()) {
    Inform(this, QStringLiteral("IDS_MSG_IMPORT_INTO_OPEN_PROJECT"));
    return false;
  }
  // The question appears only when the file exists; an answer other than Yes returns false.
  return !QFileInfo::exists(target) ||
         TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_PROJECT_ALREADY_EXISTS"), QString(),
                              MB_YESNO | MB_ICONWARNING, this) == mrYes;
}

}  // namespace zeruzi
