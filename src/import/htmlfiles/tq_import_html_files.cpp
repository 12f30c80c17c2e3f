// tq_import_html_files.cpp
//
// The wizard gathers and checks; the import itself runs in OnFinish, so the
// wizard needs nothing of the main window. The list of step 2 is kept sorted
// (by file name at first, by either column on a header click) and that order
// is the order of the pages.
#include "import/htmlfiles/tq_import_html_files.h"

#include "import/import_target_page.h"

#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "import/wizard_frame.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zeruzi {

namespace {

// Leads the user through three stacked pages: choosing HTML files in a folder, correcting their
// titles, and saying where the pages go. Next drives the flow: leaving the first page runs
// FillTopics, which reads a title out of each chosen file into the rows of vt, and the last page
// gathers everything with Answer and hands it to OnFinish. The rows of vt are the only record of
// files and titles between the steps, so whatever reorders or refills them changes what is
// imported. ShowStep keeps buttons and captions matched to the visible page.
QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }

void Inform(QWidget* owner, const QString& key) {
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), key, QString(), MB_OK | MB_ICONINFORMATION, owner);
}

// Only the last suffix counts, in any case: "A.HTM" passes, "page.html.bak" does not.
bool IsHtmlName(const QString& name) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  return suffix == u"htm" || suffix == u"html";
}

// Rows compare without regard to case.
class TTopicRow : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Compares by the column the tree is sorted on at the moment, so one row class serves both
  // headers; a row outside a tree falls back to column 1, the file name.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 1;
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
  }
};

}  // namespace

// With projectName "Manual" the path ends in "Manual.mdb" inside projectDir.
QString TImportHtmlFilesAnswer::DatabasePath() const {
  return JoinPath(projectDir, projectName + QStringLiteral(".mdb"));
}

TfrmImportHtmlFiles::TfrmImportHtmlFiles(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmImportHtmlFiles"));
  setWindowTitle(Text("IDS_IMPORT_HTMLFILES"));
  auto* layout = new QVBoxLayout(this);
  labHtmlFileImport = AddWizardHeading(this, layout, Text("IDS_HTML_FILE_IMPORT"), labSubTitle);
  pc = new QStackedWidget(this);
  layout->addWidget(pc, 1);

  // Step 1: the folder and its files.
  tsPick = new QWidget(pc);
  tsPick->setObjectName(QStringLiteral("tsPick"));
  auto* pick = new QGridLayout(tsPick);
  shDrives = new QLineEdit(tsPick);
  shDrives->setObjectName(QStringLiteral("shDrives"));
  btnFolder = new QPushButton(QStringLiteral("..."), tsPick);
  btnFolder->setObjectName(QStringLiteral("btnFolder"));
  btnUpOneLevel = new QPushButton(QStringLiteral("\u2191"), tsPick);
  btnUpOneLevel->setObjectName(QStringLiteral("btnUpOneLevel"));
  btnUpOneLevel->setToolTip(Text("IDS_MOVE_UP_ONE_LEVEL"));
  pick->addWidget(shDrives, 0, 0, 1, 2);
  pick->addWidget(btnFolder, 0, 2);
  pick->addWidget(btnUpOneLevel, 0, 3);
  shList = new QListWidget(tsPick);
  shList->setObjectName(QStringLiteral("shList"));
  shList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  pick->addWidget(shList, 1, 0, 1, 4);
  pick->addWidget(new QLabel(Text("IDS_FILENAME") + u':', tsPick), 2, 0);
  // The preset pattern makes FillTopics take the folder's HTML files as a whole, so Next works
  // without a selection.
  fldFilename = new QLineEdit(QStringLiteral("*.htm"), tsPick);
  fldFilename->setObjectName(QStringLiteral("fldFilename"));
  pick->addWidget(fldFilename, 2, 1, 1, 3);
  pick->addWidget(new QLabel(Text("IDS_FILES_OF_TYPE"), tsPick), 3, 0);
  cbxFileType = new QComboBox(tsPick);
  cbxFileType->setObjectName(QStringLiteral("cbxFileType"));
  // FillFileList goes by the position of these entries, not their text; a changed order needs the
  // same change there.
  cbxFileType->addItems({QStringLiteral("All (*.*)"), QStringLiteral("*.html"), QStringLiteral("*.htm"),
                         QStringLiteral("*.html;*.htm")});
  // Set before the signals are connected, so no listing runs yet; the list is first filled by
  // SetFolder or by a change of folder or type.
  cbxFileType->setCurrentIndex(3);
  pick->addWidget(cbxFileType, 3, 1, 1, 3);
  pick->setColumnStretch(1, 1);
  pc->addWidget(tsPick);

  // Step 2: the titles.
  tsTopics = new QWidget(pc);
  tsTopics->setObjectName(QStringLiteral("tsTopics"));
  auto* topics = new QVBoxLayout(tsTopics);
  vt = new QTreeWidget(tsTopics);
  vt->setObjectName(QStringLiteral("vt"));
  vt->setRootIsDecorated(false);
  vt->setHeaderLabels({Text("IDS_TITLE"), Text("IDS_FILENAME")});
  vt->setSortingEnabled(true);
  vt->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  topics->addWidget(vt, 1);
  topics->addWidget(new QLabel(Text("IDS_CURRENT_TITLE"), tsTopics));
  fldNewTitle = new QLineEdit(tsTopics);
  fldNewTitle->setObjectName(QStringLiteral("fldNewTitle"));
  topics->addWidget(fldNewTitle);
  pc->addWidget(tsTopics);

  // Step 3: where the pages go.
  auto* target = new TImportTargetPage(pc);
  // Target and tsMethod are the same page: one for its answers, the other as a page of the stack.
  // The pointers below refer to that page's own controls, so they are valid only while it lives.
  Target = target;
  tsMethod = target;
  rbtnCurrenProject = target->rbtnCurrenProject;
  rbtnCreateProject = target->rbtnCreateProject;
  grpNewProject = target->grpNewProject;
  fldProjectName = target->fldProjectName;
  fldTitle = target->fldTitle;
  fldProjectDir = target->fldProjectDir;
  btnProjectDir = target->btnProjectDir;
  auto* options = new QGroupBox(Text("IDS_OPTIONS"), tsMethod);
  auto* optionsLayout = new QVBoxLayout(options);
  xbxUseNonscroll = new QCheckBox(Text("IDS_MOVE_FIRST_HEADING_TO_NONSCROLL"), options);
  xbxUseNonscroll->setObjectName(QStringLiteral("xbxUseNonscroll"));
  xbxUseNonscroll->setChecked(true);
  optionsLayout->addWidget(xbxUseNonscroll);
  target->Layout->addWidget(options);
  target->Layout->addStretch(1);
  pc->addWidget(tsMethod);

  AddWizardButtons(this, layout, btnPrevious, btnNext, btnCancel, {10288, QStringLiteral("TfrmImportHtmlFiles")});

  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
  connect(btnUpOneLevel, &QPushButton::clicked, this, [this] { btnUpOneLevelClick(); });
  connect(btnFolder, &QPushButton::clicked, this, [this] { btnFolderClick(); });
  connect(shDrives, &QLineEdit::editingFinished, this, [this] { FillFileList(); });
  connect(cbxFileType, &QComboBox::currentIndexChanged, this, [this] { FillFileList(); });
  // A selected name replaces the "*.htm" pattern, which switches FillTopics from the whole folder
  // to the selected files. An emptied selection leaves the field as it was.
  connect(shList, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> chosen = shList->selectedItems();
    if (!chosen.isEmpty()) fldFilename->setText(chosen.first()->text());
  });
  // setText does not emit textEdited, so showing a row's title here neither writes back to the row
  // nor switches sorting off. Clearing the tree gives a null item and an empty field.
  connect(vt, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    fldNewTitle->setText(item ? item->text(0) : QString());
  });
  connect(fldNewTitle, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The list stays in its order while a title is typed; a header click sorts again.
    if (QTreeWidgetItem* item = vt->currentItem()) {
      // Must come before setText: with the list sorted by title, the changed text would move the
      // row at once, and with it the page's place in the import.
      vt->setSortingEnabled(false);
      item->setText(0, text);
    }
  });
  connect(vt->header(), &QHeaderView::sectionClicked, this, [this](int) { vt->setSortingEnabled(true); });
  ShowStep(0);
  resize(600, 460);
}

// setText does not emit editingFinished, so the list has to be refilled by hand.
void TfrmImportHtmlFiles::SetFolder(const QString& folder) {
  shDrives->setText(QDir::cleanPath(folder));
  FillFileList();
}

QString TfrmImportHtmlFiles::Folder() const { return QDir::cleanPath(shDrives->text().trimmed()); }

// The list is emptied first, so a blank or wrong folder shows no files instead of those of the
// previous one.
void TfrmImportHtmlFiles::FillFileList() {
  shList->clear();
  const QString folder = Folder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  QStringList filters;
  const int type = cbxFileType->currentIndex();
  if (type == 0) filters << QStringLiteral("*");
  // Type 3 meets both conditions and adds both patterns. Both are needed, since a name filter
  // matches the whole name and "*.htm" does not find "a.html".
  if (type == 1 || type == 3) filters << QStringLiteral("*.html");
  if (type == 2 || type == 3) filters << QStringLiteral("*.htm");
  QDir dir(folder);
  dir.setNameFilters(filters);
  dir.setFilter(QDir::Files | QDir::Readable);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  shList->addItems(dir.entryList());
}

void TfrmImportHtmlFiles::btnUpOneLevelClick() {
  QDir dir(Folder());
  if (dir.cdUp()) SetFolder(dir.absolutePath());
}

void TfrmImportHtmlFiles::btnFolderClick() {
  TDialogRequest request;
  request.kind = TDialogKind::PickFolder;
  request.formName = QStringLiteral("fdHtmlFiles");
  request.initialPath = Folder();
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result == mrOk && !answer.text.isEmpty()) SetFolder(answer.text);
}

// The step is the index in pc, so the pages must be added to the stack in the order they are
// shown.
void TfrmImportHtmlFiles::ShowStep(int step) {
  pc->setCurrentIndex(step);
  btnPrevious->setEnabled(step > 0);
  btnNext->setText(Text(step == 2 ? "IDS_FINISH" : "IDS_NEXT"));
  labSubTitle->setText(Text(step == 0 ? "IDS_IMPORT_HTML_STEP1" : step == 1 ? "IDS_IMPORT_HTML_STEP2" : "IDS_IMPORT_HTML_STEP3"));
}

// A pattern containing "*.htm" takes both suffixes from the folder, whatever the type box or the
// selection says; otherwise the selected items count. Without names it returns false before
// touching vt. With names the rows are built anew, so titles typed earlier are lost when the user
// goes back to the first step and on again.
bool TfrmImportHtmlFiles::FillTopics() {
  QStringList names;
  if (fldFilename->text().toLower().contains(QLatin1String("*.htm"))) {
    QDir dir(Folder());
    dir.setFilter(QDir::Files | QDir::Readable);
    for (const QString& name : dir.entryList())
      if (IsHtmlName(name)) names << name;
  } else {
    for (const QListWidgetItem* item : shList->selectedItems()) names << item->text();
  }
  if (names.isEmpty()) return false;
  vt->clear();
  vt->setSortingEnabled(false);
  QStringList titles;
  for (const QString& name : names) titles << GetTitleForHtmlFile(QDir(Folder()).filePath(name));
  // "Intro - Manual" and "Setup - Manual" become "Intro" and "Setup". The result has one title per
  // file in the same order, which the shared index below relies on.
  titles = WithoutSharedTitleEnd(titles);
  for (qsizetype i = 0; i < names.size(); ++i) {
    auto* row = new TTopicRow(vt);
    row->setText(0, titles[i]);
    row->setText(1, names[i]);
  }
  vt->setSortingEnabled(true);
  vt->sortByColumn(1, Qt::AscendingOrder);
  // Done after sorting, so the row on top is the current one and its title appears in fldNewTitle.
  vt->setCurrentItem(vt->topLevelItem(0));
  return true;
}

// Takes the rows as they stand on screen, file name from column 1 and title from column 0. A title
// left empty is allowed: ImportHtmlFiles then makes one from the file name.
TImportHtmlFilesAnswer TfrmImportHtmlFiles::Answer() const {
  TImportHtmlFilesAnswer answer;
  answer.folder = Folder();
  for (int i = 0; i < vt->topLevelItemCount(); ++i)
    answer.files << THtmlFileToImport{vt->topLevelItem(i)->text(1), vt->topLevelItem(i)->text(0)};
  answer.newProject = Target->NewProject();
  answer.projectName = Target->ProjectName();
  answer.title = Target->Title();
  answer.projectDir = Target->ProjectDir();
  answer.moveFirstHeading = xbxUseNonscroll->isChecked();
  return answer;
}

void TfrmImportHtmlFiles::btnPreviousClick() { ShowStep(std::max(0, pc->currentIndex() - 1)); }

void TfrmImportHtmlFiles::btnNextClick() {
  if (pc->currentWidget() == tsPick) {
    if (fldFilename->text().trimmed().isEmpty() || !FillTopics()) {
      Inform(this, QStringLiteral("IDS_SELECT_FILE_OR_ALL_HTML_FILES"));
      return;
    }
    ShowStep(1);
    return;
  }
  if (pc->currentWidget() == tsTopics) {
    ShowStep(2);
    return;
  }
  if (!Target->CheckNewProject(OpenProjectFile)) return;
  const TImportHtmlFilesAnswer answer = Answer();
  // The dialog closes only when OnFinish is set and returns true; otherwise it stays on the last
  // step with all entries kept.
  if (OnFinish && OnFinish(answer)) accept();
}

}  // namespace zeruzi
