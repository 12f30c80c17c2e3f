// four_sides_dialog.h
//
// The prompt for four whole numbers, one per side, each of which may be left
// undetermined: paragraph padding and border offsets, page margins. With
// "Equal values" checked the four follow each other.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/rvstyle.h"

class QCheckBox;
class QGroupBox;

namespace zeruzi::fmt {

class TfrmRVFourSides : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmRVFourSides(QWidget* parent = nullptr);
  // valid: rv::rvbLeft | rvbTop | rvbRight | rvbBottom for the sides that are determined.
  void SetSideValues(const rv::TRVRect4& values, quint8 valid);
  void GetSideValues(rv::TRVRect4& values, quint8& valid) const;

  QGroupBox* gb = nullptr;
  TRVSpinEdit *seTop = nullptr, *seBottom = nullptr, *seLeft = nullptr, *seRight = nullptr;
  QCheckBox* cbEqual = nullptr;

 private:
  void EqualClicked();
  void SideChanged(TRVSpinEdit* changed);
  bool FUpdating = false;
};

}  // namespace zeruzi::fmt
