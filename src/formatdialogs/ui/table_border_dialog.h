// table_border_dialog.h
//
// The two small dialogs of the table properties: one border description (the
// table's own border or the default border of its cells: none, sunken,
// raised or flat, its width and colours), and a background picture with its
// position (none, tiles, centred, stretched) for the table or its cells.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/rvtable.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace zeruzi::fmt {

class TRVPicturePanel;

class TfrmRVTableBrdr : public TfrmRVBase {
  Q_OBJECT
 public:
  // The types in the order of the radio group.
  enum TType { None, Sunken, Raised, Flat };

  explicit TfrmRVTableBrdr(QWidget* parent = nullptr);
  void SetTableBorder(rv::TRVTableBorderStyle style, rv::TColor lightColor, rv::TColor color, int width);
  // None gives width 0 and leaves the rest; a style with colours only when a
  // colour box shows a colour of its own.
  void GetTableBorder(rv::TRVTableBorderStyle& style, rv::TColor& lightColor, int& width, rv::TColor& color) const;

  QRadioButton* rbType[4] = {};
  TRVColorCombo *cmbColor = nullptr, *cmbLightColor = nullptr;
  QLabel *lblColor = nullptr, *lblLightColor = nullptr;
  QComboBox* cmbWidth = nullptr;

 private:
  int Type() const;
  void TypeChosen();
  void SunkenWhenNone();
  void PaintWidths();
  QButtonGroup* FType = nullptr;
  bool FUpdating = false;
};

class TfrmRVTableBack : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmRVTableBack(QWidget* parent = nullptr);
  // color: the preview's background (none keeps its grey).
  void SetBackground(rv::TColor color, rv::TRVItemBackgroundStyle style, const rv::TRVGraphic& picture);
  void GetBackground(rv::TRVItemBackgroundStyle& style, rv::TRVGraphic& picture) const;

  // None, Tiles, Center, Stretched.
  QRadioButton* rbPosition[4] = {};
  TRVPicturePanel* panel = nullptr;

 private:
  void UpdateButtons();
  QButtonGroup* FPosition = nullptr;
};

}  // namespace zeruzi::fmt
