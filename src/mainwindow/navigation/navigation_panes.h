// navigation_panes.h
//
// The left side of the main window put together: the contents tree, the
// navigation list, the popups list and the keyword tree placed in the window's
// panes, the status image commands and the page hints, the shared state and
// the hooks to the page editors. It also answers the data module's tree hooks
// (loading the trees when a project opens, emptying the list, selecting the
// last page). The window creates one and gives it the places for the trees.
#pragma once

#include <QObject>

#include <memory>

#include "mainwindow/navigation/contents_tree.h"
#include "mainwindow/navigation/keyword_tree.h"
#include "mainwindow/navigation/nav_state.h"
#include "mainwindow/navigation/navigation_list.h"
#include "mainwindow/navigation/page_hints.h"
#include "mainwindow/navigation/popups_list.h"
#include "mainwindow/navigation/status_images.h"

class QLabel;
class QTabWidget;
class QToolButton;
class QWidget;

namespace zeruzi {

class Tdm;

// The window's places for the trees.
struct TNavigationPlaces {
  QTabWidget* pcLeft = nullptr;    // tsC (contents) and tsP (popups)
  QWidget* tsC = nullptr;
  QWidget* tsP = nullptr;
  QTabWidget* pcTopics = nullptr;  // tsHT (contents tree) and tsNav (navigation list)
  QWidget* tsHT = nullptr;
  QWidget* tsNav = nullptr;
  QWidget* pnlKeywordsContainer = nullptr;
  QWidget* pnlCntRight = nullptr;  // the page hint panel shows over it
};

class TNavigationPanes : public QObject {
 public:
  // Installs the data module's tree hooks (LoadTrees, ResetNavigation, LoadLastPage).
  TNavigationPanes(Tdm& dm, const TNavigationPlaces& places, QObject* owner = nullptr);
  ~TNavigationPanes() override;

  TNavigationState State;
  TPageHooks Pages;     // filled by the page editors
  TWindowHooks Window;  // the tab and caption hooks are filled from the places
  std::unique_ptr<TContentsTreePane> Contents;
  std::unique_ptr<TNavigationListPane> Navigation;
  std::unique_ptr<TPopupsPane> Popups;
  std::unique_ptr<TKeywordTreePane> Keywords;
  std::unique_ptr<TStatusImageCommands> StatusImages;
  std::unique_ptr<TPageHints> Hints;
  QToolButton* btnContentsTreeView = nullptr;  // above the navigation list
  QLabel* labNavHelp = nullptr;                // below it

  void LoadTrees(bool newDatabase);
  void ResetNavigation();
  void LoadLastPage(int lastTopicId);
  // The left pane switches to the popups (true) or the contents: the entry
  // focused there is loaded again.
  void LeftPaneChanging(bool toPopups);
  int FocusedContentsPageId() const;
  int ContentsNodeCount() const;
  int PopupsNodeCount() const;

 private:
  // After the popups are counted: the left pane grows so both tab captions fit.
  void WidenLeftPaneForCaptions();
  Tdm& dm_;
  TNavigationPlaces places_;
};

}  // namespace zeruzi
