// tq_project_register.cpp
//
// The register dialog's layout and handlers. The handlers stay thin: the
// register rows are changed by project_register.cpp, the pages refreshed by
// tq_referenced_pages.cpp, and the main window reloads its trees through the
// dialog's events.
#include "import/tq_project_register.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "import/project_register.h"
#include "import/tq_dm2.h"
#include "import/tq_referenced_pages.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Runs the register dialog as a loop around one list: LoadVTree rebuilds it from the stored
// register, the focused row's ID drives the detail labels, and the add, remove and path commands
// work on the register and then bring list or labels up to date. FTreeLoaded and LastShownID keep
// focus signals from filling the labels too early or twice. RegisterChanged collects the need to
// reopen the referenced projects, which is acted on in done. FormShow must have run before the
// check boxes mean anything, because done writes their state back to the project.
constexpr int kClosedHeight = 333;
constexpr int kOpenHeight = 428;

QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }

// The parent widget owns the label and deletes it, so the pointers kept in the dialog's fields
// need no cleanup. Button and Box work the same way.
QLabel* Field(QWidget* owner, const char* name) {
  auto* label = new QLabel(owner);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QPushButton* Button(QWidget* owner, const char* name) {
  auto* button = new QPushButton(owner);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

QCheckBox* Box(QWidget* owner, const char* name) {
  auto* box = new QCheckBox(owner);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

}  // namespace

// Builds the widgets and their layout, leaving most captions, the list and the check box states to
// FormShow. Both references are kept for the dialog's whole life, so store and referenced must
// outlive it.
TfrmProjectRegister::TfrmProjectRegister(Tdm& store, Tdm2& referenced, QWidget* parent)
    : QDialog(parent), FStore(store), FReferenced(referenced) {
  setObjectName(QStringLiteral("frmProjectRegister"));
  vtV = new QTreeWidget(this);
  vtV->setObjectName(QStringLiteral("vtV"));
  vtV->setHeaderHidden(true);
  vtV->setRootIsDecorated(false);
  labSelectedProjectField = Field(this, "labSelectedProjectField");
  labDateAddedField = Field(this, "labDateAddedField");
  labFolderPathField = Field(this, "labFolderPathField");
  labFolderPathField->setWordWrap(true);
  labAvailableTopicsField = Field(this, "labAvailableTopicsField");
  labUsedTopicsField = Field(this, "labUsedTopicsField");
  labAvailablePopupsField = Field(this, "labAvailablePopupsField");
  labUsedPopupsField = Field(this, "labUsedPopupsField");
  btnAdd = Button(this, "btnAdd");
  btnRemove = Button(this, "btnRemove");
  btnEditPath = Button(this, "btnEditPath");
  btnRefresh = Button(this, "btnRefresh");
  btnPreferences = Button(this, "btnPreferences");
  btnClose = Button(this, "btnClose");
  btnHelp = Button(this, "btnHelp");
  grpPreferences = new QGroupBox(this);
  grpPreferences->setObjectName(QStringLiteral("grpPreferences"));
  // The boxes are children of the group, not of the dialog, so hiding the group hides all three.
  xbxRefreshWhenOpening = Box(grpPreferences, "xbxRefreshWhenOpening");
  xbxRefreshTranslatedOnLoad = Box(grpPreferences, "xbxRefreshTranslatedOnLoad");
  xbxUseLocal = Box(grpPreferences, "xbxUseLocal");

  auto* details = new QGridLayout;
  // The order here is the order of the rows in the details grid, each caption key paired with the
  // label that shows its value.
  const std::pair<const char*, QLabel*> rows[] = {
      {"IDS_SELECTED_PROJECT", labSelectedProjectField}, {"IDS_DATE_ADDED", labDateAddedField},
      {"IDS_FOLDER_PATH", labFolderPathField},           {"IDS_AVAILABLE_TOPICS", labAvailableTopicsField},
      {"IDS_USED_TOPICS", labUsedTopicsField},           {"IDS_AVAILABLE_POPUPS", labAvailablePopupsField},
      {"IDS_USED_POPUPS", labUsedPopupsField}};
  int row = 0;
  for (const auto& [key, field] : rows) {
    details->addWidget(new QLabel(Text(key), this), row, 0);
    // row is raised only after this call, so the caption and its value share a row: both use row 0
    // on the first pass, then row becomes 1.
    details->addWidget(field, row++, 1);
  }
  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(new QLabel(Text("IDS_REGISTERED_PROJECTS"), this));
  listColumn->addWidget(vtV);
  labNoProjects = Field(this, "labNoProjects");
  labNoProjects->setWordWrap(true);
  labNoProjects->setForegroundRole(QPalette::PlaceholderText);
  // Stays hidden until LoadVTree finds the list empty.
  labNoProjects->hide();
  listColumn->addWidget(labNoProjects);
  auto* top = new QHBoxLayout;
  // The stretch factors 1 and 2 give the list about a third of the width and the details the rest.
  top->addLayout(listColumn, 1);
  top->addLayout(details, 2);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btnAdd, btnRemove, btnEditPath, btnRefresh, btnPreferences}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(btnHelp);
  buttons->addWidget(btnClose);
  auto* prefs = new QVBoxLayout(grpPreferences);
  prefs->addWidget(xbxRefreshWhenOpening);
  prefs->addWidget(xbxRefreshTranslatedOnLoad);
  prefs->addWidget(xbxUseLocal);
  auto* main = new QVBoxLayout(this);
  main->addLayout(top, 1);
  main->addLayout(buttons);
  main->addWidget(grpPreferences);

  // The lambda drops the two item arguments of the signal, because vtVFocusChanged reads the
  // focused row itself.
  connect(vtV, &QTreeWidget::currentItemChanged, this, [this] { vtVFocusChanged(); });
  connect(btnAdd, &QPushButton::clicked, this, &TfrmProjectRegister::btnAddVariableClick);
  connect(btnRemove, &QPushButton::clicked, this, &TfrmProjectRegister::btnDeleteVariableClick);
  connect(btnEditPath, &QPushButton::clicked, this, &TfrmProjectRegister::btnEditPathClick);
  connect(btnRefresh, &QPushButton::clicked, this, &TfrmProjectRegister::btnRefreshClick);
  connect(btnPreferences, &QPushButton::clicked, this, &TfrmProjectRegister::btnPreferencesClick);
  connect(btnClose, &QPushButton::clicked, this, &TfrmProjectRegister::btnCloseClick);
  InstallWindowHelp(this, {10395, QStringLiteral("TfrmProjectRegister")}, btnHelp);
}

// The form is set up again each time it is shown, so the list and the preferences follow whatever
// changed while it was hidden.
void TfrmProjectRegister::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Puts the dialog in its starting state. The details are cleared first because LoadVTree fills
// them only when there is a row to focus; with an empty register they would otherwise keep the
// values of an earlier showing.
void TfrmProjectRegister::FormShow() {
  ClearDetails();
  setWindowTitle(Text("IDS_PROJECT_REGISTER"));
  btnAdd->setText(u'&' + Text("IDS_ADD"));
  btnRemove->setText(Text("IDS_REMOVE"));
  btnRefresh->setText(Text("IDS_REFRESH"));
  btnClose->setText(Text("IDS_CLOSE"));
  btnHelp->setText(Text("IDS_HELP"));
  btnEditPath->setText(Text("IDS_EDIT_PATH"));
  btnPreferences->setText(Text("IDS_SHOW_PREFERENCES"));
  grpPreferences->setTitle(Text("IDS_PREFERENCES"));
  xbxRefreshWhenOpening->setText(Text("IDS_REFRESH_PAGES_WHEN_OPENING_PROJECT"));
  xbxRefreshTranslatedOnLoad->setText(Text("IDS_REFRESH_LANG_FIRST_LOAD"));
  xbxUseLocal->setText(Text("IDS_USE_LOCAL_IF_REFERENCED_UNAVAILABLE"));
  LoadVTree();
  // Preferences start closed at every showing, and the height must be set along with it because
  // btnPreferencesClick tells open from closed by the height.
  grpPreferences->hide();
  resize(width(), kClosedHeight);
  xbxRefreshWhenOpening->setChecked(ReadRefreshReferencedPagesWhenProjectOpens());
  // Only the exact word Yes, apart from blanks around it, checks the box: "Yes " counts as on,
  // while "yes", "No" or an empty property count as off. done writes the same two words back.
  xbxRefreshTranslatedOnLoad->setChecked(
      FStore.GetProjectProperty(ProjectProp::RefreshTranslatedOnLoad).trimmed() == u"Yes");
  xbxUseLocal->setChecked(FStore.GetProjectProperty(ProjectProp::NotifyReferencedUnavailable).trimmed() == u"Yes");
}

void TfrmProjectRegister::ClearDetails() {
  for (QLabel* label : {labSelectedProjectField, labDateAddedField, labFolderPathField, labAvailableTopicsField,
                        labUsedTopicsField, labAvailablePopupsField, labUsedPopupsField})
    label->clear();
}

// Rebuilds the list from the register and focuses its first row, so a caller that wants another
// row focused must select it afterwards, as btnAddVariableClick does. With no rows the detail
// labels are left alone and clearing them is up to the caller.
void TfrmProjectRegister::LoadVTree() {
  MainLog().LogMessage(QStringLiteral("LoadVTree"));
  // Clearing and filling the tree can move the current item and raise focus signals; while this is
  // false vtVFocusChanged ignores them.
  FTreeLoaded = false;
  vtV->clear();
  // Forgetting the last shown project makes the next focus change fill the labels even when the
  // same ID is focused again, since its path or counts may have changed.
  LastShownID = -1;
  bool anyProblem = false;
  for (const TRegisteredProject& p : ListRegisteredProjects(FStore)) {
    auto* item = new QTreeWidgetItem(vtV, {p.name});
    // The register ID travels with the item, and FocusedID reads it from this role; the visible
    // name is never used to find a project.
    item->setData(0, Qt::UserRole, p.id);
    if (p.Problem()) {
      item->setForeground(0, Qt::red);
      anyProblem = true;
    }
  }
  FTreeLoaded = true;
  labNoProjects->setText(Text("IDS_REGISTER_EMPTY_HINT"));
  labNoProjects->setVisible(vtV->topLevelItemCount() == 0);
  // Remove and Edit Path act on the focused project: none, nothing to act on.
  btnRemove->setEnabled(vtV->topLevelItemCount() > 0);
  btnEditPath->setEnabled(vtV->topLevelItemCount() > 0);
  if (vtV->topLevelItemCount() > 0) {
    vtV->setCurrentItem(vtV->topLevelItem(0));
    // Called directly as well, because setCurrentItem raises no signal when the row is already
    // current. If the signal did come, LastShownID matches by now and this call returns early.
    vtVFocusChanged();
  }
  // The message waits until the tree is complete and appears once, however many projects have a
  // problem.
  if (anyProblem)
    ShowMessage(QStringLiteral("At least one of the Projects in the Registry cannot be found. Please check that the "
                               "Project folders have not changed. Problem Projects are in red."));
}

// Returns -1 when no row is focused; the callers take a negative ID as a sign to do nothing.
int TfrmProjectRegister::FocusedID() const {
  const QTreeWidgetItem* item = vtV->currentItem();
  return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

// Fills the detail labels for the focused project. The register is read again on each change of
// project, so the counts are those stored now and not those from when the list was built.
void TfrmProjectRegister::vtVFocusChanged() {
  if (!FTreeLoaded) return;
  const int id = FocusedID();
  if (id < 0) return;
  if (id == LastShownID) {
    MainLog().LogMessage(QStringLiteral("vtVFocusChanged: same project"));
    return;
  }
  for (const TRegisteredProject& p : ListRegisteredProjects(FStore)) {
    if (p.id != id) continue;
    labSelectedProjectField->setText(p.name);
    labDateAddedField->setText(p.dateAdded.toString(Qt::ISODate));
    labFolderPathField->setText(p.path);
    labAvailableTopicsField->setText(QString::number(p.availableTopics));
    labUsedTopicsField->setText(QString::number(p.usedTopics));
    labAvailablePopupsField->setText(QString::number(p.availablePopups));
    labUsedPopupsField->setText(QString::number(p.usedPopups));
    // Set only once the labels are filled. If the ID is no longer in the register, the labels and
    // this ID stay as they were and a later focus change tries again.
    LastShownID = id;
    return;
  }
}

// path is overwritten even when the dialog is cancelled, so callers must look at the result before
// using it.
bool TfrmProjectRegister::ChooseDatabase(QString& path) {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("od");
  request.filter = QStringLiteral("Zeruzi Projects (*.mdb)|*.mdb");
  request.initialPath = plIni.CurrentProjectDataPath;
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  path = answer.text;
  return answer.result == mrOk;
}

void TfrmProjectRegister::btnAddVariableClick() {
  // Checked before the file dialog opens, so a full register is reported without asking for a file
  // first.
  if (vtV->topLevelItemCount() >= kMaxRegisteredProjects) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MAX_PROJECT_REGISTER_10"), QString(),
                         MB_OK | MB_ICONINFORMATION);
    return;
  }
  // A cancelled choice still counts as a change, so the referenced projects
  // are reopened when the dialog closes.
  RegisterChanged = true;
  QString path;
  // An empty choice goes on, to be refused with its message.
  if (!ChooseDatabase(path)) return;
  int newId = 0;
  if (AddProjectToRegister(FStore, path, &newId) != TRegisterChange::Done) return;
  LoadVTree();
  // LoadVTree has focused the first row; this moves the focus to the new project, and the
  // resulting signal shows its details.
  for (int i = 0; i < vtV->topLevelItemCount(); ++i) {
    if (vtV->topLevelItem(i)->data(0, Qt::UserRole).toInt() == newId) vtV->setCurrentItem(vtV->topLevelItem(i));
  }
}

void TfrmProjectRegister::btnDeleteVariableClick() {
  const int id = FocusedID();
  if (id < 0) return;
  // Read from the labels before the removal, because LoadVTree refills them with another project's
  // counts. With 3 topics and 0 popups used, the sum is 3 and the main window is told; with 0 and
  // 0 it is not.
  const bool pagesReferenced = labUsedTopicsField->text().toInt() + labUsedPopupsField->text().toInt() > 0;
  if (!RemoveProjectFromRegister(FStore, id, !FStore.mw.fldTrLanguage.isEmpty())) return;
  if (pagesReferenced && OnPagesRemoved) OnPagesRemoved();
  LoadVTree();
  // LoadVTree does not touch the labels when the list is empty, so after the last removal they
  // would still show the removed project.
  if (vtV->topLevelItemCount() == 0) ClearDetails();
  RegisterChanged = true;
}

void TfrmProjectRegister::btnEditPathClick() {
  const int id = FocusedID();
  if (id < 0) return;
  // Set before the choice, as when adding, so a cancelled file dialog also leads to a reopening in
  // done.
  RegisterChanged = true;
  QString path;
  if (!ChooseDatabase(path)) return;
  // Only the path label is updated; the list is not rebuilt, so the focus stays on the edited
  // project.
  if (EditRegisteredPath(FStore, id, path) == TRegisterChange::Done) labFolderPathField->setText(path);
}

void TfrmProjectRegister::btnRefreshClick() {
  try {
    InitialiseReferencedProjects(FStore, FReferenced);
    // The editors no longer hold a page of the project; the main window
    // reloads its trees and focuses again the page its tree had focused,
    // which this dialog leaves untouched.
    I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
    I_CURRENT_POPUP_ID = -1;
    // The page IDs must already be -1 at this point, since the main window loads its page again
    // inside this event.
    if (OnPagesRefreshed) OnPagesRefreshed();
    LoadVTree();
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MULTI_PROJECT_REGISTER_UPDATED"),
                         QString(), MB_OK | MB_ICONINFORMATION);
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("btnRefreshClick exception: ") + message);
    MainLog().LogError(QStringLiteral("* EXCEPT btnRefreshClick: ") + message);
  }
}

void TfrmProjectRegister::btnPreferencesClick() {
  // The limit has to lie between kClosedHeight and kOpenHeight: 333 is below 400, so a click opens
  // the group, and 428 is above it, so the next click closes it. Changing either height means
  // checking this number.
  if (height() >= 400) {
    btnPreferences->setText(Text("IDS_SHOW_PREFERENCES"));
    grpPreferences->hide();
    resize(width(), kClosedHeight);
  } else {
    btnPreferences->setText(Text("IDS_HIDE_PREFERENCES"));
    grpPreferences->show();
    resize(width(), kOpenHeight);
  }
}

void TfrmProjectRegister::btnCloseClick() {
  // This preference belongs to the program settings and not to the project, and is written here,
  // before accept leads on to done.
  WriteRefreshReferencedPagesWhenProjectOpens(xbxRefreshWhenOpening->isChecked());
  accept();
}


// Accepting, rejecting and closing the window all end here in QDialog, which makes it the one
// place to store the project preferences. The work stands in a try block so that an exception is
// logged and the dialog still closes.
void TfrmProjectRegister::done(int result) {
  const auto yesNo = [](bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); };
  try {
    FStore.SetProjectProperty(ProjectProp::RefreshTranslatedOnLoad, yesNo(xbxRefreshTranslatedOnLoad->isChecked()));
    // The global mirrors the stored property for code that does not read the project, such as
    // UpdateReferencedPagesInTranslationLanguage. It follows the store call, so it changes only
    // when that call did not throw.
    BO_REFRESH_TRANSLATED_ON_LOAD = xbxRefreshTranslatedOnLoad->isChecked();
    FStore.SetProjectProperty(ProjectProp::NotifyReferencedUnavailable, yesNo(xbxUseLocal->isChecked()));
    BO_NOTIFY_REFERENCED_UNAVAILABLE = xbxUseLocal->isChecked();
    // Reopening waits until the dialog closes, so several additions, removals and path edits cost
    // one reopening.
    if (RegisterChanged) FReferenced.OpenReferencedProjects();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("FormClose exception: ") + QString::fromUtf8(e.what()));
  }
  QDialog::done(result);
}

}  // namespace zeruzi
