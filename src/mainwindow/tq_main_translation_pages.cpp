// tq_main_translation_pages.cpp
#include "mainwindow/tq_main_translation_pages.h"
#include "translation/views/ui/tq_get_tr_response.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QGuiApplication>
#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QThread>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/diagnostic_log.h"
#include "app/tq_generic_text.h"
#include "app/ui_texts.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "pages/tq_save.h"
#include "pages/page_documents.h"
#include "pageprops/ui/tq_restore_point.h"
#include "store/property_indexes.h"
#include <QMenu>
#include "platform/db/dataset.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/vt/vt_dbfill.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"
#include "translation/lists/ui/tq_tr_list_view.h"
#include "translation/workspace/tr_protection.h"
#include "translation/workspace/tr_referenced.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "import/tq_dm2.h"
#include "platform/sys/process.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The status pictures of the translation trees and tabs, by StatusIndex:
// 0 red, 1 amber, 2 green; 9 to 11 the same for pages referenced from
// another project (drawn as rings).
QList<QIcon> MakeTrStatusImages() {
  const QColor colors[3] = {QColor(0xD0, 0x20, 0x20), QColor(0xF0, 0xA0, 0x10), QColor(0x20, 0xA0, 0x30)};
  QList<QIcon> images;
  // The list position is the StatusIndex itself, so the loop makes an entry for each value from 0
  // to 12. Index 1 maps to status 1 and gives an amber disc; index 10 also maps to status 1 and
  // gives an amber ring.
  for (int index = 0; index <= 12; ++index) {
    const int status = TrButtonStatus(index);
    if (status < 0) {
      // An index without a status still takes its place with an empty icon. Leaving it out would
      // shift the later pictures, and a lookup by StatusIndex would then show the wrong colour.
      images << QIcon();
      continue;
    }
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined content, so it is made transparent before anything is drawn on
    // it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (index >= 9) {
      // The pen is 3 wide and drawn centred on the ellipse from 2.5 to 13.5, so the ring reaches
      // from 1 to 15 and fits the 16 pixels without being cut.
      painter.setPen(QPen(colors[status], 3));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    } else {
      painter.setPen(colors[status].darker(130));
      painter.setBrush(colors[status]);
      painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    }
    images << QIcon(pixmap);
  }
  return images;
}

// The pane comes with a QVBoxLayout without margins, and callers count on that: they add to
// layout() without a test and cast it back to QVBoxLayout for addStretch and addLayout. The parent
// may be left out when the pane goes into a tab widget next, which then takes it over.
QWidget* Pane(const char* name, QWidget* parent = nullptr) {
  auto* pane = new QWidget(parent);
  pane->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  return pane;
}

// The document stays a member of its owner and the view is only a widget onto it. Code that reads
// or changes text goes to the document; code for focus, colours and repainting goes to the view.
rv::TRichViewEditWidget* PlaceEditor(rv::TRichViewEdit& editor, QWidget* parent, const char* name) {
  rv::TRichViewEditWidget* view = rv::CreateView(editor, parent);
  view->setObjectName(QString::fromLatin1(name));
  return view;
}

// A padlock, closed or open.
QIcon PadlockIcon(bool closed) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor body = closed ? QColor(0xB0, 0x80, 0x10) : QColor(0x70, 0x70, 0x70);
  painter.setPen(QPen(body.darker(140), 2));
  // Qt measures arcs in sixteenths of a degree, so 180 * 16 from 0 is the upper half of the
  // ellipse. For the closed lock the rectangle runs from y 1.5 to 10.5, so the arc ends at y 6,
  // where the two straight legs below begin. For the open one it ends at y 4.5, and only the right
  // leg is drawn.
  painter.setBrush(Qt::NoBrush);
  // The shackle: over the body when closed, lifted to one side when open.
  painter.drawArc(closed ? QRectF(4, 1.5, 8, 9) : QRectF(8, 0.5, 7, 8), 0, 180 * 16);
  if (closed) {
    painter.drawLine(QPointF(4, 6), QPointF(4, 8));
    painter.drawLine(QPointF(12, 6), QPointF(12, 8));
  } else {
    painter.drawLine(QPointF(15, 4.5), QPointF(15, 7));
  }
  // The body is drawn last so that it covers the ends of the shackle's legs: the closed legs run
  // down to y 8, the body starts at y 7.5.
  painter.setPen(body.darker(140));
  painter.setBrush(body);
  painter.drawRoundedRect(QRectF(2.5, 7.5, 11, 8), 1.5, 1.5);
  return QIcon(pixmap);
}

// A missing tree gives the same answer as a tree without the page, so callers need to test only
// the node.
TVNode* FindInTree(TVTree* tree, int id) { return tree ? FindNodeWithID(tree->Model(), id) : nullptr; }

}  // namespace

// The order of the steps matters. The data module dm must exist, as FDm is bound to it here. The
// pictures are made before the widgets that show them, Window is filled before Core receives it,
// and the Connect and menu steps come after the widgets they attach to.
TTrPageViews::TTrPageViews(TfrmMain& window) : QObject(&window), FWindow(window), FDm(*dm) {
  setObjectName(QStringLiteral("TrPages"));
  imgTr = MakeTrStatusImages();
  FillWindow();
  Core = std::make_unique<TTrPageCore>(FDm, Window);
  BuildLeftPane();
  BuildPage();
  BuildStatusTab();
  LoadInternationalStrings();
  ConnectTrees();
  ConnectEditors();
  BuildEditorMenu();
  BuildOriginalMenus();
  ConnectDataModule();
}

TTrPageViews::~TTrPageViews() = default;

// Window is how Core reaches the screen: the four documents by pointer, the rest as callbacks. The
// callbacks look up widgets, Core and settings when they run and not now, which is why they can be
// set before Core and the trees are made.
void TTrPageViews::FillWindow() {
  Window.rvTrNonscroll = &rvTrNonscroll;
  Window.rvTrScroll = &rvTrScroll;
  Window.rvTrOriginalNonscroll = &rvTrOriginalNonscroll;
  Window.rvTrOriginal = &rvTrOriginal;
  Window.AskSave = [this](const QString& prompt, bool& saveWithoutAsking) {
    return ShowSavePrompt(prompt, saveWithoutAsking, &FWindow);
  };
  Window.EnableTree = [this](bool enabled) {
    for (TVTree* tree : {vtTrC, vtTrT, vtTrP})
      if (tree) tree->setEnabled(enabled);
  };
  Window.ShowPage = [this](const TTrPageShown& shown) { ShowPage(shown); };
  Window.StatusChanged = [this](TTrPageKind kind, int id, int status) { StatusChanged(kind, id, status); };
  // Core supplies the folder and the points, and the viewer gets the current texts beside them for
  // comparison. A popup has no non-scrolling region, so it passes null there and only the body.
  Window.ChooseRestorePoint = [this](const QString& folder, const QStringList& points, const QString& title) {
    TRestorePointViewer viewer;
    viewer.Folder = folder;
    viewer.Points = points;
    viewer.Popup = Core->Shown == TTrPageKind::Popup;
    viewer.Title = title;
    viewer.CurrentNonscroll = viewer.Popup ? nullptr : &rvTrNonscroll;
    viewer.CurrentScroll = &rvTrScroll;
    // Pictures of hot images are read again after a restore point is loaded, from the
    // translation's shared folder, or from the project's ordinary shared folder when no translated
    // one is set.
    viewer.AfterLoad = [](rv::TCustomRichView& editor) {
      ReloadHotImagePictures(*editor.RVData(),
                             plIni.DirTrSharedImages.isEmpty() ? plIni.DirSharedImages : plIni.DirTrSharedImages);
    };
    return ChooseRestorePoint(std::move(viewer), &FWindow);
  };
  Window.RightToLeft = [this] { return FRightToLeft; };
  // The master styles belong to the page editors of the Help Text side. Null is returned as long
  // as those editors or their core do not exist, so users of this callback must expect it.
  Window.MasterStyles = [this]() -> const rv::TRVStyle* {
    return FWindow.PageEditors && FWindow.PageEditors->Core ? FWindow.PageEditors->Core->MasterStyles : nullptr;
  };
  // Protection is the default: it is lifted only when the menu item exists and is checked. If the
  // action cannot be found, the editor is protected.
  Window.ProtectEditor = [this](rv::TRichViewEdit& editor) {
    QAction* unprotect = FWindow.Action(QStringLiteral("mnuTrUnprotect"));
    ProtectEditor(editor, !(unprotect && unprotect->isChecked()));
  };
}

// --- building ---

void TTrPageViews::BuildLeftPane() {
  // The host belongs to the main window and may have a layout already. Qt refuses a second layout
  // on a widget, so one is made only when there is none.
  QWidget* host = FWindow.pnlvtTrC;
  if (!host->layout()) {
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  pcTrContents = new QTabWidget(host);
  pcTrContents->setObjectName(QStringLiteral("pcTrContents"));
  tsTrContents = Pane("tsTrContents");
  tsTrPopups = Pane("tsTrPopups");
  pcTrContents->addTab(tsTrContents, QString());
  pcTrContents->addTab(tsTrPopups, QString());
  host->layout()->addWidget(pcTrContents);

  // The contents tree and the navigation list share the contents tab; two
  // buttons switch between them.
  auto* bar = new QWidget(tsTrContents);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(2, 2, 2, 0);
  btnShowTrC = new QToolButton(bar);
  btnShowTrC->setObjectName(QStringLiteral("btnShowTrC"));
  btnShowTrNav = new QToolButton(bar);
  btnShowTrNav->setObjectName(QStringLiteral("btnShowTrNav"));
  // Auto-exclusive buttons switch each other off only when they share a parent. Both stand in the
  // bar for that reason, and checking one in code is enough to release the other.
  for (QToolButton* b : {btnShowTrC, btnShowTrNav}) {
    b->setCheckable(true);
    b->setAutoExclusive(true);
    barLayout->addWidget(b);
  }
  barLayout->addStretch(1);
  tsTrContents->layout()->addWidget(bar);
  pcTrC = new QTabWidget(tsTrContents);
  pcTrC->setObjectName(QStringLiteral("pcTrC"));
  // The inner tab widget serves as a stack: its tab bar is hidden and its tabs have no captions,
  // because the two buttons above choose the page through SwitchTopicsTree.
  pcTrC->tabBar()->hide();
  pcTrC->setDocumentMode(true);
  tsTrHT = Pane("tsTrHT");
  tsTrNav = Pane("tsTrNav");
  pcTrC->addTab(tsTrHT, QString());
  pcTrC->addTab(tsTrNav, QString());
  tsTrContents->layout()->addWidget(pcTrC);

  vtTrC = new TVTree(tsTrHT);
  vtTrC->setObjectName(QStringLiteral("vtTrC"));
  vtTrC->Model().Name = QStringLiteral("vtTrC");
  vtTrC->setHeaderHidden(true);
  tsTrHT->layout()->addWidget(vtTrC);
  // The contents tree's shortcut menu, as the Help Text tab's tree has it;
  // the XML exchange commands join it below the line.
  popTrContents = new QMenu(vtTrC);
  popTrContents->setObjectName(QStringLiteral("popTrContents"));
  // Each item's work runs inside a try block, because an exception must not leave a slot and pass
  // through Qt's event loop. The name is kept as a plain pointer for the log text, so it must be a
  // string literal.
  const auto contentsItem = [this](const char* name, const QString& caption, std::function<void()> run) {
    QAction* action = popTrContents->addAction(caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, [name, run = std::move(run)] {
      try {
        run();
      } catch (const std::exception& e) {
        MainLog().LogError(QLatin1String(name) + QStringLiteral("Click exception: ") + QString::fromUtf8(e.what()));
      }
    });
  };
  contentsItem("popTrContentsExpand", QStringLiteral("E&xpand Contents Tree"), [this] { vtTrC->FullExpand(); });
  contentsItem("popTrContentsCollapse", QStringLiteral("&Collapse Contents Tree"), [this] { vtTrC->FullCollapse(); });
  contentsItem("popTrContentsPrint", QStringLiteral("&Print Contents Tree"),
               [this] { PrintTreeWithDialog(*vtTrC, QStringLiteral("popTrContentsPrintClick")); });
  popTrContents->addSeparator();
  // With this policy the tree only reports the right-click. The position it reports is relative to
  // the viewport of a scrolling widget, so it is mapped through viewport() and not through the
  // tree itself.
  vtTrC->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(vtTrC, &QWidget::customContextMenuRequested, popTrContents,
          [this](const QPoint& at) { popTrContents->popup(vtTrC->viewport()->mapToGlobal(at)); });

  vtTrT = new TVTree(tsTrNav);
  vtTrT->setObjectName(QStringLiteral("vtTrT"));
  vtTrT->Model().Name = QStringLiteral("vtTrT");
  tsTrNav->layout()->addWidget(vtTrT);
  vtTrP = new TVTree(tsTrPopups);
  vtTrP->setObjectName(QStringLiteral("vtTrP"));
  vtTrP->Model().Name = QStringLiteral("vtTrP");
  tsTrPopups->layout()->addWidget(vtTrP);

  const auto logError = [](const QString& text) { MainLog().LogError(text); };
  // The three trees share one picture list, so an ImageIndex stored in a node means the same
  // picture in each of them. StatusChanged relies on this when it writes one status to both topic
  // trees.
  for (TVTree* tree : {vtTrC, vtTrT, vtTrP}) {
    tree->Model().OnLogError = logError;
    tree->SetImages(&imgTr);
  }
  vtTrT->Model().SetColumns(ListColumns(false));
  vtTrP->Model().SetColumns(ListColumns(true));
  // The six columns follow the cases 0 to 5 of vtTrTGetText and vtTrTCompareNodes. A change to the
  // columns has to be made in all these places and in ListColumns together.
  for (TVTree* list : {vtTrT, vtTrP}) {
    // Each column at least as wide as its header's caption, so no header is cut.
    const int widths[6] = {24, 150, 150, 80, 78, 150};
    for (int c = 0; c < 6; ++c) list->setColumnWidth(c, std::max(widths[c], list->header()->sectionSizeHint(c)));
    FitTrStatusColumn(*list);
    list->setRootIsDecorated(false);
    // Column 4 is the HelpID, which vtTrTCompareNodes sorts as a number, so it is aligned to the
    // right like one.
    list->SetColumnAlignment(4, Qt::AlignRight);
    list->SetGridLines(true);
    list->SetFullRowSelect(true);
    list->Model().OnGetText = [this](TVNode* n, int c) { return vtTrTGetText(n, c); };
    list->Model().OnCompareNodes = [this](TVNode* a, TVNode* b, int c) { return vtTrTCompareNodes(a, b, c); };
    list->OnHeaderClick = [list](int c, Qt::MouseButton, Qt::KeyboardModifiers) { SortByHeaderClick(*list, c); };
    // Only the first column carries a picture. State pictures are switched off with -1, and other
    // kinds of picture are left as the tree set them.
    list->OnGetImageIndex = [](TVNode* n, TImageKind kind, int column, bool&, int& index) {
      if (!n || column != 0) return;
      if (kind == TImageKind::Normal || kind == TImageKind::Selected) index = n->Data.ImageIndex;
      else if (kind == TImageKind::State) index = -1;
    };
  }
  // The contents tree has one column, so the column number is ignored and the translated title is
  // always the text.
  vtTrC->Model().OnGetText = [](TVNode* n, int) { return n ? n->Data.Title : QString(); };
  vtTrC->OnGetImageIndex = [](TVNode* n, TImageKind kind, int, bool&, int& index) {
    if (!n) return;
    if (kind == TImageKind::Normal || kind == TImageKind::Selected) index = n->Data.ImageIndex;
    else if (kind == TImageKind::State) index = -1;
  };
  connect(btnShowTrC, &QToolButton::clicked, this, [this] { SwitchTopicsTree(false); });
  connect(btnShowTrNav, &QToolButton::clicked, this, [this] { SwitchTopicsTree(true); });
  // Connected only after both tabs were added: the first addTab makes a tab current and emits
  // currentChanged, and ContentsTabChanged would then reach for editor views that BuildPage has
  // not made yet.
  connect(pcTrContents, &QTabWidget::currentChanged, this, [this](int index) { ContentsTabChanged(index); });
  // setChecked does not emit clicked, so SwitchTopicsTree does not run here. The button and the
  // page of pcTrC are therefore set together, with the navigation list shown first.
  btnShowTrNav->setChecked(true);
  pcTrC->setCurrentWidget(tsTrNav);
}

void TTrPageViews::BuildPage() {
  QWidget* page = FWindow.tsZeDaziText;
  // The page may come with a layout of another kind. A widget can have only one, so the old layout
  // is deleted before the vertical one is installed.
  auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
  if (!layout) {
    delete page->layout();
    layout = new QVBoxLayout(page);
  }
  layout->setContentsMargins(2, 2, 2, 2);

  // Top panel: the two titles, the revision and the status buttons.
  auto* top = new QWidget(page);
  top->setObjectName(QStringLiteral("pnlTrTop"));
  auto* grid = new QGridLayout(top);
  grid->setContentsMargins(0, 0, 0, 0);
  labTrTitle = new QLabel(top);
  labTrTitle->setObjectName(QStringLiteral("labTrTitle"));
  labTrTitleOriginal = new QLabel(top);
  labTrTitleOriginal->setObjectName(QStringLiteral("labTrTitleOriginal"));
  fldTrTitle = new QLineEdit(top);
  fldTrTitle->setObjectName(QStringLiteral("fldTrTitle"));
  fldTrTitleOriginal = new QLineEdit(top);
  fldTrTitleOriginal->setObjectName(QStringLiteral("fldTrTitleOriginal"));
  fldTrTitleOriginal->setReadOnly(true);
  fldRevisionT = new QComboBox(top);
  fldRevisionT->setObjectName(QStringLiteral("fldRevisionT"));
  fldRevisionT->setMinimumWidth(70);
  // activated comes from the user only: showing a page writes nothing.
  connect(fldRevisionT, &QComboBox::textActivated, this, [this](const QString& text) { fldRevisionTSelect(text); });
  grid->addWidget(labTrTitle, 0, 0);
  grid->addWidget(fldTrTitle, 0, 1);
  labRevisionT = new QLabel(top);
  labRevisionT->setObjectName(QStringLiteral("labRevisionT"));
  grid->addWidget(labRevisionT, 0, 2);
  grid->addWidget(fldRevisionT, 0, 3);
  grid->addWidget(labTrTitleOriginal, 1, 0);
  auto* original = new QWidget(top);
  auto* originalLayout = new QHBoxLayout(original);
  originalLayout->setContentsMargins(0, 0, 0, 0);
  originalLayout->setSpacing(2);
  originalLayout->addWidget(fldTrTitleOriginal, 1);
  imgLocked = new QToolButton(original);
  imgLocked->setObjectName(QStringLiteral("imgLocked"));
  imgLocked->setIcon(PadlockIcon(true));
  imgUnlocked = new QToolButton(original);
  imgUnlocked->setObjectName(QStringLiteral("imgUnlocked"));
  imgUnlocked->setIcon(PadlockIcon(false));
  for (QToolButton* b : {imgLocked, imgUnlocked}) {
    b->setAutoRaise(true);
    originalLayout->addWidget(b);
  }
  btnCopyOriginalToTr = new QToolButton(original);
  btnCopyOriginalToTr->setObjectName(QStringLiteral("btnCopyOriginalToTr"));
  btnCopyOriginalToTr->setText(QStringLiteral("\u2190"));
  originalLayout->addWidget(btnCopyOriginalToTr);
  connect(btnCopyOriginalToTr, &QToolButton::clicked, this, [this] { btnCopyOriginalToTrClick(); });
  // Each padlock shows the present state, and a click asks for the opposite: the open one locks
  // the original, the closed one unlocks it. ShowLock keeps at most one of the two visible.
  connect(imgUnlocked, &QToolButton::clicked, this, [this] { CascadeLockClicked(true); });
  connect(imgLocked, &QToolButton::clicked, this, [this] { CascadeLockClicked(false); });
  // textEdited comes from the user only: loading a page writes nothing.
  connect(fldTrTitleOriginal, &QLineEdit::textEdited, this, [this](const QString& text) { OriginalTitleEdited(text); });
  grid->addWidget(original, 1, 1, 1, 3);
  auto* status = new QWidget(top);
  auto* statusLayout = new QHBoxLayout(status);
  statusLayout->setContentsMargins(0, 0, 0, 0);
  labTrStatus = new QLabel(top);
  labTrStatus->setObjectName(QStringLiteral("labTrStatus"));
  grid->addWidget(labTrStatus, 2, 0);
  // The group makes the three buttons exclusive, and that also means the checked button cannot be
  // unchecked by itself. ShowStatusButtons has to suspend the rule when no button should be down.
  auto* group = new QButtonGroup(status);
  group->setExclusive(true);
  const struct {
    QToolButton** button;
    const char* name;
    int status;
  } buttons[] = {{&btnTrStatusRed, "btnTrStatusRed", 0},
                 {&btnTrStatusAmber, "btnTrStatusAmber", 1},
                 {&btnTrStatusGreen, "btnTrStatusGreen", 2}};
  for (const auto& b : buttons) {
    auto* button = new QToolButton(status);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setCheckable(true);
    button->setIcon(imgTr.value(b.status));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    group->addButton(button, b.status);
    statusLayout->addWidget(button);
    *b.button = button;
    const int value = b.status;
    // Qt has already pressed the clicked button when this runs. If Core refuses the status,
    // ShowStatusButtons(-1) reads the stored status again and puts the old button back.
    connect(button, &QToolButton::clicked, this, [this, value] {
      if (!Core->SetStatus(value)) ShowStatusButtons(-1);
    });
  }
  btnTrStatusRed->setChecked(true);
  statusLayout->addStretch(1);
  grid->addWidget(status, 2, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  layout->addWidget(top);

  labReferenced = new QLabel(page);
  labReferenced->setObjectName(QStringLiteral("labReferenced"));
  labReferenced->setWordWrap(true);
  labReferenced->setStyleSheet(QStringLiteral("color: #a00000;"));
  labReferenced->hide();
  layout->addWidget(labReferenced);

  pcTrEdit = new QTabWidget(page);
  pcTrEdit->setObjectName(QStringLiteral("pcTrEdit"));
  pcTrEdit->setTabPosition(QTabWidget::South);
  tsTrPropEdit = Pane("tsTrPropEdit");
  tsTrPropProperties = Pane("tsTrPropProperties");
  pcTrEdit->addTab(tsTrPropEdit, QString());
  pcTrEdit->addTab(tsTrPropProperties, QString());
  layout->addWidget(pcTrEdit, 1);

  // The translation on the left, the original it is made from on the right;
  // each with its non-scrolling region above the body.
  pnlTrRvEdits = new QSplitter(Qt::Horizontal, tsTrPropEdit);
  pnlTrRvEdits->setObjectName(QStringLiteral("pnlTrRvEdits"));
  auto* sides = static_cast<QSplitter*>(pnlTrRvEdits);
  // Builds one half of the page and returns its vertical splitter, handing the caption label back
  // through the reference. The label is named after the pane: pnlTrOriginalSide loses its first
  // three letters and becomes labTrOriginalSide. As children of the splitter, the panes line up in
  // the order of the calls, so the translation must be made first to stand on the left.
  const auto side = [sides](const char* name, QLabel*& label) {
    QWidget* pane = Pane(name, sides);
    label = new QLabel(pane);
    label->setObjectName(QStringLiteral("lab") + QLatin1String(name).mid(3));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    pane->layout()->addWidget(label);
    auto* split = new QSplitter(Qt::Vertical, pane);
    pane->layout()->addWidget(split);
    return split;
  };
  splitTrScrollNonscroll = side("pnlTrTranslationSide", labTrTranslationSide);
  splitTrScrollNonscroll->setObjectName(QStringLiteral("splitTrScrollNonscroll"));
  splitTrScrollNonscrollOriginal = side("pnlTrOriginalSide", labTrOriginalSide);
  splitTrScrollNonscrollOriginal->setObjectName(QStringLiteral("splitTrScrollNonscrollOriginal"));
  rvTrNonscrollView = PlaceEditor(rvTrNonscroll, splitTrScrollNonscroll, "rvTrNonscroll");
  rvTrScrollView = PlaceEditor(rvTrScroll, splitTrScrollNonscroll, "rvTrScroll");
  rvTrOriginalNonscrollView = PlaceEditor(rvTrOriginalNonscroll, splitTrScrollNonscrollOriginal, "rvTrOriginalNonscroll");
  rvTrOriginalView = PlaceEditor(rvTrOriginal, splitTrScrollNonscrollOriginal, "rvTrOriginal");
  // Adding the views explicitly fixes their order, non-scrolling region first and body second. The
  // stretch factor is then given to index 1, so extra height goes to the body and the region above
  // keeps its size.
  for (QSplitter* split : {splitTrScrollNonscroll, splitTrScrollNonscrollOriginal}) {
    split->addWidget(split == splitTrScrollNonscroll ? static_cast<QWidget*>(rvTrNonscrollView) : rvTrOriginalNonscrollView);
    split->addWidget(split == splitTrScrollNonscroll ? static_cast<QWidget*>(rvTrScrollView) : rvTrOriginalView);
    split->setStretchFactor(1, 1);
    split->setSizes({70, 400});
  }
  for (rv::TRichViewEditWidget* original : {rvTrOriginalNonscrollView, rvTrOriginalView}) {
    QPalette palette = original->palette();
    palette.setColor(QPalette::Base, QColor(0xF4, 0xF4, 0xF0));
    original->setPalette(palette);
  }
  sides->setStretchFactor(0, 1);
  sides->setStretchFactor(1, 1);
  sides->setSizes({500, 500});
  // No page is shown yet, so the originals start read-only and neither padlock is offered.
  // ShowLock touches the title field, the padlocks, the side caption and both original views, so
  // it can be called only after all of them were made.
  rvTrOriginal.ReadOnly = true;
  rvTrOriginalNonscroll.ReadOnly = true;
  rvTrScroll.ShowHint = true;
  tsTrPropEdit->layout()->addWidget(pnlTrRvEdits);
  ShowLock(false, false);

  // Properties: the outputs this translated page is left out of.
  auto* excludes = new QGroupBox(tsTrPropProperties);
  excludes->setObjectName(QStringLiteral("grpTrExcludes"));
  grpTrExcludes = excludes;
  auto* excludesLayout = new QGridLayout(excludes);
  // The order of the boxes is a contract: the index goes to Core->SetExclusion, selects the flag
  // in ExclusionClicked and reads shown.Excluded in ShowPage. A box added or moved here must be
  // added or moved there too.
  const char* const boxes[8] = {"xbxTrHtmlHelp", "xbxTrWinHelp", "xbxTrWebsiteHelp", "xbxTrPrintableDoc",
                                "xbxTrRtf",      "xbxTrPDF",     "xbxTrPocketPC",     "xbxWxWidgets"};
  for (int i = 0; i < 8; ++i) {
    auto* box = new QCheckBox(excludes);
    box->setObjectName(QString::fromLatin1(boxes[i]));
    // The eight boxes fill two columns of four, going down first: box 5 lands in row 1 of the
    // second column.
    excludesLayout->addWidget(box, i % 4, i / 4);
    xbxTrExcludes[size_t(i)] = box;
    // clicked comes from the user only: filling the boxes writes nothing.
    connect(box, &QCheckBox::clicked, this, [this, i](bool on) { ExclusionClicked(i, on); });
  }
  tsTrPropProperties->layout()->addWidget(excludes);

  // A page referenced from another project: where it comes from, and the two
  // ways to its translation there.
  auto* referenced = new QWidget(tsTrPropProperties);
  referenced->setObjectName(QStringLiteral("pnlTrReferenced"));
  auto* referencedLayout = new QHBoxLayout(referenced);
  referencedLayout->setContentsMargins(0, 6, 0, 0);
  labTrReferenced = new QLabel(referenced);
  labTrReferenced->setObjectName(QStringLiteral("labTrReferenced"));
  labTrReferenced->setWordWrap(true);
  btnRefresh = new QPushButton(referenced);
  btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
  btnEditOriginal = new QPushButton(referenced);
  btnEditOriginal->setObjectName(QStringLiteral("btnEditOriginal"));
  referencedLayout->addWidget(labTrReferenced, 1);
  referencedLayout->addWidget(btnRefresh);
  referencedLayout->addWidget(btnEditOriginal);
  for (QWidget* w : {static_cast<QWidget*>(labTrReferenced), static_cast<QWidget*>(btnRefresh),
                     static_cast<QWidget*>(btnEditOriginal)})
    w->hide();
  connect(btnRefresh, &QPushButton::clicked, this, [this] { btnRefreshClick(); });
  connect(btnEditOriginal, &QPushButton::clicked, this, [this] { btnEditOriginalClick(); });
  tsTrPropProperties->layout()->addWidget(referenced);
  static_cast<QVBoxLayout*>(tsTrPropProperties->layout())->addStretch(1);
}

// Lays the Status tab out as one grid: column 0 holds a section's picture, column 1 its caption or
// the indented cell of a part, columns 2 to 4 the red, amber and green counts. The widgets are
// kept in StatusRows, and RefreshTrStatusDisplay fills them from there.
void TTrPageViews::BuildStatusTab() {
  tsTrStatus = Pane("tsTrStatus");
  FWindow.pcTranslations->addTab(tsTrStatus, QString());
  auto* grid = new QGridLayout;
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setHorizontalSpacing(24);
  for (int c = 0; c < 3; ++c) {
    auto* head = new QLabel(tsTrStatus);
    head->setObjectName(QStringLiteral("labTrStatusHead%1").arg(c));
    labStatusHeads[c] = head;
    auto* cell = new QWidget(tsTrStatus);
    auto* cellLayout = new QHBoxLayout(cell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(cell);
    icon->setPixmap(imgTr.value(c).pixmap(16, 16));
    cellLayout->addWidget(icon);
    cellLayout->addWidget(head);
    cellLayout->addStretch(1);
    // The heads use the same c + 2 as the counters below them, so red is column 2, amber column 3
    // and green column 4.
    grid->addWidget(cell, 0, c + 2);
  }
  // General, Website and Documentation have no counters: their views give
  // the picture (ViewStatuses), and show each of their parts below them so
  // the translator sees which part is still to do without opening the tabs.
  // The help windows are counted, and are a part of General.
  const struct {
    const char* section;
    const char* key;
    bool counted;
    const char* parent;
    const char* image;  // the picture's name when it is not btnTrStatus + section
  } sections[] = {{"T", "IDS_TOPICS", true, nullptr, nullptr},
                  {"P", "IDS_POPUPS", true, nullptr, nullptr},
                  {"K", "IDS_INDEX", true, nullptr, nullptr},
                  {"V", "IDS_VARIABLES", true, nullptr, nullptr},
                  {"Strings", "IDS_STRINGS", true, nullptr, nullptr},
                  {"G", "IDS_GENERAL", false, nullptr, nullptr},
                  {"GTitles", "IDS_TITLES", false, "G", nullptr},
                  {"W", "IDS_WINDOWS", true, "G", "btnTrStatusGWindows"},
                  {"Web", "IDS_WEBSITE", false, nullptr, nullptr},
                  {"WebMisc", "IDS_TITLES_AND_FONTS", false, "Web", nullptr},
                  {"WebTop", "IDS_TOP_SECTION", false, "Web", nullptr},
                  {"Doc", "IDS_DOCUMENTATION", false, nullptr, nullptr},
                  {"DocMisc", "IDS_TITLES_AND_FONTS", false, "Doc", nullptr},
                  {"DocHF", "IDS_HEADER_FOOTER", false, "Doc", nullptr},
                  {"DocFrontCover", "IDS_FRONT_COVER", false, "Doc", nullptr},
                  {"DocForeword", "IDS_FOREWORD", false, "Doc", nullptr},
                  {"DocAppendix", "IDS_APPENDIX", false, "Doc", nullptr},
                  {"DocBackCover", "IDS_BACK_COVER", false, "Doc", nullptr},
                  {"DocPDF", "IDS_PDF_OPTIONS", false, "Doc", nullptr}};
  int row = 1;
  for (const auto& section : sections) {
    TStatusRow status;
    status.section = section.section;
    status.key = section.key;
    status.parent = section.parent;
    status.image = new QLabel(tsTrStatus);
    // The picture's name is normally built from the section, as in btnTrStatusWebTop. The windows
    // are the exception: their section is W, but their picture is named btnTrStatusGWindows.
    status.image->setObjectName(section.image ? QLatin1String(section.image)
                                              : QStringLiteral("btnTrStatus") + QString::fromLatin1(section.section));
    status.caption = new QLabel(tsTrStatus);
    status.caption->setObjectName(QStringLiteral("labTrStatusSection") + QString::fromLatin1(section.section));
    // The picture and caption of a part move into a cell of their own, so a part has one widget
    // more than a section. ShowStatusRow must hide that cell as well.
    if (section.parent) {
      // A part stands below its section, its picture under the section's name.
      auto* cell = new QWidget(tsTrStatus);
      auto* cellLayout = new QHBoxLayout(cell);
      cellLayout->setContentsMargins(0, 0, 0, 0);
      status.image->setParent(cell);
      status.caption->setParent(cell);
      cellLayout->addWidget(status.image);
      cellLayout->addWidget(status.caption);
      cellLayout->addStretch(1);
      grid->addWidget(cell, row, 1);
    } else {
      grid->addWidget(status.image, row, 0);
      grid->addWidget(status.caption, row, 1);
    }
    // Only counted sections get labels. RefreshTrStatusDisplay tests counts[0] to decide whether
    // to read counters or to take the picture from ViewStatuses. The windows are both a part and
    // counted: their caption stands in the cell, their numbers directly in the grid.
    for (int c = 0; c < 3 && section.counted; ++c) {
      status.counts[c] = new QLabel(QStringLiteral("0"), tsTrStatus);
      status.counts[c]->setObjectName(QStringLiteral("labTrStatus%1%2").arg(QString::fromLatin1(section.section)).arg(c));
      grid->addWidget(status.counts[c], row, c + 2);
    }
    StatusRows << status;
    ++row;
  }
  // An empty column and an empty row after the last ones take up the spare space and keep the
  // table together at the top left. After the 19 sections, row is 20.
  grid->setColumnStretch(5, 1);
  grid->setRowStretch(row, 1);
  static_cast<QVBoxLayout*>(tsTrStatus->layout())->addLayout(grid);
}

// --- trees ---

QString TTrPageViews::vtTrTGetText(TVNode* node, int column) const {
  if (!node) return {};
  const TDBVTData& d = node->Data;
  switch (column) {
    case 0:
      // A page referenced from another project stores its status + 9: it
      // reads as the status it stands for.
      switch (TrButtonStatus(d.ImageIndex)) {
        case 0: return GetUIText(QStringLiteral("IDS_UNTRANSLATED"));
        case 1: return GetUIText(QStringLiteral("IDS_PART_TRANSLATED"));
        case 2: return GetUIText(QStringLiteral("IDS_TRANSLATED"));
        // A status without a button reads as an empty cell, matching the empty icon made for such
        // an index in MakeTrStatusImages.
        default: return {};
      }
    case 1: return d.Title;
    case 2: return d.OriginalTitle;
    case 3: return QString::fromLatin1(d.TrRevision);
    case 4: return QString::fromLatin1(d.HelpID);
    case 5: return QString::fromLatin1(d.ContextString);
    default: return {};
  }
}

// Compares two rows for a click on a column header. A missing node counts as equal, so the sort
// never reads through a null pointer.
int TTrPageViews::vtTrTCompareNodes(TVNode* a, TVNode* b, int column) const {
  if (!a || !b) return 0;
  const TDBVTData &x = a->Data, &y = b->Data;
  switch (column) {
    // The raw index is compared, not the status it stands for. Pages referenced from another
    // project (9 to 11) therefore sort after all pages of this project (0 to 2): a referenced red
    // page, 9, comes after an own green one, 2.
    case 0: return Sign(x.ImageIndex - y.ImageIndex);
    case 1: return CompareTitles(x.Title, y.Title);
    case 2: return CompareTitles(x.OriginalTitle, y.OriginalTitle);
    case 3: return CompareTitles(QString::fromLatin1(x.TrRevision), QString::fromLatin1(y.TrRevision));
    // HelpIDs compare as numbers, so 9 comes before 10, where a comparison as text would turn them
    // round. An ID that is not a number is logged and the pair counts as equal, so the sort goes
    // on.
    case 4:
      try {
        return Sign(TextToIntStrict(QString::fromLatin1(x.HelpID)) - TextToIntStrict(QString::fromLatin1(y.HelpID)));
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("vtTrTCompareNodes exception: ") + What(e));
        return 0;
      }
    case 5: return CompareTitles(QString::fromLatin1(x.ContextString), QString::fromLatin1(y.ContextString));
    default: return 0;
  }
}

// Runs the query for the current language and fills the tree from its rows. The SQL must contain
// the parameter X, which receives the language, and return the ID, StatusIndex and TranslatedTitle
// fields, for the contents tree ParentID too. Errors are not caught here; the two loading methods
// log them.
void TTrPageViews::FillTree(TVTree& tree, const QString& sql) {
  const QString language = FDm.mw.fldTrLanguage;
  zdb::TADODataSet rows(nullptr, QStringLiteral("dsTrVTDb"));
  // The rows are read over the connection the translation tables use, and over the project
  // database when those tables have none.
  rows.SetConnection(FDm.dsTrT->Connection() ? FDm.dsTrT->Connection() : FDm.db);
  rows.SetCommandText(sql);
  rows.Parameters().ParamByName(QStringLiteral("X")).SetValue(language);
  rows.Open();
  // Only the contents tree has a hierarchy, and it is recognised by its address. The two lists
  // name ID in the parent's place, as their rows have no parent.
  const bool contents = &tree == vtTrC;
  FillTreeFromDataSet(tree.Model(), rows,
                      TDbTreeFields{QStringLiteral("ID"), contents ? QStringLiteral("ParentID") : QStringLiteral("ID"),
                                    QStringLiteral("StatusIndex"), QStringLiteral("TranslatedTitle")},
                      [](TVNode* node, zdb::TDataSet& ds) {
                        vtdbInitNode(node, ds, QStringLiteral("TranslatedTitle"), QStringLiteral("StatusIndex"));
                      });
  rows.Close();
  MainLog().LogMessage(QStringLiteral("Finished loading nodes"));
}

// Fills both topic trees from the same table; only the sort order and the parent field differ.
// Each page thus has one node in each tree with the same TableID, which SwitchTopicsTree and
// UpdateNodes depend on.
void TTrPageViews::LoadVTrContentsTree() {
  const QString language = FDm.mw.fldTrLanguage;
  MainLog().LogMessage(QStringLiteral("LoadVTrContentsTree - ") + language);
  if (language.isEmpty()) {
    MainLog().LogMessage(QStringLiteral("No Language to load"));
    return;
  }
  try {
    // Sorting by status first puts the untranslated pages, status 0, at the top of the list. Pages
    // referenced from another project are stored as 9 and above and come last.
    FillTree(*vtTrT, QStringLiteral("select * from TranslatedTopics where TrLanguage=:X order by StatusIndex, TranslatedTitle"));
    // Pages of one parent come together and in their Sequence, which gives the contents tree its
    // order.
    FillTree(*vtTrC, QStringLiteral("select * from TranslatedTopics where TrLanguage=:X order by ParentID, Sequence"));
    vtTrC->FullExpand();
    pcTrC->setCurrentWidget(tsTrNav);
    btnShowTrNav->setChecked(true);
    // Set only once both trees are filled, so after a failed load the counts are not marked as
    // valid. ClearAll takes the mark back.
    FTreesCounted = true;
    ShowTreeCounts();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVTrContentsTree exception: ") + What(e));
  }
}

void TTrPageViews::LoadVTrPopupsTree() {
  const QString language = FDm.mw.fldTrLanguage;
  MainLog().LogMessage(QStringLiteral("LoadVTrPopupsTree - ") + language);
  if (language.isEmpty()) {
    MainLog().LogMessage(QStringLiteral("No Language to load"));
    return;
  }
  try {
    FillTree(*vtTrP, QStringLiteral("select * from TranslatedPopups where TrLanguage=:X order by StatusIndex, TranslatedTitle"));
    FTreesCounted = true;
    ShowTreeCounts();
    // Done after the popups and not after the topics: ShowLanguage loads the topics first, so by
    // now both captions carry their counts and can be measured.
    WidenLeftPaneForTabs();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadVTrPopupsTree exception: ") + What(e));
  }
}

// The two counted tab captions stay readable: the pane left of the splitter
// grows to hold them, and never shrinks for them.
void TTrPageViews::WidenLeftPaneForTabs() {
  const QFont font = pcTrContents->tabBar()->font();
  const int iC = TQGetLabelWidth(pcTrContents->tabText(pcTrContents->indexOf(tsTrContents)), font);
  const int iP = TQGetLabelWidth(pcTrContents->tabText(pcTrContents->indexOf(tsTrPopups)), font);
  MainLog().LogMessage(QStringLiteral("iC=") + QString::number(iC));
  MainLog().LogMessage(QStringLiteral("iP=") + QString::number(iP));
  // Short captions fit as they are. With widths of 90 and 70 the sum is 160, so in English the
  // pane needs 160 + 111 = 271; a pane of 220 beside 800 then becomes 271 and 749.
  if (iC + iP <= 130) return;
  const int needed = iC + iP + (plIni.Language == QLatin1String("English") ? 111 : 122);
  QSplitter* splitter = FWindow.trMainSplitter;
  if (!splitter) return;
  QList<int> sizes = splitter->sizes();
  if (sizes.size() < 2 || sizes[0] >= needed) return;
  // The width is taken from the right-hand pane so that the total stays the same, and that pane
  // cannot go below zero.
  sizes[1] = std::max(0, sizes[1] - (needed - sizes[0]));
  sizes[0] = needed;
  splitter->setSizes(sizes);
}

// Connects the two halves of every move between pages. OnFocusChanging comes first and may refuse
// the move after a Cancel; OnFocusChanged follows and loads the page by the node's TableID. Code
// that wants to show a page therefore only has to move the focus.
void TTrPageViews::ConnectTrees() {
  for (TVTree* tree : {vtTrC, vtTrT, vtTrP}) {
    tree->OnFocusChanging = [this, tree](TVNode* oldNode, TVNode*, int, int, bool& allowed) {
      FocusChanging(*tree, oldNode, allowed);
    };
    const bool popups = tree == vtTrP;
    tree->OnFocusChanged = [this, popups](TVNode* node, int) {
      // While the trees are being filled or emptied BO_VTTR_READY is false, and focus changes made
      // by that work load nothing.
      if (!BO_VTTR_READY || !node) return;
      if (popups) Core->LoadPopup(node->Data.TableID);
      else Core->LoadTopic(node->Data.TableID);
    };
  }
}

// The page being left is saved (or its changes dropped) before another is
// focused, whichever way the focus moves (mouse, keys, code); Cancel and a
// failed save keep the translator on the page with the edits.
void TTrPageViews::FocusChanging(TVTree& tree, TVNode* oldNode, bool& allowed) {
  try {
    // While a page is loading or Core is busy, the move is refused outright. Starting another save
    // or load in the middle would mix the texts of two pages.
    if (Core->BO_LOADING_TR_TOPIC || Core->BO_LOADING_TR_POPUP || Core->Busy) {
      allowed = false;
      return;
    }
    // Without an old node no page is being left in this tree, so there is nothing to save and the
    // move is allowed.
    if (!BO_VTTR_READY || !oldNode) return;
    if (!Core->SaveShown(false)) allowed = false;
  } catch (const std::exception& e) {
    MainLog().LogError(tree.objectName() + QStringLiteral("FocusChanging exception: ") + What(e));
  }
}

// pcTrC decides which topic tree counts as the visible one, even while the Popups tab covers both.
// Callers that may be on that tab test pcTrContents first.
TVTree* TTrPageViews::VisibleTopicsTree() const { return pcTrC->currentWidget() == tsTrNav ? vtTrT : vtTrC; }

// Both trees show the same pages, so the switch looks up the page focused in the old tree and
// focuses it in the new one. If it has no node there, the new tree keeps its own focus. The old
// tree must be read before the tab changes, because VisibleTopicsTree depends on the tab.
void TTrPageViews::SwitchTopicsTree(bool toNavigation) {
  TVTree* from = VisibleTopicsTree();
  TVTree* to = toNavigation ? vtTrT : vtTrC;
  if (from != to && from->FocusedNode()) {
    if (TVNode* twin = FindInTree(to, from->FocusedNode()->Data.TableID)) {
      to->ClearSelection();
      to->SetFocusedNode(twin);
      to->SetSelected(twin, true);
      to->ScrollIntoView(twin);
    }
  }
  pcTrC->setCurrentWidget(toNavigation ? tsTrNav : tsTrHT);
  (toNavigation ? btnShowTrNav : btnShowTrC)->setChecked(true);
}

// The place is kept as a page ID and not as a node, because the nodes are gone once the trees are
// cleared and filled again. ReturnTo finds the new node by the ID.
TTrPageViews::TPlace TTrPageViews::Place() const {
  TPlace place;
  TVTree* tree = VisibleTopicsTree();
  place.navigation = tree == vtTrT;
  if (const TVNode* node = tree->FocusedNode()) place.topic = node->Data.TableID;
  return place;
}

void TTrPageViews::ReturnTo(const TPlace& place) {
  // The right tree has to be visible first, since FocusPage searches only the visible one. A place
  // without a topic restores just the choice of tree.
  if (VisibleTopicsTree() != (place.navigation ? vtTrT : vtTrC)) SwitchTopicsTree(place.navigation);
  if (place.topic > 0) FocusPage(false, place.topic);
}

// Shows a page given by its ID and tells whether that worked. The tab is changed before the
// search, so it stays changed even when false is returned for an ID that is not in the tree. False
// also comes back when the focus move is refused.
bool TTrPageViews::FocusPage(bool popup, int id) {
  TVTree* tree = popup ? vtTrP : VisibleTopicsTree();
  pcTrContents->setCurrentWidget(popup ? tsTrPopups : tsTrContents);
  TVNode* node = FindInTree(tree, id);
  if (!node) return false;
  // Focusing the node that already has the focus is no change, so no focus event would load the
  // page. The loaded ID is reset to -1 and the page is loaded directly.
  if (tree->FocusedNode() == node) {
    (popup ? Core->I_CURRENTLY_LOADED_TR_POPUP_ID : Core->I_CURRENTLY_LOADED_TR_TOPIC_ID) = -1;
    return popup ? Core->LoadPopup(id) : Core->LoadTopic(id);
  }
  if (!tree->SetFocusedNode(node)) return false;
  tree->ScrollIntoView(node);
  return true;
}

// Contents and Popups: the page being left is saved first (Cancel keeps the
// tab and the page), then a page of the other kind is shown.
void TTrPageViews::ContentsTabChanged(int index) {
  // Putting the tab back after a Cancel emits currentChanged again. The flag stops that second
  // call, which would otherwise ask the save question once more.
  if (FSwitchingTabs) return;
  const bool toPopups = pcTrContents->widget(index) == tsTrPopups;
  MainLog().LogMessage(toPopups ? QStringLiteral("Changing from TrContents to TrPopup tab")
                                : QStringLiteral("Changing from TrPopup to TrContents tab"));
  try {
    // Qt reports the change after the new tab is already showing, so a refusal cannot prevent it.
    // The tab is set back to FShownContentsTab, the last one whose change went through.
    if (BO_VTTR_READY && !Core->SaveShown(false)) {
      FSwitchingTabs = true;
      pcTrContents->setCurrentIndex(FShownContentsTab);
      FSwitchingTabs = false;
      return;
    }
    FShownContentsTab = index;
    // Popups have no non-scrolling region, so its two views are hidden on that tab and return with
    // the contents.
    rvTrNonscrollView->setVisible(!toPopups);
    rvTrOriginalNonscrollView->setVisible(!toPopups);
    if (!BO_VTTR_READY) return;
    TVTree* tree = toPopups ? vtTrP : VisibleTopicsTree();
    // Neither page counts as loaded any more, so the load below really reads the page, even when
    // it was the last one shown on this tab.
    Core->I_CURRENTLY_LOADED_TR_TOPIC_ID = -1;
    Core->I_CURRENTLY_LOADED_TR_POPUP_ID = -1;
    TVNode* node = tree->FocusedNode();
    // This tree still has its focused node from the last visit, and no focus event will come for
    // it, so the page is loaded directly.
    if (node) {
      if (toPopups) Core->LoadPopup(node->Data.TableID);
      else Core->LoadTopic(node->Data.TableID);
      return;
    }
    // On the first visit nothing is focused yet. Focusing the first node loads it through
    // OnFocusChanged, so no load is called here.
    if (TVNode* first = tree->Model().GetFirst()) {
      tree->ClearSelection();
      tree->SetFocusedNode(first);
      tree->SetSelected(first, true);
      return;
    }
    // The list is empty. Shown must still follow the tab, because the status buttons, the title
    // and the revision choose between topics and popups by it.
    Core->Clear();
    Core->Shown = toPopups ? TTrPageKind::Popup : TTrPageKind::Topic;
    fldTrTitle->clear();
    fldTrTitleOriginal->clear();
    fldRevisionT->setCurrentIndex(-1);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("pcTrContentsChanging exception: ") + What(e));
  }
}

// --- the page ---

void TTrPageViews::ConnectEditors() {
  for (rv::TRichViewEdit* editor : {&rvTrNonscroll, &rvTrScroll, &rvTrOriginalNonscroll, &rvTrOriginal}) {
    editor->OnChange = [this, editor](rv::TCustomRichViewEdit*) {
      // Only changes in the two translation editors mark the page as changed; the handler also
      // sits on the originals but does nothing for them.
      if (editor != &rvTrNonscroll && editor != &rvTrScroll) return;
      Core->EditorChanged();
      if (!FKeyBeingHandled) return;
      try {
        Core->KeyTyped();
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("rvTrScrollKeyPress exception: ") + What(e));
      }
    };
  }
  // A picture sized with the mouse keeps that size: its own handler draws it
  // anew from its file, and the translation is changed.
  for (rv::TRichViewEdit* editor : {&rvTrNonscroll, &rvTrScroll}) {
    editor->OnControlResized = [this, editor](rv::TCustomRichViewEdit*, int, rv::TRVControl* control) {
      try {
        if (control && control->OnEndDock) control->OnEndDock(control, editor, 0, 0);
        Core->EditorChanged();
      } catch (const std::exception& e) {
        MainLog().LogError(QStringLiteral("Resized control exception: ") + What(e));
      }
    };
  }
  for (rv::TRichViewEditWidget* view : {rvTrNonscrollView, rvTrScrollView}) {
    // The editor entered last becomes the current one. Menu commands that ask rvTrCurrent() act on
    // it, even when the focus has gone to a menu or the toolbar.
    view->OnEnter = [this](rv::TRichViewEditWidget* sender) { FWindow.SetRvTrCurrent(sender); };
    // Alt+X types a character by its code while the project's settings ask for it.
    view->UnicodeCodeKeys = [this] {
      return FDm.GetProjectProperty(ProjectProp::AdvancedUnicodeKeyboard) == QLatin1String("Yes");
    };
    // The formatting bar shows the style, font and size at the caret.
    connect(view, &rv::TRichViewEditWidget::caretMoved, this, [this, view] {
      if (FWindow.FormatBarEditor() == view) FWindow.RvScrollCurTextStyleChanged();
    });
    // A key makes a red page amber (partly translated) only when it changes the text
    // (the editor's change event above, while the key is being handled): Ctrl
    // shortcuts such as Copy carry a control character too, yet change nothing.
    view->OnKeyPress = [this](rv::TRichViewEditWidget*, QKeyEvent*) {
      // The flag goes up before the editor handles the key. The queued call runs only when control
      // returns to the event loop, after the key's text change, so OnChange sees the flag for
      // typing but not for changes made later by code.
      FKeyBeingHandled = true;
      QMetaObject::invokeMethod(this, [this] { FKeyBeingHandled = false; }, Qt::QueuedConnection);
    };
  }
  connect(fldTrTitle, &QLineEdit::textEdited, this, [this](const QString& text) { TitleEdited(text); });
  // A double-click on a protected link translates its text in a prompt; the
  // link keeps its target. With Ctrl held the caret goes to the link's anchor
  // on this page; while unprotected editing is allowed the link dialog edits it.
  for (rv::TRichViewEdit* editor : {&rvTrNonscroll, &rvTrScroll}) {
    editor->OnRVDblClick = [this, editor](rv::TCustomRichView*, const QString&, int styleNo) {
      MainLog().LogMessage(QStringLiteral("rvTrScrollRVDblClick"));
      // The caret may be in an editor inside the page, such as a table cell, so the style is
      // looked up there. Items that are not text have a negative style number; the range check
      // comes before the style is read.
      rv::TCustomRichViewEdit* inner = rv::RVInnermostEditor(editor);
      const bool link = inner && styleNo >= 0 && styleNo < inner->Style()->TextStyles.size() &&
                        inner->Style()->TextStyles[styleNo].Jump;
      // Following a link comes before the read-only test, so it also works on pages that cannot be
      // edited. A double-click with Ctrl beside a link ends at the next test and does nothing.
      if (link && (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
        FWindow.FollowTranslatedLink(*editor);
        return;
      }
      if (editor->ReadOnly || (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) return;
      QAction* unprotect = FWindow.Action(QStringLiteral("mnuTrUnprotect"));
      if (link && unprotect && unprotect->isChecked()) {
        FWindow.mnuInsertLinkClick();
        return;
      }
      const auto ask = [this](const QString& text) { return AskTrLinkText(&FWindow, text); };
      // False means that no text was replaced, so the page is not marked as changed and not
      // redrawn.
      if (!TranslateLinkAtCaret(*editor, ask)) return;
      Core->EditorChanged();
      (editor == &rvTrScroll ? rvTrScrollView : rvTrNonscrollView)->RefreshView();
    };
  }
}

// Builds the shortcut menu shared by both translation editors. The object names are more than
// labels: popTrRvPopup finds the items by them each time the menu opens, so a renamed item would
// no longer be enabled or disabled.
void TTrPageViews::BuildEditorMenu() {
  popTrRv = new QMenu(&FWindow);
  popTrRv->setObjectName(QStringLiteral("popTrRv"));
  const auto add = [this](const char* name, const QString& caption, std::function<void()> handler) {
    QAction* action = popTrRv->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, std::move(handler));
    return action;
  };
  const auto text = [](const char* key, const char* english) {
    return GetUITextOrDefault(QString::fromLatin1(key), QString::fromUtf8(english));
  };
  // The editor is looked up when an item is chosen, not when the menu is built, and the innermost
  // one is taken so that the commands act inside a table cell too. It can be null, which each
  // handler tests.
  const auto current = [this]() -> rv::TCustomRichViewEdit* {
    rv::TRichViewEditWidget* view = FWindow.rvTrCurrent();
    return view ? rv::RVInnermostEditor(&view->Editor()) : nullptr;
  };
  add("mnuPopTrCut", text("IDS_CUT", "Cu&t"), [this, current] {
    // CutDef tells whether anything was cut; without a result the page is not marked as changed.
    if (rv::TCustomRichViewEdit* edit = current(); edit && edit->CutDef()) Core->EditorChanged();
  });
  add("mnuPopTrCopy", text("IDS_COPY", "&Copy"), [current] {
    if (rv::TCustomRichViewEdit* edit = current()) edit->CopyDef();
  });
  add("mnuPopTrPaste", text("IDS_PASTE", "&Paste"), [this, current] {
    // Pasted content may bring new pictures and controls without event handlers, so after a
    // successful paste the handlers are attached to the document again.
    if (rv::TCustomRichViewEdit* edit = current(); edit && edit->Paste()) {
      Core->EditorChanged();
      if (rv::TRichViewEditWidget* view = FWindow.rvTrCurrent()) FWindow.AttachTranslationControlEvents(*view->Editor().RVData());
    }
  });
  // The Edit menu's command, on the translation editor the menu was opened
  // on; the insert marks the page changed like typing does.
  // Without a key letter: the menu's "x" is Export to XML's.
  add("mnuPopTrPasteAsPlainText", WithoutAcceleratorMark(text("IDS_PASTE_AS_PLAIN_TEXT", "Paste as Plain Te&xt")),
      [this] { FWindow.mnuMainPasteAsPlainTextClick(); });
  // ConnectTranslationNavigation looks for the first separator and puts Delete Link above it.
  // Another separator placed before this one would move that item.
  popTrRv->addSeparator();
  add("mnuTrPopRestoretoanearlierPoint", text("IDS_RESTORE_TO_EARLIER_POINT", "Restore to an earlier point"), [this] {
    Core->RestoreEarlierPoint();
    for (rv::TRichViewEditWidget* view : {rvTrNonscrollView, rvTrScrollView}) view->RefreshView();
  });
  // The picture at the caret (a right-click on a picture selects it).
  QAction* bar = popTrRv->addSeparator();
  bar->setObjectName(QStringLiteral("mnuPopTrBarImage"));
  add("mnuPopTrDeleteImage", QStringLiteral("Delete Image"), [this] { FWindow.mnuPopTrDeleteImageClick(); });
  add("mnuPopTrResetImagetoOriginalSize", text("IDS_RESET_IMAGE_TO_ORIGINAL_SIZE", "Reset Image to Original Size"),
      [this] { FWindow.mnuPopTrResetImagetoOriginalSizeClick(); });
  add("mnuPopTrReplaceImage", text("IDS_REPLACE_IMAGE", "Replace Image"), [this] { FWindow.mnuPopTrReplaceImageClick(); });
  for (rv::TRichViewEditWidget* view : {rvTrNonscrollView, rvTrScrollView}) {
    view->PopupMenu = popTrRv;
    view->OnContextPopup = [this](rv::TRichViewEditWidget* sender, QPoint pos, bool& handled) {
      // The order matters: the picture under the mouse is selected first, because popTrRvPopup
      // then enables the items by what is selected.
      SelectPictureAt(sender, pos);
      popTrRvPopup(sender);
      handled = false;  // the widget shows popTrRv
    };
  }
}

// What the menu offers depends on the page and the caret: nothing changes a
// page referenced from another project; the restore needs kept points.
void TTrPageViews::popTrRvPopup(rv::TRichViewEditWidget* view) {
  try {
    FWindow.SetRvTrCurrent(view);
    const bool editable = !Core->ReadOnly && Core->BO_TR_DOCS_LOADED;
    const bool selected = view->Editor().SelectionExists();
    bool ok = false;
    // Only a readable 0 turns the restore off. An empty or unreadable setting leaves ok false and
    // the item enabled, as does 5; the text 0 disables it.
    const int kept = FDm.GetProjectProperty(ProjectProp::RestorePointsKept).trimmed().toInt(&ok);
    // Items not named here keep their state. Delete Link sets its own when the menu is about to
    // show, and ShowPictureItems deals with the picture items.
    for (QAction* action : popTrRv->actions()) {
      const QString name = action->objectName();
      if (name == QLatin1String("mnuPopTrCut")) action->setEnabled(editable && selected);
      else if (name == QLatin1String("mnuPopTrCopy")) action->setEnabled(selected);
      else if (name == QLatin1String("mnuPopTrPaste") || name == QLatin1String("mnuPopTrPasteAsPlainText"))
        action->setEnabled(editable);
      else if (name == QLatin1String("mnuTrPopRestoretoanearlierPoint")) action->setEnabled(editable && !(ok && kept == 0));
    }
    ShowPictureItems();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("popTrRvPopup exception: ") + What(e));
  }
}

// A negative status means: read it from the current row of the table of the page shown, with red
// when that table is closed or empty. Either way TrButtonStatus turns a stored value into a
// button, so 10, a referenced page, presses amber.
void TTrPageViews::ShowStatusButtons(int status) {
  const int shown = status < 0 ? TrButtonStatus(Core->Shown == TTrPageKind::Popup
                                                     ? (FDm.dsTrP->Active() && !FDm.dsTrP->IsEmpty()
                                                            ? FDm.dsTrP->FieldByName(QStringLiteral("StatusIndex")).AsInteger()
                                                            : 0)
                                                     : (FDm.dsTrT->Active() && !FDm.dsTrT->IsEmpty()
                                                            ? FDm.dsTrT->FieldByName(QStringLiteral("StatusIndex")).AsInteger()
                                                            : 0))
                               : TrButtonStatus(status);
  QToolButton* buttons[3] = {btnTrStatusRed, btnTrStatusAmber, btnTrStatusGreen};
  auto* group = btnTrStatusRed->group();
  // An exclusive group does not let its last checked button go up. The rule is lifted for a moment
  // so that a status without a button shows none pressed, and is set again below.
  if (shown < 0 && group) group->setExclusive(false);
  for (int i = 0; i < 3; ++i) {
    buttons[i]->setChecked(i == shown);
    buttons[i]->setAutoRaise(i != shown);
  }
  if (shown < 0 && group) group->setExclusive(true);
}

// Sets the direction for a whole language; the flag is what Window.RightToLeft hands to Core. The
// documents need BiDiMode for their text and the widgets need the layout direction, so both are
// set before the views are refreshed.
void TTrPageViews::SetRightToLeft(bool rightToLeft) {
  FRightToLeft = rightToLeft;
  const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
  for (rv::TRichViewEdit* editor : {&rvTrNonscroll, &rvTrScroll})
    editor->BiDiMode = rightToLeft ? rv::rvbdRightToLeft : rv::rvbdLeftToRight;
  for (rv::TRichViewEditWidget* view : {rvTrNonscrollView, rvTrScrollView})
    if (view) {
      view->setLayoutDirection(direction);
      view->RefreshView();
    }
  if (fldTrTitle) SetTitleDirection(direction);
}

// A title in Latin letters reads from the right edge too: a line edit lays
// its text out by the text's own direction, so the alignment says where.
void TTrPageViews::SetTitleDirection(Qt::LayoutDirection direction) {
  fldTrTitle->setLayoutDirection(direction);
  // AlignAbsolute is needed because Qt mirrors left and right in a right-to-left widget. Without
  // it, AlignRight would end up at the left edge.
  fldTrTitle->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                           (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

// Puts a page that Core has loaded on the screen. None of the calls here writes back: setText,
// setCurrentIndex and setChecked do not emit the signals the fields are connected to, which come
// only from the user.
void TTrPageViews::ShowPage(const TTrPageShown& shown) {
  const Qt::LayoutDirection direction = shown.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
  // Only topics set the direction of the title field; for a popup it stays as it was.
  if (shown.Kind == TTrPageKind::Topic) SetTitleDirection(direction);
  for (rv::TRichViewEditWidget* view : {rvTrNonscrollView, rvTrScrollView}) view->setLayoutDirection(direction);
  fldTrTitle->setText(shown.Title);
  fldTrTitleOriginal->setText(shown.OriginalTitle);
  // A page may carry a revision that is no longer in the list. It is added so that it can be
  // shown; an empty one is not, and where the list has no empty entry nothing is selected.
  if (fldRevisionT->findText(shown.Revision) < 0 && !shown.Revision.isEmpty()) fldRevisionT->addItem(shown.Revision);
  fldRevisionT->setCurrentIndex(fldRevisionT->findText(shown.Revision));
  ShowStatusButtons(shown.Status);
  for (size_t i = 0; i < xbxTrExcludes.size(); ++i) xbxTrExcludes[i]->setChecked(shown.Excluded[i]);
  pnlTrRvEdits->setVisible(shown.EditorsVisible);
  const bool popup = shown.Kind == TTrPageKind::Popup;
  rvTrNonscrollView->setVisible(!popup);
  rvTrOriginalNonscrollView->setVisible(!popup);
  // A ReferencedText marks a page that belongs to another project. This one flag makes the title
  // read-only, shows the notice and the two buttons, and withdraws the padlock.
  const bool referenced = !shown.ReferencedText.isEmpty();
  fldTrTitle->setReadOnly(referenced);
  rvTrScroll.Hint = shown.ReferencedText;
  rvTrScrollView->setToolTip(shown.ReferencedText);
  labReferenced->setText(shown.ReferencedText);
  labReferenced->setVisible(referenced);
  labTrReferenced->setText(shown.ReferencedText);
  for (QWidget* w : {static_cast<QWidget*>(labTrReferenced), static_cast<QWidget*>(btnRefresh),
                     static_cast<QWidget*>(btnEditOriginal)})
    w->setVisible(referenced);
  if (referenced) FWindow.labStatus->setText(shown.ReferencedText);
  if (FWindow.statusUnicode) FWindow.statusUnicode->setVisible(shown.Unicode);
  ShowLock(shown.Locked, !referenced);
  // The pictures and controls came with the page just loaded, so their handlers are attached anew
  // for every page shown.
  for (rv::TRichViewEdit* editor : {&rvTrNonscroll, &rvTrScroll}) FWindow.AttachTranslationControlEvents(*editor->RVData());
  for (rv::TRichViewEditWidget* view : {rvTrNonscrollView, rvTrScrollView, rvTrOriginalNonscrollView, rvTrOriginalView})
    view->RefreshView();
}

// Locked means that the original may be edited here, so its title field opens and the backgrounds
// turn white. With offered false both padlocks disappear, whatever the state. For the two original
// editors only the colour changes; their ReadOnly flag is not touched here.
void TTrPageViews::ShowLock(bool locked, bool offered) {
  FOriginalLocked = locked;
  ShowOriginalSideCaption();
  imgLocked->setVisible(offered && locked);
  imgUnlocked->setVisible(offered && !locked);
  fldTrTitleOriginal->setReadOnly(!locked);
  QPalette palette = fldTrTitleOriginal->palette();
  palette.setColor(QPalette::Base, locked ? QColor(Qt::white) : QColor(0xDD, 0xDD, 0xDD));
  fldTrTitleOriginal->setPalette(palette);
  for (rv::TRichViewEditWidget* view : {rvTrOriginalNonscrollView, rvTrOriginalView}) {
    QPalette editor = view->palette();
    editor.setColor(QPalette::Base, locked ? QColor(Qt::white) : QColor(0xF4, 0xF4, 0xF0));
    view->setPalette(editor);
  }
}

void TTrPageViews::CascadeLockClicked(bool lock) {
  try {
    // If Core does not accept the change, the padlock and the fields stay as they are, so the
    // screen keeps matching what is stored.
    if (!Core->SetCascadeLock(lock)) return;
    ShowLock(lock, true);
    const TTrPageKind kind = Core->Shown;
    const int id = kind == TTrPageKind::Popup ? Core->I_CURRENTLY_LOADED_TR_POPUP_ID : Core->I_CURRENTLY_LOADED_TR_TOPIC_ID;
    MainLog().LogMessage((lock ? QStringLiteral("Original locked: ") : QStringLiteral("Original unlocked: ")) +
                         QString::number(id));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("imgLockedClick exception: ") + What(e));
  }
}

// Runs at each keystroke in the original title. The trees are updated only after the text was
// stored, so a refused change does not appear in the list.
void TTrPageViews::OriginalTitleEdited(const QString& text) {
  try {
    const TTrPageKind kind = Core->Shown;
    const int id = kind == TTrPageKind::Popup ? Core->I_CURRENTLY_LOADED_TR_POPUP_ID : Core->I_CURRENTLY_LOADED_TR_TOPIC_ID;
    if (!Core->StoreOriginalTitle(text)) return;
    UpdateNodes(kind, id, [&text](TDBVTData& d) { d.OriginalTitle = text; });
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldTrTitleOriginalChange exception: ") + What(e));
  }
}

// The node keeps the raw value, including the 9 added for referenced pages, because its picture is
// chosen by it. The buttons translate the value themselves, and the totals are then read again
// from the counters.
void TTrPageViews::StatusChanged(TTrPageKind kind, int id, int status) {
  UpdateNodes(kind, id, [status](TDBVTData& d) { d.ImageIndex = status; });
  ShowStatusButtons(status);
  RefreshTrStatusDisplay();
}

// Applies one change to every node of a page: a topic stands in both topic trees, a popup in one
// list. Trees without the page are passed over. The rows are only redrawn, not sorted again, so a
// page keeps its place while it is edited.
void TTrPageViews::UpdateNodes(TTrPageKind kind, int id, const std::function<void(TDBVTData&)>& change) {
  for (TVTree* tree : kind == TTrPageKind::Popup ? QList<TVTree*>{vtTrP} : QList<TVTree*>{vtTrC, vtTrT}) {
    if (TVNode* node = FindInTree(tree, id)) {
      change(node->Data);
      tree->Model().NodeChanged(node);
    }
  }
}

void TTrPageViews::RefreshTrStatusDisplay() {
  try {
    if (FDm.mw.fldTrLanguage.isEmpty() || !FDm.dsTrStatus->Active() || FDm.dsTrStatus->IsEmpty()) return;
    const auto counter = [this](const QString& name) { return FDm.dsTrStatus->FieldByName(name).AsInteger(); };
    int counts[2][3];
    for (int kind = 0; kind < 2; ++kind)
      for (int s = 0; s < 3; ++s) counts[kind][s] = counter(TrStatusCounter(kind ? TTrPageKind::Popup : TTrPageKind::Topic, s));
    const int topics = TrSectionStatus(counts[0][0], counts[0][1], counts[0][2]);
    const int popups = TrSectionStatus(counts[1][0], counts[1][1], counts[1][2]);
    pcTrContents->setTabIcon(pcTrContents->indexOf(tsTrContents), imgTr.value(topics));
    pcTrContents->setTabIcon(pcTrContents->indexOf(tsTrPopups), imgTr.value(popups));
    // Topics and popups make one picture for the Help Text tab. Green topics with red popups give
    // 2 + 0 = 2, which is amber; only 0 stays red and only 4 is green. A project without popups is
    // judged by its topics alone.
    int helpText = topics == 0 ? 0 : topics == 2 ? 2 : 1;
    if (counts[1][0] + counts[1][1] + counts[1][2] != 0) {
      const int sum = topics + popups;
      helpText = sum == 0 ? 0 : sum == 4 ? 2 : 1;
    }
    FWindow.pcTranslations->setTabIcon(FWindow.pcTranslations->indexOf(FWindow.tsZeDaziText), imgTr.value(helpText));
    // The Status tab: every section's counts and picture, and the overall picture.
    const auto prefix = [](const char* section) {
      const QString s = QString::fromLatin1(section);
      return s == QLatin1String("T") ? QStringLiteral("Topics")
             : s == QLatin1String("P") ? QStringLiteral("Popups")
             : s == QLatin1String("K") ? QStringLiteral("Index")
                                       : s;
    };
    int green = 0, amber = 0, counted = 0;
    for (const TStatusRow& row : StatusRows) {
      const QString name = prefix(row.section);
      const QString s = QString::fromLatin1(row.section);
      // A section whose view has not reported yet counts as red.
      int image = ViewStatuses.value(s, 0);
      if (row.counts[0]) {
        const char* letters[3] = {"R", "A", "G"};
        int n[3];
        for (int c = 0; c < 3; ++c) {
          // The field name is the prefix and a letter, as in TopicsR or StringsG. FindField is
          // used so that a missing counter reads as 0 and does not end the whole refresh with an
          // exception.
          zdb::TField* field = FDm.dsTrStatus->FindField(name + QLatin1String(letters[c]));
          n[c] = field ? field->AsInteger() : 0;
          row.counts[c]->setText(QString::number(n[c]));
        }
        // The help windows show the picture the General tab gives them.
        image = s == QLatin1String("W") ? ViewStatuses.value(QStringLiteral("GWindows"), 0) : TrSectionStatus(n[0], n[1], n[2]);
      }
      row.image->setPixmap(imgTr.value(image).pixmap(16, 16));
      SectionImages[s] = image;
      // Topics, popups, the index and the general texts always count (the
      // windows with the general texts); the optional sections count while
      // the project translates them.
      const int property = s == QLatin1String("V")         ? ProjectProp::TranslateVariables
                           : s == QLatin1String("Strings") ? ProjectProp::TranslateStrings
                           : s == QLatin1String("Web")     ? ProjectProp::TranslateWebsite
                           : s == QLatin1String("Doc")     ? ProjectProp::TranslateDocumentation
                                                           : -1;
      // A part counts with its section.
      if (row.parent) continue;
      if (property >= 0 && FDm.GetProjectProperty(property) != QLatin1String("Yes")) continue;
      ++counted;
      if (image == 2) ++green;
      else if (image == 1) ++amber;
    }
    // Topics, popups, index and general texts always count, so counted is at least 4. With the
    // website translated too it is 5: four green sections and a red one give amber, five green
    // ones give green, and red is left only when no section has begun.
    const int overall = green >= counted ? 2 : (green > 0 || amber > 0) ? 1 : 0;
    FWindow.pcTranslations->setTabIcon(FWindow.pcTranslations->indexOf(tsTrStatus), imgTr.value(overall));
    StoreOverallStatus(overall);
  } catch (...) {
    // The display is a picture of the counters; a failure leaves the old one.
  }
}

// The language's row keeps the overall colour, which the Language Manager
// shows beside its name.
void TTrPageViews::StoreOverallStatus(int overall) {
  zdb::TDataSet& languages = *FDm.dsTr;
  const QString language = FDm.mw.fldTrLanguage;
  if (language.isEmpty() || !languages.Active()) return;
  // Locate moves the cursor of the language table, so it is called only when another row is
  // current.
  const bool onRow = !languages.Eof() && languages.FieldByName(QStringLiteral("TrLanguage")).AsString() == language;
  if (!onRow && !languages.Locate(QStringLiteral("TrLanguage"), language)) return;
  zdb::TField* field = languages.FindField(QStringLiteral("StatusOverall"));
  // This runs at every refresh, so an unchanged colour is not written again. An empty field counts
  // as different, so a red 0 is stored the first time.
  if (!field || (!field->IsNull() && field->AsInteger() == overall)) return;
  try {
    languages.Edit();
    field->SetAsInteger(overall);
    languages.Post();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("StoreOverallStatus exception: ") + QString::fromUtf8(e.what()));
    // Cancel ends the edit that failed; otherwise the row would stay in edit mode with the unsaved
    // value.
    languages.Cancel();
  }
}

void TTrPageViews::FillRevisions() {
  // Emptied before the table is tested, so the revisions of an earlier language do not remain when
  // the table is closed.
  fldRevisionT->clear();
  try {
    zdb::TDataSet& revisions = *FDm.dsTrR;
    if (!revisions.Active()) return;
    for (revisions.First(); !revisions.Eof(); revisions.Next())
      fldRevisionT->addItem(revisions.FieldByName(QStringLiteral("TrRevision")).AsString());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("FillRevisions exception: ") + What(e));
  }
}

// Stores the revision chosen by the user and then updates the row in the list. A negative ID means
// that no page is loaded, and nothing is written.
void TTrPageViews::fldRevisionTSelect(const QString& revision) {
  const TTrPageKind kind = Core->Shown;
  const int id = kind == TTrPageKind::Popup ? Core->I_CURRENTLY_LOADED_TR_POPUP_ID : Core->I_CURRENTLY_LOADED_TR_TOPIC_ID;
  if (id < 0 || !Core->SetRevision(revision)) return;
  UpdateNodes(kind, id, [&revision](TDBVTData& d) { d.TrRevision = revision.toLatin1(); });
}

void TTrPageViews::TitleEdited(const QString& text) {
  try {
    const TTrPageKind kind = Core->Shown;
    const int id = kind == TTrPageKind::Popup ? Core->I_CURRENTLY_LOADED_TR_POPUP_ID : Core->I_CURRENTLY_LOADED_TR_TOPIC_ID;
    if (!Core->StoreTitle(text)) return;
    UpdateNodes(kind, id, [&text](TDBVTData& d) { d.Title = text; });
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldTrTitleChange exception: ") + What(e));
  }
}

void TTrPageViews::ExclusionClicked(int index, bool on) {
  const TTrPageKind kind = Core->Shown;
  const int id = kind == TTrPageKind::Popup ? Core->I_CURRENTLY_LOADED_TR_POPUP_ID : Core->I_CURRENTLY_LOADED_TR_TOPIC_ID;
  if (id < 0 || !Core->SetExclusion(index, on)) return;
  UpdateNodes(kind, id, [index, on](TDBVTData& d) {
    // The flags stand in the same order as the check boxes made in BuildPage, so the index of the
    // clicked box selects the field: index 5 is PDF in both.
    bool* flags[8] = {&d.ExcludeHtmlHelp, &d.ExcludeWinHelp, &d.ExcludeWebsiteHelp, &d.ExcludePrintable,
                      &d.ExcludeRTF,      &d.ExcludePDF,     &d.ExcludePocketPC,    &d.ExcludeWxWidgets};
    *flags[index] = on;
  });
}

// --- pages referenced from another project ---

void TTrPageViews::btnRefreshClick() {
  try {
    const TTrPageKind kind = Core->Shown;
    const int id = kind == TTrPageKind::Popup ? Core->I_CURRENTLY_LOADED_TR_POPUP_ID : Core->I_CURRENTLY_LOADED_TR_TOPIC_ID;
    // The refresh reads the other project through dm2, so without it, or without a loaded page,
    // nothing happens.
    if (id < 0 || !dm2) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RefreshFromOriginal(FDm, *dm2, kind, id, FDm.mw.fldTrLanguage);
    QApplication::restoreOverrideCursor();
    // Read again whatever came (a page missing there is shown as it was).
    zdb::TDataSet& rows = kind == TTrPageKind::Popup ? static_cast<zdb::TDataSet&>(*FDm.dsTrP)
                                                     : static_cast<zdb::TDataSet&>(*FDm.dsTrT);
    // The nodes hold copies of the title and status, so they are updated from the row just
    // refreshed. The page itself is loaded again below, after its loaded ID is set to -1.
    if (rows.Locate(QStringLiteral("ID"), id)) {
      const int status = rows.FieldByName(QStringLiteral("StatusIndex")).AsInteger();
      const QString title = rows.FieldByName(QStringLiteral("TranslatedTitle")).AsString();
      UpdateNodes(kind, id, [status, &title](TDBVTData& d) {
        d.ImageIndex = status;
        d.Title = title;
      });
    }
    (kind == TTrPageKind::Popup ? Core->I_CURRENTLY_LOADED_TR_POPUP_ID : Core->I_CURRENTLY_LOADED_TR_TOPIC_ID) = -1;
    if (kind == TTrPageKind::Popup) Core->LoadPopup(id);
    else Core->LoadTopic(id);
    // The button is on the properties tab, so the editors are brought forward to show the
    // refreshed text.
    pcTrEdit->setCurrentWidget(tsTrPropEdit);
  } catch (const std::exception& e) {
    // The exception may come before or after the cursor was restored above. The test avoids taking
    // away an override cursor that is no longer this method's.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    MainLog().LogError(QStringLiteral("btnRefreshClick exception: ") + What(e));
  }
}

void TTrPageViews::btnCopyOriginalToTrClick() {
  try {
    // The question is not even asked when the page cannot be edited or its documents are not
    // loaded.
    if (Core->ReadOnly || !Core->BO_TR_DOCS_LOADED) return;
    if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_MSG_CONFIRM_ORIGINAL_TO_TRANSLATION"), {},
                             MB_YESNO | MB_ICONQUESTION, &FWindow) != mrYes)
      return;
    if (!Core->CopyOriginalToTranslation()) return;
    for (rv::TRichViewEditWidget* view : {rvTrNonscrollView, rvTrScrollView}) view->RefreshView();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnCopyOriginalToTrClick exception: ") + What(e));
  }
}

// The other project opens in a second instance of the program; that instance
// records its project as the last one, so this one's is put back afterwards.
void TTrPageViews::btnEditOriginalClick() {
  try {
    const TTrPageKind kind = Core->Shown;
    const int id = kind == TTrPageKind::Popup ? Core->I_CURRENTLY_LOADED_TR_POPUP_ID : Core->I_CURRENTLY_LOADED_TR_TOPIC_ID;
    if (id < 0) return;
    // Read before the second instance starts, because that instance overwrites the entry.
    const QString lastProject = IniReadString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("LastProject"), QString());
    // No call comes back when there is nothing to open, and the method then ends without a
    // message.
    const std::optional<TProgramCall> call =
        EditOriginalCall(FDm, kind, id, FDm.mw.fldTrLanguage, QCoreApplication::applicationFilePath());
    if (!call) return;
    if (StartProgram(call->program, call->args) != 0) {
      MainLog().LogError(QStringLiteral("btnEditOriginalClick: the program could not be started"));
      return;
    }
    MainLog().LogMessage(QStringLiteral("closing"));
    // Waits about ten seconds, 100 times 100 ms, so that the other instance has time to record its
    // project. Events are processed between the pauses to keep this window responding. Writing the
    // entry back at once would let the other instance overwrite it afterwards.
    for (int i = 0; i < 100; ++i) {
      if (FDm.Hooks.Sleep) {
        FDm.Hooks.Sleep(100);
      } else {
        ProcessMessages();
        QThread::msleep(100);
      }
    }
    IniWriteString(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("LastProject"), lastProject);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnEditOriginalClick exception: ") + What(e));
  }
}

// --- the language and the project ---

void TTrPageViews::BeginLoading() {
  // The flag must go down before the trees are cleared, so that a focus change caused by clearing
  // them neither saves nor loads a page.
  BO_VTTR_READY = false;
  ClearAll();
}

// Shows a newly chosen language from its first page. Nothing is saved here: the flag is down and
// Core is cleared, so changes to the previous page have to be saved before this call.
void TTrPageViews::ShowLanguage() {
  BO_VTTR_READY = false;
  Core->Clear();
  // The tab is changed without ContentsTabChanged, which would save and load. What that method
  // does otherwise is done by hand here: the shown tab is recorded and the non-scrolling regions
  // are made visible.
  FSwitchingTabs = true;
  pcTrContents->setCurrentWidget(tsTrContents);
  FShownContentsTab = pcTrContents->currentIndex();
  FSwitchingTabs = false;
  rvTrNonscrollView->setVisible(true);
  rvTrOriginalNonscrollView->setVisible(true);
  FillRevisions();
  LoadVTrContentsTree();
  LoadVTrPopupsTree();
  // Raised only when both loads are done, and before the first node is focused: that focus change
  // is what loads the first page, and it does so only while the flag is set.
  BO_VTTR_READY = true;
  RefreshTrStatusDisplay();
  if (TVNode* first = vtTrT->Model().GetFirst()) {
    vtTrT->ClearSelection();
    vtTrT->SetFocusedNode(first);
    vtTrT->SetSelected(first, true);
  }
}

// Empties the trees, the page and its fields without asking to save. Callers lower BO_VTTR_READY
// first when more loading is to follow.
void TTrPageViews::ClearAll() {
  for (TVTree* tree : {vtTrC, vtTrT, vtTrP}) tree->Model().Clear();
  // The counts belong to the trees just emptied; a load writes them again.
  FTreesCounted = false;
  ShowTreeCounts();
  Core->Clear();
  fldTrTitle->clear();
  fldTrTitleOriginal->clear();
  fldRevisionT->clear();
  labReferenced->hide();
  ShowLock(false, false);
  for (rv::TRichViewEditWidget* view : {rvTrNonscrollView, rvTrScrollView, rvTrOriginalNonscrollView, rvTrOriginalView})
    view->RefreshView();
}

// Shows or hides a section with all its parts: Web also covers WebMisc and WebTop. Names are
// compared in full, so W, the windows, is not taken for Web. Sections without counters have null
// labels, which are skipped.
void TTrPageViews::ShowStatusRow(const QString& section, bool visible) {
  for (const TStatusRow& row : StatusRows) {
    if (QString::fromLatin1(row.section) != section && (!row.parent || QString::fromLatin1(row.parent) != section)) continue;
    for (QWidget* w : {static_cast<QWidget*>(row.image), static_cast<QWidget*>(row.caption), static_cast<QWidget*>(row.counts[0]),
                       static_cast<QWidget*>(row.counts[1]), static_cast<QWidget*>(row.counts[2])})
      if (w) w->setVisible(visible);
    // A part's picture and caption share an indented cell.
    if (row.parent && row.image->parentWidget() != tsTrStatus) row.image->parentWidget()->setVisible(visible);
  }
}

void TTrPageViews::ShowNoLanguage() {
  ClearAll();
  // Nothing is translated while no language is loaded: every tab is red.
  for (QTabWidget* tabs : {FWindow.pcTranslations, pcTrContents})
    for (int i = 0; i < tabs->count(); ++i) tabs->setTabIcon(i, imgTr.value(0));
  // Red is given as 0 and not as -1, because a negative value would read the status from a table
  // that may still hold a row.
  ShowStatusButtons(0);
}

bool TTrPageViews::SaveShown(bool withoutAsking) { return Core->SaveShown(withoutAsking); }

// Loads the focused page again, for when its stored data changed elsewhere. The loaded ID is set
// to -1 because the ID itself stays the same. Nothing is saved first, so edits still on the screen
// have to be saved by the caller.
void TTrPageViews::ReloadShown() {
  if (!BO_VTTR_READY) return;
  const bool popups = pcTrContents->currentWidget() == tsTrPopups;
  TVTree* tree = popups ? vtTrP : VisibleTopicsTree();
  TVNode* node = tree->FocusedNode();
  if (!node) return;
  if (popups) {
    Core->I_CURRENTLY_LOADED_TR_POPUP_ID = -1;
    Core->LoadPopup(node->Data.TableID);
  } else {
    Core->I_CURRENTLY_LOADED_TR_TOPIC_ID = -1;
    Core->LoadTopic(node->Data.TableID);
  }
}

// Adds this page's work to hooks that others may already have set: the earlier handler is copied,
// called first, and then followed by the work here. Each further call would wrap the handlers once
// more, so it is made once, by the constructor.
void TTrPageViews::ConnectDataModule() {
  TdmHooks& hooks = FDm.Hooks;
  const auto reset = hooks.ResetNavigation;
  hooks.ResetNavigation = [this, reset] {
    if (reset) reset();
    // The flag is lowered before the trees are emptied, in the same order as in BeginLoading.
    BO_VTTR_READY = false;
    ClearAll();
  };
  const auto clear = hooks.ClearTranslationEditors;
  hooks.ClearTranslationEditors = [this, clear] {
    if (clear) clear();
    Core->Clear();
    fldTrTitle->clear();
    fldTrTitleOriginal->clear();
  };
  // The save hook belongs to the project object, so it is connected only when that object exists
  // as this one is built. The hook's argument goes on to SaveShown, where true means saving
  // without the question.
  if (FWindow.Project) {
    const auto save = FWindow.Project->Hooks.SaveTranslation;
    FWindow.Project->Hooks.SaveTranslation = [this, save](bool fromSaveAllButton) {
      if (save) save(fromSaveAllButton);
      SaveShown(fromSaveAllButton);
    };
  }
}

}  // namespace zeruzi
