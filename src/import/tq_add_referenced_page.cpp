// tq_add_referenced_page.cpp
//
// The wizard's steps and handlers. The chosen project is opened read-only on
// the wizard's own Tdm2; the rows are written by referenced_page_adding.cpp.
#include "import/tq_add_referenced_page.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "import/project_register.h"
#include "import/referenced_page_adding.h"
#include "import/tq_dm2.h"
#include "import/tq_referenced_pages.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

QString Text(const char* key) { return GetUIText(QString::fromLatin1(key)); }

QTreeWidget* Tree(QWidget* owner, const char* name) {
  auto* tree = new QTreeWidget(owner);
  tree->setObjectName(QString::fromLatin1(name));
  (new QVBoxLayout(owner))->addWidget(tree);
  return tree;
}

QWidget* Page(QStackedWidget* pc, const char* name) {
  auto* page = new QWidget(pc);
  page->setObjectName(QString::fromLatin1(name));
  pc->addWidget(page);
  return page;
}

void Warn(const char* textKey) {
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QString::fromLatin1(textKey), QString(), MB_OK | MB_ICONWARNING);
}

void CollectChecked(QTreeWidgetItem* item, QList<int>& ids) {
  if (item->checkState(0) == Qt::Checked) ids << item->data(0, Qt::UserRole).toInt();
  for (int i = 0; i < item->childCount(); ++i) CollectChecked(item->child(i), ids);
}

void SetChecked(QTreeWidgetItem* item, Qt::CheckState state) {
  item->setCheckState(0, state);
  for (int i = 0; i < item->childCount(); ++i) SetChecked(item->child(i), state);
}

}  // namespace

TfrmAddReferencedPage::TfrmAddReferencedPage(Tdm& store, bool topics, int targetPageId, QWidget* parent)
    : QDialog(parent),
      FStore(store),
      FChosen(std::make_unique<Tdm2>(nullptr, &store)),
      FTopics(topics),
      FTargetPageId(targetPageId) {
  setObjectName(QStringLiteral("frmAddReferencedPage"));
  labMainTitle = new QLabel(this);
  labMainTitle->setObjectName(QStringLiteral("labMainTitle"));
  pc = new QStackedWidget(this);
  tsProject = Page(pc, "tsProject");
  tsTopics = Page(pc, "tsTopics");
  tsPopups = Page(pc, "tsPopups");
  tsLog = Page(pc, "tsLog");
  vtV = Tree(tsProject, "vtV");
  vtV->setHeaderHidden(true);
  vtV->setRootIsDecorated(false);
  vtC = Tree(tsTopics, "vtC");
  vtC->setHeaderHidden(true);
  xbxBelow = new QCheckBox(tsTopics);
  xbxBelow->setObjectName(QStringLiteral("xbxBelow"));
  xbxBelow->setChecked(true);
  tsTopics->layout()->addWidget(xbxBelow);
  vtP = Tree(tsPopups, "vtP");
  vtP->setRootIsDecorated(false);
  rvLog = new QTextEdit(tsLog);
  rvLog->setObjectName(QStringLiteral("rvLog"));
  rvLog->setReadOnly(true);
  (new QVBoxLayout(tsLog))->addWidget(rvLog);

  const auto button = [this](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  btnCheckAll = button("btnCheckAll");
  btnUnCheckAll = button("btnUnCheckAll");
  btnPrevious = button("btnPrevious");
  btnNext = button("btnNext");
  btnClose = button("btnClose");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnCheckAll);
  buttons->addWidget(btnUnCheckAll);
  buttons->addStretch();
  for (QPushButton* b : {btnPrevious, btnNext, btnClose}) buttons->addWidget(b);
  auto* main = new QVBoxLayout(this);
  main->addWidget(labMainTitle);
  main->addWidget(pc, 1);
  main->addLayout(buttons);
  resize(640, 480);

  connect(btnNext, &QPushButton::clicked, this, &TfrmAddReferencedPage::btnNextClick);
  connect(btnPrevious, &QPushButton::clicked, this, &TfrmAddReferencedPage::btnPreviousClick);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnCheckAll, &QPushButton::clicked, this, &TfrmAddReferencedPage::btnCheckAllClick);
  connect(btnUnCheckAll, &QPushButton::clicked, this, &TfrmAddReferencedPage::btnUnCheckAllClick);
  for (QTreeWidget* tree : {vtC, vtP})
    connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { vtCChecking(item); });
}

TfrmAddReferencedPage::~TfrmAddReferencedPage() = default;

void TfrmAddReferencedPage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfrmAddReferencedPage::FormShow() {
  setWindowTitle(Text("IDS_ADD_REFERENCED_PAGE_FROM_ANOTHER_PROJECT"));
  labMainTitle->setText(Text("IDS_SELECT_PROJECT_TO_ADD_A_PAGE_FROM"));
  btnNext->setText(Text("IDS_NEXT"));
  btnPrevious->setText(Text("IDS_PREVIOUS"));
  btnPrevious->setEnabled(false);
  btnClose->setText(Text("IDS_CLOSE"));
  btnCheckAll->setText(Text("IDS_MULTI_DELETE_CHECK_ALL"));
  btnUnCheckAll->setText(Text("IDS_MULTI_DELETE_UNCHECK"));
  xbxBelow->setText(Text("IDS_ADD_BELOW_SELECTED_PAGE"));
  vtP->setHeaderLabels({Text("IDS_POPUP_TITLE"), QStringLiteral("HelpID"), QStringLiteral("Context String")});
  pc->setCurrentWidget(tsProject);
  LoadVTree();
}

void TfrmAddReferencedPage::LoadVTree() {
  MainLog().LogMessage(QStringLiteral("LoadVTree"));
  vtV->clear();
  bool missing = false;
  for (const TRegisteredProject& p : ListRegisteredProjects(FStore)) {
    auto* item = new QTreeWidgetItem(vtV, {p.name});
    item->setData(0, Qt::UserRole, p.id);
    item->setData(0, Qt::UserRole + 1, p.path);
    if (p.Problem()) {
      item->setForeground(0, Qt::red);
      missing = true;
    }
  }
  if (vtV->topLevelItemCount() > 0) vtV->setCurrentItem(vtV->topLevelItem(0));
  if (missing) Warn("IDS_PROJECTS_MISSING");
}

QTreeWidget* TfrmAddReferencedPage::PageTree() const { return FTopics ? vtC : vtP; }

void TfrmAddReferencedPage::btnNextClick() {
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
    const QString path = node->data(0, Qt::UserRole + 1).toString();
    if (!QFileInfo(path).isFile()) {
      Warn("IDS_PROJECT_CANNOT_BE_FOUND");
      return;
    }
    // Only read: the pages stay the other author's.
    if (!FChosen->OpenProjectDatabase(path, true)) return;
    if (!Tdm2::LooksLikeProject(*FChosen->db2)) throw std::runtime_error("the database is not a project");
    FRegisterId = node->data(0, Qt::UserRole).toInt();
    FProjectName = node->text(0);
    labMainTitle->setText(Text("IDS_CHOOSE_THE_PAGES_TO_ADD"));
    if (!LoadVContentsTree()) return;
    pc->setCurrentWidget(FTopics ? tsTopics : tsPopups);
    btnNext->setText(Text("IDS_FINISH"));
    btnPrevious->setEnabled(true);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnNext exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmAddReferencedPage::btnPreviousClick() {
  btnPrevious->setEnabled(false);
  btnNext->setText(Text("IDS_NEXT"));
  pc->setCurrentWidget(tsProject);
  labMainTitle->setText(Text("IDS_SELECT_PROJECT_TO_ADD_A_PAGE_FROM"));
}

bool TfrmAddReferencedPage::LoadVContentsTree() {
  MainLog().LogMessage(QStringLiteral("TfrmAddReferencedPage.LoadVContentsTree"));
  try {
    FLoading = true;
    QTreeWidget* tree = PageTree();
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
      auto* item = new QTreeWidgetItem(
          FTopics ? QStringList{title}
                  : QStringList{title, rows.FieldByName(QStringLiteral("HelpID")).AsString(),
                                rows.FieldByName(QStringLiteral("ContextString")).AsString()});
      const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
      item->setData(0, Qt::UserRole, id);
      item->setData(0, Qt::UserRole + 1, rows.FieldByName(QStringLiteral("ImageIndex")).AsInteger());
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, Qt::Unchecked);
      nodes.insert(id, item);
      placed << std::make_pair(FTopics ? rows.FieldByName(QStringLiteral("ParentID")).AsInteger() : 0, item);
    }
    for (const auto& [parentId, item] : placed) {
      QTreeWidgetItem* parentNode = nodes.value(parentId);
      if (parentNode && parentNode != item)
        parentNode->addChild(item);
      else
        tree->addTopLevelItem(item);
    }
    tree->expandAll();
    FLoading = false;
    MainLog().LogMessage(QStringLiteral("Finished loading nodes"));
    return true;
  } catch (const std::exception& e) {
    FLoading = false;
    MainLog().LogError(QStringLiteral("TfrmAddReferencedPageLoadVContentsTree exception: ") +
                       QString::fromUtf8(e.what()));
    return false;
  }
}

// A page that is itself a reference into a third project must be referenced
// from its own project, so a check on it is taken back.
void TfrmAddReferencedPage::vtCChecking(QTreeWidgetItem* item) {
  if (FLoading || item->checkState(0) != Qt::Checked) return;
  const int image = item->data(0, Qt::UserRole + 1).toInt();
  if (image != kReferencedTopicImage && image != kReferencedPopupImage) return;
  FLoading = true;
  item->setCheckState(0, Qt::Unchecked);
  FLoading = false;
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_PAGE_IS_ALREADY_REFERENCED"), QString(),
                       MB_OK | MB_ICONINFORMATION);
}

void TfrmAddReferencedPage::btnCheckAllClick() {
  QTreeWidget* tree = PageTree();
  tree->expandAll();
  FLoading = true;  // "All Pages" sets the marks directly, without the refusal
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

void TfrmAddReferencedPage::FinishIt() {
  try {
    TAddReferencedPagesRequest request;
    QTreeWidget* tree = PageTree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) CollectChecked(tree->topLevelItem(i), request.sourceIds);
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
    const TAddReferencedPagesResult result = AddReferencedPages(FStore, *FChosen, request);
    rvLog->clear();
    for (const TAddLogLine& line : result.log) {
      const QString html = line.text.toHtmlEscaped();
      if (line.style == kLogHeading)
        rvLog->append(QStringLiteral("<h3>") + html + QStringLiteral("</h3>"));
      else if (line.style == kLogWarning)
        rvLog->append(QStringLiteral("<b style=\"color:red\">") + html + QStringLiteral("</b>"));
      else
        rvLog->append(html);
    }
    if (OnPagesAdded) OnPagesAdded();
    pc->setCurrentWidget(tsLog);
    btnClose->setText(Text("IDS_CLOSE"));
    btnPrevious->hide();
    btnNext->hide();
    labMainTitle->setText(Text("IDS_EXAMINE_PRINT_LOG"));
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_TOTAL_PAGES_ADDED"),
                         QString::number(request.sourceIds.size()), MB_OK | MB_ICONINFORMATION);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("FinishIt exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
