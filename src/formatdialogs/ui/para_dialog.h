// para_dialog.h
//
// The paragraph dialog: alignment, left, right and first-line indents, space
// before and after, line spacing and the two pagination options of the
// selected paragraphs, with a sample, and their tab stops: the stops they
// all share are listed and edited; stops deleted by position (or all of
// them) go from every selected paragraph. Filled from the selection's paragraph
// attributes (disagreeing values undetermined); reads back only what the user
// determined. A hanging first line never reaches left of the editor's left
// margin: the left indent is raised to make room for it.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/actions/rvattributes.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zeruzi::fmt {

class TfrmRVPara : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmRVPara(QWidget* parent = nullptr);

  // leftMargin, rightMargin: the editor's, which bound negative indents.
  void SetAttributes(const rv::TRVParaAttributes& attrs, int leftMargin, int rightMargin);
  void GetAttributes(rv::TRVParaAttributes& attrs) const;

  QTabWidget* pc = nullptr;
  QRadioButton *rbLeft = nullptr, *rbRight = nullptr, *rbCenter = nullptr, *rbJustify = nullptr;
  TRVSpinEdit *seLeft = nullptr, *seRight = nullptr, *seFirst = nullptr;
  QRadioButton *rbIndented = nullptr, *rbHanging = nullptr;
  TRVSpinEdit *seBefore = nullptr, *seAfter = nullptr;
  QComboBox* cmbLineSpacing = nullptr;
  TRVSpinEdit* seAt = nullptr;
  QCheckBox *cbKeepLinesTogether = nullptr, *cbKeepWithNext = nullptr;
  QLabel* lblSample = nullptr;
  // The Tabs tab.
  TRVSpinEdit* seTabPos = nullptr;
  QListWidget* lstTabs = nullptr;
  QRadioButton *rbTabLeft = nullptr, *rbTabRight = nullptr, *rbTabCenter = nullptr;
  // "(None)", full stops, hyphens, underscores, middle dots.
  QRadioButton* rbLeader[5] = {};
  QPushButton *btnSet = nullptr, *btnDelete = nullptr, *btnDeleteAll = nullptr;
  QLabel* lblDeleted = nullptr;
  QWidget* tsTabs = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FirstLineEdited();
  void LeftEdited();
  void FirstKindClicked();
  void LineSpacingChosen();
  void AtEdited();
  void CorrectLeftForHanging();
  void UpdateSample();
  void SetTabs(const QVector<rv::TRVTabInfo>& tabs);
  void TabClicked();
  void TabPosEdited();
  void SetTab();
  void DeleteTab();
  void DeleteAllTabs();
  // Lists the stops again with row selected (-1: by the position edit).
  void RebuildTabs(int row);

  QButtonGroup *FAlign = nullptr, *FFirstKind = nullptr, *FTabAlign = nullptr, *FLeader = nullptr;
  bool FUpdating = false;
  QVector<rv::TRVTabInfo> FTabs;
  QVector<int> FDeletedTabs;  // ascending, each once
  bool FAllTabsDeleted = false, FTabsModified = false;
};

}  // namespace zeruzi::fmt
