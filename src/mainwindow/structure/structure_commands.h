// structure_commands.h
//
// TStructureCommands: the commands that shape a project. Adding topics,
// headings and popups, moving and deleting pages, converting between pages and
// popups, keyword editing, and the page-order commands (next and previous,
// go to number, integrity check, merge entries, editable headings). They work
// on the data module and on the headless trees the main window shows (the
// contents tree, navigation list, popups list and keyword tree); the trees are
// the master of the order, the rows are made to agree with them.
//
// Every command that changes several rows runs them in one transaction: an
// error rolls all of them back and says so through the message seam. What the
// window must do afterwards (focus and load a node, empty the editors, switch
// tabs, set captions) it is told through TStructureHooks; an empty hook is
// skipped, so the commands run without a window.
//
// Definitions are split by concern: the shared data helpers and the sequence
// routines in structure_commands.cpp, adding in tq_add_page.cpp, moving in
// tq_move_page.cpp, deleting in tq_delete_page.cpp, converting in
// tq_convert_page.cpp, keywords in tq_keywords.cpp and the page-order commands
// in tq_page_order.cpp.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace zdb {
class TADOQuery;
}

namespace zeruzi {

class Tdm;
class TVNode;
class TVTreeModel;

struct TStructureHooks {
  // Save All (btnSaveProjectClick): run before the commands that rewrite pages.
  std::function<void()> SaveAll;
  // Select and focus the node, scroll it into view and run the tree's focus
  // handler, which loads the page (vtCFocusChanged, vtPFocusChanged, vtIFocusChanged).
  std::function<void(TVNode* node)> FocusContentsNode;
  std::function<void(TVNode* node)> FocusPopupNode;
  std::function<void(TVNode* node)> FocusKeywordNode;
  // Select and focus without loading (the page in the editors stays).
  std::function<void(TVNode* node)> SelectContentsNode;
  // A new topic row exists: write its page store (every setting at its
  // starting value), so the page has one before anything else touches it.
  std::function<void(int pageId)> SaveNewPage;
  // The page or popup with this id is about to be deleted: set the
  // deleting-a-page flag, clear BO_RV_MODIFIED and empty the page editors;
  // for a topic, give back this author's claim on it in the lock file.
  std::function<void(int pageId, bool popup)> PageDeleting;
  // No page is left to show: hide the editor panels, show pnlNoTopicsYet.
  std::function<void()> ShowEmptyContents;
  // pcLeft shows the popups tab (true) or the contents tab (false).
  std::function<void(bool popups)> ShowLeftTab;
  // The node counts of the trees changed: "Contents (n)", "Popups (n)".
  std::function<void()> UpdateTabCaptions;
  // Removes the links to the context string from the pages that hold them and
  // deletes their Links rows; returns how many went. Empty: only the rows go.
  std::function<int(const QString& contextString)> DeleteAllLinks;
  // The status label labStatus.
  std::function<void(const QString& text)> ShowStatus;
  // A question the user may silence (ConfirmWithDontAskAgain): 0 is OK.
  // Empty: asked as a plain OK/Cancel box every time.
  std::function<int(const QString& caption, const QString& text, const QString& key)> ConfirmWithDontAskAgain;
  // The contents tree's change handler must not save or load while rows are
  // renumbered (BO_RESEQUENCING); set while a level is renumbered.
  std::function<void(bool on)> SetResequencing;
  std::function<void()> ProcessMessages;
};

// Placement of a new page in the contents.
enum class TAddHorizontal { Left, Indent, CurrentLevel };
enum class TAddVertical { Top, Above, Below, Bottom };

struct TAddPageRequest {
  bool Heading = false;
  QString Title;
  QString ContextString;
  TAddHorizontal Horizontal = TAddHorizontal::Left;
  TAddVertical Vertical = TAddVertical::Top;
};

// The dialog defaults for the focused page: what the add-page dialog shows.
struct TAddPagePresets {
  bool FocusedIsHeading = false;
  TAddHorizontal Horizontal = TAddHorizontal::Left;
  TAddVertical Vertical = TAddVertical::Top;
  bool TopEnabled = true, AboveEnabled = true, BelowEnabled = true, BottomEnabled = true;
};

enum class TMoveDirection { Up, Down, Left, Right };

// Sequence of a node inserted between siblings; a missing neighbour is nullopt.
// Only child 10000; first half the next (0 below 1); last previous + 10000;
// otherwise the midpoint, truncated.
int NewSequenceNumber(const QVariant& previous, const QVariant& next);

class TStructureCommands {
 public:
  TStructureCommands(Tdm& dm, TVTreeModel& vtC, TVTreeModel& vtNav, TVTreeModel& vtP, TVTreeModel& vtI);

  TStructureHooks Hooks;

  // --- adding (tq_add_page.cpp) ---
  static TAddPagePresets AddPagePresets(bool hasFocused, bool focusedIsHeading);
  // Adds a topic or heading placed relative to focused; returns its node, or
  // nullptr when nothing was added (busy, empty title, rolled back).
  TVNode* AddContentsPage(TVNode* focused, const TAddPageRequest& request);
  // Adds a popup at the end of the popups list; nullptr for an empty title.
  TVNode* AddPopup(const QString& title);

  // --- moving (tq_move_page.cpp) ---
  // Moves the focused page with its subtree; true when the tree and rows changed.
  bool MoveContentsPage(TVNode* focused, TMoveDirection direction);
  void ResequenceContentsCurrentLevel(TVNode* node);
  void SequenceContentsRootNodes();

  // --- deleting (tq_delete_page.cpp) ---
  // Returns true when the page went. Incoming links are counted and the user
  // asked before anything is removed.
  bool DeleteContentsPage(TVNode* focused);
  bool DeletePopup(TVNode* focused);

  // --- converting (tq_convert_page.cpp) ---
  TVNode* ConvertTopicToPopup(TVNode* focused);
  TVNode* ConvertPopupToTopic(TVNode* focused);
  // Returns how many popups became topics; referenced popups stay.
  int ConvertAllPopupsToTopics();

  // --- keywords (tq_keywords.cpp) ---
  // Adds keyword after the focused keyword (its sibling) and ties it to the
  // page (contextString, pageTitle may be empty). An existing keyword is
  // refused with a message, as is renaming onto one.
  TVNode* AddKeyword(TVNode* focused, const QString& keyword, const QString& contextString, const QString& pageTitle);
  bool DeleteKeyword(TVNode* focused);
  bool RenameKeyword(TVNode* focused, const QString& newKeyword);
  bool MoveKeyword(TVNode* focused, TMoveDirection direction);
  void SortIndexAscending(bool silent);
  // Writes the running keyword Sequence 1, 2, 3, ... in tree order.
  void RenumberKeywordTree();
  // A Keys row has this text (compared as the database compares text).
  bool KeywordExists(const QString& keyword);
  // Adds keyword to one page (mnuPopAddKeywordClick, AddNewKeyword); false when
  // the page already had it.
  bool AddKeywordToPage(const QString& keyword, const QString& contextString, const QString& pageTitle);

  // --- page order and structure (tq_page_order.cpp) ---
  // The node after (before) the focused one in tree order, nullptr at the ends.
  TVNode* NextNode(TVTreeModel& tree, TVNode* focused) const;
  TVNode* PreviousNode(TVTreeModel& tree, TVNode* focused) const;
  // The number-th node with the topic image (9) in tree order, nullptr if none.
  TVNode* TopicNumberNode(int number) const;
  // Offers every orphaned page and every two-page cycle for repair; returns
  // how many pages were moved to the top level.
  int CheckDataIntegrity();
  TVNode* InsertMerge(TVNode* focused, const QString& reference);
  // The current page row (id) becomes an editable heading; false if refused.
  bool MakeHeadingEditable(int pageId);

 private:
  friend class TStructureTransaction;
  friend class TContentsTreeCommands;
  // Runs one statement with "?" values; rows affected.
  int Exec(const QString& sql, const QVariantList& values = {});
  // Opens a query with the named values (":A", ":B", ... in order).
  std::unique_ptr<zdb::TADOQuery> Query(const QString& sql, const QVariantList& values = {});
  QVariant Scalar(const QString& sql, const QVariantList& values = {});
  // The data module's open data sets see the committed rows again.
  void RefreshDataSets();
  // Rolls back, logs and tells the user that nothing was changed.
  void ReportRollback(const QString& routine, const std::exception& e);
  bool Busy() const;
  void Resequencing(bool on);
  void CaptionsChanged();
  // Removes the page's keyword rows and any keyword no other page uses;
  // returns the ids of the Keys rows that went, whose vtI nodes go once the
  // transaction is committed (DropKeywordNodes).
  QList<int> RemoveIndexEntries(const QString& contextString);
  void DropKeywordNodes(const QList<int>& keyIds);
  // Renumbers the siblings of node (the top level when parent is nullptr).
  void ResequenceLevel(TVNode* parent);
  // Moves node in tree by the contents rules; false when it cannot move.
  bool MoveTreeNode(TVTreeModel& tree, TVNode* node, TMoveDirection direction, bool keywordRules);
  TVNode* ReplaceNodeForPage(TVTreeModel& tree, int pageId);
  void FillPageNode(TVNode* node, int id);
  void FillPopupNode(TVNode* node, int id);
  int LinkCount(const QString& contextString);
  int DeleteLinks(const QString& contextString);
  // After the page row went: the rows of the links the page itself held.
  int DeleteOwnLinkRows(const QString& contextString);
  TVNode* NextToShow(TVTreeModel& tree, TVNode* node) const;

  Tdm& dm;
  TVTreeModel& vtC;
  TVTreeModel& vtNav;
  TVTreeModel& vtP;
  TVTreeModel& vtI;
};

// One transaction on the project connection: begun by the constructor,
// rolled back by the destructor unless committed.
class TStructureTransaction {
 public:
  explicit TStructureTransaction(Tdm& dm);
  ~TStructureTransaction();
  void Commit();
  TStructureTransaction(const TStructureTransaction&) = delete;
  TStructureTransaction& operator=(const TStructureTransaction&) = delete;

 private:
  Tdm& dm;
  bool open = false;
};

}  // namespace zeruzi
