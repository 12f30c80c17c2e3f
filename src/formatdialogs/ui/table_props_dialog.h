// table_props_dialog.h
//
// The properties of the current item of a page: a picture (its picture and
// transparency, vertical alignment and shift, stretching, spacing and
// alternate text), a horizontal line (colour and width), or the table at the
// caret: its width (pixels or percent of the available width), fill colour,
// cell padding and the four spacings, whether rows may break across pages and
// the number of heading rows; and, while cells are selected, their rows'
// vertical alignment and the cells' preferred width, least height, fill
// colour, vertical alignment, visible sides and border colours. Only the tabs
// of the item's kind show. What the selected cells disagree on shows
// undetermined and stays as it was. Buttons open the table's border, the
// default border of its cells, the spacing prompt and the background pictures
// of the table and of the selected cells; what they return is written with
// the rest on OK, and only a picture the user changed replaces the one there.
// The picture and line tabs are built in item_props_picture.cpp.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace zeruzi::fmt {

class TfrmRVItemProp : public TfrmRVBase {
  Q_OBJECT
 public:
  enum TTab { tsImage, tsLayout, tsLine, tsTable, tsRows, tsCells };
  enum TSideState { Flat, Up, Down };

  explicit TfrmRVItemProp(QWidget* parent = nullptr);
  // cells: the main cells of the selection; empty hides the Rows and Cells tabs.
  void SetTable(const rv::TRVTableItemInfo& table, const std::vector<rv::TRVTableCellData*>& cells);
  void GetTable(rv::TRVTableItemInfo& table, const std::vector<rv::TRVTableCellData*>& cells) const;
  // A picture item: the Image and Layout tabs.
  void SetPicture(const rv::TRVGraphicItemInfo& item);
  void GetPicture(rv::TRVGraphicItemInfo& item) const;
  // A control that shows a picture (a page's picture): the same two tabs for
  // its placing and its size; its picture is replaced elsewhere, so the
  // Image tab only shows it. GetPictureControl gives the place values back in
  // item and the size to show the control at.
  void SetPictureControl(const rv::TRVRectItemInfo& item, const rv::TRVControl& control);
  void GetPictureControl(rv::TRVRectItemInfo& item, QSize& size, QString& altText) const;
  // A horizontal line: the Line tab.
  void SetLine(const rv::TRVBreakItemInfo& item);
  void GetLine(rv::TRVBreakItemInfo& item) const;
  TSideState SideState(int side) const { return FSides[side]; }

  QTabWidget* pc = nullptr;
  // Image tab.
  QLabel* imgPreview = nullptr;
  QGroupBox* gbTransp = nullptr;
  QCheckBox* cbTransp = nullptr;
  TRVColorCombo* cmbTranspColor = nullptr;
  QPushButton* btnChangeImage = nullptr;
  // Layout tab.
  QComboBox* cmbAlignTo = nullptr;
  TRVSpinEdit *seShift = nullptr, *seImgWidth = nullptr, *seImgHeight = nullptr, *seSpacing = nullptr;
  QComboBox *cmbShiftUnit = nullptr, *cmbImgWidthUnit = nullptr, *cmbImgHeightUnit = nullptr;
  QGroupBox* gbStretch = nullptr;
  QLabel* lblDefSize = nullptr;
  QLineEdit* fldAlt = nullptr;
  // Line tab.
  TRVColorCombo* cmbLineColor = nullptr;
  QComboBox* cmbLineWidth = nullptr;
  // Table tab.
  TRVSpinEdit* seTableWidth = nullptr;
  QComboBox* cmbTableWidthUnit = nullptr;
  TRVColorCombo* cmbTableColor = nullptr;
  TRVSpinEdit *seCellPadding = nullptr, *seCellSpacing = nullptr, *seHeadingRows = nullptr;
  QCheckBox* cbNoSplit = nullptr;
  QPushButton *btnTableBorder = nullptr, *btnCellBorders = nullptr, *btnTablePicture = nullptr,
              *btnCellPicture = nullptr, *btnSpacing = nullptr;
  // Rows tab.
  QRadioButton *rbRowTop = nullptr, *rbRowCenter = nullptr, *rbRowBottom = nullptr;
  // Cells tab.
  TRVColorCombo* cmbCellColor = nullptr;
  QRadioButton *rbTop = nullptr, *rbCenter = nullptr, *rbBottom = nullptr, *rbDefault = nullptr;
  QCheckBox *cbCellWidth = nullptr, *cbCellHeight = nullptr;
  TRVSpinEdit *seCellWidth = nullptr, *seCellHeight = nullptr;
  QComboBox* cmbCellWidthUnit = nullptr;
  QGroupBox* gbCellBorder = nullptr;
  QToolButton* btnSide[4] = {};  // left, top, right, bottom
  QLabel *lblBorderColor = nullptr, *lblBorderLight = nullptr;
  TRVColorCombo *cmbBorderColor = nullptr, *cmbBorderLight = nullptr;
  // The open dialogs' filters of the picture buttons; empty offers every picture.
  QString BackgroundFilter, GraphicFilter;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // A double click on the preview changes the picture.
  bool eventFilter(QObject* watched, QEvent* event) override;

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
  QWidget* BuildImageTab();
  QWidget* BuildLayoutTab();
  QWidget* BuildLineTab();
  QWidget* BuildCellsTab();
  void EditBorder(TBorderValues& values, int caption);
  void EditBackground(TBackground& background, std::optional<rv::TColor> color);
  void EditSpacing();
  void ShowSpacing();
  void SetUpCellBorder();
  void SetSide(int side, TSideState state);
  void ChangeImage();
  void ShowPreview();
  void UnitChanged(TRVSpinEdit* edit, QComboBox* unit, int dimension);
  QButtonGroup* FVAlign = nullptr;
  QButtonGroup* FRowVAlign = nullptr;
  TBorderValues FTableBorder, FCellBorder;
  TBackground FTableBack, FCellBack;
  int FCellHSpacing = 0, FCellVSpacing = 0, FBorderHSpacing = 0, FBorderVSpacing = 0;
  bool FSpacingUpdating = false;
  TSideState FSides[4] = {Flat, Flat, Flat, Flat};
  bool FNoBorderColor = false, FNoBorderLight = false;
  rv::TRVGraphic FPicture;
  // The picture's own size, against which percentages are taken.
  QSize FNatural;
  // The units each stretch and shift value was last shown in (0 percent, 1 pixels).
  int FUnits[3] = {1, 1, 1};
};

}  // namespace zeruzi::fmt
