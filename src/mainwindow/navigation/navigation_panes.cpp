// navigation_panes.cpp
//
// Placing the panes in the window and answering the data module's tree hooks.
#include "mainwindow/navigation/navigation_panes.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "platform/ui/application.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

void Place(QWidget* tree, QWidget* place) {
  if (!place) return;
  if (QLayout* layout = place->layout()) {
    layout->addWidget(tree);
  } else {
    tree->setParent(place);
  }
}

}  // namespace

TNavigationPanes::TNavigationPanes(Tdm& dm, const TNavigationPlaces& places, QObject* owner)
    : QObject(owner), dm_(dm), places_(places) {
  Pages.ProcessMessages = [] { ProcessMessages(); };
  Window.ContentsTabShown = [this] { return !places_.pcLeft || places_.pcLeft->currentWidget() == places_.tsC; };
  Window.PopupsTabShown = [this] { return places_.pcLeft && places_.pcLeft->currentWidget() == places_.tsP; };
  Window.NavigationShown = [this] { return places_.pcTopics && places_.pcTopics->currentWidget() == places_.tsNav; };
  Window.ShowNavigation = [this](bool on) {
    if (places_.pcTopics) places_.pcTopics->setCurrentWidget(on ? places_.tsNav : places_.tsHT);
  };
  Window.SetContentsCaption = [this](const QString& text) {
    if (places_.pcLeft) places_.pcLeft->setTabText(places_.pcLeft->indexOf(places_.tsC), text);
  };
  Window.SetPopupsCaption = [this](const QString& text) {
    if (!places_.pcLeft) return;
    places_.pcLeft->setTabText(places_.pcLeft->indexOf(places_.tsP), text);
    WidenLeftPaneForCaptions();
  };

  Contents = std::make_unique<TContentsTreePane>(dm, State, Pages, Window, places.tsHT);
  Navigation = std::make_unique<TNavigationListPane>(dm, State, Pages, Window, *Contents, places.tsNav);
  Popups = std::make_unique<TPopupsPane>(dm, State, Pages, Window, places.tsP);
  Keywords = std::make_unique<TKeywordTreePane>(dm, State, Pages, *Contents, places.pnlKeywordsContainer);
  StatusImages = std::make_unique<TStatusImageCommands>(dm, *Contents, *Navigation, *Popups);
  Hints = std::make_unique<TPageHints>(dm, *Contents->vtC, places.pnlCntRight);
  // The hint's "Status:" row names the page's status as the status menus do.
  Hints->StatusCaption = [this](int n) { return StatusImages->StatusCaption(n); };
  Place(Contents->vtC, places.tsHT);
  if (places.tsNav) {
    // Above the list the way back to the tree, below it how to search.
    btnContentsTreeView = new QToolButton(places.tsNav);
    btnContentsTreeView->setObjectName(QStringLiteral("btnContentsTreeView"));
    btnContentsTreeView->setText(QStringLiteral("\u25C0"));
    btnContentsTreeView->setToolTip(QStringLiteral("Show the Contents Tree"));
    connect(btnContentsTreeView, &QToolButton::clicked, this, [this] { Navigation->btnContentsTreeViewClick(); });
    Place(btnContentsTreeView, places.tsNav);
  }
  Place(Navigation->vtNav, places.tsNav);
  if (places.tsNav) {
    labNavHelp = new QLabel(QStringLiteral("Type in a column to incrementally search"), places.tsNav);
    labNavHelp->setObjectName(QStringLiteral("labNavHelp"));
    Place(labNavHelp, places.tsNav);
  }
  Place(Popups->vtP, places.tsP);
  Place(Keywords->vtI, places.pnlKeywordsContainer);
  Contents->vtC->OnMouseMove = [this](QPoint pos) { Hints->vtCMouseMove(pos); };
  Contents->vtC->OnHotChange = [this](TVNode*) { Hints->vtCHotChange(); };
  Hints->ReadHintSettings();

  dm.Hooks.LoadTrees = [this](bool newDatabase) { LoadTrees(newDatabase); };
  dm.Hooks.ResetNavigation = [this] { ResetNavigation(); };
  dm.Hooks.LoadLastPage = [this](int id) { LoadLastPage(id); };
}

// The trees are children of the window's panes and go with them; the panes
// only hold pointers to them.
TNavigationPanes::~TNavigationPanes() = default;

void TNavigationPanes::LoadTrees(bool newDatabase) {
  Contents->LoadVContentsTree();
  if (!newDatabase) Popups->LoadVPopupsTree();
  Keywords->LoadVIndexTree();
  Navigation->LoadVNavTree();
}

void TNavigationPanes::ResetNavigation() {
  State.BO_NAV_LOADED = false;
  State.BO_VTI_READY = false;
  Navigation->vtNav->Model().Clear();
}

void TNavigationPanes::LoadLastPage(int lastTopicId) {
  // The last page is a contents page: the left pane shows the tree it is selected in, so
  // the pane and the editors agree even when the popups list was showing before.
  if (places_.pcLeft && places_.tsC) places_.pcLeft->setCurrentWidget(places_.tsC);
  GetNodeWithIDAndMakeCurrent(*Contents->vtC, lastTopicId);
  State.BO_VTI_READY = true;
  if (GetNodeWithIDAndMakeCurrent(*Keywords->vtI, 0)) Keywords->vtIFocusChanged(Keywords->vtI->FocusedNode(), 0);
}

void TNavigationPanes::LeftPaneChanging(bool toPopups) {
  State.BO_LEFT_TAB_CHANGING = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{State.BO_LEFT_TAB_CHANGING};
  const auto popupInEditors = [this] { return Pages.PopupInEditors && Pages.PopupInEditors(); };
  // The author kept the changed page or popup (Cancel at the save question):
  // the pane stays on the list it belongs to. The tab bar switches after this
  // click handler, so the way back is queued.
  const auto stayOn = [this](QWidget* tab) {
    if (!places_.pcLeft || !tab) return;
    QTimer::singleShot(0, places_.pcLeft, [pcLeft = places_.pcLeft, tab] { pcLeft->setCurrentWidget(tab); });
  };
  if (toPopups) {
    // A contents page shown since the last popup leaves that popup's id
    // behind: the popup focused in the list must be loaded again, or the list
    // would show one popup while the editors show (and lose the edits of) a page.
    if (!popupInEditors()) I_CURRENT_POPUP_ID = -1;
    TVTree& list = *Popups->vtP;
    TVNode* first = list.Model().GetFirst();
    Popups->vtPFocusChanged(list.FocusedNode(), 0);
    if (first && !popupInEditors()) {
      stayOn(places_.tsC);
    } else if (first && !list.FocusedNode()) {
      // The first popup was loaded: the list shows it as the one in the editors.
      list.SetFocusedNode(first);
      list.SetSelected(first, true);
      list.ScrollIntoView(first);
    }
  } else if (TVNode* node = Contents->vtC->FocusedNode()) {
    Contents->vtCFocusChanged(node, 0);
    if (popupInEditors()) stayOn(places_.tsP);
  }
}

void TNavigationPanes::WidenLeftPaneForCaptions() {
  // Long captions (another language, many popups) must both stay readable.
  auto* splitter = qobject_cast<QSplitter*>(places_.pcLeft->parentWidget());
  if (!splitter) return;
  const QFontMetrics metrics(places_.pcLeft->font());
  const int captions = metrics.horizontalAdvance(places_.pcLeft->tabText(places_.pcLeft->indexOf(places_.tsC))) +
                       metrics.horizontalAdvance(places_.pcLeft->tabText(places_.pcLeft->indexOf(places_.tsP)));
  QList<int> sizes = splitter->sizes();
  if (captions <= 131 || sizes.size() < 2 || sizes[0] >= captions + 79) return;
  const int total = sizes[0] + sizes[1];
  sizes[0] = captions + 79;
  sizes[1] = std::max(0, total - sizes[0]);
  splitter->setSizes(sizes);
}

int TNavigationPanes::FocusedContentsPageId() const {
  TVNode* node = Contents->vtC->FocusedNode();
  return node ? node->Data.TableID : 0;
}

int TNavigationPanes::ContentsNodeCount() const { return Contents->vtC->Model().TotalCount(); }

int TNavigationPanes::PopupsNodeCount() const { return Popups->vtP->Model().TotalCount(); }

}  // namespace zeruzi
