// tq_add_referenced_page.cpp
//
// The wizard's steps and handlers. The chosen project is opened read-only on
// the wizard's own Tdm2; the rows and the log lines come from
// referenced_page_adding.cpp, and this file only shows them. The previews load
// the focused page straight from the chosen project each time, so a page
// another author deleted meanwhile is noticed instead of shown from memory.
#include "import/tq_add_referenced_page.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/tq_generic_text.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "import/popup_list.h"
#include "import/project_register.h"
#include "import/tq_dm2.h"
#include "import/tq_project_register.h"
#include "import/tq_referenced_pages.h"
#include "pages/page_controls.h"
#include "pages/page_documents.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/print/rvprint.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// In the project list this role holds the register ID; in the page trees it holds the page's ID in
// the chosen project.
constexpr int kIdRole = Qt::UserRole;
// The page's ImageIndex, by which vtCChecking recognises pages that are themselves references.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kPathRole = Qt::UserRole + 2;

// Colours of the log, as colour numbers (blue in the low byte).
constexpr rv::TColor kHeadingBack = 0xFFA171;
constexpr rv::TColor kLineBack = 0x99FF99;
constexpr rv::TColor kNavy = 0x800000;
constexpr rv::TColor kPurple = 0x800080;
constexpr rv::TColor kDefaultScrollColor = 0xFFFFFF;
constexpr rv::TColor kDefaultNonscrollColor = 16750950;

QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QTreeWidget* Tree(QWidget* owner, const char* name) {
  auto* tree = new QTreeWidget(owner);
  tree->setObjectName(QString::fromLatin1(name));
  return tree;
}

QWidget* Page(QStackedWidget* pc, const char* name) {
  auto* page = new QWidget(pc);
  page->setObjectName(QString::fromLatin1(name));
  pc->addWidget(page);
  return page;
}

QPushButton* Button(QWidget* owner, const char* name) {
  auto* b = new QPushButton(owner);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// The view only displays the editor it is given. The editors are members of the form, so each view
// must be destroyed before its editor, which the form's destructor sees to.
rv::TRichViewEditWidget* View(rv::TRichViewEdit& editor, QWidget* owner, const char* name) {
  editor.ReadOnly = true;
  rv::TRichViewEditWidget* view = rv::CreateView(editor, owner);
  view->setObjectName(QString::fromLatin1(name));
  return view;
}

void Warn(const char* textKey) {
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QString::fromLatin1(textKey), QString(), MB_OK | MB_ICONWARNING);
}

// Collects a parent before its children, the order AddReferencedPages needs to find the new ID of
// a parent. An unchecked item does not hide its branch: with A checked, its child B unchecked and
// B's child C checked, the list is A, C, and C ends up at the top level because B was not added.
void CollectChecked(QTreeWidgetItem* item, QList<int>& ids) {
  if (item->checkState(0) == Qt::Checked) ids << item->data(0, kIdRole).toInt();
  for (int i = 0; i < item->childCount(); ++i) CollectChecked(item->child(i), ids);
}

// Each change sends itemChanged, so callers set FLoading first to keep vtCChecking quiet.
void SetChecked(QTreeWidgetItem* item, Qt::CheckState state) {
  item->setCheckState(0, state);
  for (int i = 0; i < item->childCount(); ++i) SetChecked(item->child(i), state);
}

// A colour number stored as decimal text; not a number or 0 gives the default.
rv::TColor ColourOf(const QString& text, rv::TColor fallback) {
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  // Negative numbers fall back to the default as well, so "-5", "0" and "abc" are treated alike. A
  // stored black, number 0, cannot be told from an unset colour.
  return ok && value > 0 ? rv::TColor(value) : fallback;
}

// The log's style sheet: the numbers the log lines carry are indexes here.
void SetUpLogStyles(rv::TRVStyle& style) {
  // The lists are made just long enough for the highest index used: 22 text styles for kLogImage
  // (21) and 9 paragraph styles for kLogHeading (8). A new log style with a higher number needs a
  // larger size here. kLogRule is -1 and no index, so ShowLog handles it separately.
  style.TextStyles.resize(kLogImage + 1);
  style.ParaStyles.resize(kLogHeading + 1);
  rv::TFontInfo& heading = style.TextStyles[kLogHeading];
  heading.StyleName = QStringLiteral("Maroon Heading14");
  heading.Size = 14;
  heading.Style = rv::fsBold;
  heading.Color = kNavy;
  heading.BackColor = kHeadingBack;
  rv::TFontInfo& line = style.TextStyles[kLogLine];
  line.StyleName = QStringLiteral("Unicode");
  line.FontName = QStringLiteral("Courier New");
  line.BackColor = kLineBack;
  line.Unicode = true;
  rv::TFontInfo& warning = style.TextStyles[kLogWarning];
  warning.StyleName = QStringLiteral("LinkTextBad");
  warning.FontName = QStringLiteral("Courier New");
  warning.Size = 8;
  warning.Style = rv::fsBold;
  warning.Color = rv::clRed;
  warning.Unicode = true;
  rv::TFontInfo& image = style.TextStyles[kLogImage];
  image.StyleName = QStringLiteral("Added Image");
  image.FontName = QStringLiteral("Courier New");
  image.Color = kPurple;
  image.BackColor = kLineBack;
  image.Unicode = true;
  // The heading alone has a paragraph style of its own, which carries its colour across the whole
  // line and not just behind the text.
  style.ParaStyles[kLogHeading].Background.Color = kHeadingBack;
}

// What a missing picture shows: a grey square with a red cross.
rv::TRVGraphic InvalidPicture() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(QColor(0xF0, 0xF0, 0xF0));
  QPainter p(&image);
  p.setPen(QPen(Qt::red, 3));
  p.drawLine(6, 6, 25, 25);
  p.drawLine(25, 6, 6, 25);
  p.setPen(Qt::darkGray);
  p.drawRect(0, 0, 31, 31);
  p.end();
  return rv::TRVGraphic::FromImage(image, QStringLiteral("TBitmap"));
}

}  // namespace

TfrmAddReferencedPage::TfrmAddReferencedPage(Tdm& store, bool topics, int targetPageId, QWidget* parent)
    : QDialog(parent),
      FStore(store),
      FChosen(std::make_unique<Tdm2>(nullptr, &store)),
      FTopics(topics),
      FTargetPageId(targetPageId) {
  // The constructor builds the pages of all steps and connects them, but sets hardly any text and
  // opens no database. FormShow fills in the captions and the project list, and btnNextClick opens
  // the chosen project on FChosen.
  setObjectName(QStringLiteral("frmAddReferencedPage"));
  labMainTitle = new QLabel(this);
  labMainTitle->setObjectName(QStringLiteral("labMainTitle"));
  QFont titleFont = labMainTitle->font();
  titleFont.setBold(true);
  labMainTitle->setFont(titleFont);
  pc = new QStackedWidget(this);
  tsProject = Page(pc, "tsProject");
  tsTopics = Page(pc, "tsTopics");
  tsPopups = Page(pc, "tsPopups");
  tsLog = Page(pc, "tsLog");

  // Step 1: the register.
  labProjects = new QLabel(tsProject);
  labProjects->setObjectName(QStringLiteral("labProjects"));
  vtV = Tree(tsProject, "vtV");
  vtV->setHeaderHidden(true);
  vtV->setRootIsDecorated(false);
  labClickToAddRegister = new QLabel(tsProject);
  labClickToAddRegister->setObjectName(QStringLiteral("labClickToAddRegister"));
  // Rich text is needed for the link: FormShow puts an anchor into the label, and clicking it
  // sends linkActivated, which opens the register.
  labClickToAddRegister->setTextFormat(Qt::RichText);
  labClickToAddRegister->setCursor(Qt::PointingHandCursor);
  auto* projectLayout = new QVBoxLayout(tsProject);
  projectLayout->addWidget(labProjects);
  projectLayout->addWidget(vtV, 1);
  labNoProjects = new QLabel(tsProject);
  labNoProjects->setObjectName(QStringLiteral("labNoProjects"));
  labNoProjects->setWordWrap(true);
  labNoProjects->setForegroundRole(QPalette::PlaceholderText);
  // Hidden until LoadVTree finds the register empty.
  labNoProjects->hide();
  projectLayout->addWidget(labNoProjects);
  projectLayout->addWidget(labClickToAddRegister);

  // Step 2, topics: the tree and its commands left, the preview right.
  vtC = Tree(tsTopics, "vtC");
  vtC->setHeaderHidden(true);
  xbxBelow = new QCheckBox(tsTopics);
  xbxBelow->setObjectName(QStringLiteral("xbxBelow"));
  xbxBelow->setChecked(true);
  btnCheck = Button(tsTopics, "btnCheck");
  btnUncheck = Button(tsTopics, "btnUncheck");
  popCheck = new QMenu(btnCheck);
  popCheck->setObjectName(QStringLiteral("popCheck"));
  mnuPopCheckAll = popCheck->addAction(QString());
  mnuPopCheckAll->setObjectName(QStringLiteral("mnuPopCheckAll"));
  mnuPopCheckCurrentBranch = popCheck->addAction(QString());
  mnuPopCheckCurrentBranch->setObjectName(QStringLiteral("mnuPopCheckCurrentBranch"));
  btnCheck->setMenu(popCheck);
  popUncheck = new QMenu(btnUncheck);
  popUncheck->setObjectName(QStringLiteral("popUncheck"));
  munPopUncheckAll = popUncheck->addAction(QString());
  munPopUncheckAll->setObjectName(QStringLiteral("munPopUncheckAll"));
  mnuPopUncheckBranch = popUncheck->addAction(QString());
  mnuPopUncheckBranch->setObjectName(QStringLiteral("mnuPopUncheckBranch"));
  btnUncheck->setMenu(popUncheck);
  auto* treeSide = new QWidget(tsTopics);
  auto* treeLayout = new QVBoxLayout(treeSide);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  treeLayout->addWidget(vtC, 1);
  treeLayout->addWidget(xbxBelow);
  auto* checkButtons = new QHBoxLayout;
  checkButtons->addWidget(btnCheck);
  checkButtons->addWidget(btnUncheck);
  checkButtons->addStretch();
  treeLayout->addLayout(checkButtons);
  pnlRVs = new QWidget(tsTopics);
  pnlRVs->setObjectName(QStringLiteral("pnlRVs"));
  rvNonscrollView = View(rvNonscroll, pnlRVs, "rvNonscroll");
  rvScrollView = View(rvScroll, pnlRVs, "rvScroll");
  rvNonscrollView->setMaximumHeight(90);
  auto* rvLayout = new QVBoxLayout(pnlRVs);
  rvLayout->setContentsMargins(0, 0, 0, 0);
  rvLayout->setSpacing(0);
  rvLayout->addWidget(rvNonscrollView);
  rvLayout->addWidget(rvScrollView, 1);
  auto* topicSplit = new QSplitter(Qt::Horizontal, tsTopics);
  topicSplit->addWidget(treeSide);
  topicSplit->addWidget(pnlRVs);
  topicSplit->setStretchFactor(1, 1);
  (new QVBoxLayout(tsTopics))->addWidget(topicSplit);

  // Step 2, popups: the list and its buttons above the preview.
  vtP = Tree(tsPopups, "vtP");
  vtP->setRootIsDecorated(false);
  vtP->setColumnCount(3);
  vtP->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  // The header takes clicks and shows the arrow, but the widget's own sorting stays off;
  // vtPHeaderClick does the sorting.
  vtP->header()->setSectionsClickable(true);
  vtP->header()->setSortIndicatorShown(true);
  btnCheckAllPopups = Button(tsPopups, "btnCheckAllPopups");
  btnUnCheckAllPopups = Button(tsPopups, "btnUnCheckAllPopups");
  rvPopupView = View(rvPopup, tsPopups, "rvPopup");
  auto* popupButtons = new QHBoxLayout;
  popupButtons->addWidget(btnCheckAllPopups);
  popupButtons->addWidget(btnUnCheckAllPopups);
  popupButtons->addStretch();
  auto* popupLayout = new QVBoxLayout(tsPopups);
  popupLayout->addWidget(vtP, 3);
  popupLayout->addLayout(popupButtons);
  popupLayout->addWidget(rvPopupView, 2);

  // Step 3: the log.
  rvLogView = View(rvLog, tsLog, "rvLog");
  // The styles must exist before ShowLog adds text, because each log line refers to its style by
  // index.
  SetUpLogStyles(*rvLog.Style());
  (new QVBoxLayout(tsLog))->addWidget(rvLogView);

  btnPrint = Button(this, "btnPrint");
  // Shown by FinishIt, once there is a log to print.
  btnPrint->hide();
  btnPrevious = Button(this, "btnPrevious");
  btnNext = Button(this, "btnNext");
  btnClose = Button(this, "btnClose");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnPrint);
  buttons->addStretch();
  // The captions are set when the form shows, after the first layout.
  for (QPushButton* b : {btnPrint, btnPrevious, btnNext, btnClose}) b->setMinimumWidth(80);
  for (QPushButton* b : {btnPrevious, btnNext, btnClose}) buttons->addWidget(b);
  auto* btnHelp = NewHelpButton(this);
  buttons->addWidget(btnHelp);
  InstallWindowHelp(this, {10226, QStringLiteral("TfrmAddReferencedPage")}, btnHelp);
  auto* main = new QVBoxLayout(this);
  main->addWidget(labMainTitle);
  main->addWidget(pc, 1);
  main->addLayout(buttons);
  resize(820, 560);

  connect(btnNext, &QPushButton::clicked, this, &TfrmAddReferencedPage::btnNextClick);
  connect(btnPrevious, &QPushButton::clicked, this, &TfrmAddReferencedPage::btnPreviousClick);
  // Closing rejects the dialog even after pages were added, so the dialog's result says nothing
  // about that. OnPagesAdded is how the opener learns of new pages.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnPrint, &QPushButton::clicked, this, &TfrmAddReferencedPage::btnPrintClick);
  connect(labClickToAddRegister, &QLabel::linkActivated, this, [this] { labClickToAddRegisterClick(); });
  connect(mnuPopCheckAll, &QAction::triggered, this, &TfrmAddReferencedPage::btnCheckAllClick);
  connect(munPopUncheckAll, &QAction::triggered, this, &TfrmAddReferencedPage::btnUnCheckAllClick);
  connect(mnuPopCheckCurrentBranch, &QAction::triggered, this, &TfrmAddReferencedPage::mnuPopCheckCurrentBranchClick);
  connect(mnuPopUncheckBranch, &QAction::triggered, this, &TfrmAddReferencedPage::mnuPopUncheckBranchClick);
  connect(btnCheckAllPopups, &QPushButton::clicked, this, &TfrmAddReferencedPage::btnCheckAllClick);
  connect(btnUnCheckAllPopups, &QPushButton::clicked, this, &TfrmAddReferencedPage::btnUnCheckAllClick);
  connect(vtP->header(), &QHeaderView::sectionClicked, this, &TfrmAddReferencedPage::vtPHeaderClick);
  for (QTreeWidget* tree : {vtC, vtP}) {
    // Qt sends itemChanged for any changed item data, not just for check marks, so filling the
    // tree would call the handler too. FLoading holds it back then. Both trees share the handlers,
    // and PageTree tells which one is in use.
    connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { vtCChecking(item); });
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) { PreviewPage(current); });
  }
}

// The views show the documents held by this object: they go first.
TfrmAddReferencedPage::~TfrmAddReferencedPage() { delete pc; }

void TfrmAddReferencedPage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrmAddReferencedPage::FormShow() {
  setWindowTitle(Text("IDS_ADD_REFERENCED_PAGE_FROM_ANOTHER_PROJECT"));
  labMainTitle->setText(Text("IDS_SELECT_PROJECT_TO_ADD_A_PAGE_FROM"));
  labProjects->setText(Text("IDS_REGISTERED_PROJECTS"));
  // The translated caption is escaped because it becomes part of HTML; a "&" or "<" in it would
  // otherwise break the link.
  labClickToAddRegister->setText(QStringLiteral("<a href=\"register\">") +
                                 Text("IDS_ADD_PROJECT_TO_REGISTER").toHtmlEscaped() + QStringLiteral("</a>"));
  btnNext->setText(Text("IDS_NEXT"));
  btnPrevious->setText(Text("IDS_PREVIOUS"));
  btnPrevious->setEnabled(false);
  btnClose->setText(Text("IDS_CLOSE"));
  btnPrint->setText(Text("IDS_PRINT"));
  btnCheck->setText(Text("IDS_CHECK"));
  btnUncheck->setText(Text("IDS_UNCHECK"));
  btnCheckAllPopups->setText(Text("IDS_CHECK_ALL"));
  btnUnCheckAllPopups->setText(Text("IDS_UNCHECK_ALL"));
  for (QAction* all : {mnuPopCheckAll, munPopUncheckAll}) all->setText(Text("IDS_MULTI_DELETE_CHECK_ALL"));
  for (QAction* branch : {mnuPopCheckCurrentBranch, mnuPopUncheckBranch})
    branch->setText(Text("IDS_CHECK_UNCHECK_THE_CURRENT_BRANCH"));
  xbxBelow->setText(Text("IDS_ADD_BELOW_SELECTED_PAGE"));
  vtP->setHeaderLabels({Text("IDS_POPUP_TITLE"), QStringLiteral("HelpID"), QStringLiteral("Context String")});
  pc->setCurrentWidget(tsProject);
  LoadVTree();
}

// Runs when the form is shown and again after the register dialog, so the list follows changes
// made there. The selection goes back to the first project each time.
void TfrmAddReferencedPage::LoadVTree() {
  MainLog().LogMessage(QStringLiteral("LoadVTree"));
  try {
    vtV->clear();
    bool missing = false;
    for (const TRegisteredProject& p : ListRegisteredProjects(FStore)) {
      auto* item = new QTreeWidgetItem(vtV, {p.name});
      item->setData(0, kIdRole, p.id);
      item->setData(0, kPathRole, p.path);
      // A project with a problem is shown in red but can still be selected; btnNextClick makes its
      // own checks before opening it.
      if (p.Problem()) {
        item->setForeground(0, Qt::red);
        missing = true;
      }
    }
    MainLog().LogMessage(QStringLiteral("Finished loading nodes"));
    labNoProjects->setText(Text("IDS_NO_PROJECTS_HERE"));
    labNoProjects->setVisible(vtV->topLevelItemCount() == 0);
    if (vtV->topLevelItemCount() > 0) vtV->setCurrentItem(vtV->topLevelItem(0));
    // The warning comes once, after the loop, however many projects have a problem.
    if (missing) Warn("IDS_PROJECTS_MISSING");
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVTree exception: ") + What(e));
  }
}

QTreeWidget* TfrmAddReferencedPage::PageTree() const { return FTopics ? vtC : vtP; }

void TfrmAddReferencedPage::labClickToAddRegisterClick() {
  try {
    // The register reopens the referenced projects when it changed; that is
    // dm2's work when the main window has one, this wizard's own module otherwise.
    Tdm2& referenced = dm2 ? *dm2 : *FChosen;
    TfrmProjectRegister form(FStore, referenced, this);
    // Removing a project there deletes the open project's pages that reference
    // it: the main window must not go on showing them.
    form.OnPagesRemoved = OnPagesAdded;
    form.OnPagesRefreshed = OnPagesAdded;
    ExecModal(form, QStringLiteral("frmProjectRegister"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("labClickToAddRegisterClick exception: ") + What(e));
  }
  // Stands outside the try block, so the list is also rebuilt when the dialog threw, possibly
  // after it had changed the register.
  LoadVTree();
}

void TfrmAddReferencedPage::btnNextClick() {
  // One button serves as Next and as Finish, and the page being shown decides which. On the log
  // page the button is hidden.
  if (pc->currentWidget() == tsTopics || pc->currentWidget() == tsPopups) {
    FinishIt();
    return;
  }
  if (pc->currentWidget() != tsProject) return;
  try {
    if (vtV->topLevelItemCount() == 0) {
      Warn("IDS_NO_PROJECTS_HERE");
      return;
    }
    const QTreeWidgetItem* node = vtV->currentItem();
    if (!node) return;
    const QString path = node->data(0, kPathRole).toString();
    // The state found by LoadVTree may be out of date by now, so the file is looked for again. An
    // empty path fails this test as well.
    if (!QFileInfo(path).isFile()) {
      Warn("IDS_PROJECT_CANNOT_BE_FOUND");
      return;
    }
    // The pictures are expected beside the project file: for /work/a/help.db the folder is
    // /work/a/Images.
    FImagesFolder = QDir(QFileInfo(path).absolutePath()).filePath(QStringLiteral("Images"));
    // Only read: the pages stay the other author's.
    if (!FChosen->OpenProjectDatabase(path, true)) return;
    // A file can open as a database and still lack the project tables. The exception is caught
    // below, so the wizard stays on the first step.
    if (!Tdm2::LooksLikeProject(*FChosen->db2)) throw std::runtime_error("the database is not a project");
    ReadProjectColours();
    FRegisterId = node->data(0, kIdRole).toInt();
    // The register ID and name are kept here because FinishIt needs them later. They belong to the
    // database now open on FChosen and must change together with it.
    FProjectName = node->text(0);
    labMainTitle->setText(Text("IDS_CHOOSE_THE_PAGES_TO_ADD"));
    // IDs are unique only within one project. Without the reset, page 7 of this project would be
    // taken for page 7 of the project looked at before, and the old preview would stay.
    FPreviewedID = -1;
    if (!LoadVContentsTree()) return;
    pc->setCurrentWidget(FTopics ? tsTopics : tsPopups);
    btnNext->setText(Text("IDS_FINISH"));
    btnPrevious->setEnabled(true);
    QTreeWidget* tree = PageTree();
    if (tree->topLevelItemCount() > 0) {
      tree->setCurrentItem(tree->topLevelItem(0));
      // Selecting the item normally loads the preview through its signal. The direct call covers
      // an item that was already current, for which no signal is sent; otherwise it ends at once
      // because the ID is the one just shown.
      PreviewPage(tree->currentItem());
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnNext exception: ") + What(e));
  }
}

// The page colours of the chosen project: its property store, whose line
// breaks an older version saved as two glyphs.
void TfrmAddReferencedPage::ReadProjectColours() {
  zdb::TDataSet& project = *FChosen->dsX;
  project.Close();
  project.SetConnection(FChosen->db2);
  project.SetCommandText(QStringLiteral("select * from Project"));
  project.Parameters().Clear();
  project.Open();
  TPropertyStore properties;
  if (!project.Eof()) LoadStoreFromField(properties, project.FieldByName(QStringLiteral("Properties")));
  project.Close();
  // The glyphs stood for the line breaks, so the repaired text is split into
  // items again before an item is read by its number.
  if (properties.RepairGlyphs()) {
    QString text = properties.Text();
    // The pairs are reduced first so that the split leaves no stray line feed: "a\r\nb" becomes
    // "a\rb" and then the items "a" and "b". Splitting directly would give "\nb", and a colour's
    // position in the list must also stay the same.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    properties.SetItems(text.split(u'\r'));
  }
  FScrollColor = ColourOf(properties.Item(ProjectProp::BackColorScroll), kDefaultScrollColor);
  FNonscrollColor = ColourOf(properties.Item(ProjectProp::BackColorNonscroll), kDefaultNonscrollColor);
  // The editors get their colours before a page is loaded, and PreviewPage passes the same colours
  // again with each document. Popups share the colour of the scrolling area.
  rvScroll.Color = FScrollColor;
  rvNonscroll.Color = FNonscrollColor;
  rvPopup.Color = FScrollColor;
}

// Goes back to the project list only; the chosen database stays open until Next opens one again.
// Check marks made so far are lost then, since Next rebuilds the page tree.
void TfrmAddReferencedPage::btnPreviousClick() {
  btnPrevious->setEnabled(false);
  btnNext->setText(Text("IDS_NEXT"));
  pc->setCurrentWidget(tsProject);
  labMainTitle->setText(Text("IDS_SELECT_PROJECT_TO_ADD_A_PAGE_FROM"));
}

// Builds the tree in two passes. Rows come ordered by ParentID, so a child can precede its parent:
// page 9 under 20 is read before page 20 under 30. The first pass creates all items, the second
// links them. Siblings keep their Sequence order, because the second pass follows the order of the
// rows.
bool TfrmAddReferencedPage::LoadVContentsTree() {
  MainLog().LogMessage(QStringLiteral("TfrmAddReferencedPage.LoadVContentsTree"));
  try {
    FLoading = true;
    // Stays false until the tree is complete, and also after a failure, so PreviewPage never works
    // from a half-built tree.
    FTreeLoaded = false;
    QTreeWidget* tree = PageTree();
    tree->setSortingEnabled(false);
    tree->clear();
    zdb::TDataSet& rows = *FChosen->dsVTDb;
    rows.Close();
    rows.SetConnection(FChosen->db2);
    rows.SetCommandText(FTopics ? QStringLiteral("select * from Topics order by ParentID, Sequence")
                                : QStringLiteral("select * from Popups order by Title"));
    rows.Parameters().Clear();
    rows.Open();
    QHash<int, QTreeWidgetItem*> nodes;
    QList<std::pair<int, QTreeWidgetItem*>> placed;
    for (rows.First(); !rows.Eof(); rows.Next()) {
      const QString title = rows.FieldByName(QStringLiteral("Title")).AsString();
      QTreeWidgetItem* item =
          FTopics ? new QTreeWidgetItem(QStringList{title})
                  : new TPopupListItem(QStringList{title, rows.FieldByName(QStringLiteral("HelpID")).AsString(),
                                               rows.FieldByName(QStringLiteral("ContextString")).AsString()});
      const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
      item->setData(0, kIdRole, id);
      item->setData(0, kImageRole, rows.FieldByName(QStringLiteral("ImageIndex")).AsInteger());
      if (!FTopics) item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // Qt draws a check box only once an item has a check state, so even the unchecked state has
      // to be set.
      item->setCheckState(0, Qt::Unchecked);
      nodes.insert(id, item);
      placed << std::make_pair(FTopics ? rows.FieldByName(QStringLiteral("ParentID")).AsInteger() : 0, item);
    }
    for (const auto& [parentId, item] : placed) {
      // A parent of 0, or one that no longer exists, gives a null pointer, and the page goes to
      // the top level instead of vanishing from the tree. A page named as its own parent is
      // treated the same way.
      QTreeWidgetItem* parentNode = nodes.value(parentId);
      if (parentNode && parentNode != item)
        parentNode->addChild(item);
      else
        tree->addTopLevelItem(item);
    }
    tree->expandAll();
    if (!FTopics) {
      // The remembered column and order are reset along with the sort, so the next header click
      // starts from what the list really shows.
      FSortColumn = 0;
      FSortOrder = Qt::AscendingOrder;
      vtP->sortItems(FSortColumn, FSortOrder);
      vtP->header()->setSortIndicator(FSortColumn, FSortOrder);
    }
    FLoading = false;
    FTreeLoaded = true;
    MainLog().LogMessage(QStringLiteral("Finished loading nodes"));
    return true;
  } catch (const std::exception& e) {
    FLoading = false;
    MainLog().LogError(QStringLiteral("TfrmAddReferencedPageLoadVContentsTree exception: ") + What(e));
    return false;
  }
}

void TfrmAddReferencedPage::vtPHeaderClick(int column) {
  SortPopupListByHeader(*vtP, column, FSortColumn, FSortOrder);
}

// A page that is itself a reference into a third project must be referenced
// from its own project, so a check on it is taken back.
void TfrmAddReferencedPage::vtCChecking(QTreeWidgetItem* item) {
  // The signal comes after the mark has changed, so a check can only be taken back, not prevented.
  // Unchecking needs no test.
  if (FLoading || item->checkState(0) != Qt::Checked) return;
  const int image = item->data(0, kImageRole).toInt();
  if (image != kReferencedTopicImage && image != kReferencedPopupImage) return;
  // The flag keeps the handler from answering its own change. It is cleared before the message
  // box, whose event loop would otherwise run with the tree's handlers switched off.
  FLoading = true;
  item->setCheckState(0, Qt::Unchecked);
  FLoading = false;
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_PAGE_IS_ALREADY_REFERENCED"), QString(),
                       MB_OK | MB_ICONINFORMATION);
}

// The check commands set the marks directly, so the refusal above does not
// apply to them.
void TfrmAddReferencedPage::btnCheckAllClick() {
  QTreeWidget* tree = PageTree();
  tree->expandAll();
  // Without the flag, each page that is already a reference would be unchecked again with a
  // message box of its own.
  FLoading = true;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) SetChecked(tree->topLevelItem(i), Qt::Checked);
  FLoading = false;
}

void TfrmAddReferencedPage::btnUnCheckAllClick() {
  QTreeWidget* tree = PageTree();
  tree->expandAll();
  FLoading = true;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) SetChecked(tree->topLevelItem(i), Qt::Unchecked);
  FLoading = false;
}

void TfrmAddReferencedPage::SetBranchChecked(Qt::CheckState state) {
  // With no current item there is no branch, and the command does nothing.
  QTreeWidgetItem* node = PageTree()->currentItem();
  if (!node) return;
  FLoading = true;
  SetChecked(node, state);
  FLoading = false;
}

void TfrmAddReferencedPage::mnuPopCheckCurrentBranchClick() { SetBranchChecked(Qt::Checked); }

void TfrmAddReferencedPage::mnuPopUncheckBranchClick() { SetBranchChecked(Qt::Unchecked); }

void TfrmAddReferencedPage::PreviewPage(QTreeWidgetItem* node) {
  // Signals arrive while the tree is being filled and can arrive again while a page is loading.
  // Both are ignored, since the rows or the editors would be in use.
  if (FLoading || !FTreeLoaded || FPreviewBusy) return;
  QTreeWidget* tree = PageTree();
  // No current item and an empty tree means there is nothing to show, so all three previews are
  // emptied. With items present, the first one is taken instead.
  if (!node) {
    if (tree->topLevelItemCount() == 0) {
      for (rv::TRichViewEdit* editor : {&rvNonscroll, &rvScroll, &rvPopup}) {
        editor->Clear();
        editor->Format();
      }
      return;
    }
    node = tree->topLevelItem(0);
    // This sends currentItemChanged, and the nested call already loads the page, as FPreviewBusy
    // is not yet set. The outer call then ends at the ID comparison below.
    tree->setCurrentItem(node);
  }
  const int id = node->data(0, kIdRole).toInt();
  // Prevents loading the same page twice. To force a reload, FPreviewedID is set to -1.
  if (id == FPreviewedID) return;
  FPreviewBusy = true;
  try {
    // The preview uses dsX and not the data set behind the tree. ReadProjectColours and the adding
    // of keywords use dsX too, so it is closed before its query changes and again once the page is
    // read.
    zdb::TDataSet& page = *FChosen->dsX;
    page.Close();
    page.SetConnection(FChosen->db2);
    page.SetCommandText(FTopics ? QStringLiteral("select * from Topics where ID=:X")
                                : QStringLiteral("select * from Popups where ID=:X"));
    page.Parameters().ParamByName(QStringLiteral("X")).SetValue(id);
    page.Open();
    if (page.Eof()) {
      page.Close();
      // Cleared before the message, so that previews work while the box is open. FPreviewedID
      // keeps its old value, so choosing the deleted page again checks the database again.
      FPreviewBusy = false;
      ShowMessage(FTopics
                      ? QStringLiteral("WARNING! This Topic no longer exists. It may have been deleted by another user.")
                      : QStringLiteral("WARNING! This Popup no longer exists. It may have been deleted by another user."));
      return;
    }
    // Noted before the documents are loaded, so a page that fails to load is not tried again until
    // another page has been shown.
    FPreviewedID = id;
    if (FTopics) {
      const QString pageType = page.FieldByName(QStringLiteral("PageType")).AsString();
      // These two page types hide the preview panel, and it stays hidden until a page of type T is
      // chosen.
      if (pageType == u"H" || pageType == u"I") {
        pnlRVs->hide();
      } else {
        if (pageType == u"T") pnlRVs->show();
        LoadPreviewDocument(rvNonscroll, page.FieldByName(QStringLiteral("RVNonscroll")).AsBytes(), FNonscrollColor);
        LoadPreviewDocument(rvScroll, page.FieldByName(QStringLiteral("RV")).AsBytes(), FScrollColor);
      }
    } else {
      LoadPreviewDocument(rvPopup, page.FieldByName(QStringLiteral("RV")).AsBytes(), FScrollColor);
    }
    page.Close();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtCFocusChanged exception: ") + What(e));
  }
  // Reached after success and after a caught exception alike. If the flag stayed set, no further
  // page would be previewed.
  FPreviewBusy = false;
}

// A document that does not load leaves the preview empty. The stored
// document may carry a background of its own; the chosen project's colour wins.
void TfrmAddReferencedPage::LoadPreviewDocument(rv::TRichViewEdit& editor, const QByteArray& stored,
                                                rv::TColor color) {
  try {
    // Emptied first, so a document that does not load cannot leave the previous page on screen
    // under the new selection.
    editor.Clear();
    editor.ScrollTo(0);
    if (!LoadPageDocument(editor, stored))
      MainLog().LogError(QStringLiteral("LoadRVFFromStream ABC28 exception: the stored page does not load"));
    editor.Color = color;
    // The controls get their pictures and sizes before Format, because the layout is worked out
    // from those sizes.
    PreparePreviewControls(editor);
    editor.Format();
  } catch (const std::exception& e) {
    // The exception may come after part of the page has loaded, so that part is removed.
    editor.Clear();
    editor.Format();
    MainLog().LogError(QStringLiteral("LoadRVFFromStream ABC28 exception: ") + What(e));
  }
}

// Pages are stored without picture bytes: the pictures come from the chosen
// project's images folder, and a missing file shows the invalid picture.
// Markers store only their panel, so their labels are built here: conditions
// from the open project's table, where the page will be compiled.
void TfrmAddReferencedPage::PreparePreviewControls(rv::TRichViewEdit& editor) {
  // The callback returns true on every path, so one bad picture does not end the walk. An item
  // without a control gives a null pointer, which fails the three casts and is passed over.
  editor.RVData()->ForEachItem([this, &editor](rv::TCustomRVData* data, int itemNo) {
    auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(itemNo));
    rv::TRVControl* control = item ? item->Control.get() : nullptr;
    if (auto* marker = dynamic_cast<TCondition*>(control)) {
      RebuildConditionMarker(*marker, ConditionLook(marker->Caption), Text("IDS_IF"), Text("IDS_ENDIF"), QImage(),
                             QImage());
      return true;
    }
    if (auto* para = dynamic_cast<TExpandablePara*>(control)) {
      RebuildExpandableMarker(*para);
      return true;
    }
    auto* image = dynamic_cast<TtqHotImage*>(control);
    if (!image) return true;
    try {
      // Any folder in the stored image name is dropped: "pics/a.png" is looked for as a.png in the
      // Images folder.
      const QString path = QDir(FImagesFolder).filePath(QFileInfo(image->ImageName).fileName());
      // Read before the picture is loaded, so that the date saved with the page can be compared
      // with the one the image has afterwards.
      const double stored = image->ModifiedDateTime;
      if (!image->ImageName.isEmpty() && QFileInfo(path).isFile() && LoadHotImagePicture(*image, FImagesFolder)) {
        // An unchanged picture keeps the size saved in the page, so a 400 by 300 picture shown at
        // 200 by 150 stays that way. If its date differs, or no usable size was saved, the actual
        // size is taken.
        if (image->ModifiedDateTime != stored || image->Width <= 0 || image->Height <= 0) {
          image->Width = image->ActualWidth;
          image->Height = image->ActualHeight;
        }
      } else {
        image->Picture = editor.Style()->InvalidPicture.IsEmpty() ? InvalidPicture() : editor.Style()->InvalidPicture;
        // The substitute also keeps a saved size, so the text around a missing picture is laid out
        // as before. Without one it takes its own size, 32 by 32 for the picture drawn here.
        if (image->Width <= 0 || image->Height <= 0) {
          image->Width = image->Picture.Width();
          image->Height = image->Picture.Height();
        }
      }
      // Together these three make the picture fill the Width and Height settled above, even when
      // its proportions differ.
      image->AutoSize = false;
      image->Proportional = false;
      image->Stretch = true;
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("Reload Image exception: ") + What(e));
    }
    return true;
  });
}

// The marker's caption holds the condition's ID as text. If it is not a number, the table is
// closed or no row matches, the default look comes back and the caption is logged. A successful
// lookup moves the cursor of the open project's conditions table.
TConditionLook TfrmAddReferencedPage::ConditionLook(const QString& caption) const {
  TConditionLook look;
  try {
    zdb::TDataSet* rows = FStore.dsConditions;
    bool isNumber = false;
    const int id = caption.trimmed().toInt(&isNumber);
    if (rows && rows->Active() && isNumber && rows->Locate(QStringLiteral("ID"), id)) {
      look.Found = true;
      look.Name = rows->FieldByName(QStringLiteral("Condition")).AsString();
      look.Color = rv::TColor(rows->FieldByName(QStringLiteral("Color")).AsInteger());
      look.FontColor = rv::TColor(rows->FieldByName(QStringLiteral("FontColor")).AsInteger());
      look.Use = rows->FieldByName(QStringLiteral("Use")).AsBoolean();
    } else {
      MainLog().LogMessage(QStringLiteral("Could not find Condition: ") + caption);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("Could not find Condition: ") + caption + QStringLiteral(" - ") + What(e));
  }
  return look;
}

void TfrmAddReferencedPage::RebuildExpandableMarker(TExpandablePara& marker) const {
  // The hint tells a begin marker from an end marker. Both labels end with "#" and the caption, so
  // that matching markers can be recognised in the preview.
  if (IsBeginMarkerCaption(marker.Hint)) {
    marker.LabelText = Text("IDS_BEGIN_EXPANDABLE_PARAGRAPH") + u'#' + marker.Caption;
    marker.Arrow.Shape = jstFatArrowRight;
    marker.LabelLeft = 4;
  } else {
    marker.LabelText = QStringLiteral("  ") + Text("IDS_END_EXPANDABLE_PARAGRAPH") + u'#' + marker.Caption;
    marker.Arrow.Shape = jstFatArrowLeft;
    marker.LabelLeft = 10;
  }
  marker.LabelTop = 2;
  marker.LabelColor = kNavy;
  marker.Arrow.BrushColor = rv::clWhite;
  // The width is measured from the label, so LabelText must already be set. A label 120 wide gives
  // an arrow and a marker of 134.
  marker.Arrow.Width = marker.LabelWidth() + 14;
  marker.Arrow.Height = 18;
  marker.Height = 18;
  marker.Width = marker.Arrow.Width;
}

void TfrmAddReferencedPage::ShowLog(const QList<TAddLogLine>& lines) {
  rvLog.Clear();
  rv::TCustomRVData& log = *rvLog.RVData();
  for (const TAddLogLine& line : lines) {
    // The rule's number is no style index, so it is drawn as a break item and never passed to
    // AddNL.
    if (line.style == kLogRule)
      log.AddBreak(1, rv::rvbsLine, rv::clBlue);
    else
      log.AddNL(line.text, line.style, line.style == kLogHeading ? kLogHeading : 0);
  }
  // Lines added to the document appear only after formatting, and one call after the loop is
  // enough for the whole log.
  rvLog.Format();
}

// The log goes to the printer the print dialog chose; a printer that cannot
// be written to is logged and the wizard carries on.
void TfrmAddReferencedPage::btnPrintClick() {
  try {
    // The dialog sets up this printer through the pointer in the request, so the object has to
    // live until Print has finished.
    QPrinter printer;
    TDialogRequest request;
    request.kind = TDialogKind::Print;
    request.formName = QStringLiteral("PrintDialog1");
    request.owner = this;
    request.printer = &printer;
    if (RunDialog(request).result != mrOk) return;
    rv::TRVPrint print;
    print.AssignSource(&rvLog);
    // A log without pages and a failed print job are handled alike. The window title serves as the
    // name of the job.
    if (print.FormatPages() == 0 || !print.Print(printer, windowTitle()))
      MainLog().LogError(QStringLiteral("btnPrintClick exception: printer not ready"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnPrintClick exception: ") + What(e));
  }
}

void TfrmAddReferencedPage::FinishIt() {
  try {
    TAddReferencedPagesRequest request;
    QTreeWidget* tree = PageTree();
    // Items are visited from top to bottom, so the pages are added in the order the tree shows
    // them.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) CollectChecked(tree->topLevelItem(i), request.sourceIds);
    // With nothing checked, the wizard stays where it is and nothing is written.
    if (request.sourceIds.isEmpty()) {
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_NO_PAGES_CHECKED"), QString(),
                           MB_OK | MB_ICONINFORMATION);
      return;
    }
    request.registerId = FRegisterId;
    request.projectName = FProjectName;
    request.topics = FTopics;
    request.below = xbxBelow->isChecked();
    request.targetPageId = FTargetPageId;
    // FChosen must still be open on the project picked in step 1. The call reopens the data set
    // the tree was filled from, which does no harm because the items hold their own copies of the
    // IDs and titles. It handles its own exceptions, so the log is shown even when the run ended
    // early.
    const TAddReferencedPagesResult result = AddReferencedPages(FStore, *FChosen, request);
    ShowLog(result.log);
    FPreviewedID = -1;
    I_CURRENT_POPUP_ID = -1;
    // Called before the log appears, so the opener's page list is already up to date while the
    // author reads it.
    if (OnPagesAdded) OnPagesAdded();
    pc->setCurrentWidget(tsLog);
    btnPrint->show();
    btnClose->setText(Text("IDS_CLOSE"));
    // With both buttons gone, the author cannot go back and finish a second time, which would add
    // the same pages again.
    btnPrevious->hide();
    btnNext->hide();
    labMainTitle->setText(Text("IDS_EXAMINE_PRINT_LOG"));
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), CountedKey(QStringLiteral("IDS_TOTAL_PAGES_ADDED"), request.sourceIds.size()),
                         QString::number(request.sourceIds.size()), MB_OK | MB_ICONINFORMATION);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("FinishIt exception: ") + What(e));
  }
}

}  // namespace zeruzi
