// tq_contents_tree.h
//
// TContentsTreeCommands: the commands on the contents tree itself. A drop of
// the focused entry (ParentID and the level's numbers written at once), the
// new title of an entry with its index entry and keyword, the property
// cascade that gives a whole branch the settings of the page on screen, the
// check marks of the delete-several-pages form, and expanding or collapsing
// every node. They share the data module, the trees and the hooks of the
// structure commands; each command that writes several rows writes them in
// one transaction.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace zeruzi {

class TStructureCommands;
class TVNode;
class TVTreeModel;

// Where an entry was dropped relative to the node under the mouse.
enum class TContentsDrop { Nowhere, Above, OnNode, Below };

// The settings of the page in the page-properties panel that the cascade
// gives every page of a branch.
struct TCascadeValues {
  bool Ghost = false;       // page property 23; tree image 46
  bool Completed = false;   // xbxLock
  // ExcludeHtmlHelp, ExcludeWinHelp, ExcludeWebsiteHelp, ExcludePrintable,
  // ExcludeRTF, ExcludePDF, ExcludePocketPC, ExcludeWxWidgets.
  std::array<bool, 8> Exclusions{};
  QString DocNoNewPage;     // page property 31
  QString AutoLinkIgnore;   // page property 32
};

class TContentsTreeCommands {
 public:
  explicit TContentsTreeCommands(TStructureCommands& commands);

  // The page editors put the new title into the non-scrolling region of page
  // pageId in place of the old one (first match, any case) and store it.
  std::function<void(int pageId, const QString& oldTitle, const QString& newTitle)> ReplaceNonscrollTitle;

  // vtCDragDrop: moves dragged relative to target and writes its ParentID and
  // the numbers of the level it lands on. False when nothing moved (no
  // target, the entry itself or a page below it, rolled back).
  bool DropContentsNode(TVNode* dragged, TVNode* target, TContentsDrop mode);

  // EditContentsTitle after the dialog closed with OK: the row's title, the
  // page's index entry of the same name and that keyword (updateIndexEntry),
  // the non-scrolling title (updateNonscroll), the nodes of the contents
  // tree, the keyword tree and the navigation list. False when refused or
  // rolled back.
  bool RenameContentsPage(TVNode* node, const QString& newTitle, bool updateNonscroll, bool updateIndexEntry);

  // IterateContentsTreeAndCascadeProperties over branch and everything under
  // it; returns how many pages took the values.
  int CascadeProperties(TVNode* branch, const TCascadeValues& values);
  // The settings the cascade passes on, as page pageId has them stored (its
  // lock, output flags, ghost mark and properties 31 and 32); nullopt when
  // the row is gone.
  std::optional<TCascadeValues> CascadeValuesOfPage(int pageId);

  // The check-mark steps: every node of the branch checked (unchecked), those
  // with children expanded.
  static void SetBranchChecked(TVTreeModel& tree, TVNode* branch, bool checked);
  // popContentsExpandClick, popContentsCollapseClick.
  static void SetAllExpanded(TVTreeModel& tree, bool expanded);

 private:
  TStructureCommands& c;
};

}  // namespace zeruzi
