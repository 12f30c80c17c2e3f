// navigation_list.h
//
// The navigation list vtNav: a flat, sortable list of every page with its help
// id, title and context string, shown in place of the contents tree. It is
// filled only once the user has asked for it; selecting a page in it selects
// the same page in the contents tree, whose handshake saves and loads. The
// list can be written to a CSV file.
#pragma once

#include <QString>

#include <memory>

#include "mainwindow/navigation/nav_state.h"
#include "platform/vt/vt_tree.h"

class QWidget;

namespace zeruzi {

class Tdm;
class TContentsTreePane;

// One field of a CSV line: as it stands, or, when it holds a comma, a quote
// or a line break, between quotes with its quotes doubled, so that any CSV
// reader gets the text back.
QString CsvField(const QString& text);

class TNavigationListPane {
 public:
  TNavigationListPane(Tdm& dm, TNavigationState& state, TPageHooks& pages, TWindowHooks& window,
                      TContentsTreePane& contents, QWidget* parent = nullptr);
  ~TNavigationListPane();

  TVTree* vtNav;

  // Refills the list; nothing at all until the list was first asked for.
  bool LoadVNavTree();
  void btnNavViewClick();
  void btnContentsTreeViewClick();

  // --- events of vtNav ---
  QString vtNavGetText(TVNode* node, int column);
  void vtNavPaintText(TVNode* node, int column, QColor& textColor);
  void vtNavGetImageIndex(TVNode* node, TImageKind kind, int column, bool& ghosted, int& index);
  int vtNavCompareNodes(TVNode* node1, TVNode* node2, int column);
  void vtNavHeaderClick(int column, Qt::MouseButton button);
  int vtNavIncrementalSearch(TVNode* node, const QString& text);
  void vtNavFocusChanging(TVNode* oldNode, TVNode* newNode, int oldColumn, int newColumn, bool& allowed);
  void vtNavFocusChanged(TVNode* node, int column);

  // --- menu ---
  void mnuPrintNavigationTreeClick();
  void popNavSortByStatusImageClick();
  void popNavSortByHelpIDClick();
  void popNavSortByTitleClick();
  void popNavSortByContextStringClick();
  // Asks for a file through the save dialog, then writes the list.
  void munPopNavSaveNavigationTreeasClick();
  // Writes "HelpID,Title,ContextString" and one line per row in the list's
  // order as 8-bit text, each field as CsvField writes it. False when the
  // file cannot be written.
  bool SaveNavigationListAsCsv(const QString& path);

 private:
  Tdm& dm_;
  TNavigationState& state_;
  TPageHooks& pages_;
  TWindowHooks& window_;
  TContentsTreePane& contents_;
  std::unique_ptr<TVTree> owned_;
  TImageList imgCustom_, imgStatusImages_;

 public:
  // The window's own status pictures, for the trees to return to.
  const TImageList* StatusImages() const { return &imgStatusImages_; }
};

}  // namespace zeruzi
