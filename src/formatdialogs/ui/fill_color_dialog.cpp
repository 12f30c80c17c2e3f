// fill_color_dialog.cpp
#include "formatdialogs/ui/fill_color_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/color_grid.h"
#include "formatdialogs/ui/four_sides_dialog.h"
#include "formatdialogs/ui/rv_widgets.h"
#include "platform/ui/modal.h"

namespace zeruzi::fmt {

using namespace rv;

namespace {

// Runs two dialogs: the choice of a fill colour with its target, and the list of paste formats.
// For the fill colour, SetRequest loads the controls and GetRequest reads them back; in between,
// the grid and the colour chooser both go through ShowFillColor, which keeps FColor, the checked
// cell and the label in step. Padding is held in FPadding with a mask of valid sides and counts
// for the paragraph target alone. In the list, FillFormats stores a code with each row and
// ChosenFormat returns the current row's code.
int MessageOfEntry(TRVFillColorApplyTo entry) {
  switch (entry) {
    case rvfcaText: return 307;
    case rvfcaParagraph: return 308;
    case rvfcaCell: return 310;
    case rvfcaTable: return 309;
  }
  return 0;
}

}  // namespace

TfrmRVFillColor::TfrmRVFillColor(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVFillColor"));
  HelpContext = 90100;
  setWindowTitle(Msg(302));
  auto* group = new QGroupBox(RVGroupCaption(302), this);
  FGrid = new TRVColorGrid(group);
  lblColor = Named<QLabel>(group, "lblColor");
  cmbApplyTo = Named<QComboBox>(group, "cmbApplyTo");
  btnMore = Named<QPushButton>(group, "btnMore", Msg(304));
  btnPadding = Named<QPushButton>(group, "btnPadding", Msg(305));
  auto* applyRow = new QHBoxLayout;
  applyRow->addWidget(BuddyLabel(Msg(303), cmbApplyTo));
  applyRow->addWidget(cmbApplyTo, 1);
  auto* buttonsRow = new QHBoxLayout;
  buttonsRow->addWidget(btnMore);
  buttonsRow->addWidget(btnPadding);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(FGrid);
  groupLayout->addWidget(lblColor);
  groupLayout->addLayout(applyRow);
  groupLayout->addLayout(buttonsRow);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(Buttons());

  connect(FGrid, &TRVColorGrid::colorClicked, this, [this](quint32 color) { ShowFillColor(color); });
  connect(cmbApplyTo, &QComboBox::currentIndexChanged, this, [this] { ApplyToChanged(); });
  connect(btnPadding, &QPushButton::clicked, this, [this] { EditPadding(); });
  connect(btnMore, &QPushButton::clicked, this, [this] {
    // The chooser starts from the current colour, or from yellow when that is undetermined or
    // transparent. It changes the colour in place, and the result is taken only if it returns
    // true; with no ChooseColor set the button does nothing.
    TColor color = FColor && *FColor != clNone ? *FColor : QColorToTColor(QColor(255, 255, 0));
    if (ChooseColor && ChooseColor(color)) ShowFillColor(color);
  });
}

QToolButton* TfrmRVFillColor::Cell(int index) const { return FGrid->Cell(index); }

void TfrmRVFillColor::SetRequest(const TRVFillColorRequest& request) {
  cmbApplyTo->clear();
  for (TRVFillColorApplyTo entry : request.Entries) cmbApplyTo->addItem(Msg(MessageOfEntry(entry)), int(entry));
  // A target that is not among the entries gives -1 from findData and falls back to the first
  // entry. With no entries the index stays -1, which ApplyToChanged and GetRequest both check for.
  cmbApplyTo->setCurrentIndex(std::max(0, cmbApplyTo->findData(int(request.ApplyTo))));
  FPadding = request.Padding;
  FPaddingValid = request.PaddingValid;
  ShowFillColor(request.Color);
  // Setting an index that is already current emits no signal, so the padding button is brought up
  // to date explicitly.
  ApplyToChanged();
}

void TfrmRVFillColor::GetRequest(TRVFillColorRequest& request) const {
  request.Color = FColor;
  if (cmbApplyTo->currentIndex() >= 0) request.ApplyTo = TRVFillColorApplyTo(cmbApplyTo->currentData().toInt());
  // Padding goes with the paragraph entry only.
  request.Padding = FPadding;
  // A zero mask marks no side as valid, whatever values were copied to Padding. The test uses the
  // request's ApplyTo, which keeps its incoming value when the list has no current entry.
  request.PaddingValid = request.ApplyTo == rvfcaParagraph ? FPaddingValid : 0;
}

void TfrmRVFillColor::ShowFillColor(std::optional<TColor> color) {
  // System colours become plain RGB.
  if (color && *color != clNone) color = QColorToTColor(TColorToQColor(*color));
  FColor = color;
  FGrid->Select(color);
  if (!color) lblColor->clear();
  else lblColor->setText(FGrid->ColorName(*color));
}

void TfrmRVFillColor::ApplyToChanged() {
  btnPadding->setEnabled(cmbApplyTo->currentIndex() >= 0 && cmbApplyTo->currentData().toInt() == rvfcaParagraph);
}

void TfrmRVFillColor::EditPadding() {
  TfrmRVFourSides sides(this);
  sides.SetSideValues(FPadding, FPaddingValid);
  if (ExecModal(sides, sides.objectName()) != mrOk) return;
  // The mask is replaced together with the values, so sides left undetermined stay so; after a
  // cancel neither is touched.
  sides.GetSideValues(FPadding, FPaddingValid);
}

void TfrmRVFillColor::done(int result) {
  // Only an empty FColor stops OK. "Transparent" is clNone, a value like any other, and passes;
  // Cancel is never held back.
  if (result == QDialog::Accepted && !FColor) {
    ShowMessageBox(Msg(302), Msg(306), MB_OK | MB_ICONERROR, this);
    return;
  }
  TfrmRVBase::done(result);
}

// ---------------------------------------------------------------- paste special

TfrmRVList::TfrmRVList(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVList"));
  HelpContext = 91300;
  lst = Named<QListWidget>(this, "lst");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuddyLabel(Msg(439), lst));
  layout->addWidget(lst);
  layout->addWidget(Buttons());
  connect(lst, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TfrmRVList::FillFormats(const QVector<int>& formats, const QString& richViewTitle) {
  setWindowTitle(Msg(438));
  lst->clear();
  for (int code : formats) {
    static const int kMessages[] = {0, 0, 440, 442, 443, 444, 445};
    // The code is the index into the message table, so code 3 shows message 442, while code 1
    // takes the title from the caller. The clamp keeps other codes inside the seven entries.
    const QString text = code == 1 ? richViewTitle : Msg(kMessages[std::clamp(code, 0, 6)]);
    auto* item = new QListWidgetItem(text, lst);
    // The row number depends on which formats were passed, so the code itself travels with the
    // item.
    item->setData(Qt::UserRole, code);
  }
  if (lst->count() > 0) lst->setCurrentRow(0);
}

int TfrmRVList::ChosenFormat() const {
  const QListWidgetItem* item = lst->currentItem();
  // 0 means that no row is current, as with an empty list.
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

}  // namespace zeruzi::fmt
