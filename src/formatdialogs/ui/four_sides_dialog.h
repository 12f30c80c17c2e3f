// four_sides_dialog.h
//
// The prompt for four whole numbers, one per side, each of which may be left
// undetermined: paragraph padding and border offsets, page margins; and its
// form for a table's spacing between cells and between the table's border
// and its cells. With "Equal values" checked the four follow each other.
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

 protected:
  // spacing: the table spacing form, its edits -1 to 30 under two headings.
  TfrmRVFourSides(QWidget* parent, bool spacing);

 private:
  void EqualClicked();
  void SideChanged(TRVSpinEdit* changed);
  bool FUpdating = false;
};

// The table's spacing: the left column holds the spacing between cells
// (horizontal in the top edit, vertical in the bottom one), the right column
// the spacing between the table's border and its cells (horizontal in the
// left edit, vertical in the right one).
class TfrmRVSpacing : public TfrmRVFourSides {
  Q_OBJECT
 public:
  explicit TfrmRVSpacing(QWidget* parent = nullptr) : TfrmRVFourSides(parent, true) {}
  void SetSpacing(int cellH, int cellV, int borderH, int borderV);
  // Each value is replaced only when its edit is determined.
  void GetSpacing(int& cellH, int& cellV, int& borderH, int& borderV) const;
};

}  // namespace zeruzi::fmt
