// four_sides_dialog.cpp
#include "formatdialogs/ui/four_sides_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/rv_widgets.h"

namespace zeruzi::fmt {

using namespace rv;

TfrmRVFourSides::TfrmRVFourSides(QWidget* parent) : TfrmRVFourSides(parent, false) {}

// Builds both dialogs from the same four edits. In the spacing form top and bottom hold the cell
// spacing, left and right the border spacing.
TfrmRVFourSides::TfrmRVFourSides(QWidget* parent, bool spacing) : TfrmRVBase(parent) {
  setObjectName(spacing ? QStringLiteral("TfrmRVSpacing") : QStringLiteral("TfrmRVFourSides"));
  HelpContext = spacing ? 91900 : 90300;
  setWindowTitle(Msg(spacing ? 564 : 343));
  gb = new QGroupBox(RVGroupCaption(spacing ? 565 : 343), this);
  // Made before the edits because SideEdits takes it as an argument.
  cbEqual = Named<QCheckBox>(gb, "cbEqual", Msg(348));
  const TSideEdits sides = spacing ? SideEdits(gb, -1, 30, 569, 568, 571, 570, cbEqual, 1)
                                   : SideEdits(gb, -50, 100, 344, 346, 345, 347, cbEqual);
  seTop = sides.Top;
  seBottom = sides.Bottom;
  seLeft = sides.Left;
  seRight = sides.Right;
  if (spacing) {
    // The cast relies on SideEdits having given the group box a grid layout. The two headings fill
    // row 0, each over two columns.
    auto* grid = static_cast<QGridLayout*>(gb->layout());
    grid->addWidget(new QLabel(Msg(566)), 0, 0, 1, 2);
    grid->addWidget(new QLabel(Msg(567)), 0, 2, 1, 2);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gb);
  layout->addWidget(Buttons());
  // Connected to clicked, which setChecked does not raise, so filling the dialog never evens out
  // the sides.
  connect(cbEqual, &QCheckBox::clicked, this, [this] { EqualClicked(); });
  for (TRVSpinEdit* e : {seTop, seBottom, seLeft, seRight})
    connect(e, &QLineEdit::textChanged, this, [this, e] { SideChanged(e); });
}

void TfrmRVFourSides::SetSideValues(const TRVRect4& values, quint8 valid) {
  // Setting an edit raises textChanged; the flag keeps SideChanged from copying one side over the
  // others meanwhile.
  FUpdating = true;
  const struct {
    TRVSpinEdit* edit;
    int value;
    quint8 bit;
  } sides[] = {{seLeft, values.Left, rvbLeft}, {seTop, values.Top, rvbTop}, {seRight, values.Right, rvbRight},
               {seBottom, values.Bottom, rvbBottom}};
  // A side whose bit is missing is shown empty.
  for (const auto& s : sides) s.edit->SetValue((valid & s.bit) ? std::optional<double>(s.value) : std::nullopt);
  const bool equalValues = values.Left == values.Top && values.Top == values.Right && values.Right == values.Bottom;
  // Equal numbers are not enough: with 5 on all sides but only the left one valid, the box stays
  // unchecked.
  const bool equalFlags = valid == 0 || valid == rvbAll;
  cbEqual->setChecked(equalValues && equalFlags);
  FUpdating = false;
}

// A side without a whole number keeps the caller's value and has its bit left out of valid.
void TfrmRVFourSides::GetSideValues(TRVRect4& values, quint8& valid) const {
  valid = 0;
  const struct {
    TRVSpinEdit* edit;
    int* value;
    quint8 bit;
  } sides[] = {{seLeft, &values.Left, rvbLeft}, {seTop, &values.Top, rvbTop}, {seRight, &values.Right, rvbRight},
               {seBottom, &values.Bottom, rvbBottom}};
  for (const auto& s : sides)
    if (const std::optional<int> v = s.edit->IntValue()) {
      *s.value = *v;
      valid |= s.bit;
    }
}

void TfrmRVFourSides::EqualClicked() {
  // Unchecking leaves the four values as they are.
  if (!cbEqual->isChecked()) return;
  FUpdating = true;
  // An empty side counts as 0 when the common value is worked out.
  const int value = EqualSidesValue(seLeft->IntValue().value_or(0), seTop->IntValue().value_or(0),
                                    seRight->IntValue().value_or(0), seBottom->IntValue().value_or(0));
  for (TRVSpinEdit* e : {seTop, seBottom, seLeft, seRight}) e->SetValue(value);
  FUpdating = false;
}

void TfrmRVFourSides::SideChanged(TRVSpinEdit* changed) {
  if (FUpdating || !cbEqual->isChecked()) return;
  FUpdating = true;
  for (TRVSpinEdit* e : {seTop, seBottom, seLeft, seRight})
    if (e != changed) e->setText(changed->text());
  FUpdating = false;
}

void TfrmRVSpacing::SetSpacing(int cellH, int cellV, int borderH, int borderV) {
  // The rectangle is filled as left, top, right, bottom: SetSpacing(2, 3, 4, 5) puts 4 left, 2
  // top, 5 right and 3 bottom.
  SetSideValues({borderH, cellH, borderV, cellV}, rvbAll);
}

void TfrmRVSpacing::GetSpacing(int& cellH, int& cellV, int& borderH, int& borderV) const {
  // Starts from the caller's values, so an edit left empty gives back the old one; the valid bits
  // are not needed then.
  TRVRect4 values{borderH, cellH, borderV, cellV};
  quint8 valid = 0;
  GetSideValues(values, valid);
  borderH = values.Left;
  cellH = values.Top;
  borderV = values.Right;
  cellV = values.Bottom;
}

}  // namespace zeruzi::fmt
