// tq_delete_all.h
//
// TfrmDeleteAll: the "Delete Multiple Pages" panel. It stays on top of the
// main window without blocking it; while it is open the contents tree and the
// popups list show a check box on every page. Its buttons check or uncheck
// all pages or the focused branch of the tree in front, and delete every
// checked page of that tree in one transaction (pagetools/page_deletion).
// It reaches the window only through TDeleteAllHost.
#pragma once

#include <QDialog>

#include <functional>

#include "pagetools/page_deletion.h"

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

class TVTree;
class TVNode;

struct TDeleteAllHost {
  zdb::TADOConnection* Db = nullptr;
  // The tree of the pane in front (the contents tree or the popups list) and which it is.
  std::function<TVTree*()> FrontTree;
  std::function<bool()> PopupsInFront;
  // Check boxes on both trees on or off.
  std::function<void(bool on)> ShowCheckBoxes;
  std::function<void()> SaveAll;
  std::function<bool(int id)> LockedByOther;
  // The pages went: read the trees again and show the page showId (0: the first).
  std::function<void(const TDeletePagesResult& result, bool popups, int showId)> AfterDelete;
};

class TfrmDeleteAll : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDeleteAll(QWidget* parent = nullptr);

  TDeleteAllHost Host;

  QLabel* lblProjectFilename;
  QPushButton* btnDelete;
  QToolButton *btnCheck, *btnUncheck;
  QMenu *popCheck, *popUncheck;
  QPushButton* btnCancel;

  void LoadInternationalStrings();
  // Shows the panel with check boxes on the trees.
  void Open();
  void CheckAll(bool on);
  void CheckCurrentBranch(bool on);
  void btnDeleteClick();
  void btnCancelClick();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QAction *FCheckAll, *FCheckBranch, *FUncheckAll, *FUncheckBranch;
};

}  // namespace zeruzi
