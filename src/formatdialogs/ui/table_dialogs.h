// table_dialogs.h
//
// The small table dialogs: the size and width of a new table, how to split
// the selected cells (into a number of rows and columns, optionally merging
// first, or back into the cells they were merged from), and the one-number
// prompt the insert-row-below command asks the row count with.
#pragma once

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/actions/rvactions.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace zeruzi::fmt {

class TfrmInsTable : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmInsTable(QWidget* parent = nullptr);
  void SetRowCount(int n);
  void SetColCount(int n);
  void SetTableWidth(int code);
  int GetRowCount() const;
  int GetColCount() const;
  int GetTableWidth() const;

  TRVSpinEdit *seColumns = nullptr, *seRows = nullptr, *seWidth = nullptr;
  QRadioButton *rbAutosize = nullptr, *rbFitWindow = nullptr, *rbCustom = nullptr;
  QComboBox* cmbWidthUnit = nullptr;
  QCheckBox* cbRemember = nullptr;

 private:
  void UpdateCustom();
};

class TfrmRVSplit : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmRVSplit(QWidget* parent = nullptr);
  void SetRequest(const rv::TRVSplitCellsRequest& request);
  void GetRequest(rv::TRVSplitCellsRequest& request) const;

  QRadioButton *rbSpecified = nullptr, *rbOriginal = nullptr;
  QGroupBox *gbSpecified = nullptr, *gbOriginal = nullptr;
  TRVSpinEdit *seColumns = nullptr, *seRows = nullptr;
  QCheckBox *cbMerge = nullptr, *cbOriginalRows = nullptr, *cbOriginalCols = nullptr;

 private:
  void ShowChoice();
};

class TfrmInteger : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmInteger(QWidget* parent = nullptr);
  QLabel* lblValue = nullptr;
  TRVSpinEdit* seValue = nullptr;
};

}  // namespace zeruzi::fmt
