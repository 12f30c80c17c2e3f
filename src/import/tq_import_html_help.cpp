// tq_import_html_help.cpp
//
// The wizard only checks what the author chose and gathers the new project's
// details; making the project and the import itself run in OnFinish, so the
// wizard needs nothing of the main window.
#include "import/tq_import_html_help.h"

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "import/html_help_source.h"
#include "import/import_source_pickers.h"
#include "import/tq_import_html_help_decompile.h"
#include "platform/chm/chm.h"
#include "import/wizard_frame.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zeruzi {

namespace {

QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }

// The suffix is compared in lower case, so "INDEX.HTM" counts as a page. Images, style sheets and
// other files do not, which matters to the page counts in CheckSource.
bool IsHtmlPage(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == u"htm" || suffix == u"html";
}

// "name.chm" and "NAME.CHM" give "name"; other values stay.
QString BeforeChm(const QString& value) {
  const qsizetype at = value.indexOf(QLatin1String(".chm"), 0, Qt::CaseInsensitive);
  return at >= 0 ? value.left(at) : value;
}

// Both names lead to one file (a link or a "." in the folder counts).
bool SameFile(const QString& a, const QString& b) {
  // The canonical path of a file that does not exist is empty, so two missing files would compare
  // as equal. It is therefore used only when both exist; otherwise the absolute paths decide.
  const QFileInfo x(a), y(b);
  if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
  return x.absoluteFilePath() == y.absoluteFilePath();
}

// Takes either the key of an interface text or a finished sentence; the callers below pass both
// kinds.
void Inform(QWidget* owner, const QString& textOrKey, const QString& argument = {}) {
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), textOrKey, argument, MB_OK | MB_ICONINFORMATION, owner);
}

}  // namespace

// Project name "Manual" in folder "C:/Docs/Manual" gives the file Manual.mdb in that folder. The
// checks for the open project and for an existing file both use this path, so they judge the same
// file.
QString TImportHtmlHelpAnswer::DatabasePath() const {
  return JoinPath(projectDir, projectName + QStringLiteral(".mdb"));
}

// Builds both steps at once as pages of one stack, so what was entered in one is kept while the
// other is shown. The signals are connected after the widgets they belong to exist, and ShowStep
// comes last because it sets the buttons and the subtitle.
TfrmImportHtmlHelp::TfrmImportHtmlHelp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmImportHtmlHelp"));
  setWindowTitle(Text("IDS_HTMLHELP_IMPORT_WIZARD"));
  auto* layout = new QVBoxLayout(this);
  labMainTitle = AddWizardHeading(this, layout, Text("IDS_HTMLHELP_IMPORT_WIZARD"), labSubTitle);

  pc = new QStackedWidget(this);
  layout->addWidget(pc, 1);

  // Each call fills two grid rows, the label in the given row and the field with its button in the
  // next. That is why the diagnostic button of the CHM box goes into row 2. Field and button are
  // handed back through references to the dialog's members.
  auto fileRow = [](QWidget* owner, QGridLayout* grid, int row, const char* key, QLineEdit*& field,
                    QPushButton*& button, const char* name) {
    grid->addWidget(new QLabel(Text(key), owner), row, 0, 1, 2);
    field = new QLineEdit(owner);
    field->setObjectName(QString::fromLatin1(name));
    button = new QPushButton(QStringLiteral("..."), owner);
    button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
    grid->addWidget(field, row + 1, 0);
    grid->addWidget(button, row + 1, 1);
  };

  tsPick = new QWidget(pc);
  tsPick->setObjectName(QStringLiteral("tsPick"));
  auto* pick = new QGridLayout(tsPick);
  auto* hhpBox = new QGroupBox(Text("IDS_IMPORT_HHP"), tsPick);
  auto* hhpGrid = new QGridLayout(hhpBox);
  fileRow(hhpBox, hhpGrid, 0, "IDS_SELECT_HHP", fldHHP, btnHHP, "fldHHP");
  auto* chmBox = new QGroupBox(Text("IDS_DECOMPILE_CHM"), tsPick);
  auto* chmGrid = new QGridLayout(chmBox);
  fileRow(chmBox, chmGrid, 0, "IDS_SELECT_CHM", fldCHM, btnCHM, "fldCHM");
  // What the file holds, for an author whose import went wrong.
  btnDiagnostic = new QPushButton(Text("IDS_DIAGNOSTIC_VIEW"), chmBox);
  btnDiagnostic->setObjectName(QStringLiteral("btnDiagnostic"));
  chmGrid->addWidget(btnDiagnostic, 2, 0, 1, 2, Qt::AlignLeft);
  pick->addWidget(hhpBox, 0, 0);
  auto* orLabel = new QLabel(Text("IDS_OR"), tsPick);
  orLabel->setAlignment(Qt::AlignCenter);
  pick->addWidget(orLabel, 1, 0);
  pick->addWidget(chmBox, 2, 0);
  pick->setRowStretch(3, 1);
  pc->addWidget(tsPick);

  tsProject = new QWidget(pc);
  tsProject->setObjectName(QStringLiteral("tsProject"));
  auto* projectLayout = new QVBoxLayout(tsProject);
  auto* details = new QGroupBox(Text("IDS_NEW_PROJECT_DETAILS"), tsProject);
  auto* grid = new QGridLayout(details);
  grid->addWidget(new QLabel(Text("IDS_NEW_PROJECT_NAME"), details), 0, 0);
  fldProjectName = new QLineEdit(details);
  fldProjectName->setObjectName(QStringLiteral("fldProjectName"));
  grid->addWidget(fldProjectName, 0, 1, 1, 2);
  grid->addWidget(new QLabel(Text("IDS_TITLE"), details), 1, 0);
  fldTitle = new QLineEdit(details);
  fldTitle->setObjectName(QStringLiteral("fldTitle"));
  grid->addWidget(fldTitle, 1, 1, 1, 2);
  grid->addWidget(new QLabel(Text("IDS_PROJECT_FOLDER"), details), 2, 0);
  fldProjectDir = new QLineEdit(details);
  fldProjectDir->setObjectName(QStringLiteral("fldProjectDir"));
  btnProjectDir = new QPushButton(QStringLiteral("..."), details);
  btnProjectDir->setObjectName(QStringLiteral("fldProjectDirButton"));
  grid->addWidget(fldProjectDir, 2, 1);
  grid->addWidget(btnProjectDir, 2, 2);
  projectLayout->addWidget(details);
  projectLayout->addStretch(1);
  pc->addWidget(tsProject);

  AddWizardButtons(this, layout, btnPrevious, btnNext, btnCancel, {10315, QStringLiteral("TfrmImportHtmlHelp")});

  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
  connect(btnHHP, &QPushButton::clicked, this, [this] { fldHHPButtonClick(); });
  connect(btnCHM, &QPushButton::clicked, this, [this] { fldCHMButtonClick(); });
  connect(btnDiagnostic, &QPushButton::clicked, this, [this] { btnDiagnosticClick(); });
  connect(btnProjectDir, &QPushButton::clicked, this, [this] { fldProjectDirButtonClick(); });
  // textEdited reports the author's typing but not setText. The values CheckSource fills in
  // therefore do not start the name handler, and a folder that follows the name does not count as
  // typed.
  connect(fldProjectName, &QLineEdit::textEdited, this, [this](const QString& text) { fldProjectNameChange(text); });
  connect(fldProjectDir, &QLineEdit::textEdited, this, [this] { folderTyped_ = true; });
  fldTitle->installEventFilter(this);
  ShowStep(false);
  resize(560, 380);
}

bool TfrmImportHtmlHelp::eventFilter(QObject* watched, QEvent* event) {
  // Any key typed into the title stops it from following the name.
  if (watched == fldTitle && event->type() == QEvent::KeyPress) titleTyped_ = true;
  // The key press is only noted and then passed on, so the title field still receives it.
  return QDialog::eventFilter(watched, event);
}

// The visible page is the only record of the current step: btnNextClick reads it from pc. Button
// states and texts are set together with it here so that they cannot drift apart.
void TfrmImportHtmlHelp::ShowStep(bool project) {
  pc->setCurrentWidget(project ? tsProject : tsPick);
  btnPrevious->setEnabled(project);
  btnNext->setText(Text(project ? "IDS_FINISH" : "IDS_NEXT"));
  labSubTitle->setText(Text(project ? "IDS_IMPORT_HH_STEP2" : "IDS_IMPORT_HH_STEP1"));
}

void TfrmImportHtmlHelp::fldProjectNameChange(const QString& text) {
  // Until the author sets a folder, its last part follows the project name: with "C:/Docs/Old" and
  // the name "New" the parent "C:/Docs" is kept and the result is the folder New inside it. A bare
  // folder name has the path ".", and is then itself taken as the parent.
  if (!folderTyped_) {
    const QString folder = fldProjectDir->text();
    fldProjectDir->setText(JoinPath(QFileInfo(folder).path() == u"." ? folder : QFileInfo(folder).path(), text));
  }
  // The title follows the name only while it has neither been typed nor read from the source, so a
  // title from the help project is not overwritten.
  if (!titleTyped_ && !titleFromSource_) fldTitle->setText(text);
}

QString TfrmImportHtmlHelp::PickFile(const QString& filter, const QString& titleKey, const QString& iniKey) {
  return PickImportSourceFile(this, filter, titleKey, iniKey);
}

// Choosing one kind of source empties the field of the other, so that a single source remains. A
// cancelled choice returns an empty path and leaves both fields alone.
void TfrmImportHtmlHelp::fldHHPButtonClick() {
  const QString path = PickFile(QStringLiteral("HtmlHelp Projects|*.hhp"), QStringLiteral("IDS_SELECT_HTMHELP_PROJECT"),
                                QStringLiteral("LastImportedHtmlHelpHHPFile"));
  if (path.isEmpty()) return;
  fldHHP->setText(path);
  fldCHM->clear();
}

void TfrmImportHtmlHelp::fldCHMButtonClick() {
  const QString path = PickFile(QStringLiteral("HtmlHelp Files|*.chm"), QStringLiteral("IDS_SELECT_HTMHELP_FILE"),
                                QStringLiteral("LastImportedHtmlHelpCHMFile"));
  if (path.isEmpty()) return;
  fldCHM->setText(path);
  // Needed because an HHP path takes precedence in CheckSource and btnNextClick; one left here
  // would be imported in place of the chosen CHM.
  fldHHP->clear();
}

// A path already entered is handed to the viewer and loaded before it is shown; with an empty
// field the viewer opens without a file. The choice made in this wizard does not change.
void TfrmImportHtmlHelp::btnDiagnosticClick() {
  TfrmImportHtmlHelpDecompile viewer(this);
  viewer.fldChmFile->setText(fldCHM->text().trimmed());
  if (!viewer.fldChmFile->text().isEmpty()) viewer.btnLoadChmClick();
  ExecModal(viewer, QStringLiteral("frmImportHtmlHelpDecompile"));
}

void TfrmImportHtmlHelp::fldProjectDirButtonClick() {
  const QString folder = PickNewProjectFolder(this, fldProjectDir->text());
  if (folder.isEmpty()) return;
  fldProjectDir->setText(folder);
  // A folder picked in the dialog counts as typed, so later edits of the project name leave it
  // alone.
  folderTyped_ = true;
}

// Checks the chosen source and, when it is usable, fills the fields of the second step from it. On
// false the author has been told or has declined, and the wizard stays on the first step.
bool TfrmImportHtmlHelp::CheckSource() {
  const QString hhp = fldHHP->text().trimmed(), chm = fldCHM->text().trimmed();
  if (hhp.isEmpty() && chm.isEmpty()) {
    Inform(this, QStringLiteral("IDS_PLEASE_CHOOSE_HHP_CHM_FILE"));
    return false;
  }
  THtmlHelpProject project;
  QString name;
  if (!hhp.isEmpty()) {
    if (!QFileInfo(hhp).isFile()) {
      Inform(this, QStringLiteral("IDS_HHP_FILE_DOES_NOT_EXIST"), QStringLiteral("HHP"));
      return false;
    }
    ReadHhpFile(hhp, project);
    const QString folder = QFileInfo(hhp).absolutePath();
    int pages = 0;
    // Each listed file that is missing brings its own question. Yes goes on to the next file; any
    // other answer ends the check.
    for (const QString& listed : project.files) {
      // The project's own files may lie beside its folder ("..\\shared\\x.htm").
      const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(listed));
      if (!QFileInfo(path).isFile()) {
        // A page the author lets pass is left out of the import.
        const int answer = TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_IMPORT_FILE_NOT_FOUND"),
                                                QLatin1Char('[') + path + QLatin1Char(']'),
                                                MB_YESNO | MB_ICONQUESTION, this);
        if (answer != mrYes) return false;
        continue;
      }
      // Only pages that exist are counted. Other listed files must be present or be let pass as
      // well, but they do not make the project importable.
      if (IsHtmlPage(path)) ++pages;
    }
    // A project that lists no pages is still accepted when it names a contents file.
    if (pages == 0 && project.contentsFile.isEmpty()) {
      Inform(this, QStringLiteral(
                       "There are no files listed in this HHP Project file, so Zeruzi does not know what files to "
                       "import. You can edit the [Files] section of the HHP file and add all the file names and try "
                       "again."));
      return false;
    }
    // The compiled file gives the project name: "out/Manual.chm" becomes "out/Manual" and then
    // "Manual". If the project names no compiled file, the HHP file's own base name is used.
    name = BeforeChm(project.compiledFile);
    name = QFileInfo(name).fileName();
    if (name.isEmpty()) name = QFileInfo(hhp).completeBaseName();
    fldProjectDir->setText(StripTrailingBackslash(folder));
  } else {
    if (!QFileInfo(chm).isFile()) {
      Inform(this, QStringLiteral("IDS_HHP_FILE_DOES_NOT_EXIST"), QStringLiteral("CHM"));
      return false;
    }
    if (!chm.endsWith(QLatin1String("chm"), Qt::CaseInsensitive)) {
      Inform(this, QStringLiteral("Please select a .CHM file to de-compile."));
      return false;
    }
    // An archive that cannot be opened gives a null result and leaves the page count at 0, so it
    // ends in the same message as a file without pages.
    auto archive = TChmArchive::Open(chm);
    int pages = 0;
    if (archive) {
      ReadChmSystem(*archive, project);
      // Folders and the format's own internal members are left out, so what counts is real HTML
      // pages.
      for (const TChmEntry& e : archive->Entries())
        if (!e.isFolder && !IsChmSystemMember(e.path) && IsHtmlPage(e.path)) ++pages;
    }
    if (pages == 0) {
      Inform(this, QStringLiteral("There are no files listed in this CHM file."));
      return false;
    }
    name = BeforeChm(QFileInfo(chm).fileName());
    fldProjectDir->setText(StripTrailingBackslash(QFileInfo(chm).absolutePath()));
  }
  // The folder was set above and stays as it is, because setText does not run the handler that
  // makes the folder follow the name.
  fldProjectName->setText(name);
  fldTitle->setText(project.title.isEmpty() ? name : project.title);
  // Set afresh on each check, so after going back and choosing a source without a title, the title
  // follows the name again.
  titleFromSource_ = !project.title.isEmpty();
  return true;
}

void TfrmImportHtmlHelp::btnPreviousClick() { ShowStep(false); }

// One button serves both steps. On the first it checks the source and moves on; on the second it
// collects the answer, checks it and hands it to OnFinish. Every failed check returns with the
// dialog still open and its fields kept.
void TfrmImportHtmlHelp::btnNextClick() {
  if (pc->currentWidget() == tsPick) {
    if (!CheckSource()) return;
    ShowStep(true);
    // A compiled file has been read page by page: the author is told so
    // before choosing where its project goes.
    if (fldHHP->text().trimmed().isEmpty()) Inform(this, QStringLiteral("IDS_YOUR_CHM_HAS_BEEN_DECOMPILED"));
    return;
  }
  TImportHtmlHelpAnswer answer;
  // Prefers the HHP path just as CheckSource does, so the source imported is the one that was
  // checked.
  answer.source = fldHHP->text().trimmed().isEmpty() ? fldCHM->text().trimmed() : fldHHP->text().trimmed();
  answer.projectName = fldProjectName->text().trimmed();
  answer.title = fldTitle->text().trimmed();
  answer.projectDir = StripTrailingBackslash(fldProjectDir->text().trimmed());
  // The values were trimmed first, so a field holding only blanks counts as empty.
  if (answer.projectName.isEmpty() || answer.title.isEmpty() || answer.projectDir.isEmpty()) {
    Inform(this, QStringLiteral("IDS_ENTER_NEW_PROJECT_DETAILS"));
    return;
  }
  // Comes before the question about an existing file, so the author is not offered to replace the
  // project that is open. An empty OpenProjectFile skips the comparison.
  if (!OpenProjectFile.isEmpty() && SameFile(answer.DatabasePath(), OpenProjectFile)) {
    Inform(this, QStringLiteral("IDS_MSG_IMPORT_INTO_OPEN_PROJECT"));
    return;
  }
  // Nothing is deleted here; Yes only lets the answer go on to OnFinish. Any other reply returns
  // to the second step, where name or folder can be changed.
  if (QFileInfo::exists(answer.DatabasePath()) &&
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_PROJECT_ALREADY_EXISTS"), QString(),
                           MB_YESNO | MB_ICONWARNING, this) != mrYes)
    return;
  // The dialog closes only when a handler is set and reports success. After a failed import it
  // stays open with the entries in place, so the author can correct them and finish again.
  if (OnFinish && OnFinish(answer)) accept();
}

}  // namespace zeruzi
