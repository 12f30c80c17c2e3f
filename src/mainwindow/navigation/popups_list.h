// popups_list.h
//
// The popups list vtP: every Popups row with its title, help id and context
// string, sortable by any column or by status. Selecting a popup saves the one
// being left (asking when it was changed) and loads the selected one; a popup
// selected for the first time gets the title, help id and context string it
// lacks. The popup body itself is loaded by the page editors through a hook.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "mainwindow/navigation/nav_state.h"
#include "platform/vt/vt_tree.h"

class QWidget;

namespace zeruzi {

class Tdm;

class TPopupsPane {
 public:
  TPopupsPane(Tdm& dm, TNavigationState& state, TPageHooks& pages, TWindowHooks& window, QWidget* parent = nullptr);
  ~TPopupsPane();

  TVTree* vtP;

  // The window's prompt TfrmGetResponse (caption, label, preset text); nullopt when cancelled.
  std::function<std::optional<QString>(const QString& caption, const QString& label, const QString& preset)> GetResponse;
  // The page-properties panel's title field follows an edited title.
  std::function<void(const QString& title)> ShowPopupTitle;

  bool LoadVPopupsTree();
  bool SynchPopupsWithCurrentPopupEntry();

  // --- events of vtP ---
  QString vtPGetText(TVNode* node, int column);
  void vtPPaintText(TVNode* node, int column, QColor& textColor);
  void vtPGetImageIndex(TVNode* node, TImageKind kind, int column, bool& ghosted, int& index);
  int vtPCompareNodes(TVNode* node1, TVNode* node2, int column);
  void vtPHeaderClick(int column, Qt::MouseButton button);
  void vtPChange(TVNode* node);
  void vtPFocusChanging(TVNode* oldNode, TVNode* newNode, int oldColumn, int newColumn, bool& allowed);
  void vtPFocusChanged(TVNode* node, int column);

  // --- menu ---
  void popPopupPrintPopupsListClick();
  void popPopupEditTitleClick();
  void popPSortByTitleClick();
  void popPSortByHelpIDClick();
  void popPSortByContextStringClick();
  void popPSortByStatusImageClick();

 private:
  void FillMissingValues(TVNode* node);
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
