// structure_wiring.h
//
// Puts the structure commands into the main window: the menu items by name,
// the contents and keyword toolbars above their trees, drag and drop in the
// contents tree, the tasks grid in its panel, and the hooks the commands call
// filled from the navigation panes. The window calls InstallStructureCommands
// once, after its navigation panes exist; the returned object is a child of
// the owner and holds the commands for as long as the window lives.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class QWidget;

namespace zeruzi {

class Tdm;
class TContentsTreeCommands;
class TNavigationPanes;
class TStructureCommands;
class TTasksGrid;
class TVNode;

// The window's places and services the commands need.
struct TStructurePlaces {
  std::function<QAction*(const QString& name)> Action;  // a menu item by component name
  QTabWidget* pcMain = nullptr;
  QWidget* tsContentsTopics = nullptr;
  QWidget* tsTasks = nullptr;
  QTabWidget* pcLeft = nullptr;
  QWidget* tsC = nullptr;
  QWidget* tsP = nullptr;
  QTabWidget* pcTopics = nullptr;
  QWidget* tsHT = nullptr;
  QWidget* pnlKeywordsContainer = nullptr;
  QWidget* pnlTasks = nullptr;
  QLabel* labStatus = nullptr;
  // The shared one-line prompt (TfrmGetResponse): caption, label, preset text.
  std::function<std::optional<QString>(const QString&, const QString&, const QString&)> GetResponse;
  // Save All.
  std::function<void()> SaveAll;
  QWidget* owner = nullptr;
  // The add-referenced-page wizard, from the contents tree's and the popups
  // list's menus (the window decides topics or popups from its tabs).
  std::function<void()> AddPageFromAnotherProject;
};

class TStructureWiring : public QObject {
  Q_OBJECT
 public:
  TStructureWiring(Tdm& dm, TNavigationPanes& panes, TStructurePlaces places);
  ~TStructureWiring() override;

  // The menu and toolbar handlers.
  void mnuAddTopicHeadingClick();
  void btnAddPopupClick();
  void mnuDeleteTopicClick();
  void btnContentsMoveClick(int direction);  // TMoveDirection
  void mnuConvertToTopicClick();
  void mnuContentsConvertTopicToPopupClick();
  void mnuConvertAllPopupsToTopicsClick();
  void mnuNextClick(bool forward);
  // Next and Previous on a tab whose list the window steps itself (the
  // translation mode): true when that tab is showing, moved or not.
  std::function<bool(bool forward)> StepOtherList;
  void mnuGoToTopicNumberClick();
  void mnuCheckforCircularReferencesClick();
  void mnuInsertMergeClick();
  void btnIndexAddClick();
  void btnIndexDeleteClick();
  void btnEditKeywordClick();
  void btnIndexMoveClick(int direction);
  void btnIndexSortAscendingClick();
  // The contents tree's menu: captions when it opens, the title edit.
  void popContentsPopup();
  void popContentsEditClick();
  // The popups list's menu: the delete command of the focused popup.
  void mnuPopDeletethisPopupClick();

  // The keyword dialogs, filled by the window. AskNewKeyword gets the page
  // focused in the contents and returns the keyword with the page it points
  // to; AskKeywordText gets the current keyword and returns its new text.
  // Without them the shared prompt asks.
  struct TNewKeyword {
    QString Keyword, ContextString, Title;
  };
  std::function<std::optional<TNewKeyword>(const QString& contextString, const QString& title)> AskNewKeyword;
  std::function<std::optional<QString>(const QString& current)> AskKeywordText;

  // The page editors fill a new topic from its template pair (node, body file).
  std::function<void(TVNode* node, const QString& templateFile)> FillFromTemplate;
  // The page editors start a new popup (loaded in them) from the last used
  // template with its title as a bold first line, when the settings ask for it.
  std::function<void(TVNode* node, const QString& title)> FillNewPopup;

  std::unique_ptr<TStructureCommands> Commands;
  std::unique_ptr<TContentsTreeCommands> ContentsTree;
  TTasksGrid* Tasks = nullptr;
  QToolBar* ContentsToolbar = nullptr;
  QToolBar* IndexToolbar = nullptr;
  QMenu* popContents = nullptr;
  QAction* mnuPopDeletethisContentsentry = nullptr;
  QMenu* popPopup = nullptr;

 private:
  void FillHooks();
  void ConnectMenus();
  void BuildToolbars();
  void BuildContentsMenu();
  void BuildPopupsMenu();
  void WireTasks();
  bool Busy() const;
  bool ContentsTreeShown() const;
  bool PopupsShown() const;

  Tdm& dm;
  TNavigationPanes& panes;
  TStructurePlaces places;
};

// Creates the wiring as a child of places.owner; nullptr when the panes or
// the owner are missing.
TStructureWiring* InstallStructureCommands(Tdm& dm, TNavigationPanes* panes, const TStructurePlaces& places);

}  // namespace zeruzi
