// table_props_dialog.h
//
// The properties of the table at the caret: its width (pixels or percent of
// the available width), fill colour, cell padding and spacing, whether rows
// may break across pages and the number of heading rows; and, while cells are
// selected, their fill colour, vertical alignment and preferred width. What
// the selected cells disagree on shows undetermined and stays as it was.
// Buttons open the table's border, the default border of its cells and the
// background pictures of the table and of the selected cells; what they
// return is written with the rest on OK, and only a picture the user changed
// replaces the one there.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/rvtable.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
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
  QPushButton *btnTableBorder = nullptr, *btnCellBorders = nullptr, *btnTablePicture = nullptr,
              *btnCellPicture = nullptr;
  // The open dialog's filter of the picture buttons; empty offers every picture.
  QString BackgroundFilter;

 private:
  struct TBorderValues {
    rv::TRVTableBorderStyle Style = rv::rvtbRaised;
    rv::TColor Color = rv::clWindowText, LightColor = rv::clBtnHighlight;
    int Width = 0;
  };
  struct TBackground {
    rv::TRVGraphic Picture;
    rv::TRVItemBackgroundStyle Style = rv::rvbsColor;
    bool Changed = false;
  };
  void EditBorder(TBorderValues& values, int caption);
  void EditBackground(TBackground& background, std::optional<rv::TColor> color);
  QButtonGroup* FVAlign = nullptr;
  TBorderValues FTableBorder, FCellBorder;
  TBackground FTableBack, FCellBack;
};

}  // namespace zeruzi::fmt
