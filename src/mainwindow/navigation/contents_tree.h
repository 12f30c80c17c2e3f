// contents_tree.h
//
// The contents tree vtC: filled from the Topics rows (ParentID, Sequence), it
// shows each page with its picture, lock and status, and keeps the page
// editors in step with the focus. Selecting another entry saves the page
// being left (asking when it was changed) and loads the selected one; a
// cancelled save keeps the old entry focused and its page loaded. The
// commands that add, move and delete pages work on this tree from elsewhere.
#pragma once

#include <QString>

#include <memory>

#include "mainwindow/navigation/nav_state.h"
#include "platform/vt/vt_tree.h"

class QWidget;

namespace zeruzi {

class Tdm;

class TContentsTreePane {
 public:
  TContentsTreePane(Tdm& dm, TNavigationState& state, TPageHooks& pages, TWindowHooks& window,
                    QWidget* parent = nullptr);
  ~TContentsTreePane();

  TVTree* vtC;

  // Refills the tree from the Topics table; returns false always.
  bool LoadVContentsTree();
  // Positions the Topics data set on the focused entry's row.
  bool SynchTopicsWithCurrentContentsEntry();

  // --- events of vtC ---
  QString vtCGetText(TVNode* node, int column);
  void vtCPaintText(TVNode* node, int column, QColor& textColor);
  void vtCGetImageIndex(TVNode* node, TImageKind kind, int column, bool& ghosted, int& index);
  void vtCChange(TVNode* node);
  void vtCFocusChanging(TVNode* oldNode, TVNode* newNode, int oldColumn, int newColumn, bool& allowed);
  void vtCFocusChanged(TVNode* node, int column);

 private:
  Tdm& dm_;
  TNavigationState& state_;
  TPageHooks& pages_;
  TWindowHooks& window_;
  std::unique_ptr<TVTree> owned_;
  TImageList imgCustom_, imgStatusImages_;

 public:
  // The window's own status pictures, for the trees to return to.
  const TImageList* StatusImages() const { return &imgStatusImages_; }
};

}  // namespace zeruzi
