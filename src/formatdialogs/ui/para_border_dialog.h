// para_border_dialog.h
//
// The paragraph border and background dialog: the border's type, colour,
// width and internal width, which sides are drawn and its offsets from the
// text; the background's fill colour and padding; with a sample drawn as the
// paragraph would look. A side button has three states: flat (the selected
// paragraphs disagree, each keeps its own), up and down (drawn). Whatever
// stays undetermined at OK is left as it was on every paragraph.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/actions/rvattributes.h"

#include <QIcon>

#include <functional>

class QButtonGroup;
class QLabel;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace zeruzi::fmt {

class TRVColorGrid;

// The sample: text in a paragraph with the dialog's border and background.
class TParaBorderSample : public QWidget {
 public:
  using QWidget::QWidget;
  rv::TRVBorder Border;
  rv::TRVBackgroundRect Background;
  QSize sizeHint() const override { return {260, 110}; }

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A width list of n entries, entry i drawn as a line i + 1 pixels thick.
QComboBox* LineWidthCombo(QWidget* parent, const char* name, int entries);
// Draws the entries of a width list again in color.
void PaintLineWidths(QComboBox* combo, QColor color);
// The small picture of a side button (0 left, 1 top, 2 right, 3 bottom): a
// square with that side drawn thick.
QIcon SideIcon(int side);

class TfrmRVParaBrdr : public TfrmRVBase {
  Q_OBJECT
 public:
  enum TSideState { Flat, Up, Down };

  explicit TfrmRVParaBrdr(QWidget* parent = nullptr);
  void SetAttributes(const rv::TRVParaBorderAttributes& attrs);
  // Only what is determined becomes valid.
  void GetAttributes(rv::TRVParaBorderAttributes& attrs) const;
  // The fill colour shown (and chosen); nothing is undetermined.
  void ShowFillColor(std::optional<rv::TColor> color);
  TSideState SideState(int side) const { return FSides[side]; }

  QTabWidget* pc = nullptr;
  TRVColorCombo* cmbColor = nullptr;
  QComboBox* cmbWidth = nullptr;
  TRVSpinEdit* seInternalWidth = nullptr;
  QPushButton *btnMargins = nullptr, *btnMore = nullptr, *btnPadding = nullptr;
  QRadioButton* rbType[6] = {};
  // Left, top, right, bottom.
  QToolButton* btnSide[4] = {};
  TRVColorGrid* grid = nullptr;
  QLabel* lblFill = nullptr;
  TParaBorderSample* sample = nullptr;
  // Asks for a colour (the colour dialog).
  std::function<bool(rv::TColor&)> ChooseColor;

 protected:
  // Ctrl+L, Ctrl+T, Ctrl+R and Ctrl+B press the side buttons.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TypeChosen(int type);
  void SetType(int type);
  void SideClicked(int side);
  void SetSide(int side, TSideState state);
  void SingleWhenNone();
  void EditMargins();
  void EditPadding();
  void UpdateSample();
  int Type() const;

  QButtonGroup* FType = nullptr;
  TSideState FSides[4] = {Flat, Flat, Flat, Flat};
  rv::TRVRect4 FOffsets, FPadding;
  quint8 FOffsetsValid = 0, FPaddingValid = 0;
  std::optional<rv::TColor> FFill;
  bool FUpdating = false;
};

}  // namespace zeruzi::fmt
