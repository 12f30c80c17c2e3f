// tq_add_referenced_page.h
//
// TfrmAddReferencedPage, the wizard that adds referenced pages: step 1 picks
// a registered project, step 2 checks its topics (or popups), Finish adds
// them through AddReferencedPages and step 3 shows the log. The previews of
// the focused page are not built yet; the wizard works without them.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zeruzi {

class Tdm;
class Tdm2;

class TfrmAddReferencedPage : public QDialog {
 public:
  // topics: the command came from the contents tree (else popups);
  // targetPageId: the page focused in the main contents tree, 0 when none.
  TfrmAddReferencedPage(Tdm& store, bool topics, int targetPageId, QWidget* parent = nullptr);
  ~TfrmAddReferencedPage() override;

  QStackedWidget* pc;
  QWidget *tsProject, *tsTopics, *tsPopups, *tsLog;
  QLabel* labMainTitle;
  QTreeWidget *vtV, *vtC, *vtP;
  QCheckBox* xbxBelow;
  QTextEdit* rvLog;
  QPushButton *btnPrevious, *btnNext, *btnClose, *btnCheckAll, *btnUnCheckAll;

  // Pages were added: reload the main window's trees.
  std::function<void()> OnPagesAdded;

  void FormShow();
  void LoadVTree();
  void btnNextClick();
  void btnPreviousClick();
  void btnCheckAllClick();
  void btnUnCheckAllClick();
  void FinishIt();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool LoadVContentsTree();
  void vtCChecking(QTreeWidgetItem* item);
  QTreeWidget* PageTree() const;

  Tdm& FStore;
  std::unique_ptr<Tdm2> FChosen;
  bool FTopics;
  int FTargetPageId;
  int FRegisterId = -1;
  QString FProjectName;
  bool FLoading = false;
};

}  // namespace zeruzi
