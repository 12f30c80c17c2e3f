// structure_wiring.cpp
#include "mainwindow/structure/structure_wiring.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>

#include "app/diagnostic_log.h"
#include "app/questions.h"
#include "app/ui_texts.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/structure/structure_commands.h"
#include "mainwindow/structure/tq_add_topic.h"
#include "mainwindow/structure/tq_change_title.h"
#include "mainwindow/structure/tq_contents_tree.h"
#include "mainwindow/structure/tq_tasks_grid.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Connects menu items, toolbar buttons, context menus and drag and drop to one shared set of
// structure commands, and gives those commands the callbacks they use to act on the window.
// Control runs from an action to a handler, which reads the focused node at that moment, asks for
// text where needed and calls a command; the command reaches the trees, tabs and captions again
// through its hooks. The constructor does all the wiring once, and the commands must exist before
// their hooks are filled. The tasks grid joins by wrapping two data module hooks, so it reloads
// together with the trees. LogHandler names the failing handler in the log.
void LogHandler(const char* name, const std::exception& e) {
  MainLog().LogError(QString::fromLatin1(name) + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
}

// A toolbar above the tree in place (its first row).
QToolBar* ToolbarAbove(QWidget* place, const QString& name) {
  // A missing place, or one whose layout is not a box layout, gives nullptr. The callers then
  // leave out that toolbar's buttons and go on with the rest.
  if (!place) return nullptr;
  auto* box = qobject_cast<QBoxLayout*>(place->layout());
  if (!box) return nullptr;
  // The place is the parent and so owns the toolbar; nothing here has to delete it.
  auto* bar = new QToolBar(place);
  bar->setObjectName(name);
  bar->setIconSize(QSize(16, 16));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  box->insertWidget(0, bar);
  return bar;
}

// The action belongs to the toolbar and is returned only so that the caller can connect it. The
// object name is what lets other code find the button.
QAction* AddButton(QToolBar* bar, const char* name, const QString& text, const QString& hint) {
  auto* action = bar->addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  action->setToolTip(hint);
  action->setStatusTip(hint);
  return action;
}

}  // namespace

// The data module and the panes are kept as references, so both must outlive this object. The
// places are moved into a member, and the base class takes the owner from the argument before that
// move.
TStructureWiring::TStructureWiring(Tdm& dataModule, TNavigationPanes& navigation, TStructurePlaces where)
    : QObject(where.owner), dm(dataModule), panes(navigation), places(std::move(where)) {
  setObjectName(QStringLiteral("StructureCommands"));
  // The commands get the models of the four trees, not the widgets. Whatever they need to show
  // therefore has to go through the hooks that FillHooks sets.
  Commands = std::make_unique<TStructureCommands>(dm, panes.Contents->vtC->Model(), panes.Navigation->vtNav->Model(),
                                                  panes.Popups->vtP->Model(), panes.Keywords->vtI->Model());
  // Built on the commands object, so it must come second here. In the class it is also declared
  // after Commands, which means it is destroyed first and never outlives what it was built on.
  ContentsTree = std::make_unique<TContentsTreeCommands>(*Commands);
  FillHooks();
  ConnectMenus();
  BuildToolbars();
  WireTasks();
}

// Defined here rather than in the header because the unique_ptr members need the complete command
// types to delete them, and the header only declares those types forward.
TStructureWiring::~TStructureWiring() = default;

// Handlers that test this drop the click while the flag is set; nothing is queued for later.
bool TStructureWiring::Busy() const { return dm.mw.Busy; }

// Both tab controls must agree: the left one on tsC and the inner one on tsHT. With the left one
// on tsC and the inner one on another page, this and PopupsShown are both false, and the add and
// delete menu items do nothing.
bool TStructureWiring::ContentsTreeShown() const {
  return places.pcLeft && places.pcLeft->currentWidget() == places.tsC && places.pcTopics &&
         places.pcTopics->currentWidget() == places.tsHT;
}

bool TStructureWiring::PopupsShown() const { return places.pcLeft && places.pcLeft->currentWidget() == places.tsP; }

// Hooks capture this object or a tree pointer and look up optional widgets and callbacks when they
// are called, so a missing one turns the hook into a no-op instead of failing here.
void TStructureWiring::FillHooks() {
  TStructureHooks& h = Commands->Hooks;
  h.SaveAll = places.SaveAll;
  TVTree* vtC = panes.Contents->vtC;
  TVTree* vtP = panes.Popups->vtP;
  TVTree* vtI = panes.Keywords->vtI;
  // Makes one focusing function per tree. The tree pointer is captured by value because the
  // returned function lives on in the hooks after this method has ended.
  const auto focus = [](TVTree* tree) {
    return [tree](TVNode* node) {
      // A command may pass on a lookup that found nothing; the focus then stays where it is.
      if (!node) return;
      tree->SetFocusedNode(node);
      tree->ScrollIntoView(node);
    };
  };
  h.FocusContentsNode = focus(vtC);
  h.FocusPopupNode = focus(vtP);
  h.FocusKeywordNode = focus(vtI);
  // Selecting and focusing a contents entry are the same action here: both move the focus and
  // scroll to the node.
  h.SelectContentsNode = focus(vtC);
  // True shows the popups tab, false the contents tab.
  h.ShowLeftTab = [this](bool popups) {
    if (places.pcLeft) places.pcLeft->setCurrentWidget(popups ? places.tsP : places.tsC);
  };
  // The counts are read anew on each call, so commands that add or remove nodes must call this
  // hook to keep the captions right. With 12 contents nodes the caption is the translated word
  // followed by "(12)".
  h.UpdateTabCaptions = [this] {
    if (panes.Window.SetContentsCaption) {
      panes.Window.SetContentsCaption(
          QStringLiteral("%1 (%2)").arg(GetUIText(QStringLiteral("IDS_CONTENTS"))).arg(panes.ContentsNodeCount()));
    }
    if (panes.Window.SetPopupsCaption) {
      panes.Window.SetPopupsCaption(
          QStringLiteral("%1 (%2)").arg(GetUIText(QStringLiteral("IDS_POPUPS"))).arg(panes.PopupsNodeCount()));
    }
  };
  h.ShowStatus = [this](const QString& text) {
    if (places.labStatus) places.labStatus->setText(text);
  };
  h.ConfirmWithDontAskAgain = [](const QString& caption, const QString& text, const QString& key) {
    return ConfirmWithDontAskAgain(caption, text, key);
  };
  h.SetResequencing = [this](bool on) { panes.State.BO_RESEQUENCING = on; };
  // Pending events are delivered in the middle of a command, so a click can start another handler
  // before the command returns. Code that calls this hook must not assume that the focus or the
  // trees are unchanged afterwards.
  h.ProcessMessages = [] { QCoreApplication::processEvents(); };
  // The page editors' part (saving a new page's documents, emptying the
  // editors before a delete, removing links from the pages that hold them)
  // is filled by the page editors through Commands->Hooks.

  // Drag and drop in the contents tree moves the focused entry.
  vtC->SetDragAutomatic(true);
  vtC->OnDragAllowed = [](TVNode*) { return true; };
  // Every target and position is accepted while dragging. Whether the move is possible is decided
  // only at the drop, by DropContentsNode.
  vtC->OnDragOver = [](TVNode*, TDropMode) { return true; };
  vtC->OnDragDrop = [this, vtC](TVNode* target, TDropMode mode, QPoint) {
    try {
      // Translates the tree's drop mode into the commands' own type. A mode other than above, on
      // or below a node becomes Nowhere.
      const TContentsDrop drop = mode == TDropMode::Above    ? TContentsDrop::Above
                                 : mode == TDropMode::OnNode ? TContentsDrop::OnNode
                                 : mode == TDropMode::Below  ? TContentsDrop::Below
                                                             : TContentsDrop::Nowhere;
      // The callback receives only the target, so the dragged entry is taken from the focus. This
      // works only as long as a drag starts on the focused node.
      TVNode* dragged = vtC->FocusedNode();
      // The tree scrolls only after a drop that was carried out; a refused one leaves the view
      // alone.
      if (ContentsTree->DropContentsNode(dragged, target, drop)) vtC->ScrollIntoView(dragged);
    } catch (const std::exception& e) {
      LogHandler("vtCDragDrop", e);
    }
  };
}

void TStructureWiring::ConnectMenus() {
  // Without a lookup function no main menu item is connected, but the toolbars and context menus
  // are still built.
  if (!places.Action) return;
  const auto on = [this](const char* name, std::function<void()> handler) {
    // A name the window does not know is skipped, so a renamed menu item loses its command without
    // any message. Names here must match the window's component names exactly.
    if (QAction* action = places.Action(QString::fromLatin1(name)))
      connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
  };
  on("mnuAddTopicHeading", [this] { mnuAddTopicHeadingClick(); });
  on("mnuDeleteTopic", [this] { mnuDeleteTopicClick(); });
  on("mnuConvertToTopic", [this] { mnuConvertToTopicClick(); });
  on("mnuConvertAllPopupsToTopics", [this] { mnuConvertAllPopupsToTopicsClick(); });
  // Next and Previous share one handler and differ only in the direction flag.
  on("mnuNextTopic", [this] { mnuNextClick(true); });
  on("mnuPreviousTopic", [this] { mnuNextClick(false); });
  on("mnuGoToTopicNumber", [this] { mnuGoToTopicNumberClick(); });
  on("mnuCheckDataIntegrity", [this] { mnuCheckforCircularReferencesClick(); });
  on("mnuMergeAnotherContents", [this] { mnuInsertMergeClick(); });
}

// Builds the toolbars and, between them, the context menus. Each button reads the focused node
// when clicked, not when it is built.
void TStructureWiring::BuildToolbars() {
  ContentsToolbar = ToolbarAbove(places.tsHT, QStringLiteral("tbContents"));
  if (ContentsToolbar) {
    connect(AddButton(ContentsToolbar, "btnContentsAdd", QStringLiteral("+"), QStringLiteral("Add a new Topic / Heading")),
            &QAction::triggered, this, [this] {
              // FillFromTemplate is read at the click, so the page editors can set it after this
              // object has been constructed.
              if (!Busy()) btnContentsAddClick(*Commands, panes.Contents->vtC->FocusedNode(), places.owner, FillFromTemplate);
            });
    connect(AddButton(ContentsToolbar, "btnContentsDelete", QStringLiteral("\u2715"),
                      GetUIText(QStringLiteral("IDS_MNU_DELETE_TOPIC"))),
            &QAction::triggered, this, [this] {
              if (!Busy()) Commands->DeleteContentsPage(panes.Contents->vtC->FocusedNode());
            });
    // One row per move button. The arrows lie outside Latin-1, so the text column is read as UTF-8
    // while the names and hints are plain Latin-1.
    const struct {
      const char* name;
      const char* text;
      const char* hint;
      TMoveDirection direction;
    } moves[] = {{"btnContentsMoveUp", "\u2191", "Moves the current Topic Up", TMoveDirection::Up},
                 {"btnContentsMoveDown", "\u2193", "Moves the current Topic Down", TMoveDirection::Down},
                 {"btnContentsMoveLeft", "\u2190", "Moves the current Topic left one level", TMoveDirection::Left},
                 {"btnContentsMoveRight", "\u2192", "Moves the current Topic right one level", TMoveDirection::Right}};
    for (const auto& m : moves) {
      // Copied into a local so that the lambda captures the value; the table is gone by the time
      // the button is clicked.
      const int direction = int(m.direction);
      connect(AddButton(ContentsToolbar, m.name, QString::fromUtf8(m.text), QString::fromLatin1(m.hint)),
              &QAction::triggered, this, [this, direction] { btnContentsMoveClick(direction); });
    }
  }
  // Stands outside the toolbar check on purpose of order: the menus are built even when the
  // contents toolbar could not be placed.
  BuildContentsMenu();

  IndexToolbar = ToolbarAbove(places.pnlKeywordsContainer, QStringLiteral("tbIndex"));
  if (IndexToolbar) {
    connect(AddButton(IndexToolbar, "btnIndexAdd", QStringLiteral("+"),
                      QStringLiteral("Adds a Keyword to the Index, below the current keyword")),
            &QAction::triggered, this, [this] { btnIndexAddClick(); });
    connect(AddButton(IndexToolbar, "btnIndexDelete", QStringLiteral("\u2715"),
                      QStringLiteral("Deletes the current keyword from the Index")),
            &QAction::triggered, this, [this] { btnIndexDeleteClick(); });
    connect(AddButton(IndexToolbar, "btnEditKeyword", QStringLiteral("\u270e"), QStringLiteral("Edits the current keyword")),
            &QAction::triggered, this, [this] { btnEditKeywordClick(); });
    const struct {
      const char* name;
      const char* text;
      const char* hint;
      TMoveDirection direction;
    } moves[] = {{"btnIndexMoveUp", "\u2191", "Moves the current Keyword up", TMoveDirection::Up},
                 {"btnIndexMoveDown", "\u2193", "Moves the current Keyword down", TMoveDirection::Down},
                 {"btnIndexMoveLeft", "\u2190", "Moves the current Keyword left one level", TMoveDirection::Left},
                 {"btnIndexMoveRight", "\u2192", "Moves the current Keyword right one level", TMoveDirection::Right}};
    for (const auto& m : moves) {
      const int direction = int(m.direction);
      connect(AddButton(IndexToolbar, m.name, QString::fromUtf8(m.text), QString::fromLatin1(m.hint)),
              &QAction::triggered, this, [this, direction] { btnIndexMoveClick(direction); });
    }
    connect(AddButton(IndexToolbar, "btnIndexSortAscending", QStringLiteral("A\u2193Z"),
                      QStringLiteral("Sorts the Index alphabetically")),
            &QAction::triggered, this, [this] { btnIndexSortAscendingClick(); });
  }
}

void TStructureWiring::BuildContentsMenu() {
  TVTree* vtC = panes.Contents->vtC;
  popContents = new QMenu(vtC);
  popContents->setObjectName(QStringLiteral("popContents"));
  // Returns the action because one entry, the delete command, is kept for later changes of its
  // caption.
  const auto item = [this](const char* name, const QString& caption, std::function<void()> handler) {
    QAction* action = popContents->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    return action;
  };
  item("mnuPopAddTopicHeading", QStringLiteral("Add Topic/Heading"), [this] {
    if (!Busy()) btnContentsAddClick(*Commands, panes.Contents->vtC->FocusedNode(), places.owner, FillFromTemplate);
  });
  item("mnuPopAddaTopicfromanotherProject",
       GetUITextOrDefault(QStringLiteral("IDS_ADD_TOPIC_FROM_ANOTHER_PROJECT"),
                          QStringLiteral("Add a Topic from another Project")),
       [this] {
         // Tested at each click; without the wizard callback the entry stays visible and does
         // nothing.
         if (places.AddPageFromAnotherProject) places.AddPageFromAnotherProject();
       });
  popContents->addSeparator();
  item("popContentsEdit", QStringLiteral("&Edit Title"), [this] { popContentsEditClick(); });
  popContents->addSeparator();
  // Kept in a member because popContentsPopup changes its caption each time the menu opens.
  mnuPopDeletethisContentsentry = item("mnuPopDeletethisContentsentry", QStringLiteral("&Delete this Contents entry"),
                                       [this] {
                                         if (!Busy()) Commands->DeleteContentsPage(panes.Contents->vtC->FocusedNode());
                                       });
  popContents->addSeparator();
  item("popContentsExpand", QStringLiteral("E&xpand Contents Tree"), [vtC] { vtC->FullExpand(); });
  item("popContentsCollapse", QStringLiteral("&Collapse Contents Tree"), [vtC] { vtC->FullCollapse(); });
  popContents->addSeparator();
  item("mnuContentsConvertTopicToPopup", QStringLiteral("Con&vert to a Popup"),
       [this] { mnuContentsConvertTopicToPopupClick(); });
  // Qt emits customContextMenuRequested only under this policy; without it the menu would never
  // open.
  vtC->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(vtC, &QWidget::customContextMenuRequested, this, [this, vtC](const QPoint& pos) {
    // Must run before the menu is shown, so that the delete caption fits the entry focused now.
    popContentsPopup();
    // The position of a scroll area's request is relative to its viewport, so the viewport does
    // the mapping to the screen. popup returns at once, unlike exec.
    popContents->popup(vtC->viewport()->mapToGlobal(pos));
  });
  BuildPopupsMenu();
}

void TStructureWiring::BuildPopupsMenu() {
  TVTree* vtP = panes.Popups->vtP;
  // The handlers capture this plain pointer, so the popups pane must exist for as long as its menu
  // can be used.
  TPopupsPane* popups = panes.Popups.get();
  popPopup = new QMenu(vtP);
  popPopup->setObjectName(QStringLiteral("popPopup"));
  const auto item = [this](const char* name, const QString& caption, std::function<void()> handler) {
    QAction* action = popPopup->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
  };
  item("mnuPopAddPopup", QStringLiteral("Add a Popup"), [this] { btnAddPopupClick(); });
  item("mnuPopAddaPopupfromanotherProject",
       GetUITextOrDefault(QStringLiteral("IDS_ADD_POPUP_FROM_ANOTHER_PROJECT"),
                          QStringLiteral("Add a Popup from another Project")),
       [this] {
         if (places.AddPageFromAnotherProject) places.AddPageFromAnotherProject();
       });
  popPopup->addSeparator();
  item("popPopupEditTitle", QStringLiteral("&Edit Title"), [this, popups] {
    if (!Busy()) popups->popPopupEditTitleClick();
  });
  item("mnuPopDeletethisPopup", QStringLiteral("&Delete this Popup"), [this] { mnuPopDeletethisPopupClick(); });
  popPopup->addSeparator();
  // Shares its handler with the main menu item, which is why that handler checks for itself that
  // the popups tab is showing.
  item("mnuPopConvertToTopic", QStringLiteral("Con&vert to a Topic"), [this] { mnuConvertToTopicClick(); });
  item("mnuPopConvertAllPopupsToTopics", QStringLiteral("Convert ALL Popups to Topics"),
       [this] { mnuConvertAllPopupsToTopicsClick(); });
  popPopup->addSeparator();
  item("popPSortByTitle", QStringLiteral("Sort by Title"), [popups] { popups->popPSortByTitleClick(); });
  item("popPSortByHelpID", QStringLiteral("Sort by HelpID"), [popups] { popups->popPSortByHelpIDClick(); });
  item("popPSortByContextString", QStringLiteral("Sort by Context String"),
       [popups] { popups->popPSortByContextStringClick(); });
  item("popPSortByStatusImage", QStringLiteral("Sort by Status Image"),
       [popups] { popups->popPSortByStatusImageClick(); });
  popPopup->addSeparator();
  item("popPopupPrintPopupsList", QStringLiteral("&Print Popups List"),
       [popups] { popups->popPopupPrintPopupsListClick(); });
  vtP->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(vtP, &QWidget::customContextMenuRequested, this,
          [this, vtP](const QPoint& pos) { popPopup->popup(vtP->viewport()->mapToGlobal(pos)); });
}

void TStructureWiring::mnuPopDeletethisPopupClick() {
  // Qt does not support exceptions that leave a slot, so the handler catches them here and logs
  // them under its own name.
  try {
    if (!Busy()) Commands->DeletePopup(panes.Popups->vtP->FocusedNode());
  } catch (const std::exception& e) {
    LogHandler("mnuPopDeletethisPopupClick", e);
  }
}

void TStructureWiring::popContentsPopup() {
  try {
    TVNode* focused = panes.Contents->vtC->FocusedNode();
    // With nothing focused the caption from the last opening stays.
    if (!focused) return;
    // PageKind 0 is treated as a heading; any other kind gets the caption for a contents entry.
    const QString key = focused->Data.PageKind == 0 ? QStringLiteral("IDS_DELETE_HEADING")
                                                    : QStringLiteral("IDS_DELETE_CONTENTS_ENTRY");
    // The present caption is passed as the default, for the case that the key has no text.
    mnuPopDeletethisContentsentry->setText(GetUITextOrDefault(key, mnuPopDeletethisContentsentry->text()));
  } catch (const std::exception&) {
    // The menu keeps its captions.
  }
}

void TStructureWiring::popContentsEditClick() {
  if (Busy()) return;
  EditContentsTitle(*ContentsTree, panes.Contents->vtC->FocusedNode(), QChar(), places.SaveAll, places.owner);
}

void TStructureWiring::WireTasks() {
  // Without a tasks panel there is no grid, and the data module's hooks stay untouched.
  if (!places.pnlTasks) return;
  Tasks = new TTasksGrid(dm, places.pnlTasks);
  if (QLayout* layout = places.pnlTasks->layout()) layout->addWidget(Tasks);
  // The rows are read again whenever the trees are: a project opened or closed.
  const auto loadTrees = dm.Hooks.LoadTrees;
  // Wraps the loader that was set before and calls it first, so the grid reads after the trees are
  // loaded. The old function is copied beforehand, since calling the hook by name in here would
  // call this lambda again. Code that assigns this hook later must chain it the same way or the
  // grid stops reloading.
  dm.Hooks.LoadTrees = [this, loadTrees](bool newDatabase) {
    if (loadTrees) loadTrees(newDatabase);
    Tasks->Reload();
  };
  const auto reset = dm.Hooks.ResetNavigation;
  dm.Hooks.ResetNavigation = [this, reset] {
    if (reset) reset();
    Tasks->Reload();
  };
  if (places.pcMain) {
    // The grid hears of every tab change: true when its own tab comes up, false for any other.
    connect(places.pcMain, &QTabWidget::currentChanged, this,
            [this] { Tasks->TabChanged(places.pcMain->currentWidget() == places.tsTasks); });
  }
}

void TStructureWiring::mnuAddTopicHeadingClick() {
  try {
    // The main tab is checked only if there is a main tab control; on another main tab the command
    // does nothing.
    if (Busy() || (places.pcMain && places.pcMain->currentWidget() != places.tsContentsTopics)) return;
    if (ContentsTreeShown()) {
      btnContentsAddClick(*Commands, panes.Contents->vtC->FocusedNode(), places.owner, FillFromTemplate);
    } else if (PopupsShown()) {
      btnAddPopupClick();
    }
  } catch (const std::exception& e) {
    LogHandler("mnuAddTopicHeadingClick", e);
    MainLog().LogMessage(QStringLiteral("* EXCEPT mnuAddTopicHeadingClick: ") + QString::fromUtf8(e.what()));
  }
}

void TStructureWiring::btnAddPopupClick() {
  try {
    if (Busy() || !places.GetResponse) return;
    const std::optional<QString> title =
        places.GetResponse(GetUIText(QStringLiteral("IDS_NEW_POPUP_TITLE")),
                           GetUIText(QStringLiteral("IDS_TITLE")) + QLatin1Char(':'), QString());
    // No value means the prompt was cancelled; an empty title is treated the same way.
    if (!title || title->isEmpty()) return;
    TVNode* node = Commands->AddPopup(*title);
    if (!node) return;
    // The first popup of an empty list has no popup before it to leave, so
    // the list's leave handshake turns the first move away; everything was
    // saved above, and the second move loads the new popup.
    TVTree* vtP = panes.Popups->vtP;
    if (vtP->FocusedNode() != node) vtP->SetFocusedNode(node);
    // Runs after the focus has moved, because the editors fill the popup that is loaded in them.
    // They get at most 255 characters: a title of 300 reaches AddPopup whole and this callback cut
    // to its first 255.
    if (FillNewPopup) FillNewPopup(node, title->left(255));
  } catch (const std::exception& e) {
    LogHandler("btnAddPopupClick", e);
  }
}

void TStructureWiring::mnuDeleteTopicClick() {
  try {
    if (Busy()) return;
    // The visible tab decides which list loses its focused entry; with neither list showing,
    // nothing is deleted.
    if (PopupsShown()) {
      Commands->DeletePopup(panes.Popups->vtP->FocusedNode());
    } else if (ContentsTreeShown()) {
      Commands->DeleteContentsPage(panes.Contents->vtC->FocusedNode());
    }
  } catch (const std::exception& e) {
    LogHandler("mnuDeleteTopicClick", e);
  }
}

// The direction is a TMoveDirection passed as int and is cast back here, so callers must pass one
// of its values.
void TStructureWiring::btnContentsMoveClick(int direction) {
  try {
    Commands->MoveContentsPage(panes.Contents->vtC->FocusedNode(), TMoveDirection(direction));
  } catch (const std::exception& e) {
    LogHandler("btnContentsMoveClick", e);
  }
}

void TStructureWiring::mnuConvertToTopicClick() {
  try {
    if (!Busy() && PopupsShown()) Commands->ConvertPopupToTopic(panes.Popups->vtP->FocusedNode());
  } catch (const std::exception& e) {
    LogHandler("mnuConvertToTopicClick", e);
  }
}

void TStructureWiring::mnuContentsConvertTopicToPopupClick() {
  try {
    if (!Busy()) Commands->ConvertTopicToPopup(panes.Contents->vtC->FocusedNode());
  } catch (const std::exception& e) {
    LogHandler("mnuContentsConvertTopicToPopupClick", e);
  }
}

void TStructureWiring::mnuConvertAllPopupsToTopicsClick() {
  try {
    if (!Busy()) Commands->ConvertAllPopupsToTopics();
  } catch (const std::exception& e) {
    LogHandler("mnuConvertAllPopupsToTopicsClick", e);
  }
}

void TStructureWiring::mnuNextClick(bool forward) {
  try {
    // A true result means the other list is showing and has dealt with the step, even if it could
    // not move, so the trees must stay as they are.
    if (StepOtherList && StepOtherList(forward)) return;
    // Anything but the popups tab steps through the contents tree.
    TVTree* tree = PopupsShown() ? panes.Popups->vtP : panes.Contents->vtC;
    TVNode* focused = tree->FocusedNode();
    TVNode* node = forward ? Commands->NextNode(tree->Model(), focused) : Commands->PreviousNode(tree->Model(), focused);
    // With no further node in that direction the focus stays; there is no wrapping round here.
    if (!node) return;
    tree->SetFocusedNode(node);
    tree->ScrollIntoView(node);
  } catch (const std::exception& e) {
    LogHandler(forward ? "mnuNextClick" : "mnuPreviousClick", e);
  }
}

void TStructureWiring::mnuGoToTopicNumberClick() {
  try {
    if (Busy() || !places.GetResponse) return;
    const std::optional<QString> text =
        places.GetResponse(WithoutAcceleratorMark(GetUIText(QStringLiteral("IDS_GOTO_TOPIC_NUMBER"))),
                           GetUIText(QStringLiteral("IDS_TOPIC_NUMBER")) + QLatin1Char(':'), QString());
    if (!text) return;
    bool ok = false;
    // Spaces around the number are allowed, so " 12 " gives 12. Empty text, "3.5" or a value too
    // large for an int fails and leads to the warning.
    const int number = text->trimmed().toInt(&ok);
    if (!ok) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_ENTER_NUMBER"), {}, MB_OK | MB_ICONWARNING);
      return;
    }
    // Zero and negative numbers parse correctly, so "-3" gets no warning and is simply ignored.
    if (number <= 0) return;
    if (TVNode* node = Commands->TopicNumberNode(number)) {
      // Uses the commands' own hook, so the entry is focused and scrolled into view just as after
      // a command.
      if (Commands->Hooks.FocusContentsNode) Commands->Hooks.FocusContentsNode(node);
    }
  } catch (const std::exception& e) {
    LogHandler("mnuGoToTopicNumber", e);
  }
}

void TStructureWiring::mnuCheckforCircularReferencesClick() {
  try {
    if (!Busy()) Commands->CheckDataIntegrity();
  } catch (const std::exception& e) {
    LogHandler("mnuCheckforCircularReferencesClick", e);
  }
}

void TStructureWiring::mnuInsertMergeClick() {
  try {
    if (Busy() || !places.GetResponse) return;
    // Saves before asking, so the pending edits are stored even when the prompt is then cancelled.
    if (places.SaveAll) places.SaveAll();
    const std::optional<QString> reference =
        places.GetResponse(GetUIText(QStringLiteral("IDS_INSERT_ANOTHER_CONTENTS_FILE")),
                           GetUIText(QStringLiteral("IDS_MERGE_FILE_NOTE")), QString());
    if (!reference || reference->isEmpty()) return;
    Commands->InsertMerge(panes.Contents->vtC->FocusedNode(), *reference);
  } catch (const std::exception& e) {
    LogHandler("mnuInsertMergeClick", e);
  }
}

void TStructureWiring::btnIndexAddClick() {
  try {
    MainLog().LogMessage(QStringLiteral("btnIndexAddClick"));
    if (Busy()) return;
    // The new keyword points at the page focused in the contents.
    QString contextString, title;
    // With no page focused both strings stay empty, and the keyword is added without a page.
    if (TVNode* page = panes.Contents->vtC->FocusedNode()) {
      contextString = QString::fromUtf8(page->Data.ContextString);
      title = page->Data.Title;
    }
    // The window's dialog takes precedence over the shared prompt. Its page is used as returned,
    // so the user may end up with another page than the focused one.
    if (AskNewKeyword) {
      const std::optional<TNewKeyword> added = AskNewKeyword(contextString, title);
      if (!added) return;
      Commands->AddKeyword(panes.Keywords->vtI->FocusedNode(), added->Keyword, added->ContextString, added->Title);
      return;
    }
    if (!places.GetResponse) return;
    const std::optional<QString> keyword = places.GetResponse(
        GetUIText(QStringLiteral("IDS_ADD_KEYWORD")), GetUIText(QStringLiteral("IDS_NEW_KEYWORD")), QString());
    // Text of spaces only counts as no keyword; otherwise the outer spaces are removed, so " print
    // " is added as "print".
    if (!keyword || keyword->trimmed().isEmpty()) return;
    Commands->AddKeyword(panes.Keywords->vtI->FocusedNode(), keyword->trimmed(), contextString, title);
  } catch (const std::exception& e) {
    LogHandler("btnIndexAddClick", e);
  }
}

void TStructureWiring::btnIndexDeleteClick() {
  try {
    if (!Busy()) Commands->DeleteKeyword(panes.Keywords->vtI->FocusedNode());
  } catch (const std::exception& e) {
    LogHandler("btnIndexDeleteClick", e);
  }
}

void TStructureWiring::btnEditKeywordClick() {
  try {
    TVNode* focused = panes.Keywords->vtI->FocusedNode();
    // The focused node is checked here because its title is read below as the preset text.
    if (Busy() || !focused) return;
    // Stays without a value when neither the dialog nor the prompt is set, which then ends the
    // handler like a cancel.
    std::optional<QString> keyword;
    if (AskKeywordText) {
      keyword = AskKeywordText(focused->Data.Title);
    } else if (places.GetResponse) {
      keyword = places.GetResponse(GetUIText(QStringLiteral("IDS_EDIT_KEYWORD")),
                                   GetUIText(QStringLiteral("IDS_NEW_KEYWORD")), focused->Data.Title);
    }
    if (!keyword || keyword->trimmed().isEmpty()) return;
    Commands->RenameKeyword(focused, keyword->trimmed());
  } catch (const std::exception& e) {
    LogHandler("btnEditKeywordClick", e);
  }
}

void TStructureWiring::btnIndexMoveClick(int direction) {
  try {
    if (!Busy()) Commands->MoveKeyword(panes.Keywords->vtI->FocusedNode(), TMoveDirection(direction));
  } catch (const std::exception& e) {
    LogHandler("btnIndexMoveClick", e);
  }
}

void TStructureWiring::btnIndexSortAscendingClick() {
  try {
    if (!Busy()) Commands->SortIndexAscending(false);
  } catch (const std::exception& e) {
    LogHandler("btnIndexSortAscendingClick", e);
  }
}

TStructureWiring* InstallStructureCommands(Tdm& dm, TNavigationPanes* panes, const TStructurePlaces& places) {
  // The constructor dereferences all four panes without checking them, so they are tested here
  // first. Create the wiring through this function, not directly.
  if (!panes || !places.owner || !panes->Contents || !panes->Navigation || !panes->Popups || !panes->Keywords)
    return nullptr;
  // The owner deletes the object as its parent, so the caller must not. The places are copied,
  // while the data module and the panes are only referenced.
  return new TStructureWiring(dm, *panes, places);
}

}  // namespace zeruzi
