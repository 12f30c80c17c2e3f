// para_border_dialog.cpp
#include "formatdialogs/ui/para_border_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QTabWidget>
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

// The lines of a border from the text outward: (distance from the inner
// edge, thickness) of each.
QVector<QPair<int, int>> BorderLines(const TRVBorder& b) {
  // A width below 1 is drawn as 1 and a negative gap as 0, so the lines neither vanish nor
  // overlap. With Width 2 and InternalWidth 1, rvbDouble gives {0, 2} and {3, 2}, and rvbTriple
  // adds a third line at 6.
  const int w = std::max(1, b.Width), in = std::max(0, b.InternalWidth);
  switch (b.Style) {
    case rvbNone: return {};
    case rvbSingle: return {{0, w}};
    case rvbDouble: return {{0, w}, {w + in, w}};
    case rvbTriple: return {{0, w}, {w + in, w}, {2 * (w + in), w}};
    // The line nearest the text is twice as thick, so the next starts after 2 * w + in. Width 2
    // and InternalWidth 1 give {0, 4} and {5, 2}; rvbThickOutside gives {0, 2} and {3, 4}.
    case rvbThickInside: return {{0, 2 * w}, {2 * w + in, w}};
    case rvbThickOutside: return {{0, w}, {w + in, 2 * w}};
  }
  // Reached only with a style value outside the cases above, which then draws no lines.
  return {};
}


}  // namespace

QIcon SideIcon(int side) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(QPen(Qt::gray, 1, Qt::DotLine));
  g.drawRect(2, 2, 11, 11);
  // Indexed by side without a check, so side must be 0 to 3 and the order left, top, right, bottom
  // must stay. Each bar is 3 pixels thick and centred on its edge of the dotted square at 2 and
  // 13.
  const QRect lines[4] = {{1, 1, 3, 14}, {1, 1, 14, 3}, {12, 1, 3, 14}, {1, 12, 14, 3}};
  g.fillRect(lines[side], QColor(0, 0, 128));
  return QIcon(p);
}

// Works from the outside in to find the text rectangle, then back outward from it for the fill and
// the lines. The fill goes first, so border lines stay visible where the padding reaches beyond
// them.
void TParaBorderSample::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.fillRect(rect(), palette().color(QPalette::Base));
  const QRect area = rect().adjusted(10, 10, -10, -10);
  const int total = RVBorderTotalWidth(Border);
  int indent[4];
  // The text moves in by whichever reaches further, the border with its offset or the padding, so
  // both stay inside area. A total of 5 with offset 3 and padding 10 gives 10; with padding 4 it
  // gives 8.
  for (int i = 0; i < 4; ++i)
    indent[i] = std::max(total + RVSide(Border.BorderOffsets, i), RVSide(Background.BorderOffsets, i));
  const QRect text = area.adjusted(indent[0], indent[1], -indent[2], -indent[3]);
  const TRVRect4& pad = Background.BorderOffsets;
  // clNone means no fill, and the base colour painted above stays visible.
  if (Background.Color != clNone)
    g.fillRect(text.adjusted(-pad.Left, -pad.Top, pad.Right, pad.Bottom), TColorToQColor(Background.Color));
  const TRVRect4& off = Border.BorderOffsets;
  const QRect inner = text.adjusted(-off.Left, -off.Top, off.Right, off.Bottom);
  const QColor colour = TColorToQColor(Border.Color, palette().color(QPalette::WindowText));
  for (const auto& [distance, thickness] : BorderLines(Border)) {
    // o is the outer edge of this line: a line at distance 3 and 2 thick reaches 5 pixels beyond
    // inner. The four strips below lie just within o, so neighbouring sides meet at the corners.
    const QRect o = inner.adjusted(-distance - thickness, -distance - thickness, distance + thickness,
                                   distance + thickness);
    if (Border.VisibleBorders & rvbLeft) g.fillRect(o.left(), o.top(), thickness, o.height(), colour);
    if (Border.VisibleBorders & rvbTop) g.fillRect(o.left(), o.top(), o.width(), thickness, colour);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: with right() at 100
    // and thickness 3 the strip covers 98 to 100. The bottom strip works the same way.
    if (Border.VisibleBorders & rvbRight) g.fillRect(o.right() - thickness + 1, o.top(), thickness, o.height(), colour);
    if (Border.VisibleBorders & rvbBottom) g.fillRect(o.left(), o.bottom() - thickness + 1, o.width(), thickness, colour);
  }
  QFont font = g.font();
  font.setPointSizeF(6.5);
  g.setFont(font);
  g.setPen(QColor(64, 64, 64));
  // Wrapped text may need more height than there is, and the clip keeps it from running over the
  // padding and the border.
  g.setClipRect(text);
  const QString words = Msg(509);
  g.drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, words + u' ' + words + u' ' + words);
}

QComboBox* LineWidthCombo(QWidget* parent, const char* name, int entries) {
  auto* combo = Named<QComboBox>(parent, name);
  // The icon size has to be set before PaintLineWidths, which makes its pixmaps in that size and
  // paints only entries already added.
  combo->setIconSize(QSize(90, 12));
  for (int i = 0; i < entries; ++i) combo->addItem(QString());
  PaintLineWidths(combo, Qt::black);
  // Adding the first item to an empty combo box selects it; -1 goes back to no choice, which the
  // dialog reads as an undetermined width.
  combo->setCurrentIndex(-1);
  return combo;
}

void PaintLineWidths(QComboBox* combo, QColor color) {
  for (int i = 0; i < combo->count(); ++i) {
    QPixmap p(combo->iconSize());
    p.fill(Qt::white);
    QPainter g(&p);
    // A line can't be thicker than the icon is high. Entry 3 in a 12 pixel high icon is 4 thick
    // and starts at (12 - 4) / 2 = 4.
    const int thickness = std::min(i + 1, p.height());
    g.fillRect(2, (p.height() - thickness) / 2, p.width() - 4, thickness, color);
    // The painter must let go of the pixmap before the icon is made from it.
    g.end();
    combo->setItemIcon(i, QIcon(p));
    combo->setItemData(i, QStringLiteral("%1 px").arg(i + 1), Qt::ToolTipRole);
  }
}

// The controls are all built before the value signals are connected, because their handlers end in
// UpdateSample, which reads the controls of both tabs. No type is checked yet, so Type() is -1
// until SetAttributes or a click.
TfrmRVParaBrdr::TfrmRVParaBrdr(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVParaBrdr"));
  HelpContext = 91500;
  setWindowTitle(Msg(490));
  pc = Named<QTabWidget>(this, "pc");

  // Border tab.
  auto* borderTab = new QWidget;
  auto* settings = new QGroupBox(RVGroupCaption(493));
  cmbColor = new TRVColorCombo(clWindowText, false, settings);
  cmbColor->setObjectName(QStringLiteral("cmbColor"));
  // Six entries for widths 1 to 6; SetAttributes checks the same limits before it selects one.
  cmbWidth = LineWidthCombo(settings, "cmbWidth", 6);
  seInternalWidth = NamedSpin(settings, "seInternalWidth", 1, 10);
  btnMargins = Named<QPushButton>(settings, "btnMargins", Msg(497));
  auto* settingsForm = new QFormLayout(settings);
  settingsForm->addRow(BuddyLabel(Msg(494), cmbColor), cmbColor);
  settingsForm->addRow(BuddyLabel(Msg(495), cmbWidth), cmbWidth);
  settingsForm->addRow(BuddyLabel(Msg(496), seInternalWidth), seInternalWidth);
  settingsForm->addRow(btnMargins);
  auto* types = new QGroupBox(RVGroupCaption(499));
  FType = new QButtonGroup(this);
  auto* typesLayout = new QGridLayout(types);
  static const char* const kTypeNames[6] = {"rbNone", "rbSingle", "rbDouble", "rbTriple", "rbThickInside", "rbThickOutside"};
  for (int i = 0; i < 6; ++i) {
    rbType[i] = Named<QRadioButton>(types, kTypeNames[i], Msg(500 + i));
    // The id is cast to TRVBorderStyle when the type is read and looked up by style when it is
    // set, so the button order must follow the enumeration.
    FType->addButton(rbType[i], i);
    typesLayout->addWidget(rbType[i], i / 3, i % 3);
  }
  auto* borderLayout = new QVBoxLayout(borderTab);
  borderLayout->addWidget(settings);
  borderLayout->addWidget(types);
  pc->addTab(borderTab, Msg(491));

  // Background tab.
  auto* backTab = new QWidget;
  auto* fill = new QGroupBox(RVGroupCaption(506));
  grid = new TRVColorGrid(fill);
  grid->setObjectName(QStringLiteral("grid"));
  lblFill = Named<QLabel>(fill, "lblFill");
  btnMore = Named<QPushButton>(fill, "btnMore", Msg(507));
  btnPadding = Named<QPushButton>(fill, "btnPadding", Msg(508));
  auto* fillButtons = new QHBoxLayout;
  fillButtons->addWidget(btnMore);
  fillButtons->addWidget(btnPadding);
  auto* fillLayout = new QVBoxLayout(fill);
  fillLayout->addWidget(grid);
  fillLayout->addWidget(lblFill);
  fillLayout->addLayout(fillButtons);
  auto* backLayout = new QVBoxLayout(backTab);
  backLayout->addWidget(fill);
  backLayout->addStretch();
  pc->addTab(backTab, Msg(492));

  // The sample shows under either tab; the side buttons only with the border.
  auto* sampleBox = new QGroupBox(RVGroupCaption(498));
  sample = new TParaBorderSample(sampleBox);
  sample->setObjectName(QStringLiteral("sample"));
  auto* sampleLayout = new QGridLayout(sampleBox);
  sampleLayout->addWidget(sample, 1, 1);
  static const char* const kSideNames[4] = {"btnLeft", "btnTop", "btnRight", "btnBottom"};
  static const char* const kKeys[4] = {" (Ctrl+L)", " (Ctrl+T)", " (Ctrl+R)", " (Ctrl+B)"};
  // Each point holds a grid row in x and a column in y, around the sample at row 1, column 1.
  const QPoint places[4] = {{1, 0}, {0, 1}, {1, 2}, {2, 1}};
  for (int i = 0; i < 4; ++i) {
    btnSide[i] = Named<QToolButton>(sampleBox, kSideNames[i]);
    btnSide[i]->setCheckable(true);
    btnSide[i]->setIcon(SideIcon(i));
    btnSide[i]->setToolTip(Msg(218 + i) + QLatin1String(kKeys[i]));
    sampleLayout->addWidget(btnSide[i], places[i].x(), places[i].y(), Qt::AlignCenter);
    connect(btnSide[i], &QToolButton::clicked, this, [this, i] { SideClicked(i); });
    SetSide(i, Flat);
  }
  connect(pc, &QTabWidget::currentChanged, this, [this](int index) {
    for (QToolButton* b : btnSide) b->setVisible(index == 0);
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pc);
  layout->addWidget(sampleBox, 1);
  layout->addWidget(Buttons());

  // idClicked comes only from a click, not from setChecked, which is why SetType calls TypeChosen
  // itself.
  connect(FType, &QButtonGroup::idClicked, this, [this](int type) { TypeChosen(type); });
  connect(cmbColor, &QComboBox::currentIndexChanged, this, [this] {
    PaintLineWidths(cmbWidth, TColorToQColor(cmbColor->Color().value_or(clWindowText), Qt::black));
    // Only a determined colour implies a border; clearing the choice must not turn None into a
    // single line.
    if (cmbColor->Color()) SingleWhenNone();
    UpdateSample();
  });
  connect(cmbWidth, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) SingleWhenNone();
    UpdateSample();
  });
  connect(seInternalWidth, &QLineEdit::textChanged, this, [this] { UpdateSample(); });
  connect(btnMargins, &QPushButton::clicked, this, [this] { EditMargins(); });
  connect(btnPadding, &QPushButton::clicked, this, [this] { EditPadding(); });
  connect(grid, &TRVColorGrid::colorClicked, this, [this](quint32 color) { ShowFillColor(color); });
  connect(btnMore, &QPushButton::clicked, this, [this] {
    // The colour dialog starts from the current fill, or from yellow when the fill is undetermined
    // or none.
    TColor color = FFill && *FFill != clNone ? *FFill : QColorToTColor(QColor(255, 255, 0));
    // ChooseColor may be unset, and calling an empty std::function throws. The colour is taken
    // over only when the call returns true.
    if (ChooseColor && ChooseColor(color)) ShowFillColor(color);
  });
  seInternalWidth->setEnabled(false);
  UpdateSample();
}

void TfrmRVParaBrdr::keyPressEvent(QKeyEvent* event) {
  static const Qt::Key kKeys[4] = {Qt::Key_L, Qt::Key_T, Qt::Key_R, Qt::Key_B};
  // The modifiers must be exactly Ctrl, and the border tab must be in front, since the side
  // buttons are hidden on the other one.
  if (event->modifiers() == Qt::ControlModifier && pc->currentIndex() == 0)
    for (int i = 0; i < 4; ++i)
      if (event->key() == kKeys[i]) {
        // click() toggles the button and emits clicked, so a key takes the same path through
        // SideClicked as the mouse.
        btnSide[i]->click();
        return;
      }
  TfrmRVBase::keyPressEvent(event);
}

// Returns -1 when no type is checked, that is when the paragraphs differ.
int TfrmRVParaBrdr::Type() const { return FType->checkedId(); }

// The one place that changes FSides, so the state and the look of the button stay in step.
// setChecked doesn't emit clicked, so SideClicked isn't entered again.
void TfrmRVParaBrdr::SetSide(int side, TSideState state) {
  FSides[side] = state;
  QToolButton* b = btnSide[side];
  b->setChecked(state == Down);
  // Flat: the paragraphs disagree on this side.
  b->setAutoRaise(state == Flat);
  b->setProperty("undetermined", state == Flat);
}

// The click has already toggled the button, so a flat side goes to Down first and then alternates
// between Up and Down; no click brings Flat back.
void TfrmRVParaBrdr::SideClicked(int side) {
  SetSide(side, btnSide[side]->isChecked() ? Down : Up);
  // Under type None this goes on to TypeChosen, which puts all four sides down, not just the one
  // clicked.
  if (FSides[side] == Down) SingleWhenNone();
  UpdateSample();
}

// Any choice that implies a border gives a None border the single type.
void TfrmRVParaBrdr::SingleWhenNone() {
  // An undetermined type (-1) is not None and stays undetermined. While SetAttributes loads
  // values, the change signals must not alter the type.
  if (FUpdating || Type() != rvbNone) return;
  SetType(rvbSingle);
}

void TfrmRVParaBrdr::SetType(int type) {
  FType->button(type)->setChecked(true);
  TypeChosen(type);
}

void TfrmRVParaBrdr::TypeChosen(int type) {
  // The gap matters only from two lines up, so this relies on rvbNone and rvbSingle coming before
  // rvbDouble.
  seInternalWidth->setEnabled(type >= rvbDouble);
  // A type picked by the user shows on all sides. During loading the sides come from the
  // attributes instead.
  if (!FUpdating && type != rvbNone)
    for (int i = 0; i < 4; ++i) SetSide(i, Down);
  UpdateSample();
}

void TfrmRVParaBrdr::EditMargins() {
  TfrmRVFourSides sides(this);
  sides.HelpContext = 90301;
  sides.setWindowTitle(Msg(510));
  sides.gb->setTitle(RVGroupCaption(511));
  // The mask goes along with the values, one bit per side, so a side on which the paragraphs
  // differ can stay undetermined.
  sides.SetSideValues(FOffsets, FOffsetsValid);
  if (ExecModal(sides, sides.objectName()) != mrOk) return;
  sides.GetSideValues(FOffsets, FOffsetsValid);
  SingleWhenNone();
  UpdateSample();
}

// Unlike EditMargins this leaves the type alone, since padding belongs to the background and needs
// no border.
void TfrmRVParaBrdr::EditPadding() {
  TfrmRVFourSides sides(this);
  sides.SetSideValues(FPadding, FPaddingValid);
  if (ExecModal(sides, sides.objectName()) != mrOk) return;
  sides.GetSideValues(FPadding, FPaddingValid);
  UpdateSample();
}

// An empty color means undetermined, while clNone is a definite choice of no fill; GetAttributes
// reports the second but not the first.
void TfrmRVParaBrdr::ShowFillColor(std::optional<TColor> color) {
  // System colours become plain RGB.
  if (color && *color != clNone) color = QColorToTColor(TColorToQColor(*color));
  FFill = color;
  grid->Select(color);
  if (color) lblFill->setText(grid->ColorName(*color));
  else lblFill->clear();
  UpdateSample();
}

void TfrmRVParaBrdr::SetAttributes(const TRVParaBorderAttributes& attrs) {
  // Setting the controls below fires their change signals; the flag keeps these from choosing a
  // type or pressing sides over the loaded values.
  FUpdating = true;
  const quint32 v = attrs.ValidProperties;
  const TRVBorder& b = attrs.Border;
  // A width outside 1 to 6 has no entry and is shown as undetermined, so GetAttributes leaves it
  // as it was.
  cmbWidth->setCurrentIndex((v & rvpbWidth) && b.Width >= 1 && b.Width <= 6 ? b.Width - 1 : -1);
  cmbColor->SetColor(v & rvpbColor ? std::optional<TColor>(b.Color) : std::nullopt);
  ClearGroup(FType);
  if (v & rvpbStyle) SetType(b.Style);
  seInternalWidth->SetValue(v & rvpbInternalWidth ? std::optional<double>(b.InternalWidth) : std::nullopt);
  // SetType is skipped for an undetermined style, so the field is set here again; Type() is then
  // -1 and disables it.
  seInternalWidth->setEnabled(Type() >= rvbDouble);
  FOffsets = b.BorderOffsets;
  FPadding = attrs.Background.BorderOffsets;
  FOffsetsValid = FPaddingValid = 0;
  // The shifts need the four flags of each kind to be consecutive bits in the order left, top,
  // right, bottom. For the right side, i = 2, a valid offset sets bit 4 in FOffsetsValid.
  for (int i = 0; i < 4; ++i) {
    if (v & (rvpbOffsetLeft << i)) FOffsetsValid |= 1 << i;
    if (v & (rvpbPaddingLeft << i)) FPaddingValid |= 1 << i;
    SetSide(i, !(v & (rvpbSideLeft << i)) ? Flat : (b.VisibleBorders & (1 << i)) ? Down : Up);
  }
  FUpdating = false;
  // Comes last because it also redraws the sample, by now with the loaded sides, offsets and
  // padding.
  ShowFillColor(v & rvpbBackColor ? std::optional<TColor>(attrs.Background.Color) : std::nullopt);
}

// Writes only determined fields and leaves the others in attrs untouched. The valid flags are
// collected from zero and replace whatever attrs held.
void TfrmRVParaBrdr::GetAttributes(TRVParaBorderAttributes& attrs) const {
  quint32 v = 0;
  TRVBorder& b = attrs.Border;
  if (cmbWidth->currentIndex() >= 0) {
    b.Width = cmbWidth->currentIndex() + 1;
    v |= rvpbWidth;
  }
  if (const std::optional<TColor> c = cmbColor->Color()) {
    b.Color = *c;
    v |= rvpbColor;
  }
  if (FFill) {
    attrs.Background.Color = *FFill;
    v |= rvpbBackColor;
  }
  if (Type() >= 0) {
    b.Style = TRVBorderStyle(Type());
    v |= rvpbStyle;
  }
  if (const std::optional<int> w = seInternalWidth->IntValue()) {
    b.InternalWidth = *w;
    v |= rvpbInternalWidth;
  }
  for (int i = 0; i < 4; ++i) {
    if (FOffsetsValid & (1 << i)) {
      RVSide(b.BorderOffsets, i) = RVSide(FOffsets, i);
      v |= rvpbOffsetLeft << i;
    }
    if (FPaddingValid & (1 << i)) {
      RVSide(attrs.Background.BorderOffsets, i) = RVSide(FPadding, i);
      v |= rvpbPaddingLeft << i;
    }
    if (FSides[i] != Flat) {
      // Clears the bit of this side and sets it again only for Down: with VisibleBorders 15, the
      // top side Up gives 15 & ~2 = 13.
      b.VisibleBorders = (b.VisibleBorders & ~(1 << i)) | (FSides[i] == Down ? (1 << i) : 0);
      v |= rvpbSideLeft << i;
    }
  }
  attrs.ValidProperties = v;
}

void TfrmRVParaBrdr::UpdateSample() {
  TRVBorder& b = sample->Border;
  b.Style = Type() >= 0 ? TRVBorderStyle(Type()) : rvbNone;
  b.Color = cmbColor->Color().value_or(clWindowText);
  b.Width = cmbWidth->currentIndex() >= 0 ? cmbWidth->currentIndex() + 1 : 1;
  b.InternalWidth = seInternalWidth->IntValue().value_or(1);
  b.VisibleBorders = 0;
  for (int i = 0; i < 4; ++i) {
    if (FSides[i] == Down) b.VisibleBorders |= 1 << i;
    RVSide(b.BorderOffsets, i) = FOffsetsValid & (1 << i) ? RVSide(FOffsets, i) : 0;
    RVSide(sample->Background.BorderOffsets, i) = FPaddingValid & (1 << i) ? RVSide(FPadding, i) : 0;
  }
  sample->Background.Color = FFill.value_or(clNone);
  sample->update();
}

}  // namespace zeruzi::fmt
