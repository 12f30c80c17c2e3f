// tq_add_referenced_page.h
//
// TfrmAddReferencedPage, the wizard that adds referenced pages: step 1 picks
// a registered project (or opens the register to add one), step 2 checks its
// topics or popups with a read-only preview of the focused page, Finish adds
// them through AddReferencedPages and step 3 shows the log, which can be
// printed. The preview reads the chosen project only and never touches the
// main window's editors or its record of the loaded page.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "import/referenced_page_adding.h"
#include "platform/richview/richviewedit.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zeruzi {

namespace rv {
class TRichViewEditWidget;
}

class Tdm;
class Tdm2;
class TExpandablePara;
struct TConditionLook;

class TfrmAddReferencedPage : public QDialog {
 public:
  // topics: the command came from the contents tree (else popups);
  // targetPageId: the page focused in the main contents tree, 0 when none.
  TfrmAddReferencedPage(Tdm& store, bool topics, int targetPageId, QWidget* parent = nullptr);
  ~TfrmAddReferencedPage() override;

  QStackedWidget* pc;
  QWidget *tsProject, *tsTopics, *tsPopups, *tsLog;
  QLabel *labMainTitle, *labProjects, *labClickToAddRegister;
  // Shown under the empty project list: no project is registered yet.
  QLabel* labNoProjects = nullptr;
  QTreeWidget *vtV, *vtC, *vtP;
  QCheckBox* xbxBelow;
  // The topic preview: the non-scrolling region above the body.
  QWidget* pnlRVs;
  // Documents of the previews and the log, and the widgets showing them.
  rv::TRichViewEdit rvNonscroll, rvScroll, rvPopup, rvLog;
  rv::TRichViewEditWidget *rvNonscrollView, *rvScrollView, *rvPopupView, *rvLogView;
  QPushButton *btnPrevious, *btnNext, *btnClose, *btnPrint, *btnCheck, *btnUncheck, *btnCheckAllPopups,
      *btnUnCheckAllPopups;
  QMenu *popCheck, *popUncheck;
  QAction *mnuPopCheckAll, *mnuPopCheckCurrentBranch, *munPopUncheckAll, *mnuPopUncheckBranch;

  // Pages were added (or, through the register, removed or refreshed):
  // reload the main window's trees.
  std::function<void()> OnPagesAdded;

  void FormShow();
  void LoadVTree();
  void btnNextClick();
  void btnPreviousClick();
  void btnPrintClick();
  void labClickToAddRegisterClick();
  void btnCheckAllClick();
  void btnUnCheckAllClick();
  void mnuPopCheckCurrentBranchClick();
  void mnuPopUncheckBranchClick();
  void vtPHeaderClick(int column);
  void FinishIt();

  // ID of the page shown in the preview, -1 when none.
  int PreviewedPageID() const { return FPreviewedID; }
  // Background colours the chosen project gives its pages.
  rv::TColor ScrollColor() const { return FScrollColor; }
  rv::TColor NonscrollColor() const { return FNonscrollColor; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool LoadVContentsTree();
  void ReadProjectColours();
  void vtCChecking(QTreeWidgetItem* item);
  void PreviewPage(QTreeWidgetItem* node);
  void LoadPreviewDocument(rv::TRichViewEdit& editor, const QByteArray& stored, rv::TColor color);
  void PreparePreviewControls(rv::TRichViewEdit& editor);
  TConditionLook ConditionLook(const QString& caption) const;
  void RebuildExpandableMarker(TExpandablePara& marker) const;
  void ShowLog(const QList<TAddLogLine>& lines);
  void SetBranchChecked(Qt::CheckState state);
  QTreeWidget* PageTree() const;

  Tdm& FStore;
  std::unique_ptr<Tdm2> FChosen;
  bool FTopics;
  int FTargetPageId;
  int FRegisterId = -1;
  QString FProjectName;
  QString FImagesFolder;
  bool FLoading = false;
  bool FTreeLoaded = false;
  bool FPreviewBusy = false;
  int FPreviewedID = -1;
  int FSortColumn = 0;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
  rv::TColor FScrollColor = 0xFFFFFF;
  rv::TColor FNonscrollColor = 16750950;
};

}  // namespace zeruzi
