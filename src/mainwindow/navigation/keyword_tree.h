// keyword_tree.h
//
// The keyword tree vtI: the project's index from the Keys rows, keywords and
// sub-keywords. Selecting a keyword shows its pages and settings; leaving it
// saves changed settings. Dropping a keyword onto or between others writes its
// new ParentID and, unless the index sorts itself, numbers every keyword's
// Sequence again in tree order.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "mainwindow/navigation/nav_state.h"
#include "platform/vt/vt_tree.h"

class QWidget;

namespace zeruzi {

class Tdm;
class TContentsTreePane;

// The four settings shown beside the keyword tree.
struct TKeywordFields {
  QString Window, Frame, AlternatePage, Comment;
  bool operator==(const TKeywordFields&) const = default;
};

class TKeywordTreePane {
 public:
  TKeywordTreePane(Tdm& dm, TNavigationState& state, TPageHooks& pages, TContentsTreePane& contents,
                   QWidget* parent = nullptr);
  ~TKeywordTreePane();

  TVTree* vtI;

  // The window's side: show a keyword's settings and read them back; show the
  // contents page for a keyword's page.
  std::function<void(const TKeywordFields&)> ShowFields;
  std::function<TKeywordFields()> ReadFields;
  std::function<void()> ShowContentsTree;
  // The sort button btnIndexSortAscending shows while the index does not sort itself.
  bool SortButtonVisible = true;

  bool LoadVIndexTree();
  bool SynchKeysWithCurrentIndexEntry();
  void IndexTreeCallBack(TVNode* node);

  // --- events of vtI ---
  QString vtIGetText(TVNode* node, int column);
  int vtICompareNodes(TVNode* node1, TVNode* node2, int column);
  int vtIIncrementalSearch(TVNode* node, const QString& text);
  void vtIChange(TVNode* node);
  void vtIFocusChanged(TVNode* node, int column);
  void vtIDblClick(TVNode* node);
  bool vtIDragAllowed(TVNode* node);
  bool vtIDragOver(TVNode* target, TDropMode mode);
  void vtIDragDrop(TVNode* target, TDropMode mode);
  void mnuPopPrintIndexTreeClick();

 private:
  bool AutoSorted() const;
  Tdm& dm_;
  TNavigationState& state_;
  TPageHooks& pages_;
  TContentsTreePane& contents_;
  std::unique_ptr<TVTree> owned_;
};

}  // namespace zeruzi
