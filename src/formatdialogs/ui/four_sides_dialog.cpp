// four_sides_dialog.cpp
#include "formatdialogs/ui/four_sides_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/rv_widgets.h"

namespace zeruzi::fmt {

using namespace rv;

TfrmRVFourSides::TfrmRVFourSides(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVFourSides"));
  HelpContext = 90300;
  setWindowTitle(Msg(343));
  gb = new QGroupBox(RVGroupCaption(343), this);
  cbEqual = Named<QCheckBox>(gb, "cbEqual", Msg(348));
  const TSideEdits sides = SideEdits(gb, -50, 100, 344, 346, 345, 347, cbEqual);
  seTop = sides.Top;
  seBottom = sides.Bottom;
  seLeft = sides.Left;
  seRight = sides.Right;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gb);
  layout->addWidget(Buttons());
  connect(cbEqual, &QCheckBox::clicked, this, [this] { EqualClicked(); });
  for (TRVSpinEdit* e : {seTop, seBottom, seLeft, seRight})
    connect(e, &QLineEdit::textChanged, this, [this, e] { SideChanged(e); });
}

void TfrmRVFourSides::SetSideValues(const TRVRect4& values, quint8 valid) {
  FUpdating = true;
  const struct {
    TRVSpinEdit* edit;
    int value;
    quint8 bit;
  } sides[] = {{seLeft, values.Left, rvbLeft}, {seTop, values.Top, rvbTop}, {seRight, values.Right, rvbRight},
               {seBottom, values.Bottom, rvbBottom}};
  for (const auto& s : sides) s.edit->SetValue((valid & s.bit) ? std::optional<double>(s.value) : std::nullopt);
  const bool equalValues = values.Left == values.Top && values.Top == values.Right && values.Right == values.Bottom;
  const bool equalFlags = valid == 0 || valid == rvbAll;
  cbEqual->setChecked(equalValues && equalFlags);
  FUpdating = false;
}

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
  if (!cbEqual->isChecked()) return;
  FUpdating = true;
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

}  // namespace zeruzi::fmt
