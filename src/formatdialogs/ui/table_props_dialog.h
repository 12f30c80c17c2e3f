// table_props_dialog.h
//
// The properties of the table at the caret: its width (pixels or percent of
// the available width), fill colour, cell padding and spacing, whether rows
// may break across pages and the number of heading rows; and, while cells are
// selected, their fill colour, vertical alignment and preferred width. What
// the selected cells disagree on shows undetermined and stays as it was.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/rvtable.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QTabWidget;

namespace zeruzi::fmt {

class TfrmRVItemProp : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmRVItemProp(QWidget* parent = nullptr);
  // cells: the main cells of the selection; empty hides the Cells tab.
  void SetTable(const rv::TRVTableItemInfo& table, const std::vector<rv::TRVTableCellData*>& cells);
  void GetTable(rv::TRVTableItemInfo& table, const std::vector<rv::TRVTableCellData*>& cells) const;

  QTabWidget* pc = nullptr;
  TRVSpinEdit* seTableWidth = nullptr;
  QComboBox* cmbTableWidthUnit = nullptr;
  TRVColorCombo* cmbTableColor = nullptr;
  TRVSpinEdit *seCellPadding = nullptr, *seCellSpacing = nullptr, *seHeadingRows = nullptr;
  QCheckBox* cbNoSplit = nullptr;
  TRVColorCombo* cmbCellColor = nullptr;
  QRadioButton *rbTop = nullptr, *rbCenter = nullptr, *rbBottom = nullptr, *rbDefault = nullptr;
  QCheckBox* cbCellWidth = nullptr;
  TRVSpinEdit* seCellWidth = nullptr;
  QComboBox* cmbCellWidthUnit = nullptr;

 private:
  QButtonGroup* FVAlign = nullptr;
};

}  // namespace zeruzi::fmt
