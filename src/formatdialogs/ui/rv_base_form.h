// rv_base_form.h
//
// What every formatting dialog shares: the dialog look (light blue background,
// navy captions), captions from the dialog language's message table, OK and
// Cancel buttons named btnOk and btnCancel, and the spin edit that can be
// undetermined. A spin edit is undetermined exactly when its text is blank;
// a dialog shows a property on which the selection disagrees that way, and
// reads back only what the user determined.
#pragma once

#include <QDialog>
#include <QComboBox>
#include <QLineEdit>

#include "platform/richview/rvtypes.h"

#include <optional>

class QDialogButtonBox;
class QPushButton;

namespace zeruzi::fmt {

class TRVSpinEdit : public QLineEdit {
  Q_OBJECT
 public:
  TRVSpinEdit(double minimum, double maximum, bool fractions, QWidget* parent = nullptr);
  // Nothing when undetermined.
  std::optional<double> Value() const;
  std::optional<int> IntValue() const;
  // Held within the range; nothing makes it undetermined.
  void SetValue(std::optional<double> value);
  bool Indeterminate() const { return !Value().has_value(); }
  double Minimum() const { return FMin; }
  double Maximum() const { return FMax; }
  void SetRange(double minimum, double maximum);

 private:
  double FMin, FMax;
  bool FFractions;
};

// A colour box: "Auto" (the automatic colour), optionally "Transparent",
// the 40 palette colours and the colour it was given when that is none of
// them. No entry is undetermined.
class TRVColorCombo : public QComboBox {
  Q_OBJECT
 public:
  TRVColorCombo(rv::TColor autoColor, bool transparent, QWidget* parent = nullptr);
  std::optional<rv::TColor> Color() const;
  void SetColor(std::optional<rv::TColor> color);
  // The colour "Auto" stands for; the choice shown stays.
  void SetAutoColor(rv::TColor color);
  bool IsAuto() const { return currentIndex() == 0; }

 private:
  int AddColor(const QString& name, rv::TColor color);
};

class TfrmRVBase : public QDialog {
  Q_OBJECT
 public:
  // okMessage: the caption of OK (208 "OK", 211 "Insert").
  explicit TfrmRVBase(QWidget* parent, int okMessage = 208);
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
  // The help id of the use the dialog is shown for: each form sets its own,
  // a caller that shows it for another use sets that use's. F1 opens the
  // program's help there, or at the form's own page (its class name).
  int HelpContext = 0;

 protected:
  // The button row, to be placed at the bottom of the form's layout.
  QDialogButtonBox* Buttons() const { return FButtons; }

 private:
  QDialogButtonBox* FButtons;
};

// Text with the "&" accelerator of a message.
QString Msg(int number);

}  // namespace zeruzi::fmt
