// table_dialogs.cpp
#include "formatdialogs/ui/table_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "formatdialogs/ui/rv_widgets.h"

namespace zeruzi::fmt {

// ---------------------------------------------------------------- insert table

TfrmInsTable::TfrmInsTable(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmInsTable"));
  HelpContext = 90600;
  setWindowTitle(Msg(372));
  auto* size = new QGroupBox(RVGroupCaption(373), this);
  seColumns = NamedSpin(size, "seColumns", 1, 100);
  seRows = NamedSpin(size, "seRows", 1, 500);
  // Both counts start at 2, so the form holds a usable size even if no setter is called before it
  // is shown.
  seColumns->SetValue(2);
  seRows->SetValue(2);
  auto* sizeLayout = new QFormLayout(size);
  sizeLayout->addRow(Msg(374), seColumns);
  sizeLayout->addRow(Msg(375), seRows);

  auto* layoutBox = new QGroupBox(RVGroupCaption(376), this);
  rbAutosize = Named<QRadioButton>(layoutBox, "rbAutosize", Msg(377));
  rbFitWindow = Named<QRadioButton>(layoutBox, "rbFitWindow", Msg(378));
  rbCustom = Named<QRadioButton>(layoutBox, "rbCustom", Msg(379));
  rbAutosize->setChecked(true);
  seWidth = NamedSpin(layoutBox, "seWidth", 1, 1000);
  seWidth->SetValue(100);
  cmbWidthUnit = Named<QComboBox>(layoutBox, "cmbWidthUnit");
  // The order of the two units matters: SetTableWidth and GetTableWidth take index 0 as percent
  // and index 1 as the other unit, so swapping the entries would change the meaning of the width
  // code.
  cmbWidthUnit->addItems({Msg(216), Msg(217)});
  cmbWidthUnit->setCurrentIndex(0);
  auto* grid = new QGridLayout(layoutBox);
  grid->addWidget(rbAutosize, 0, 0, 1, 3);
  grid->addWidget(rbFitWindow, 1, 0, 1, 3);
  grid->addWidget(rbCustom, 2, 0);
  grid->addWidget(seWidth, 2, 1);
  grid->addWidget(cmbWidthUnit, 2, 2);
  cbRemember = Named<QCheckBox>(this, "cbRemember", Msg(380));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(size);
  layout->addWidget(layoutBox);
  layout->addWidget(cbRemember);
  layout->addWidget(Buttons());
  for (QRadioButton* b : {rbAutosize, rbFitWindow, rbCustom}) connect(b, &QRadioButton::toggled, this, [this] { UpdateCustom(); });
  // rbAutosize was checked before the signals were connected, so this call is what first disables
  // the width fields.
  UpdateCustom();
}

// Runs twice when the choice moves from one button to another, once for each button that toggles.
// That is harmless, because it reads the present state of rbCustom and not the signal's argument.
// The number and unit stay in the disabled fields and are there again when rbCustom is chosen.
void TfrmInsTable::UpdateCustom() {
  seWidth->setEnabled(rbCustom->isChecked());
  cmbWidthUnit->setEnabled(rbCustom->isChecked());
}

void TfrmInsTable::SetRowCount(int n) { seRows->SetValue(n); }
void TfrmInsTable::SetColCount(int n) { seColumns->SetValue(n); }
// An edit without a number yields an empty optional, which counts here as 1, so the caller gets a
// row count in any case. GetColCount does the same.
int TfrmInsTable::GetRowCount() const { return seRows->IntValue().value_or(1); }
int TfrmInsTable::GetColCount() const { return seColumns->IntValue().value_or(1); }

// Decodes the width code and checks the matching button, whose toggled signal then enables or
// disables the fields. Autosize and FitWindow leave number and unit as they were, so the fields
// may still show an earlier custom width.
void TfrmInsTable::SetTableWidth(int code) {
  const TTableWidth w = TableWidthFromCode(code);
  switch (w.Choice) {
    case TTableWidthChoice::Autosize: rbAutosize->setChecked(true); break;
    case TTableWidthChoice::FitWindow: rbFitWindow->setChecked(true); break;
    case TTableWidthChoice::Custom:
      rbCustom->setChecked(true);
      seWidth->SetValue(w.Value);
      cmbWidthUnit->setCurrentIndex(w.Percent ? 0 : 1);
      break;
  }
}

// Builds the same structure SetTableWidth decodes and turns it back into a code. With rbCustom
// checked, 50 in the edit and unit index 0, it encodes Custom, Value 50, Percent true; an empty
// edit counts as 100.
int TfrmInsTable::GetTableWidth() const {
  TTableWidth w;
  w.Choice = rbAutosize->isChecked()    ? TTableWidthChoice::Autosize
             : rbFitWindow->isChecked() ? TTableWidthChoice::FitWindow
                                        : TTableWidthChoice::Custom;
  w.Value = seWidth->IntValue().value_or(100);
  w.Percent = cmbWidthUnit->currentIndex() == 0;
  return TableWidthCode(w);
}

// ---------------------------------------------------------------- split cells

TfrmRVSplit::TfrmRVSplit(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVSplit"));
  HelpContext = 92000;
  setWindowTitle(Msg(583));
  auto* to = new QGroupBox(RVGroupCaption(584), this);
  rbSpecified = Named<QRadioButton>(to, "rbSpecified", Msg(585));
  rbOriginal = Named<QRadioButton>(to, "rbOriginal", Msg(586));
  rbSpecified->setChecked(true);
  auto* toLayout = new QVBoxLayout(to);
  toLayout->addWidget(rbSpecified);
  toLayout->addWidget(rbOriginal);

  // This group and gbOriginal share one place in the dialog: both are in the layout, and
  // ShowChoice hides the one whose radio button is off.
  gbSpecified = new QGroupBox(this);
  seColumns = NamedSpin(gbSpecified, "seColumns", 1, 100);
  seRows = NamedSpin(gbSpecified, "seRows", 1, 500);
  seColumns->SetValue(2);
  seRows->SetValue(2);
  cbMerge = Named<QCheckBox>(gbSpecified, "cbMerge", Msg(589));
  auto* specified = new QFormLayout(gbSpecified);
  specified->addRow(Msg(587), seColumns);
  specified->addRow(Msg(588), seRows);
  specified->addRow(cbMerge);

  gbOriginal = new QGroupBox(this);
  cbOriginalRows = Named<QCheckBox>(gbOriginal, "cbOriginalRows", Msg(591));
  cbOriginalCols = Named<QCheckBox>(gbOriginal, "cbOriginalCols", Msg(590));
  auto* original = new QVBoxLayout(gbOriginal);
  original->addWidget(cbOriginalRows);
  original->addWidget(cbOriginalCols);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(to);
  layout->addWidget(gbSpecified);
  layout->addWidget(gbOriginal);
  layout->addWidget(Buttons());
  for (QRadioButton* b : {rbSpecified, rbOriginal}) connect(b, &QRadioButton::toggled, this, [this] { ShowChoice(); });
  ShowChoice();
}

void TfrmRVSplit::ShowChoice() {
  gbSpecified->setVisible(rbSpecified->isChecked());
  gbOriginal->setVisible(rbOriginal->isChecked());
}

// Offers what the selection allows. With row spans but no column spans, cbOriginalRows is enabled
// and ticked, cbOriginalCols is disabled and cleared, and rbOriginal can be chosen. With neither,
// rbOriginal is disabled and the choice stays on rbSpecified, which the constructor checked.
// cbMerge is enabled or disabled, but its tick is left alone.
void TfrmRVSplit::SetRequest(const rv::TRVSplitCellsRequest& request) {
  cbOriginalRows->setEnabled(request.HasRowSpans);
  cbOriginalRows->setChecked(request.HasRowSpans);
  cbOriginalCols->setEnabled(request.HasColSpans);
  cbOriginalCols->setChecked(request.HasColSpans);
  rbOriginal->setEnabled(request.HasRowSpans || request.HasColSpans);
  cbMerge->setEnabled(request.CanMerge);
  seColumns->SetValue(request.Cols);
  seRows->SetValue(request.Rows);
}

// Fills in the answer fields of both groups whichever is showing, so Original tells which set the
// user meant. The fields that describe the selection, such as CanMerge, are not written. Empty
// counts become 1.
void TfrmRVSplit::GetRequest(rv::TRVSplitCellsRequest& request) const {
  request.Original = rbOriginal->isChecked();
  request.Cols = seColumns->IntValue().value_or(1);
  request.Rows = seRows->IntValue().value_or(1);
  // A disabled box counts as off even if it carries a tick, so an option SetRequest ruled out
  // can't come back as chosen.
  request.Merge = cbMerge->isEnabled() && cbMerge->isChecked();
  request.OriginalRows = cbOriginalRows->isEnabled() && cbOriginalRows->isChecked();
  request.OriginalCols = cbOriginalCols->isEnabled() && cbOriginalCols->isChecked();
}

// ---------------------------------------------------------------- one number

TfrmInteger::TfrmInteger(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmInteger"));
  HelpContext = 90700;
  auto* box = new QGroupBox(this);
  // Neither the label's text nor a window title is set here; the form is generic, and both widgets
  // are public so that its user can fill them in.
  lblValue = Named<QLabel>(box, "lblValue");
  seValue = NamedSpin(box, "seValue", 1, 100);
  seValue->SetValue(1);
  // The buddy has to be set by hand: QFormLayout makes the field a buddy by itself when addRow
  // gets the label as a string, not when it gets a ready label widget.
  lblValue->setBuddy(seValue);
  auto* row = new QFormLayout(box);
  row->addRow(lblValue, seValue);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addWidget(Buttons());
}

}  // namespace zeruzi::fmt
