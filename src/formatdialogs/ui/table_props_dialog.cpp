// table_props_dialog.cpp
#include "formatdialogs/ui/table_props_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/rv_widgets.h"
#include "formatdialogs/ui/picture_panel.h"
#include "formatdialogs/ui/table_border_dialog.h"
#include "platform/ui/modal.h"

namespace zeruzi::fmt {

using namespace rv;

namespace {

QWidget* WidthRow(TRVSpinEdit* edit, QComboBox* unit) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit);
  layout->addWidget(unit);
  unit->addItems({Msg(216), Msg(217)});
  return row;
}

// A width code (> 0 pixels, < 0 percent, 0 automatic) shown in an edit and its unit list.
void ShowWidth(int code, TRVSpinEdit* edit, QComboBox* unit) {
  edit->SetValue(code == 0 ? std::nullopt : std::optional<double>(std::abs(code)));
  unit->setCurrentIndex(code < 0 ? 0 : 1);
}

int ReadWidth(const TRVSpinEdit* edit, const QComboBox* unit) {
  const std::optional<int> value = edit->IntValue();
  if (!value) return 0;
  return unit->currentIndex() == 0 ? -std::min(*value, 100) : *value;
}

}  // namespace

TfrmRVItemProp::TfrmRVItemProp(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVItemProp"));
  HelpContext = 91000;
  setWindowTitle(Msg(381));
  pc = Named<QTabWidget>(this, "pc");

  auto* tableTab = new QWidget;
  auto* table = new QGroupBox(RVGroupCaption(410));
  seTableWidth = NamedSpin(table, "seTableWidth", 1, 1000);
  cmbTableWidthUnit = Named<QComboBox>(table, "cmbTableWidthUnit");
  cmbTableColor = new TRVColorCombo(clWindow, true, table);
  cmbTableColor->setObjectName(QStringLiteral("cmbTableColor"));
  seCellPadding = NamedSpin(table, "seCellPadding", 0, 30);
  seCellSpacing = NamedSpin(table, "seCellSpacing", -1, 30);
  auto* tableForm = new QFormLayout(table);
  tableForm->addRow(Msg(411), WidthRow(seTableWidth, cmbTableWidthUnit));
  tableForm->addRow(Msg(412), cmbTableColor);
  tableForm->addRow(Msg(413), seCellPadding);
  tableForm->addRow(Msg(414), seCellSpacing);
  btnTableBorder = Named<QPushButton>(table, "btnTableBorder", Msg(416));
  btnCellBorders = Named<QPushButton>(table, "btnCellBorders", Msg(417));
  btnTablePicture = Named<QPushButton>(table, "btnTablePicture", Msg(437));
  auto* tableButtons = new QHBoxLayout;
  for (QPushButton* b : {btnTableBorder, btnCellBorders, btnTablePicture}) tableButtons->addWidget(b);
  tableForm->addRow(tableButtons);
  auto* printing = new QGroupBox(RVGroupCaption(420));
  cbNoSplit = Named<QCheckBox>(printing, "cbNoSplit", Msg(421));
  seHeadingRows = NamedSpin(printing, "seHeadingRows", 0, 1000);
  auto* printingForm = new QFormLayout(printing);
  printingForm->addRow(cbNoSplit);
  printingForm->addRow(Msg(422), seHeadingRows);
  printingForm->addRow(new QLabel(Msg(423)));
  auto* tableLayout = new QVBoxLayout(tableTab);
  tableLayout->addWidget(table);
  tableLayout->addWidget(printing);
  pc->addTab(tableTab, Msg(385));

  auto* cellsTab = new QWidget;
  auto* settings = new QGroupBox(RVGroupCaption(428));
  cbCellWidth = Named<QCheckBox>(settings, "cbCellWidth", Msg(429));
  seCellWidth = NamedSpin(settings, "seCellWidth", 1, 2000);
  cmbCellWidthUnit = Named<QComboBox>(settings, "cmbCellWidthUnit");
  cmbCellColor = new TRVColorCombo(clWindow, true, settings);
  cmbCellColor->setObjectName(QStringLiteral("cmbCellColor"));
  auto* settingsForm = new QFormLayout(settings);
  settingsForm->addRow(cbCellWidth, WidthRow(seCellWidth, cmbCellWidthUnit));
  settingsForm->addRow(Msg(431), cmbCellColor);
  btnCellPicture = Named<QPushButton>(settings, "btnCellPicture", Msg(437));
  settingsForm->addRow(btnCellPicture);
  auto* valign = new QGroupBox(RVGroupCaption(394));
  rbTop = Named<QRadioButton>(valign, "rbTop", Msg(424));
  rbCenter = Named<QRadioButton>(valign, "rbCenter", Msg(425));
  rbBottom = Named<QRadioButton>(valign, "rbBottom", Msg(426));
  rbDefault = Named<QRadioButton>(valign, "rbDefault", Msg(427));
  FVAlign = new QButtonGroup(this);
  FVAlign->addButton(rbTop, rvcTop);
  FVAlign->addButton(rbCenter, rvcMiddle);
  FVAlign->addButton(rbBottom, rvcBottom);
  FVAlign->addButton(rbDefault, rvcVDefault);
  auto* valignLayout = new QHBoxLayout(valign);
  for (QRadioButton* b : {rbTop, rbCenter, rbBottom, rbDefault}) valignLayout->addWidget(b);
  auto* cellsLayout = new QVBoxLayout(cellsTab);
  cellsLayout->addWidget(settings);
  cellsLayout->addWidget(valign);
  cellsLayout->addStretch();
  pc->addTab(cellsTab, Msg(387));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pc);
  layout->addWidget(Buttons());
  connect(btnTableBorder, &QPushButton::clicked, this, [this] { EditBorder(FTableBorder, 418); });
  connect(btnCellBorders, &QPushButton::clicked, this, [this] { EditBorder(FCellBorder, 419); });
  connect(btnTablePicture, &QPushButton::clicked, this, [this] { EditBackground(FTableBack, cmbTableColor->Color()); });
  connect(btnCellPicture, &QPushButton::clicked, this, [this] { EditBackground(FCellBack, std::nullopt); });
  connect(cbCellWidth, &QCheckBox::toggled, this, [this](bool on) {
    seCellWidth->setEnabled(on);
    cmbCellWidthUnit->setEnabled(on);
  });
}

void TfrmRVItemProp::EditBorder(TBorderValues& values, int caption) {
  TfrmRVTableBrdr dialog(this);
  dialog.setWindowTitle(Msg(caption));
  dialog.SetTableBorder(values.Style, values.LightColor, values.Color, values.Width);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return;
  dialog.GetTableBorder(values.Style, values.LightColor, values.Width, values.Color);
}

void TfrmRVItemProp::EditBackground(TBackground& background, std::optional<TColor> color) {
  TfrmRVTableBack dialog(this);
  dialog.panel->Filter = BackgroundFilter;
  dialog.SetBackground(color.value_or(clNone), background.Style, background.Picture);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return;
  dialog.GetBackground(background.Style, background.Picture);
  background.Changed = true;
}

void TfrmRVItemProp::SetTable(const TRVTableItemInfo& table, const std::vector<TRVTableCellData*>& cells) {
  ShowWidth(table.BestWidth, seTableWidth, cmbTableWidthUnit);
  cmbTableColor->SetColor(table.Color);
  seCellPadding->SetValue(table.CellVPadding);
  // One spacing for both directions; different ones show undetermined.
  seCellSpacing->SetValue(table.CellHSpacing == table.CellVSpacing ? std::optional<double>(table.CellHSpacing)
                                                                   : std::nullopt);
  cbNoSplit->setChecked(!(table.PrintOptions & rvtoRowsSplit));
  seHeadingRows->SetValue(table.HeadingRowCount);
  FTableBorder = {table.BorderStyle, table.BorderColor, table.BorderLightColor, table.BorderWidth};
  FCellBorder = {table.CellBorderStyle, table.CellBorderColor, table.CellBorderLightColor, table.CellBorderWidth};
  FTableBack = {table.BackgroundImage, table.BackgroundStyle, false};
  pc->setTabVisible(1, !cells.empty());
  if (cells.empty()) return;
  // The cells' picture is the first one a selected cell has; without one,
  // the position is the last cell's.
  FCellBack = {{}, cells.back()->BackgroundStyle, false};
  for (const TRVTableCellData* c : cells)
    if (!c->BackgroundImage.IsEmpty()) {
      FCellBack = {c->BackgroundImage, c->BackgroundStyle, false};
      break;
    }
  auto same = [&cells](auto field) {
    for (const TRVTableCellData* c : cells)
      if (field(*c) != field(*cells.front())) return false;
    return true;
  };
  cmbCellColor->SetColor(same([](const TRVTableCellData& c) { return c.Color; }) ? std::optional<TColor>(cells.front()->Color)
                                                                               : std::nullopt);
  ClearGroup(FVAlign);
  if (same([](const TRVTableCellData& c) { return int(c.VAlign); })) FVAlign->button(int(cells.front()->VAlign))->setChecked(true);
  const bool sameWidth = same([](const TRVTableCellData& c) { return c.BestWidth; });
  cbCellWidth->setChecked(sameWidth && cells.front()->BestWidth != 0);
  if (sameWidth) ShowWidth(cells.front()->BestWidth, seCellWidth, cmbCellWidthUnit);
  seCellWidth->setEnabled(cbCellWidth->isChecked());
  cmbCellWidthUnit->setEnabled(cbCellWidth->isChecked());
}

void TfrmRVItemProp::GetTable(TRVTableItemInfo& table, const std::vector<TRVTableCellData*>& cells) const {
  table.BestWidth = ReadWidth(seTableWidth, cmbTableWidthUnit);
  if (const std::optional<TColor> c = cmbTableColor->Color()) table.Color = *c;
  if (const std::optional<int> v = seCellPadding->IntValue()) table.CellHPadding = table.CellVPadding = *v;
  if (const std::optional<int> v = seCellSpacing->IntValue()) table.CellHSpacing = table.CellVSpacing = *v;
  table.PrintOptions = cbNoSplit->isChecked() ? (table.PrintOptions & ~rvtoRowsSplit) : (table.PrintOptions | rvtoRowsSplit);
  if (const std::optional<int> v = seHeadingRows->IntValue()) table.HeadingRowCount = *v;
  table.BorderStyle = FTableBorder.Style;
  table.BorderColor = FTableBorder.Color;
  table.BorderLightColor = FTableBorder.LightColor;
  table.BorderWidth = FTableBorder.Width;
  table.CellBorderStyle = FCellBorder.Style;
  table.CellBorderColor = FCellBorder.Color;
  table.CellBorderLightColor = FCellBorder.LightColor;
  table.CellBorderWidth = FCellBorder.Width;
  if (FTableBack.Changed) {
    table.BackgroundImage = FTableBack.Picture;
    table.BackgroundStyle = FTableBack.Style;
    table.BackgroundImageFileName.clear();
  }
  for (TRVTableCellData* cell : cells) {
    if (FCellBack.Changed) {
      cell->BackgroundImage = FCellBack.Picture;
      cell->BackgroundStyle = FCellBack.Style;
      cell->BackgroundImageFileName.clear();
    }
    if (const std::optional<TColor> c = cmbCellColor->Color()) cell->Color = *c;
    if (FVAlign->checkedId() >= 0) cell->VAlign = TRVCellVAlign(FVAlign->checkedId());
    if (!cbCellWidth->isChecked()) cell->BestWidth = 0;
    else if (seCellWidth->IntValue()) cell->BestWidth = ReadWidth(seCellWidth, cmbCellWidthUnit);
  }
}

}  // namespace zeruzi::fmt
