// font_dialog.h
//
// The font dialog: font, size, colour, bold, italic, underline with its kind
// and colour, overline, strikethrough, all capitals, character spacing,
// vertical offset, scaling and sub- or superscript of the selected text, with
// a sample. It is filled from the selection's text attributes (what the
// selection disagrees on shows undetermined) and reads back only what is
// determined, so OK on an untouched dialog leaves every part of the text as
// it was.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/actions/rvattributes.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;

namespace zeruzi::fmt {

class TfrmRVFont : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmRVFont(QWidget* parent = nullptr);

  // sampleText: the selected text up to its first line end (may be empty).
  void SetAttributes(const rv::TRVTextAttributes& attrs, const QString& sampleText);
  // The fields of attrs the user determined, set and marked valid; the others
  // marked not valid.
  void GetAttributes(rv::TRVTextAttributes& attrs) const;

  QTabWidget* pc = nullptr;
  QComboBox* cmbFont = nullptr;
  QComboBox* cmbSize = nullptr;
  // The scripts the chosen font offers.
  QComboBox* cmbScript = nullptr;
  TRVColorCombo* cmbColor = nullptr;
  QCheckBox *cbBold = nullptr, *cbItalic = nullptr, *cbOverline = nullptr, *cbStrike = nullptr, *cbAllCaps = nullptr;
  QComboBox* cmbUnderline = nullptr;
  TRVColorCombo* cmbUColor = nullptr;
  TRVSpinEdit* seSpacing = nullptr;
  QRadioButton *rbExpanded = nullptr, *rbCondensed = nullptr;
  TRVSpinEdit* seOffset = nullptr;
  QRadioButton *rbUp = nullptr, *rbDown = nullptr;
  TRVSpinEdit* seScale = nullptr;
  QRadioButton *rbNormal = nullptr, *rbSub = nullptr, *rbSuper = nullptr;
  QLabel* lblSample = nullptr;

  // Corrects the size text (below 1 "1", above 100 "100") and redraws the sample.
  void UpdateSample();
  // The script list for the font in the font box, keeping the chosen charset when the font has it.
  void FillScripts();

 private:
  void UnderlineChanged();
  void SpacingKindClicked();
  void SpacingEdited();
  void OffsetKindClicked();
  void OffsetEdited();

  QString FSampleText;
  bool FUpdating = false;
  QButtonGroup *FSpacingKind = nullptr, *FOffsetKind = nullptr, *FScript = nullptr;
};

}  // namespace zeruzi::fmt
