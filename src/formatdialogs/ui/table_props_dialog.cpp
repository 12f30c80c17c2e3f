// table_props_dialog.cpp
#include "formatdialogs/ui/table_props_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/four_sides_dialog.h"
#include "formatdialogs/ui/para_border_dialog.h"
#include "formatdialogs/ui/rv_widgets.h"
#include "formatdialogs/ui/picture_panel.h"
#include "formatdialogs/ui/table_border_dialog.h"
#include "platform/ui/modal.h"

namespace zeruzi::fmt {

using namespace rv;

namespace {

// A width code (> 0 pixels, < 0 percent, 0 automatic) shown in an edit and its unit list.
void ShowWidth(int code, TRVSpinEdit* edit, QComboBox* unit) {
  // Code -50 shows 50 with unit index 0, and code 120 shows 120 with index 1. Code 0 empties the
  // edit and leaves the unit at index 1, which ReadWidth turns back into 0.
  edit->SetValue(code == 0 ? std::nullopt : std::optional<double>(std::abs(code)));
  unit->setCurrentIndex(code < 0 ? 0 : 1);
}

// The reverse of ShowWidth: no number means automatic, 0. Percentages are capped, so 150 with unit
// index 0 gives -100, while 150 with index 1 stays 150. A unit list with nothing chosen (index -1)
// reads as pixels.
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
  // Tabs have to be added in the order of the ts constants, since SetTable and keyPressEvent use
  // those constants as tab indexes.
  pc->addTab(BuildImageTab(), Msg(382));
  pc->addTab(BuildLayoutTab(), Msg(383));
  pc->addTab(BuildLineTab(), Msg(384));

  auto* tableTab = new QWidget;
  auto* table = new QGroupBox(RVGroupCaption(410));
  seTableWidth = NamedSpin(table, "seTableWidth", 1, 1000);
  cmbTableWidthUnit = Named<QComboBox>(table, "cmbTableWidthUnit");
  cmbTableColor = new TRVColorCombo(clWindow, true, table);
  cmbTableColor->setObjectName(QStringLiteral("cmbTableColor"));
  seCellPadding = NamedSpin(table, "seCellPadding", 0, 30);
  seCellSpacing = NamedSpin(table, "seCellSpacing", -1, 30);
  btnSpacing = Named<QPushButton>(table, "btnSpacing", Msg(415));
  auto* spacingRow = new QHBoxLayout;
  spacingRow->addWidget(seCellSpacing);
  spacingRow->addWidget(btnSpacing);
  auto* tableForm = new QFormLayout(table);
  // A label's "&" marks the key that reaches its field, so each label names
  // the field itself as its buddy, also where the row holds more than the field.
  tableForm->addRow(BuddyLabel(Msg(411), seTableWidth), WidthRow(seTableWidth, cmbTableWidthUnit));
  tableForm->addRow(BuddyLabel(Msg(412), cmbTableColor), cmbTableColor);
  tableForm->addRow(BuddyLabel(Msg(413), seCellPadding), seCellPadding);
  tableForm->addRow(BuddyLabel(Msg(414), seCellSpacing), spacingRow);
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
  printingForm->addRow(BuddyLabel(Msg(422), seHeadingRows), seHeadingRows);
  printingForm->addRow(new QLabel(Msg(423)));
  auto* tableLayout = new QVBoxLayout(tableTab);
  tableLayout->addWidget(table);
  tableLayout->addWidget(printing);
  pc->addTab(tableTab, Msg(385));

  auto* rowsTab = new QWidget;
  auto* rowAlign = new QGroupBox(RVGroupCaption(394));
  rbRowTop = Named<QRadioButton>(rowAlign, "rbRowTop", Msg(424));
  rbRowCenter = Named<QRadioButton>(rowAlign, "rbRowCenter", Msg(425));
  rbRowBottom = Named<QRadioButton>(rowAlign, "rbRowBottom", Msg(426));
  FRowVAlign = new QButtonGroup(this);
  // The button ids are the alignment values themselves. SetTable finds a button by its value and
  // GetTable casts checkedId back, so a new button needs its rvc value as id.
  FRowVAlign->addButton(rbRowTop, rvcTop);
  FRowVAlign->addButton(rbRowCenter, rvcMiddle);
  FRowVAlign->addButton(rbRowBottom, rvcBottom);
  auto* rowAlignLayout = new QHBoxLayout(rowAlign);
  for (QRadioButton* b : {rbRowTop, rbRowCenter, rbRowBottom}) rowAlignLayout->addWidget(b);
  auto* rowsLayout = new QVBoxLayout(rowsTab);
  rowsLayout->addWidget(rowAlign);
  rowsLayout->addStretch();
  pc->addTab(rowsTab, Msg(386));
  pc->addTab(BuildCellsTab(), Msg(387));
  // All tabs start hidden, and SetTable shows the ones that apply. Without this a table would also
  // bring up the tabs for other kinds of item.
  for (int tab = tsImage; tab <= tsCells; ++tab) pc->setTabVisible(tab, false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pc);
  layout->addWidget(Buttons());
  connect(btnTableBorder, &QPushButton::clicked, this, [this] { EditBorder(FTableBorder, 418); });
  connect(btnCellBorders, &QPushButton::clicked, this, [this] {
    // The default cell border decides whether the cells tab has a border group and which colours
    // it offers, so the group is set up again afterwards. A cancelled dialog leaves FCellBorder as
    // it was, and the call then changes nothing.
    EditBorder(FCellBorder, 419);
    SetUpCellBorder();
  });
  // The preview gets the colour now chosen on the tab, not the one the table came with, so an
  // unsaved colour change already shows behind the picture.
  connect(btnTablePicture, &QPushButton::clicked, this, [this] { EditBackground(FTableBack, cmbTableColor->Color()); });
  connect(btnCellPicture, &QPushButton::clicked, this, [this] { EditBackground(FCellBack, std::nullopt); });
  connect(btnSpacing, &QPushButton::clicked, this, [this] { EditSpacing(); });
  // A determined spacing typed here is all four spacings.
  connect(seCellSpacing, &QLineEdit::textEdited, this, [this] {
    if (const std::optional<int> v = seCellSpacing->IntValue())
      FCellHSpacing = FCellVSpacing = FBorderHSpacing = FBorderVSpacing = *v;
  });
  // A number typed while no unit is chosen gets index 1, pixels, so that the field shows the unit
  // ReadWidth would assume anyway.
  connect(seTableWidth, &QLineEdit::textEdited, this, [this] {
    if (seTableWidth->IntValue() && cmbTableWidthUnit->currentIndex() < 0) cmbTableWidthUnit->setCurrentIndex(1);
  });
}

// Creates the widgets and connections of the cells tab and returns the page without a parent; the
// constructor hands it to the tab widget, which takes ownership. Values come later from SetTable.
QWidget* TfrmRVItemProp::BuildCellsTab() {
  auto* cellsTab = new QWidget;
  auto* settings = new QGroupBox(RVGroupCaption(428));
  cbCellWidth = Named<QCheckBox>(settings, "cbCellWidth", Msg(429));
  seCellWidth = NamedSpin(settings, "seCellWidth", 1, 2000);
  cmbCellWidthUnit = Named<QComboBox>(settings, "cmbCellWidthUnit");
  cbCellHeight = Named<QCheckBox>(settings, "cbCellHeight", Msg(430));
  seCellHeight = NamedSpin(settings, "seCellHeight", 1, 2000);
  auto* heightRow = new QWidget;
  auto* heightLayout = new QHBoxLayout(heightRow);
  heightLayout->setContentsMargins(0, 0, 0, 0);
  heightLayout->addWidget(seCellHeight);
  // Height has a fixed unit label and no list: GetTable stores its number as it stands, whereas
  // the sign of a width carries the unit.
  heightLayout->addWidget(new QLabel(Msg(217)));
  cmbCellColor = new TRVColorCombo(clWindow, true, settings);
  cmbCellColor->setObjectName(QStringLiteral("cmbCellColor"));
  auto* settingsForm = new QFormLayout(settings);
  settingsForm->addRow(cbCellWidth, WidthRow(seCellWidth, cmbCellWidthUnit));
  settingsForm->addRow(cbCellHeight, heightRow);
  settingsForm->addRow(BuddyLabel(Msg(431), cmbCellColor), cmbCellColor);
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
  // Cells have a fourth choice that the rows lack, so SetTable can show rvcVDefault here but has
  // to map it to a button for rows.
  FVAlign->addButton(rbDefault, rvcVDefault);
  auto* valignLayout = new QHBoxLayout(valign);
  for (QRadioButton* b : {rbTop, rbCenter, rbBottom, rbDefault}) valignLayout->addWidget(b);

  gbCellBorder = new QGroupBox(RVGroupCaption(432));
  gbCellBorder->setObjectName(QStringLiteral("gbCellBorder"));
  auto* borderForm = new QFormLayout(gbCellBorder);
  auto* sides = new QHBoxLayout;
  // Sides are numbered left 0, top 1, right 2, bottom 3. The same index serves btnSide, FSides,
  // the tooltip messages, the keys in keyPressEvent and the bits of VisibleBorders (1 << side), so
  // all of these must change together.
  static const char* const kSideNames[4] = {"btnLeft", "btnTop", "btnRight", "btnBottom"};
  static const char* const kKeys[4] = {" (Ctrl+L)|", " (Ctrl+T)|", " (Ctrl+R)|", " (Ctrl+B)|"};
  // Shown top, left, right, bottom.
  for (const int i : {1, 0, 2, 3}) {
    btnSide[i] = Named<QToolButton>(gbCellBorder, kSideNames[i]);
    btnSide[i]->setCheckable(true);
    btnSide[i]->setIcon(SideIcon(i));
    // The last character of the key text is a closing mark that chopped(1) cuts off, so the
    // tooltip ends with the bracket.
    btnSide[i]->setToolTip(Msg(218 + i) + QString::fromLatin1(kKeys[i]).chopped(1));
    sides->addWidget(btnSide[i]);
    // Connected to clicked, not toggled, because SetSide itself calls setChecked, which emits
    // toggled but not clicked. A click on an undetermined side checks the button and so makes it
    // Down; the next makes it Up. Clicking does not lead back to Flat.
    connect(btnSide[i], &QToolButton::clicked, this, [this, i] { SetSide(i, btnSide[i]->isChecked() ? Down : Up); });
  }
  sides->addStretch();
  borderForm->addRow(Msg(433), sides);
  cmbBorderColor = new TRVColorCombo(clWindowText, false, gbCellBorder);
  cmbBorderColor->setObjectName(QStringLiteral("cmbBorderColor"));
  cmbBorderLight = new TRVColorCombo(clBtnFace, false, gbCellBorder);
  cmbBorderLight->setObjectName(QStringLiteral("cmbBorderLight"));
  lblBorderColor = BuddyLabel(Msg(436), cmbBorderColor);
  lblBorderLight = BuddyLabel(Msg(435), cmbBorderLight);
  borderForm->addRow(lblBorderColor, cmbBorderColor);
  borderForm->addRow(lblBorderLight, cmbBorderLight);
  // activated is emitted when the user picks an entry, not when code sets the index. The flags
  // therefore record the user's choice and are not disturbed by SetTable or SetUpCellBorder.
  connect(cmbBorderColor, &QComboBox::activated, this, [this] { FNoBorderColor = cmbBorderColor->IsAuto(); });
  connect(cmbBorderLight, &QComboBox::activated, this, [this] { FNoBorderLight = cmbBorderLight->IsAuto(); });

  auto* cellsLayout = new QVBoxLayout(cellsTab);
  cellsLayout->addWidget(settings);
  cellsLayout->addWidget(valign);
  cellsLayout->addWidget(gbCellBorder);
  cellsLayout->addStretch();
  // A grayed box (cells that disagree) leaves its field off until the box is ticked.
  connect(cbCellWidth, &QCheckBox::stateChanged, this, [this](int state) {
    seCellWidth->setEnabled(state == Qt::Checked);
    cmbCellWidthUnit->setEnabled(state == Qt::Checked);
  });
  connect(cbCellHeight, &QCheckBox::stateChanged, this,
          [this](int state) { seCellHeight->setEnabled(state == Qt::Checked); });
  connect(seCellWidth, &QLineEdit::textEdited, this, [this] {
    if (seCellWidth->IntValue() && cmbCellWidthUnit->currentIndex() < 0) cmbCellWidthUnit->setCurrentIndex(1);
  });
  // Sides are undetermined until SetTable sets them, so FSides and the buttons agree from the
  // start.
  for (int i = 0; i < 4; ++i) SetSide(i, Flat);
  return cellsTab;
}

// Keeps the real state in FSides, as a button can only be checked or not: Up and Flat are both
// unchecked and differ in autoRaise and the property. GetTable reads FSides for that reason, so a
// side must be changed through this method and not on the button alone.
void TfrmRVItemProp::SetSide(int side, TSideState state) {
  FSides[side] = state;
  QToolButton* b = btnSide[side];
  b->setChecked(state == Down);
  // Flat: the cells disagree on this side.
  b->setAutoRaise(state == Flat);
  b->setProperty("undetermined", state == Flat);
}

void TfrmRVItemProp::keyPressEvent(QKeyEvent* event) {
  static const Qt::Key kKeys[4] = {Qt::Key_L, Qt::Key_T, Qt::Key_R, Qt::Key_B};
  // The modifiers must be exactly Ctrl, so Ctrl+Shift+L goes on to the base class, as does any key
  // pressed on another tab or while the border group is hidden.
  if (event->modifiers() == Qt::ControlModifier && pc->currentIndex() == tsCells && gbCellBorder->isVisible())
    for (int i = 0; i < 4; ++i)
      if (event->key() == kKeys[i]) {
        // click() toggles the button and emits clicked, so a key takes the same path through
        // SetSide as the mouse.
        btnSide[i]->click();
        return;
      }
  TfrmRVBase::keyPressEvent(event);
}

// The border group shows with a default cell border; which colours it offers
// follows the border's style, their automatic entries being the table's.
void TfrmRVItemProp::SetUpCellBorder() {
  // Width 0 means there is no default cell border. Hiding the group also tells GetTable to leave
  // the cells' own sides and colours untouched.
  gbCellBorder->setVisible(FCellBorder.Width != 0);
  const TRVTableBorderStyle style = FCellBorder.Style;
  // A plain coloured border has one colour, the raised and lowered coloured styles have two, and
  // for other styles both boxes are hidden and the side buttons remain. The first label changes
  // its text when the light colour appears next to it.
  const bool color = style == rvtbColor || style == rvtbRaisedColor || style == rvtbLoweredColor;
  const bool light = style == rvtbRaisedColor || style == rvtbLoweredColor;
  lblBorderColor->setText(Msg(light ? 434 : 436));
  for (QWidget* w : {static_cast<QWidget*>(lblBorderColor), static_cast<QWidget*>(cmbBorderColor)}) w->setVisible(color);
  for (QWidget* w : {static_cast<QWidget*>(lblBorderLight), static_cast<QWidget*>(cmbBorderLight)}) w->setVisible(light);
  cmbBorderColor->SetAutoColor(FCellBorder.Color);
  cmbBorderLight->SetAutoColor(FCellBorder.LightColor);
  // SetTable gives the box no colour when the cells have none of their own; the flag tells that
  // case from cells that disagree and selects the automatic entry. Setting the index does not emit
  // activated, so the flag keeps its value.
  if (FNoBorderColor) cmbBorderColor->setCurrentIndex(0);
  if (FNoBorderLight) cmbBorderLight->setCurrentIndex(0);
}

// The dialog is filled from the four stored spacings and not from the edit, which is empty when
// they differ. Cancel returns before anything is written.
void TfrmRVItemProp::EditSpacing() {
  TfrmRVSpacing dialog(this);
  dialog.SetSpacing(FCellHSpacing, FCellVSpacing, FBorderHSpacing, FBorderVSpacing);
  if (ExecModal(dialog, dialog.objectName()) != mrOk) return;
  dialog.GetSpacing(FCellHSpacing, FCellVSpacing, FBorderHSpacing, FBorderVSpacing);
  ShowSpacing();
}

// Shows one number for four equal spacings, otherwise nothing: 2, 2, 2, 2 gives 2, while 2, 2, 2,
// 5 gives an empty edit. No spacing is lost by that, since GetTable takes them from the fields.
void TfrmRVItemProp::ShowSpacing() {
  const bool equal = FCellHSpacing == FCellVSpacing && FCellVSpacing == FBorderHSpacing &&
                     FBorderHSpacing == FBorderVSpacing;
  seCellSpacing->SetValue(equal ? std::optional<double>(FCellHSpacing) : std::nullopt);
}

// Edits the values in place, for the table's border or the cells' default one, and leaves them
// alone on cancel. Mind the arguments: SetTableBorder takes colour before width, GetTableBorder
// width before colour.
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
  // Marks a confirmed background. GetTable writes pictures only with this flag set, so opening the
  // properties of cells with different pictures and pressing OK does not give them all the one
  // shown here.
  background.Changed = true;
}

// Loads the dialog from the table and the selected cells without changing either. Where cells
// disagree, the control is left undetermined, and GetTable then keeps each cell's own value.
// Without cells just the table tab appears, and the method returns before it touches the cell
// controls.
void TfrmRVItemProp::SetTable(const TRVTableItemInfo& table, const std::vector<TRVTableCellData*>& cells) {
  pc->setTabVisible(tsTable, true);
  pc->setCurrentIndex(tsTable);
  ShowWidth(table.BestWidth, seTableWidth, cmbTableWidthUnit);
  cmbTableColor->SetColor(table.Color);
  seCellPadding->SetValue(table.CellVPadding);
  FCellHSpacing = table.CellHSpacing;
  FCellVSpacing = table.CellVSpacing;
  FBorderHSpacing = table.BorderHSpacing;
  FBorderVSpacing = table.BorderVSpacing;
  // Has to follow the four assignments above, because it compares the stored spacings.
  ShowSpacing();
  // The box says the opposite of the option bit: it is ticked when rvtoRowsSplit is not set.
  // GetTable turns it round again.
  cbNoSplit->setChecked(!(table.PrintOptions & rvtoRowsSplit));
  seHeadingRows->SetValue(table.HeadingRowCount);
  FTableBorder = {table.BorderStyle, table.BorderColor, table.BorderLightColor, table.BorderWidth};
  FCellBorder = {table.CellBorderStyle, table.CellBorderColor, table.CellBorderLightColor, table.CellBorderWidth};
  FTableBack = {table.BackgroundImage, table.BackgroundStyle, false};
  pc->setTabVisible(tsRows, !cells.empty());
  pc->setTabVisible(tsCells, !cells.empty());
  if (cells.empty()) return;
  // The cells' picture is the first one a selected cell has; without one,
  // the position is the last cell's.
  FCellBack = {{}, cells.back()->BackgroundStyle, false};
  for (const TRVTableCellData* c : cells)
    if (!c->BackgroundImage.IsEmpty()) {
      FCellBack = {c->BackgroundImage, c->BackgroundStyle, false};
      break;
    }
  // Tells whether all cells have the same value for a field by comparing each with the first. It
  // needs at least one cell, which the return above ensures; a single cell always agrees with
  // itself.
  auto same = [&cells](auto field) {
    for (const TRVTableCellData* c : cells)
      if (field(*c) != field(*cells.front())) return false;
    return true;
  };
  const TRVTableCellData& first = *cells.front();
  cmbCellColor->SetColor(same([](const TRVTableCellData& c) { return c.Color; }) ? std::optional<TColor>(first.Color)
                                                                               : std::nullopt);
  ClearGroup(FVAlign);
  // The alignment serves as button id, and button() returns null for an unknown id, so each value
  // a cell can have needs a button in FVAlign. If the cells disagree, none is checked and
  // checkedId is -1.
  if (same([](const TRVTableCellData& c) { return int(c.VAlign); })) FVAlign->button(int(first.VAlign))->setChecked(true);
  const bool sameWidth = same([](const TRVTableCellData& c) { return c.BestWidth; });
  // A preferred width the cells disagree on shows grayed and stays each cell's own.
  cbCellWidth->setTristate(!sameWidth);
  // Widths 100 and 100 tick the box, 0 and 0 clear it, 100 and -50 gray it. The test is for not 0
  // because a negative width is a percentage; the height below has no such form and is tested for
  // greater than 0.
  cbCellWidth->setCheckState(!sameWidth ? Qt::PartiallyChecked : first.BestWidth != 0 ? Qt::Checked : Qt::Unchecked);
  if (sameWidth) ShowWidth(first.BestWidth, seCellWidth, cmbCellWidthUnit);
  // Set directly as well, because stateChanged is emitted only on a change: a box that was clear
  // and stays clear sends no signal, and its fields would remain enabled.
  seCellWidth->setEnabled(cbCellWidth->checkState() == Qt::Checked);
  cmbCellWidthUnit->setEnabled(cbCellWidth->checkState() == Qt::Checked);
  // A least height the cells disagree on shows grayed and stays each cell's own.
  const bool sameHeight = same([](const TRVTableCellData& c) { return c.BestHeight; });
  cbCellHeight->setTristate(!sameHeight);
  cbCellHeight->setCheckState(!sameHeight ? Qt::PartiallyChecked : first.BestHeight > 0 ? Qt::Checked : Qt::Unchecked);
  seCellHeight->SetValue(sameHeight && first.BestHeight > 0 ? std::optional<double>(first.BestHeight) : std::nullopt);
  seCellHeight->setEnabled(cbCellHeight->checkState() == Qt::Checked);
  // Turns the border bits of all cells into one state per side. With VisibleBorders 3 and 1, left
  // (bit 1) is Down, top (bit 2) is Flat because the cells differ, and right and bottom are Up.
  for (int side = 0; side < 4; ++side) {
    const quint8 bit = quint8(1 << side);
    const bool on = first.VisibleBorders & bit;
    const bool agree = same([bit](const TRVTableCellData& c) { return bool(c.VisibleBorders & bit); });
    SetSide(side, !agree ? Flat : on ? Down : Up);
  }
  const bool sameColor = same([](const TRVTableCellData& c) { return c.BorderColor; });
  const bool sameLight = same([](const TRVTableCellData& c) { return c.BorderLightColor; });
  // clNone marks a cell without a border colour of its own. Both that and disagreeing cells pass
  // an empty colour to the box below, so the flag is what keeps the two apart.
  FNoBorderColor = sameColor && first.BorderColor == clNone;
  FNoBorderLight = sameLight && first.BorderLightColor == clNone;
  cmbBorderColor->SetColor(sameColor && !FNoBorderColor ? std::optional<TColor>(first.BorderColor) : std::nullopt);
  cmbBorderLight->SetColor(sameLight && !FNoBorderLight ? std::optional<TColor>(first.BorderLightColor) : std::nullopt);
  // The rows' alignment: the first row's own, unless a later row disagrees.
  ClearGroup(FRowVAlign);
  std::optional<int> rowAlign;
  bool rowsAgree = true;
  int lastRow = -1;
  for (const TRVTableCellData* c : cells) {
    int r = 0, col = 0;
    // Cells without a place in the table are skipped, and so is a cell in the same row as the one
    // before. A row that turns up again later is merely compared once more.
    if (!table.FindCell(c, r, col) || r == lastRow) continue;
    lastRow = r;
    const TRVCellVAlign va = table.Rows[size_t(r)].VAlign;
    // There are three row buttons, so any alignment other than middle or bottom, rvcVDefault
    // included, is shown as top. The comparison uses the shown value, so a default row and a top
    // row agree.
    const int shown = va == rvcMiddle ? rvcMiddle : va == rvcBottom ? rvcBottom : rvcTop;
    if (!rowAlign) rowAlign = shown;
    else if (*rowAlign != shown) rowsAgree = false;
  }
  if (rowAlign && rowsAgree) FRowVAlign->button(*rowAlign)->setChecked(true);
  // Comes last because it needs the two flags and the loaded colours: it picks the automatic
  // entries on top of what SetColor has set.
  SetUpCellBorder();
}

// Writes the dialog back into the table and, through the pointers, into the cells. It relies on
// SetTable having run for the same table and cells, since the borders and spacings are written
// from the stored fields whether or not they were edited.
void TfrmRVItemProp::GetTable(TRVTableItemInfo& table, const std::vector<TRVTableCellData*>& cells) const {
  // An empty width means automatic and is stored as 0, whereas an empty padding or heading row
  // count below leaves the table's value as it is.
  table.BestWidth = ReadWidth(seTableWidth, cmbTableWidthUnit);
  if (const std::optional<TColor> c = cmbTableColor->Color()) table.Color = *c;
  if (const std::optional<int> v = seCellPadding->IntValue()) table.CellHPadding = table.CellVPadding = *v;
  table.CellHSpacing = FCellHSpacing;
  table.CellVSpacing = FCellVSpacing;
  table.BorderHSpacing = FBorderHSpacing;
  table.BorderVSpacing = FBorderVSpacing;
  // Changes the one bit and keeps the other print options.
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
    // The file name went with the former picture, so it is cleared along with the replacement.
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
    // A clear box makes the width automatic, a ticked one with a number stores it, and a grayed
    // box or an empty field keeps the cell's own width.
    if (cbCellWidth->checkState() == Qt::Unchecked) cell->BestWidth = 0;
    else if (cbCellWidth->checkState() == Qt::Checked && seCellWidth->IntValue())
      cell->BestWidth = ReadWidth(seCellWidth, cmbCellWidthUnit);
    // Grayed keeps each cell's own height. A clear box stores 0, and so does a ticked box with an
    // empty field.
    if (cbCellHeight->checkState() != Qt::PartiallyChecked)
      cell->BestHeight = cbCellHeight->isChecked() ? seCellHeight->IntValue().value_or(0) : 0;
    // isHidden reports just whether the group itself was hidden by SetUpCellBorder. isVisible
    // would also be false when another tab is in front or the dialog has closed, and the borders
    // would then be dropped.
    if (!gbCellBorder->isHidden()) {
      for (int side = 0; side < 4; ++side) {
        const quint8 bit = quint8(1 << side);
        // Down sets the bit, Up clears it and Flat leaves it to the cell: with VisibleBorders 3,
        // left Up and top Flat, the result is 2.
        if (FSides[side] == Down) cell->VisibleBorders |= bit;
        else if (FSides[side] == Up) cell->VisibleBorders &= quint8(~bit);
      }
      // An automatic colour is stored as clNone and not as the colour it stands for at the moment,
      // and SetTable recognises it by that value the next time.
      if (!cmbBorderColor->isHidden() && cmbBorderColor->Color())
        cell->BorderColor = FNoBorderColor ? clNone : *cmbBorderColor->Color();
      if (!cmbBorderLight->isHidden() && cmbBorderLight->Color())
        cell->BorderLightColor = FNoBorderLight ? clNone : *cmbBorderLight->Color();
    }
  }
  // Gives the chosen alignment to the rows in which FindCell places a selected cell: with cells in
  // rows 1 and 3, row 2 keeps its own. If the rows disagreed and no button was picked, checkedId
  // is -1 and no row changes.
  if (FRowVAlign->checkedId() >= 0 && !cells.empty())
    for (int r = 0; r < table.RowCount(); ++r) {
      const bool selected = std::any_of(cells.begin(), cells.end(), [&table, r](const TRVTableCellData* c) {
        int cr = 0, cc = 0;
        return table.FindCell(c, cr, cc) && cr == r;
      });
      if (selected) table.Rows[size_t(r)].VAlign = TRVCellVAlign(FRowVAlign->checkedId());
    }
}

}  // namespace zeruzi::fmt
