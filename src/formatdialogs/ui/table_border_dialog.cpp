// table_border_dialog.cpp
#include "formatdialogs/ui/table_border_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/picture_panel.h"
#include "formatdialogs/ui/rv_widgets.h"

namespace zeruzi::fmt {

using namespace rv;

// ---------------------------------------------------------------- border

TfrmRVTableBrdr::TfrmRVTableBrdr(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVTableBrdr"));
  HelpContext = 92200;
  setWindowTitle(Msg(572));
  auto* types = new QGroupBox(Msg(578));
  auto* typesLayout = new QHBoxLayout(types);
  FType = new QButtonGroup(this);
  // A button's position here is its id, which Type() returns and the other methods compare with
  // None, Sunken, Raised and Flat. Names, captions 579 to 582 and those values must keep the same
  // order.
  static const char* const kNames[4] = {"rbNone", "rbSunken", "rbRaised", "rbFlat"};
  for (int i = 0; i < 4; ++i) {
    rbType[i] = Named<QRadioButton>(types, kNames[i], Msg(579 + i));
    FType->addButton(rbType[i], i);
    typesLayout->addWidget(rbType[i]);
  }
  auto* settings = new QGroupBox(RVGroupCaption(573));
  cmbColor = new TRVColorCombo(clWindowText, false, settings);
  cmbColor->setObjectName(QStringLiteral("cmbColor"));
  cmbLightColor = new TRVColorCombo(clBtnFace, false, settings);
  cmbLightColor->setObjectName(QStringLiteral("cmbLightColor"));
  cmbWidth = Named<QComboBox>(settings, "cmbWidth");
  cmbWidth->setIconSize(QSize(90, 26));
  for (int i = 0; i < 10; ++i) cmbWidth->addItem(QString::number(i + 1));
  // Adding the items selected the first one. No choice is set back here, before the signal is
  // connected.
  cmbWidth->setCurrentIndex(-1);
  lblColor = BuddyLabel(Msg(576), cmbColor);
  lblLightColor = BuddyLabel(Msg(575), cmbLightColor);
  auto* form = new QFormLayout(settings);
  form->addRow(lblColor, cmbColor);
  form->addRow(lblLightColor, cmbLightColor);
  form->addRow(BuddyLabel(Msg(577), cmbWidth), cmbWidth);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(types);
  layout->addWidget(settings);
  layout->addWidget(Buttons());

  // idClicked comes only from the user's clicks, not from setChecked, so code that checks a button
  // calls TypeChosen itself.
  connect(FType, &QButtonGroup::idClicked, this, [this] { TypeChosen(); });
  for (TRVColorCombo* box : {cmbColor, cmbLightColor})
    connect(box, &QComboBox::currentIndexChanged, this, [this] {
      PaintWidths();
      SunkenWhenNone();
    });
  connect(cmbWidth, &QComboBox::currentIndexChanged, this, [this](int index) {
    // An index of -1 means the width was cleared, as choosing None does, and must not bring a
    // border back.
    if (index >= 0) SunkenWhenNone();
  });
  PaintWidths();
}

int TfrmRVTableBrdr::Type() const { return FType->checkedId(); }

// A colour or a width given to no border makes it sunken.
void TfrmRVTableBrdr::SunkenWhenNone() {
  // While the dialog fills its own controls their signals are ignored. No type chosen at all (-1)
  // is treated like None.
  if (FUpdating || (Type() != None && Type() != -1)) return;
  rbType[Sunken]->setChecked(true);
  TypeChosen();
}

// Keeps type and width in step: None clears the width, and a border type without a width gets the
// first entry, 1. With no type checked the width is left alone.
void TfrmRVTableBrdr::TypeChosen() {
  // The flag is put back to its earlier value, not simply cleared, so a call made during an outer
  // update does not end that update.
  const bool restore = FUpdating;
  FUpdating = true;
  if (Type() == None) cmbWidth->setCurrentIndex(-1);
  else if (Type() >= 0 && cmbWidth->currentIndex() < 0) cmbWidth->setCurrentIndex(0);
  const bool flat = Type() == Flat;
  // A flat border has one colour, so the first box gets another caption and the second is hidden.
  lblColor->setText(Msg(flat ? 574 : 576));
  lblLightColor->setVisible(!flat);
  cmbLightColor->setVisible(!flat);
  FUpdating = restore;
  PaintWidths();
}

// Entry n: n + 1 nested frames, top and left in the first colour, bottom and
// right in the second; sunken shadow over light, raised the other way.
void TfrmRVTableBrdr::PaintWidths() {
  const QColor dark = TColorToQColor(cmbColor->Color().value_or(clWindowText), Qt::black);
  const QColor light = TColorToQColor(cmbLightColor->Color().value_or(clBtnFace), Qt::lightGray);
  // Both sides start in the first colour, which is how flat, none and no choice are drawn; only
  // sunken and raised mix in the light one.
  QColor first = dark, second = dark;
  if (Type() == Sunken) second = light;
  if (Type() == Raised) {
    first = light;
    second = dark;
  }
  for (int i = 0; i < cmbWidth->count(); ++i) {
    QPixmap p(cmbWidth->iconSize());
    p.fill(Qt::white);
    QPainter g(&p);
    QRect r = p.rect().adjusted(4, 4, -5, -5);
    // The size test ends the nesting early. In a 90 by 26 icon the first frame is 81 by 17 and
    // each further one is 2 smaller both ways, so 8 frames fit, the last 3 high.
    for (int n = 0; n <= i && r.width() > 2 && r.height() > 2; ++n, r.adjust(1, 1, -1, -1)) {
      g.setPen(first);
      g.drawLine(r.topLeft(), r.topRight());
      g.drawLine(r.topLeft(), r.bottomLeft());
      g.setPen(second);
      g.drawLine(r.bottomLeft(), r.bottomRight());
      g.drawLine(r.topRight(), r.bottomRight());
    }
    // The painter has to be finished before the pixmap is copied into the icon.
    g.end();
    cmbWidth->setItemIcon(i, QIcon(p));
  }
}

// FUpdating is set so that filling the boxes does not turn a missing border into a sunken one. A
// width of zero or less means None whatever the style says.
void TfrmRVTableBrdr::SetTableBorder(TRVTableBorderStyle style, TColor lightColor, TColor color, int width) {
  FUpdating = true;
  const bool coloured = style == rvtbColor || style == rvtbRaisedColor || style == rvtbLoweredColor;
  // Entry 0 stands for the automatic colours, and GetTableBorder tests for it. With a coloured
  // style the choice is cleared first and the given colour set below.
  cmbColor->setCurrentIndex(coloured ? -1 : 0);
  cmbLightColor->setCurrentIndex(coloured ? -1 : 0);
  if (coloured) {
    cmbColor->SetColor(color);
    cmbLightColor->SetColor(lightColor);
  }
  ClearGroup(FType);
  cmbWidth->setCurrentIndex(-1);
  if (width <= 0) {
    rbType[None]->setChecked(true);
  } else {
    if (width <= cmbWidth->count()) cmbWidth->setCurrentIndex(width - 1);
    // Styles other than the raised and flat ones count as sunken.
    const TType type = style == rvtbRaised || style == rvtbRaisedColor ? Raised : style == rvtbColor ? Flat : Sunken;
    rbType[type]->setChecked(true);
  }
  FUpdating = false;
  // A width the list lacks falls back to its first entry.
  TypeChosen();
}

// The arguments are read as well as written. Without a border only width changes, to 0, and the
// style and colours keep the caller's values.
void TfrmRVTableBrdr::GetTableBorder(TRVTableBorderStyle& style, TColor& lightColor, int& width, TColor& color) const {
  if (Type() == None || Type() < 0) {
    width = 0;
    return;
  }
  // The entries start at width 1, so index 2 is width 3. With no entry chosen the caller's width
  // stays, except that 0 becomes 1.
  if (cmbWidth->currentIndex() >= 0) width = cmbWidth->currentIndex() + 1;
  else if (width == 0) width = 1;
  const TColor shadow = cmbColor->Color().value_or(clWindowText);
  const TColor light = cmbLightColor->Color().value_or(clBtnFace);
  // Both boxes must be on entry 0 for a plain style. Changing just one gives the coloured style,
  // and both colours are written.
  const bool automatic = cmbColor->currentIndex() == 0 && cmbLightColor->currentIndex() == 0;
  switch (Type()) {
    case Sunken:
    case Raised:
      if (automatic) {
        style = Type() == Sunken ? rvtbLowered : rvtbRaised;
      } else {
        style = Type() == Sunken ? rvtbLoweredColor : rvtbRaisedColor;
        color = shadow;
        lightColor = light;
      }
      break;
    case Flat:
      style = rvtbColor;
      // Only the first colour is returned here; lightColor keeps the caller's value because its
      // box is hidden for a flat border.
      color = shadow;
      break;
  }
}

// ---------------------------------------------------------------- background picture

namespace {

// The radio group's order and the item background styles.
constexpr TRVItemBackgroundStyle kPositions[4] = {rvbsColor, rvbsTiled, rvbsCentered, rvbsStretched};

}  // namespace

TfrmRVTableBack::TfrmRVTableBack(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVTableBack"));
  HelpContext = 92100;
  setWindowTitle(Msg(291));
  auto* position = new QGroupBox(RVGroupCaption(293));
  auto* positionLayout = new QHBoxLayout(position);
  FPosition = new QButtonGroup(this);
  static const char* const kNames[4] = {"rbNone", "rbTiles", "rbCenter", "rbStretched"};
  static const int kMessages[4] = {296, 299, 300, 297};
  for (int i = 0; i < 4; ++i) {
    rbPosition[i] = Named<QRadioButton>(position, kNames[i], Msg(kMessages[i]));
    // The id is an index into kPositions, so the names and captions above must follow that table's
    // order.
    FPosition->addButton(rbPosition[i], i);
    positionLayout->addWidget(rbPosition[i]);
  }
  auto* back = new QGroupBox(RVGroupCaption(294));
  panel = new TRVPicturePanel(back);
  panel->setObjectName(QStringLiteral("panel"));
  (new QVBoxLayout(back))->addWidget(panel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(position);
  layout->addWidget(back, 1);
  layout->addWidget(Buttons());
  connect(FPosition, &QButtonGroup::idClicked, this, [this] { UpdateButtons(); });
  connect(panel->btnOpen, &QPushButton::clicked, this, [this] {
    // A picture opened with no position is tiled.
    if (panel->HasPicture() && FPosition->checkedId() == 0) rbPosition[1]->setChecked(true);
    UpdateButtons();
  });
  connect(panel->btnClear, &QPushButton::clicked, this, [this] {
    // setChecked does not raise idClicked, so UpdateButtons is called separately.
    rbPosition[0]->setChecked(true);
    UpdateButtons();
  });
  rbPosition[0]->setChecked(true);
  UpdateButtons();
}

void TfrmRVTableBack::UpdateButtons() {
  // A position other than None needs a picture.
  btnOk->setEnabled(FPosition->checkedId() == 0 || panel->HasPicture());
}

// A style that is not in kPositions leaves the checked position as it was. The picture is set
// before UpdateButtons, which asks whether there is one.
void TfrmRVTableBack::SetBackground(TColor color, TRVItemBackgroundStyle style, const TRVGraphic& picture) {
  panel->SetBackColor(color);
  for (int i = 0; i < 4; ++i)
    if (kPositions[i] == style) rbPosition[i]->setChecked(true);
  panel->SetPicture(picture);
  UpdateButtons();
}

void TfrmRVTableBack::GetBackground(TRVItemBackgroundStyle& style, TRVGraphic& picture) const {
  picture = panel->Picture();
  // No checked button (-1) counts as position 0, rvbsColor; id 2 gives rvbsCentered. The picture
  // is returned whatever the position.
  style = kPositions[std::max(0, FPosition->checkedId())];
}

}  // namespace zeruzi::fmt
