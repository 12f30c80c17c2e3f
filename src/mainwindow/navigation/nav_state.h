// nav_state.h
//
// What the navigation panes share with the main window and the page editors:
// the state flags the leave handshakes read and write, and the hooks through
// which the panes save the page being left and load the next one. The page
// editors fill the hooks; an empty hook is skipped (a save hook left empty
// counts as a save that went through).
#pragma once

#include <QString>

#include <functional>

namespace zeruzi {

class TVNode;

// Tree kinds held while a tree is being filled.
enum TTreeKind {
  TREE_KIND_CONTENTS = 10,
  TREE_KIND_KEYWORDS = 20,
  TREE_KIND_POPUPS = 30,
  TREE_KIND_NAVIGATION = 40,
  TREE_KIND_TR_PAGES = 50,
  TREE_KIND_TR_POPUPS = 60,
  TREE_KIND_TR_KEYWORDS = 70
};

struct TNavigationState {
  int I_LOADING_TREE_KIND = 0;
  bool BO_RESEQUENCING = false;
  bool BO_LOADING_TOPIC = false;
  bool BO_LEAVE_PAGE_APPROVED = false;
  bool BO_LOADING_POPUP = false;
  bool BO_LEAVE_POPUP_APPROVED = false;
  bool BO_SORT_BY_STATUS = false;
  bool BO_NAV_LOADED = false;
  bool BO_NAV_SYNCHING = false;
  bool BO_VTI_READY = false;
  bool BO_LEFT_TAB_CHANGING = false;
  bool BO_PAGE_REFERENCED = false;
  int I_REFERENCED_PROJECT_ID = 0;
  int I_LAST_KEYWORD_ID = -1;
  int I_SEQUENCE_COUNTER = 0;
};

// The page editors' side of the handshakes.
struct TPageHooks {
  // BO_RV_MODIFIED: the page in the editors has been changed.
  std::function<bool()> PageModified;
  // Saves the page in the editors, not forced: may ask the user; false when
  // the user cancelled (the page stays loaded and modified).
  std::function<bool()> SaveV5TopicHelpText;
  // Loads the node's page into the editors; does nothing when it is loaded.
  std::function<void(TVNode* node, bool)> LoadTopic;
  // The popup twins.
  std::function<bool()> SavePopupHelpText;
  std::function<void()> SavePopupProperties;
  // Loads the popup of the node (the Popups row is current) into the
  // scrolling editor; I_CURRENT_POPUP_ID still names the popup being left.
  std::function<void(TVNode* node)> LoadPopupBody;
  // True while the editors hold a popup rather than a contents page.
  std::function<bool()> PopupInEditors;
  // The editors' own "a page is loading / being saved" marks, read beside
  // BO_LOADING_TOPIC and the store's BO_SAVING_PAGE.
  std::function<bool()> PageLoading;
  std::function<bool()> PageSaving;
  // Save All (btnSaveProjectClick).
  std::function<void()> SaveAll;
  // Pending events are handled (handlers that wait pump them).
  std::function<void()> ProcessMessages;
};

// The main window's side: which tab shows, captions.
struct TWindowHooks {
  std::function<bool()> ContentsTabShown;    // pcLeft shows tsC
  std::function<bool()> PopupsTabShown;      // pcLeft shows tsP
  std::function<bool()> NavigationShown;     // pcTopics shows tsNav
  std::function<void(bool navigation)> ShowNavigation;  // pcTopics shows tsNav (true) or tsHT
  std::function<void(const QString&)> SetContentsCaption;
  std::function<void(const QString&)> SetPopupsCaption;
  // The notice shown while the navigation list fills for the first time
  // (caption, title, text); the returned function closes it.
  std::function<std::function<void()>(const QString& caption, const QString& title, const QString& text)> ShowNotice;
};

}  // namespace zeruzi
