// paragraph_controls.h
//
// The Layout, Border and Background tabs that the style gallery and the
// paragraph properties dialog share, with the sample that shows their values:
// alignment, spacing, line spacing, indents, border and background of one
// paragraph style. The controls keep a value they cannot show (a line spacing
// other than 100, 150 or 200, a colour outside the grid) and give it back
// unchanged until the author picks another.
#pragma once

#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "formatting/style_rows.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QSpinBox;
class QToolButton;

namespace zeruzi {

// The three paragraph tabs of both forms differ only in their ranges.
struct TParagraphRanges {
  int SpacingMin = -1000, SpacingMax = 1000;
  int IndentMin = -1000, IndentMax = 1000;
  int PadMin = -100, PadMax = 100;
};

// Three paragraphs: grey plain text around a middle one drawn with the values.
class TParagraphSample : public QWidget {
 public:
  explicit TParagraphSample(QWidget* parent = nullptr);
  void SetValues(const TParaStyleRow& values);
  QSize sizeHint() const override { return {220, 150}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TParaStyleRow FValues;
};

// A button showing a colour; a click asks for another through the colour dialog.
class TColorButton : public QPushButton {
  Q_OBJECT
 public:
  TColorButton(const char* name, QWidget* parent);
  void SetColorValue(int value);  // a Windows colour value
  int ColorValue() const { return FValue; }
 signals:
  void ColorPicked();

 private:
  int FValue = 0;
};

class TParagraphControls : public QTabWidget {
  Q_OBJECT
 public:
  TParagraphControls(const TParagraphRanges& ranges, QWidget* parent = nullptr);

  // Fills the controls without raising Changed.
  void Load(const TParaStyleRow& values);
  TParaStyleRow Values() const;

  QWidget *tsLayout, *tsBorder, *tsBackground;
  QToolButton *btnAlignLeft, *btnAlignCenter, *btnAlignRight, *btnAlignJustify;
  QSpinBox *fldSpacingBefore, *fldSpaceAfter;
  QComboBox* cmbLineSpacing;
  QSpinBox *btnIndentLeft, *btnIndentRight, *btnFirstIndent;
  QToolButton *btnIndented, *btnHanging;
  TColorButton* cobBorderColor;
  QSpinBox *fldBorderWidth, *fldBorderInternalWidth;
  QToolButton *btnBorderVisibleLeft, *btnBorderVisibleTop, *btnBorderVisibleRight, *btnBorderVisibleBottom;
  QToolButton *btnBorderTypeNone, *btnBorderTypeSingle, *btnBorderTypeDouble, *btnBorderTypeTriple,
      *btnBorderTypeThickInside, *btnBorderTypeThickOutside;
  QSpinBox *fldBorderOffsetLeft, *fldBorderOffsetTop, *fldBorderOffsetRight, *fldBorderOffsetBottom;
  QComboBox* gridColor;
  QPushButton* btnMoreColors;
  QSpinBox *fldPadLeft, *fldPadTop, *fldPadRight, *fldPadBottom;

 signals:
  // Any value changed by the author.
  void Changed();

 private:
  void Emit();
  void ShowBackground(int value);
  void IndentSign(bool hanging);
  QButtonGroup *FAlign, *FBorderType;
  int FLineSpacing = 100;
  int FBackground = kNoColorValue;
  bool FLoading = false;
};

}  // namespace zeruzi
