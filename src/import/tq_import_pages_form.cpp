// tq_import_pages_form.cpp
//
// The import dialog's layout and handlers; the copying is tq_import_pages.cpp.
// Topics are collected in tree order so a parent is always imported before
// its children. A heading whose children are only partly checked is in the
// mixed state and is not imported: its checked children become top-level
// pages.
#include "import/tq_import_pages_form.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "import/popup_list.h"
#include "import/tq_dm2.h"
#include "import/tq_import_pages.h"
#include "app/window_help.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }

const QString kPreferences = QStringLiteral("Preferences");
const QString kHeightKey = QStringLiteral("ImportPagesHeight");
const QString kWidthKey = QStringLiteral("ImportPagesWidth");
const QString kTopKey = QStringLiteral("ImportPagesTop");
const QString kLeftKey = QStringLiteral("ImportPagesLeft");
// The default size is also the minimum: FormShow raises any smaller stored value to it, each side
// by itself. A stored height of 400 with a width of 800 opens as 504 by 800.
constexpr int kDefaultHeight = 504;
constexpr int kDefaultWidth = 692;

// Holds the wait cursor for one scope. Qt keeps override cursors on a stack, so each set needs
// exactly one restore; the destructor gives it on early returns and exceptions too, and copying is
// deleted because a copy would restore a second time.
struct TWaitCursor {
  TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

QPushButton* Button(QWidget* owner, const char* name, const char* key) {
  auto* button = new QPushButton(Text(key), owner);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// Builds the node for the row the data set stands on, so the caller must have positioned it on a
// valid row. A popup node is created in the given tree, while a topic node ignores the tree and
// comes back without a parent: the caller has to attach it.
QTreeWidgetItem* NewNode(zdb::TDataSet& rows, const QString& titleField, QTreeWidget* tree, bool popup) {
  const QString title = rows.FieldByName(titleField).AsString();
  QTreeWidgetItem* item =
      popup ? new TPopupListItem(tree, {title, rows.FieldByName(QStringLiteral("HelpID")).AsString(),
                                    rows.FieldByName(QStringLiteral("ContextString")).AsString()})
            : new QTreeWidgetItem(QStringList{title});
  // The ID is the one of the source project. CollectChecked reads it back from this role and
  // column, so both places must change together.
  item->setData(0, Qt::UserRole, rows.FieldByName(QStringLiteral("ID")).AsInteger());
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  // A state has to be set even though it is unchecked: Qt draws no check box for an item that has
  // no check state at all.
  item->setCheckState(0, Qt::Unchecked);
  return item;
}

// Checked nodes in tree order: a parent before its children.
void CollectChecked(QTreeWidgetItem* item, QList<int>& ids) {
  // A partially checked heading fails this test, but the walk still goes down into it. With
  // heading 10 mixed, child 11 checked and child 12 not, only 11 is added.
  if (item->checkState(0) == Qt::Checked) ids << item->data(0, Qt::UserRole).toInt();
  for (int i = 0; i < item->childCount(); ++i) CollectChecked(item->child(i), ids);
}

// Walks the tree in its present order and includes nodes under collapsed headings, since expansion
// plays no part in the check state.
QList<int> Checked(QTreeWidget* tree) {
  QList<int> ids;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) CollectChecked(tree->topLevelItem(i), ids);
  return ids;
}

// Sets the node first and its children after it. A heading with Qt::ItemIsAutoTristate takes its
// state from its children, so giving the whole branch one state leaves no heading mixed.
void CheckAll(QTreeWidgetItem* item, Qt::CheckState state) {
  item->setCheckState(0, state);
  for (int i = 0; i < item->childCount(); ++i) CheckAll(item->child(i), state);
}

}  // namespace

// Builds the widgets and connects them; no source is open until SelectSource has run. FSource
// lives as long as the dialog, so one Tdm2 serves every project chosen in it.
TfrmImportPages::TfrmImportPages(Tdm& store, QWidget* parent)
    : QDialog(parent), FStore(store), FSource(std::make_unique<Tdm2>(nullptr, &store)) {
  setObjectName(QStringLiteral("frmImportPages"));
  setWindowTitle(Text("IDS_IMPORT_PAGES"));
  fldSelectProject = new QLineEdit(this);
  fldSelectProject->setObjectName(QStringLiteral("fldSelectProject"));
  fldSelectProject->setReadOnly(true);
  // The path is chosen with the button: the field only shows it, so it takes
  // no focus and no caret.
  fldSelectProject->setFocusPolicy(Qt::NoFocus);
  {
    // The field gets the window's background colour so that it looks like a display and not like
    // an input.
    QPalette shown = fldSelectProject->palette();
    shown.setColor(QPalette::Base, shown.color(QPalette::Window));
    fldSelectProject->setPalette(shown);
  }
  btnSelectProject = new QPushButton(QStringLiteral("..."), this);
  btnSelectProject->setObjectName(QStringLiteral("btnSelectProject"));
  pc = new QTabWidget(this);
  tsTopics = new QWidget(pc);
  tsPopups = new QWidget(pc);
  vtC = new QTreeWidget(tsTopics);
  vtC->setObjectName(QStringLiteral("vtC"));
  vtC->setHeaderHidden(true);
  vtP = new QTreeWidget(tsPopups);
  vtP->setObjectName(QStringLiteral("vtP"));
  // Popups form a flat list, so the space for branch arrows is left out.
  vtP->setRootIsDecorated(false);
  vtP->setHeaderLabels({Text("IDS_POPUP_TITLE"), QStringLiteral("HelpID"), QStringLiteral("Context String")});
  // A header emits sectionClicked only while its sections are clickable; without this
  // vtPHeaderClick would never run.
  vtP->header()->setSectionsClickable(true);
  (new QVBoxLayout(tsTopics))->addWidget(vtC);
  (new QVBoxLayout(tsPopups))->addWidget(vtP);
  pc->addTab(tsTopics, Text("IDS_CONTENTS"));
  pc->addTab(tsPopups, Text("IDS_POPUPS"));
  btnCheckAll = Button(this, "btnCheckAll", "IDS_MULTI_DELETE_CHECK_ALL");
  btnUnCheckAll = Button(this, "btnUnCheckAll", "IDS_MULTI_DELETE_UNCHECK");
  btnExpandAll = Button(this, "btnExpandAll", "IDS_EXPAND_ALL");
  btnCollapseAll = Button(this, "btnCollapseAll", "IDS_COLLAPSE_ALL");
  btnOK = Button(this, "btnOK", "IDS_OK");
  btnOK->setDefault(true);
  btnCancel = Button(this, "btnCancel", "IDS_CANCEL");
  btnHelp = Button(this, "btnHelp", "IDS_HELP");

  auto* source = new QHBoxLayout;
  source->addWidget(new QLabel(Text("IDS_PROJECT_OR_TRANSLATION"), this));
  source->addWidget(fldSelectProject, 1);
  source->addWidget(btnSelectProject);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btnCheckAll, btnUnCheckAll, btnExpandAll, btnCollapseAll}) buttons->addWidget(b);
  buttons->addStretch();
  for (QPushButton* b : {btnHelp, btnOK, btnCancel}) buttons->addWidget(b);
  auto* main = new QVBoxLayout(this);
  main->addLayout(source);
  main->addWidget(pc, 1);
  main->addLayout(buttons);
  resize(kDefaultWidth, kDefaultHeight);

  connect(btnSelectProject, &QPushButton::clicked, this, &TfrmImportPages::fldSelectProjectButtonClick);
  connect(btnCheckAll, &QPushButton::clicked, this, &TfrmImportPages::btnCheckAllClick);
  connect(btnUnCheckAll, &QPushButton::clicked, this, &TfrmImportPages::btnUnCheckAllClick);
  connect(btnExpandAll, &QPushButton::clicked, this, &TfrmImportPages::btnExpandAllClick);
  connect(btnCollapseAll, &QPushButton::clicked, this, &TfrmImportPages::btnCollapseAllClick);
  connect(vtP->header(), &QHeaderView::sectionClicked, this, &TfrmImportPages::vtPHeaderClick);
  // OK goes to the handler and not straight to accept, because the dialog may close only after an
  // import that did not fail.
  connect(btnOK, &QPushButton::clicked, this, &TfrmImportPages::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  InstallWindowHelp(this, {10336, QStringLiteral("TfrmImportPages")}, btnHelp);
  // A double click starts the import of the pages that are checked; it does not check the page
  // under the mouse. The lambda drops the item and column of the signal, which btnOKClick does not
  // take.
  connect(vtC, &QTreeWidget::itemDoubleClicked, this, [this] { btnOKClick(); });
  connect(vtP, &QTreeWidget::itemDoubleClicked, this, [this] { btnOKClick(); });
}

// Defined here, where tq_dm2.h is included, because the unique_ptr needs the complete Tdm2 type to
// delete it.
TfrmImportPages::~TfrmImportPages() = default;

void TfrmImportPages::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Restores the size stored by the last successful import and, for a size other than the default,
// the position.
void TfrmImportPages::FormShow() {
  const QString& ini = plIni.IniFile;
  int height = IniReadInteger(ini, kPreferences, kHeightKey, kDefaultHeight);
  if (height <= kDefaultHeight) height = kDefaultHeight;
  int width = IniReadInteger(ini, kPreferences, kWidthKey, kDefaultWidth);
  if (width <= kDefaultWidth) width = kDefaultWidth;
  resize(width, height);
  // The position is used only with a size that differs from the default. On a first run nothing is
  // stored, the size is 692 by 504, and the window stays where Qt puts it instead of jumping to 0,
  // 0.
  if (height != kDefaultHeight || width != kDefaultWidth)
    move(IniReadInteger(ini, kPreferences, kLeftKey, 0), IniReadInteger(ini, kPreferences, kTopKey, 0));
  // Return is OK's, never the picker's.
  btnSelectProject->setAutoDefault(false);
  vtC->setFocus();
}

// Called by btnOKClick after a successful import, so a cancelled dialog leaves the stored values
// alone. x() and y() include the window frame as move() does, and width() and height() leave it
// out as resize() does, so the values survive the round trip.
void TfrmImportPages::StoreSizeAndPlace() {
  const QString& ini = plIni.IniFile;
  IniWriteInteger(ini, kPreferences, kHeightKey, height());
  IniWriteInteger(ini, kPreferences, kWidthKey, width());
  IniWriteInteger(ini, kPreferences, kTopKey, y());
  IniWriteInteger(ini, kPreferences, kLeftKey, x());
}

// Lets the user pick a source file and passes it to SelectSource. Exceptions from either step are
// caught and logged here, so none reaches Qt's event loop.
void TfrmImportPages::fldSelectProjectButtonClick() {
  try {
    pc->setCurrentWidget(tsTopics);
    TDialogRequest request;
    request.kind = TDialogKind::OpenFile;
    request.formName = QStringLiteral("od");
    request.caption = Text("IDS_SELECT_IMPORT_PROJECT");
    request.filter = QStringLiteral("Zeruzi Projects (*.mdb)|*.mdb");
    request.initialPath = plIni.CurrentProjectDataPath;
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    // Cancelling the picker leaves the present source and its checked pages untouched.
    if (answer.result != mrOk) return;
    if (answer.text.isEmpty()) {
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_A_ZERUZI_PROJECT"),
                           QString(), MB_OK | MB_ICONINFORMATION);
      return;
    }
    // Once the pages are shown, Return is for OK again.
    if (SelectSource(answer.text)) vtC->setFocus();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnOpenProjectClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Opens the chosen file as the source and fills both trees. It returns true only when the file
// exists, opens, passes the check for its kind and loads completely.
bool TfrmImportPages::SelectSource(const QString& path) {
  fldSelectProject->setText(path);
  if (!QFileInfo(path).isFile()) {
    ShowMessage(QStringLiteral("This Project does not exist."));
    return false;
  }
  // Pages of a source that failed to open could not be found any more: its
  // trees go, so nothing stale can be checked and reported as imported.
  const auto clearTrees = [this] {
    vtC->clear();
    vtP->clear();
  };
  // Sources are only read: both open read-only.
  const bool translation = QFileInfo(path).fileName().startsWith(u'[');
  if (!(translation ? FSource->OpenTrImportProjectDatabase(path) : FSource->OpenImportProjectDatabase(path))) {
    clearTrees();
    return false;
  }
  // Set only after the open succeeded and before LoadVContentsTree, which picks its data sets by
  // this flag. btnOKClick later passes the same flag on with the request.
  FTranslation = translation;
  // The project the translation belongs to gives its links and conditions;
  // without it the links keep their numbers and the markers stay as they are.
  if (translation) FSource->OpenTrImportBaseProject(Tdm2::TranslationBaseProjectPath(path));
  bool loaded = false;
  {
    // The block ends before the message below, so the user does not read it under a wait cursor.
    TWaitCursor wait;
    // The check of the database comes first and short-circuits: rows are read only from a database
    // that passed it.
    loaded = (translation ? Tdm2::LooksLikeTranslation(*FSource->db4) : Tdm2::LooksLikeProject(*FSource->db3)) &&
             LoadVContentsTree();
  }
  if (!loaded) {
    // Loading can stop halfway, for example with the topics placed and the popups not, so the
    // partial trees are emptied.
    clearTrees();
    ShowMessage(QStringLiteral("The Project you have selected was not created with this program."));
    return false;
  }
  return true;
}

// Fills both trees from the open source and puts the counts on the tabs. It relies on FTranslation
// matching the database that is open, and reports an exception as false, after which SelectSource
// clears the trees.
bool TfrmImportPages::LoadVContentsTree() {
  const QString logName =
      FTranslation ? QStringLiteral("LoadTrVContentsTree") : QStringLiteral("TfrmImportPages.LoadVContentsTree");
  MainLog().LogMessage(logName);
  try {
    vtC->clear();
    vtP->clear();
    // The new popups arrive in data set order, so the column sorted for the previous source no
    // longer applies and the arrow in the header goes.
    FSortColumn = -1;
    vtP->header()->setSortIndicatorShown(false);
    const QString titleField = FTranslation ? QStringLiteral("TranslatedTitle") : QStringLiteral("Title");
    zdb::TDataSet& topics = FTranslation ? *FSource->dsTrIT : *FSource->dsIT;
    MainLog().LogInteger(QStringLiteral("ds.RecordCount"), topics.RecordCount());
    QHash<int, QTreeWidgetItem*> nodes;
    QList<std::pair<int, QTreeWidgetItem*>> pending;  // parent id, node
    // Rows come ordered by parent, so a child may precede its parent: place
    // every node first, then hang each below its parent.
    for (topics.First(); !topics.Eof(); topics.Next()) {
      QTreeWidgetItem* item = NewNode(topics, titleField, nullptr, false);
      nodes.insert(topics.FieldByName(QStringLiteral("ID")).AsInteger(), item);
      pending << std::make_pair(topics.FieldByName(QStringLiteral("ParentID")).AsInteger(), item);
    }
    for (const auto& [parentId, item] : pending) {
      // An unknown parent gives null and the topic goes to the top level, as does a topic that
      // names itself. With rows 5 (parent 0), 7 (parent 5) and 9 (parent 40), and no topics 0 or
      // 40, topic 7 hangs below 5 while 5 and 9 are top-level.
      QTreeWidgetItem* parent = nodes.value(parentId);
      if (parent && parent != item)
        parent->addChild(item);
      else
        vtC->addTopLevelItem(item);
    }
    // Which topics are headings is known only once all nodes hang in place. The flag makes a
    // heading pass its check state to its children and show the mixed state when they differ.
    for (QTreeWidgetItem* item : std::as_const(nodes)) {
      if (item->childCount() > 0) item->setFlags(item->flags() | Qt::ItemIsAutoTristate);
    }
    MainLog().LogMessage(QStringLiteral("Finished loading nodes"));
    // The hash counts nested topics too, where the tree's top-level count would miss them. The
    // popup tab can use the top-level count because its list is flat.
    pc->setTabText(0, Text("IDS_CONTENTS") + QStringLiteral(" (") + QString::number(nodes.size()) + u')');
    zdb::TDataSet& popups = FTranslation ? *FSource->dsTrIP : *FSource->dsIP;
    for (popups.First(); !popups.Eof(); popups.Next()) NewNode(popups, titleField, vtP, true);
    pc->setTabText(1, Text("IDS_POPUPS") + QStringLiteral(" (") + QString::number(vtP->topLevelItemCount()) + u')');
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(logName + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

// Works on the visible tab only; checks on the other tab stay and are still imported by OK. The
// tree is expanded so the user sees every page that changes.
void TfrmImportPages::SetAllChecked(bool checked) {
  QTreeWidget* tree = pc->currentWidget() == tsTopics ? vtC : vtP;
  tree->expandAll();
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    CheckAll(tree->topLevelItem(i), checked ? Qt::Checked : Qt::Unchecked);
}

// Expanding and collapsing apply to the topics whichever tab is in front, as the popups have no
// levels.
void TfrmImportPages::btnExpandAllClick() { vtC->expandAll(); }
void TfrmImportPages::btnCollapseAllClick() { vtC->collapseAll(); }

// The sort column and order are members so that they last from one click to the next;
// LoadVContentsTree resets the column.
void TfrmImportPages::vtPHeaderClick(int column) { SortPopupListByHeader(*vtP, column, FSortColumn, FSortOrder); }

void TfrmImportPages::btnCheckAllClick() { SetAllChecked(true); }
void TfrmImportPages::btnUnCheckAllClick() { SetAllChecked(false); }

// Runs for the OK button and for a double click in either tree. Each early return leaves the
// dialog open with its checks intact.
void TfrmImportPages::btnOKClick() {
  // OK before a project is chosen says what is missing and leaves the
  // dialog open for the "..." button.
  if (fldSelectProject->text().isEmpty()) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_MSG_SELECT_A_ZERUZI_PROJECT"),
                         QString(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Both tabs are gathered, not just the visible one. The initialisers follow the member order of
  // TImportPagesRequest: topics first, then popups.
  TImportPagesRequest request{Checked(vtC), Checked(vtP)};
  request.translation = FTranslation;
  const int checked = int(request.topicIds.size() + request.popupIds.size());
  if (checked == 0) {
    ShowMessage(QStringLiteral("No Pages have been checked. Please check all the pages you wish to import."));
    return;
  }
  TImportPagesResult result;
  {
    TWaitCursor wait;
    result = ImportPagesFromProject(FStore, *FSource, request);
  }
  // The error is logged; the dialog stays open and the pages posted stay.
  if (result.failed) return;
  StoreSizeAndPlace();
  // The callback is optional. It runs before the closing message and before accept, while the
  // dialog still exists.
  if (OnImported) OnImported();
  // The count is of the pages checked, also when a source row was gone.
  if (checked == 1)
    TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_ONE_PAGE_IMPORTED"),
                                    QStringLiteral("1 page was imported."), QString(), MB_OK | MB_ICONINFORMATION);
  else
    TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_X_PAGES_IMPORTED"),
                                    QStringLiteral("%s pages were imported."), QString::number(checked),
                                    MB_OK | MB_ICONINFORMATION);
  accept();
}

}  // namespace zeruzi
