// paragraph_controls.cpp
#include "formatting/ui/paragraph_controls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ui_texts.h"
#include "formatting/ui/form_parts.h"
#include "platform/sys/colors.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Turns a TParaStyleRow into controls on three tabs and back, and paints a small sample of such a
// row. Load puts a row into the controls with FLoading set, an edit by the author ends in Emit,
// which raises Changed, and the listener then calls Values to collect the row. Line spacing and
// background live in fields beside their boxes, because a box can only show the entries it lists.
// The sample is not connected to the tabs here: it paints whatever SetValues gave it last.
QSpinBox* Spin(QWidget* parent, const char* name, int min, int max) {
  auto* spin = Named(new QSpinBox(parent), name);
  spin->setRange(min, max);
  return spin;
}

// The buttons show their caption only; ToggleButton makes them checkable, which the button groups
// and the isChecked calls in Values depend on.
QToolButton* Toggle(QWidget* parent, const char* name, const QString& text) {
  QToolButton* button = ToggleButton(parent, name, text);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

QColor ShownColor(int value, const QColor& none) {
  const QColor colour = TColorToQColor(TColor(quint32(value)));
  return colour.isValid() ? colour : none;
}

// The colours of the background grid after its "Transparent" cell.
const int kGridColours[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x000000, 0x0000FF, 0x000080, 0x00FFFF, 0x008080,
                            0x00FF00, 0x008000, 0xFFFF00, 0x808000, 0xFF0000, 0x800000, 0xFF00FF, 0x800080,
                            0xE1FFFF, 0xF0F0F0};

}  // namespace

// ------------------------------------------------------------ sample

TParagraphSample::TParagraphSample(QWidget* parent) : QWidget(parent) {
  // The sample fills itself with white through its own palette, so the page colour does not follow
  // the window's theme.
  setObjectName(QStringLiteral("rvSample"));
  setMinimumSize(200, 120);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

// Keeps a copy of the row and schedules a repaint; nothing is drawn until paintEvent runs.
void TParagraphSample::SetValues(const TParaStyleRow& values) {
  FValues = values;
  update();
}

// Paints from top to bottom with y as the running position: a grey paragraph, the styled one, then
// a second grey one. Each paragraph is measured before the next is placed, so spacing and wrapping
// push down what follows.
void TParagraphSample::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont font = painter.font();
  font.setPixelSize(7);
  painter.setFont(font);
  const QString text = FormText("IDS_PREVIEW_TEXT",
                            "Sample text of a paragraph. Sample text of a paragraph. Sample text of a paragraph. "
                            "Sample text of a paragraph.");
  // Editor units are pixels at 96 dpi; the sample shrinks them by a quarter.
  auto px = [](int units) { return units / 4; };
  const int margin = 6;
  int y = margin;
  const int flags = Qt::TextWordWrap;
  // Draws one grey paragraph at top and returns the y just below it. The box is as tall as the
  // widget only to give the text room to wrap; the measured rectangle supplies the real height.
  auto grey = [&](int top) {
    const QRect box(margin, top, width() - 2 * margin, height());
    const QRect used = painter.boundingRect(box, flags, text);
    painter.setPen(Qt::gray);
    painter.drawText(box, flags, text);
    return top + used.height();
  };
  y = grey(y) + 4;
  const TParaStyleRow& v = FValues;
  // Negative spacing counts as none here, so it does not pull the styled paragraph up: 40 units
  // add 10 pixels, -40 add 0.
  y += std::max(0, px(v.SpaceBefore));
  int left = margin + px(v.LeftIndent), right = width() - margin - px(v.RightIndent);
  // Large indents could leave no column or a negative one, so at least 20 pixels are kept for
  // wrapping. In a widget 220 wide, a left indent of 800 gives left 206 against right 214, and
  // right becomes 226.
  if (right - left < 20) right = left + 20;
  int align = Qt::AlignLeft;
  if (v.Alignment == 1) align = Qt::AlignHCenter;
  else if (v.Alignment == 2) align = Qt::AlignRight;
  else if (v.Alignment == 3) align = Qt::AlignJustify;
  QRect box(left, y, right - left, height());
  // boundingRect hugs the text, so the two sides are set back to the column edges. Background and
  // border then span the whole paragraph width even when the lines are short, while top and bottom
  // still follow the text.
  QRect used = painter.boundingRect(box, flags | align, text);
  used.setLeft(left);
  used.setRight(right);
  const QRect background = used.adjusted(-px(v.PadLeft), -px(v.PadTop), px(v.PadRight), px(v.PadBottom));
  // The fill comes before the border and the text, since later painting covers earlier. A value
  // without a valid colour paints nothing and leaves the white page.
  if (const QColor back = ShownColor(v.BackgroundColor, QColor()); back.isValid()) painter.fillRect(background, back);
  if (v.BorderStyle > 0) {
    QPen pen(ShownColor(v.BorderColor, Qt::black));
    // Whatever the style, a side is drawn as a single line; styles 4 and 5 double its width. Width
    // 3 gives a 3 pixel line for style 1 and 6 pixels for style 4, and width 0 is still drawn 1
    // pixel wide. Unlike the offsets, the width is not shrunk by px.
    pen.setWidth(std::max(1, v.BorderStyle >= 4 ? 2 * v.BorderWidth : v.BorderWidth));
    painter.setPen(pen);
    // The frame stands 2 pixels outside the text even at offset 0, so the line does not touch the
    // letters. It is measured from the text, not from the padded background, so padding does not
    // move it.
    const QRect frame = used.adjusted(-px(v.BorderLeft) - 2, -px(v.BorderTop) - 2, px(v.BorderRight) + 2,
                                      px(v.BorderBottom) + 2);
    if (v.BorderVisibleLeft) painter.drawLine(frame.topLeft(), frame.bottomLeft());
    if (v.BorderVisibleTop) painter.drawLine(frame.topLeft(), frame.topRight());
    if (v.BorderVisibleRight) painter.drawLine(frame.topRight(), frame.bottomRight());
    if (v.BorderVisibleBottom) painter.drawLine(frame.bottomLeft(), frame.bottomRight());
  }
  // The painter still holds the grey or the border pen, so the text colour has to be set again
  // before drawing.
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.drawText(box, flags | align, text);
  y = used.bottom() + 4 + std::max(0, px(v.SpaceAfter));
  grey(y);
}

// ------------------------------------------------------------ colour button

TColorButton::TColorButton(const char* name, QWidget* parent) : QPushButton(parent) {
  // A click opens the colour dialog with the current colour preset. Cancelling or an answer that
  // is no colour leaves the value alone and raises nothing.
  setObjectName(QString::fromLatin1(name));
  setFixedWidth(60);
  connect(this, &QPushButton::clicked, this, [this] {
    TDialogRequest request;
    request.kind = TDialogKind::Color;
    request.formName = objectName();
    // The dialog takes and returns the colour as text, so the value goes out as a colour name and
    // comes back through QColor.
    request.initialPath = ShownColor(FValue, Qt::black).name();
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result == mrOk && QColor(answer.text).isValid()) {
      // The value is stored before ColorPicked is raised, because the listener reads it back
      // through ColorValue.
      SetColorValue(int(QColorToTColor(QColor(answer.text))));
      emit ColorPicked();
    }
  });
}

// Raises no signal, so Load can call it freely. FValue keeps the number exactly as given, even
// when the button has to show black in its place.
void TColorButton::SetColorValue(int value) {
  FValue = value;
  setStyleSheet(QStringLiteral("background-color: %1;").arg(ShownColor(value, Qt::black).name()));
}

// ------------------------------------------------------------ the tabs

TParagraphControls::TParagraphControls(const TParagraphRanges& ranges, QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("pcParagraph"));
  tsLayout = Named(new QWidget(this), "tsLayout");
  tsBorder = Named(new QWidget(this), "tsBorder");
  tsBackground = Named(new QWidget(this), "tsBackground");
  addTab(tsLayout, FormText("IDS_LAYOUT", "Layout"));
  addTab(tsBorder, FormText("IDS_BORDER", "Border"));
  addTab(tsBackground, FormText("IDS_BACKGROUND", "Background"));

  // Layout
  auto* layout = new QVBoxLayout(tsLayout);
  auto* grpAlign = new QGroupBox(FormText("IDS_ALIGNMENT", "Alignment"), tsLayout);
  auto* alignRow = new QHBoxLayout(grpAlign);
  btnAlignLeft = Toggle(grpAlign, "btnAlignLeft", FormText("IDS_LEFT", "Left"));
  btnAlignCenter = Toggle(grpAlign, "btnAlignCenter", FormText("IDS_CENTER", "Center"));
  btnAlignRight = Toggle(grpAlign, "btnAlignRight", FormText("IDS_RIGHT", "Right"));
  btnAlignJustify = Toggle(grpAlign, "btnAlignJustify", FormText("IDS_JUSTIFY", "Justify"));
  FAlign = new QButtonGroup(this);
  int id = 0;
  // The ids 0 to 3 given here are the Alignment values themselves: Load looks a button up by the
  // stored number and Values returns the checked id. Changing the order of this list changes what
  // gets stored.
  for (QToolButton* b : {btnAlignLeft, btnAlignCenter, btnAlignRight, btnAlignJustify}) {
    FAlign->addButton(b, id++);
    alignRow->addWidget(b);
  }
  alignRow->addStretch();
  layout->addWidget(grpAlign);

  auto* grpSpacing = new QGroupBox(FormText("IDS_SPACING", "Spacing"), tsLayout);
  auto* spacing = new QFormLayout(grpSpacing);
  fldSpacingBefore = Spin(grpSpacing, "fldSpacingBefore", ranges.SpacingMin, ranges.SpacingMax);
  fldSpaceAfter = Spin(grpSpacing, "fldSpaceAfter", ranges.SpacingMin, ranges.SpacingMax);
  cmbLineSpacing = Named(new QComboBox(grpSpacing), "cmbLineSpacing");
  // The item data is the line spacing in percent, which Load searches for and the activated
  // handler copies to FLineSpacing.
  cmbLineSpacing->addItem(FormText("IDS_SINGLE", "Single"), 100);
  cmbLineSpacing->addItem(FormText("IDS_ONEANDHALF_LINES", "1.5 Lines"), 150);
  cmbLineSpacing->addItem(FormText("IDS_DOUBLE", "Double"), 200);
  spacing->addRow(FormLabel("IDS_BEFORE", "Before"), fldSpacingBefore);
  spacing->addRow(FormLabel("IDS_AFTER", "After"), fldSpaceAfter);
  spacing->addRow(FormLabel("IDS_LINE_SPACING", "Line Spacing"), cmbLineSpacing);
  layout->addWidget(grpSpacing);

  auto* grpIndents = new QGroupBox(FormText("IDS_INDENTS", "Indents"), tsLayout);
  auto* indents = new QFormLayout(grpIndents);
  btnIndentLeft = Spin(grpIndents, "btnIndentLeft", ranges.IndentMin, ranges.IndentMax);
  btnIndentRight = Spin(grpIndents, "btnIndentRight", ranges.IndentMin, ranges.IndentMax);
  btnFirstIndent = Spin(grpIndents, "btnFirstIndent", ranges.IndentMin, ranges.IndentMax);
  // These two belong to no button group. They only mirror the sign of btnFirstIndent, and both are
  // off after an indent of 0 is loaded.
  btnIndented = Toggle(grpIndents, "btnIndented", FormText("IDS_INDENTED", "Indented"));
  btnHanging = Toggle(grpIndents, "btnHanging", FormText("IDS_HANGING", "Hanging"));
  auto* firstRow = new QHBoxLayout;
  firstRow->addWidget(btnFirstIndent);
  firstRow->addWidget(btnIndented);
  firstRow->addWidget(btnHanging);
  indents->addRow(FormLabel("IDS_LEFT", "Left"), btnIndentLeft);
  indents->addRow(FormLabel("IDS_RIGHT", "Right"), btnIndentRight);
  indents->addRow(FormLabel("IDS_FIRST_LINE", "First Line"), firstRow);
  layout->addWidget(grpIndents);
  layout->addStretch();

  // Border
  auto* border = new QVBoxLayout(tsBorder);
  auto* grpType = new QGroupBox(FormText("IDS_BORDER_TYPE", "Border Type"), tsBorder);
  auto* typeRow = new QGridLayout(grpType);
  btnBorderTypeNone = Toggle(grpType, "btnBorderTypeNone", FormText("IDS_NONE", "None"));
  btnBorderTypeSingle = Toggle(grpType, "btnBorderTypeSingle", QStringLiteral("Single"));
  btnBorderTypeDouble = Toggle(grpType, "btnBorderTypeDouble", QStringLiteral("Double"));
  btnBorderTypeTriple = Toggle(grpType, "btnBorderTypeTriple", QStringLiteral("Triple"));
  btnBorderTypeThickInside = Toggle(grpType, "btnBorderTypeThickInside", QStringLiteral("Thick inside"));
  btnBorderTypeThickOutside = Toggle(grpType, "btnBorderTypeThickOutside", QStringLiteral("Thick outside"));
  FBorderType = new QButtonGroup(this);
  id = 0;
  // As with the alignment, the id is the stored BorderStyle, so the list must keep its order. The
  // same id places the button, three to a row: id 4 lands in row 1, column 1.
  for (QToolButton* b : {btnBorderTypeNone, btnBorderTypeSingle, btnBorderTypeDouble, btnBorderTypeTriple,
                         btnBorderTypeThickInside, btnBorderTypeThickOutside}) {
    FBorderType->addButton(b, id);
    typeRow->addWidget(b, id / 3, id % 3);
    ++id;
  }
  border->addWidget(grpType);
  auto* grpSettings = new QGroupBox(FormText("IDS_SETTINGS", "Settings"), tsBorder);
  auto* settings = new QFormLayout(grpSettings);
  cobBorderColor = new TColorButton("cobBorderColor", grpSettings);
  fldBorderWidth = Spin(grpSettings, "fldBorderWidth", 0, 100);
  fldBorderInternalWidth = Spin(grpSettings, "fldBorderInternalWidth", -100, 100);
  settings->addRow(FormLabel("IDS_COLOR", "Color"), cobBorderColor);
  settings->addRow(FormLabel("IDS_THICKNESS", "Thickness"), fldBorderWidth);
  settings->addRow(FormLabel("IDS_SPACE_BETWEEN_BORDERS", "Space between borders"), fldBorderInternalWidth);
  border->addWidget(grpSettings);
  auto* grpSides = new QGroupBox(FormText("IDS_BORDER_SIDES", "Border Sides"), tsBorder);
  auto* sides = new QHBoxLayout(grpSides);
  btnBorderVisibleLeft = Toggle(grpSides, "btnBorderVisibleLeft", FormText("IDS_LEFT", "Left"));
  btnBorderVisibleTop = Toggle(grpSides, "btnBorderVisibleTop", QStringLiteral("Top"));
  btnBorderVisibleRight = Toggle(grpSides, "btnBorderVisibleRight", FormText("IDS_RIGHT", "Right"));
  btnBorderVisibleBottom = Toggle(grpSides, "btnBorderVisibleBottom", QStringLiteral("Bottom"));
  for (QToolButton* b : {btnBorderVisibleLeft, btnBorderVisibleTop, btnBorderVisibleRight, btnBorderVisibleBottom})
    sides->addWidget(b);
  sides->addStretch();
  border->addWidget(grpSides);
  auto* grpOffsets = new QGroupBox(FormText("IDS_SPACING_BETWEEN_BP", "Spacing between border and paragraph"), tsBorder);
  auto* offsets = new QGridLayout(grpOffsets);
  fldBorderOffsetLeft = Spin(grpOffsets, "fldBorderOffsetLeft", -100, 100);
  fldBorderOffsetTop = Spin(grpOffsets, "fldBorderOffsetTop", -100, 100);
  fldBorderOffsetRight = Spin(grpOffsets, "fldBorderOffsetRight", -100, 100);
  fldBorderOffsetBottom = Spin(grpOffsets, "fldBorderOffsetBottom", -100, 100);
  // The four boxes form a cross, each lying on the side it sets.
  offsets->addWidget(fldBorderOffsetTop, 0, 1);
  offsets->addWidget(fldBorderOffsetLeft, 1, 0);
  offsets->addWidget(fldBorderOffsetRight, 1, 2);
  offsets->addWidget(fldBorderOffsetBottom, 2, 1);
  border->addWidget(grpOffsets);
  border->addStretch();

  // Background
  auto* background = new QVBoxLayout(tsBackground);
  auto* grpColour = new QGroupBox(FormText("IDS_BACK_COLOR", "Back Color"), tsBackground);
  auto* colourRow = new QHBoxLayout(grpColour);
  gridColor = Named(new QComboBox(grpColour), "gridColor");
  // Transparent carries the no-colour value as its data, so ShowBackground finds it like any other
  // colour.
  gridColor->addItem(FormText("IDS_TRANSPARENT", "Transparent"), int(kNoColorValue));
  for (int value : kGridColours) {
    QPixmap swatch(16, 16);
    swatch.fill(ShownColor(value, Qt::white));
    gridColor->addItem(QIcon(swatch), ShownColor(value, Qt::white).name().toUpper(), value);
  }
  btnMoreColors = Named(new QPushButton(FormText("IDS_MORE_COLORS", "More Colors..."), grpColour), "btnMoreColors");
  colourRow->addWidget(gridColor, 1);
  colourRow->addWidget(btnMoreColors);
  background->addWidget(grpColour);
  auto* grpPad = new QGroupBox(FormText("IDS_PADDING_BETWEEN_CP", "Padding between color and paragraph"), tsBackground);
  auto* pad = new QGridLayout(grpPad);
  fldPadLeft = Spin(grpPad, "fldPadLeft", ranges.PadMin, ranges.PadMax);
  fldPadTop = Spin(grpPad, "fldPadTop", ranges.PadMin, ranges.PadMax);
  fldPadRight = Spin(grpPad, "fldPadRight", ranges.PadMin, ranges.PadMax);
  fldPadBottom = Spin(grpPad, "fldPadBottom", ranges.PadMin, ranges.PadMax);
  pad->addWidget(fldPadTop, 0, 1);
  pad->addWidget(fldPadLeft, 1, 0);
  pad->addWidget(fldPadRight, 1, 2);
  pad->addWidget(fldPadBottom, 2, 1);
  background->addWidget(grpPad);
  background->addStretch();

  // Every change of the author's is one Changed.
  for (QSpinBox* spin : findChildren<QSpinBox*>()) connect(spin, &QSpinBox::valueChanged, this, [this] { Emit(); });
  // Keeps the two sign buttons in step with a typed number; 0 clears both. While FLoading is set,
  // Load or IndentSign sets them instead. setChecked does not raise clicked, so this cannot run
  // back into IndentSign.
  connect(btnFirstIndent, &QSpinBox::valueChanged, this, [this](int v) {
    if (FLoading) return;
    btnIndented->setChecked(v > 0);
    btnHanging->setChecked(v < 0);
  });
  // clicked comes from the author's clicks and not from setChecked, so Load does not trigger it.
  // The two sign buttons are left out because IndentSign calls Emit itself, and a second
  // connection would raise Changed twice.
  for (QToolButton* b : findChildren<QToolButton*>())
    if (b != btnIndented && b != btnHanging) connect(b, &QToolButton::clicked, this, [this] { Emit(); });
  connect(btnIndented, &QToolButton::clicked, this, [this] { IndentSign(false); });
  connect(btnHanging, &QToolButton::clicked, this, [this] { IndentSign(true); });
  // activated fires only when the author picks an entry, not on setCurrentIndex. With
  // currentIndexChanged, loading a spacing of 120 would select no entry and overwrite FLineSpacing
  // with 0.
  connect(cmbLineSpacing, &QComboBox::activated, this, [this](int index) {
    FLineSpacing = cmbLineSpacing->itemData(index).toInt();
    Emit();
  });
  connect(cobBorderColor, &TColorButton::ColorPicked, this, [this] { Emit(); });
  connect(gridColor, &QComboBox::activated, this, [this](int index) {
    FBackground = gridColor->itemData(index).toInt();
    Emit();
  });
  connect(btnMoreColors, &QPushButton::clicked, this, [this] {
    TDialogRequest request;
    request.kind = TDialogKind::Color;
    request.formName = QStringLiteral("btnMoreColors");
    request.initialPath = ShownColor(FBackground, Qt::white).name();
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result != mrOk || !QColor(answer.text).isValid()) return;
    // ShowBackground raises nothing, so Emit has to follow, and only after FBackground holds the
    // new colour.
    ShowBackground(int(QColorToTColor(QColor(answer.text))));
    Emit();
  });
  setCurrentWidget(tsLayout);
}

// The single gate for Changed. Spin boxes raise valueChanged for setValue in code as well as for
// typing, so without the FLoading test each Load would report edits nobody made.
void TParagraphControls::Emit() {
  if (!FLoading) emit Changed();
}

// Gives the first-line indent the sign of the clicked button and keeps its size: 20 becomes -20 on
// Hanging, and -20 becomes 20 on Indented. A value that already has the right sign stays as it is.
// Negating relies on an indent range that reaches equally far both ways, as the spin box limits
// what it is given.
void TParagraphControls::IndentSign(bool hanging) {
  const int v = btnFirstIndent->value();
  // Holds back the Emit that setValue would cause, so one click raises Changed once, at the end,
  // when the buttons are right too.
  FLoading = true;
  if (hanging && v > 0) btnFirstIndent->setValue(-v);
  if (!hanging && v < 0) btnFirstIndent->setValue(-v);
  FLoading = false;
  // The click has already toggled the button, so both states are set anew; clicking Hanging at -20
  // leaves it on. At 0 there is no sign to show, so the clicked button stays on until the number
  // changes, while Values returns 0 either way.
  btnIndented->setChecked(btnFirstIndent->value() > 0 || (!hanging && btnFirstIndent->value() == 0));
  btnHanging->setChecked(btnFirstIndent->value() < 0 || (hanging && btnFirstIndent->value() == 0));
  Emit();
}

// Selects the cell of the colour and keeps the value in FBackground, which Values returns. An
// added cell stays in the list, so a later search for the same colour finds it and adds no second
// one.
void TParagraphControls::ShowBackground(int value) {
  FBackground = value;
  int index = gridColor->findData(value);
  if (index < 0) {
    // A colour the grid does not hold gets a cell of its own, chosen.
    QPixmap swatch(16, 16);
    swatch.fill(ShownColor(value, Qt::white));
    gridColor->addItem(QIcon(swatch), ShownColor(value, Qt::white).name().toUpper(), value);
    index = gridColor->count() - 1;
  }
  gridColor->setCurrentIndex(index);
}

void TParagraphControls::Load(const TParaStyleRow& v) {
  // Must be set before the first setter and cleared after the last, or Changed would go out with
  // half of the controls still showing the previous row.
  FLoading = true;
  // A stored number without a button shows as left, and Values then returns 0.
  if (QAbstractButton* b = FAlign->button(v.Alignment)) b->setChecked(true);
  else btnAlignLeft->setChecked(true);
  fldSpacingBefore->setValue(v.SpaceBefore);
  fldSpaceAfter->setValue(v.SpaceAfter);
  // The field takes the real value because the box may not list it: for 120, findData gives -1,
  // the box shows no selection, and Values still returns 120.
  FLineSpacing = v.LineSpacing;
  cmbLineSpacing->setCurrentIndex(cmbLineSpacing->findData(v.LineSpacing));
  btnIndentLeft->setValue(v.LeftIndent);
  btnIndentRight->setValue(v.RightIndent);
  btnFirstIndent->setValue(v.FirstIndent);
  // Set by hand because the valueChanged handler of btnFirstIndent returns early during loading.
  btnIndented->setChecked(v.FirstIndent > 0);
  btnHanging->setChecked(v.FirstIndent < 0);
  cobBorderColor->SetColorValue(v.BorderColor);
  fldBorderWidth->setValue(v.BorderWidth);
  fldBorderInternalWidth->setValue(v.BorderInternalWidth);
  btnBorderVisibleLeft->setChecked(v.BorderVisibleLeft);
  btnBorderVisibleTop->setChecked(v.BorderVisibleTop);
  btnBorderVisibleRight->setChecked(v.BorderVisibleRight);
  btnBorderVisibleBottom->setChecked(v.BorderVisibleBottom);
  if (QAbstractButton* b = FBorderType->button(v.BorderStyle)) b->setChecked(true);
  fldBorderOffsetLeft->setValue(v.BorderLeft);
  fldBorderOffsetTop->setValue(v.BorderTop);
  fldBorderOffsetRight->setValue(v.BorderRight);
  fldBorderOffsetBottom->setValue(v.BorderBottom);
  ShowBackground(v.BackgroundColor);
  fldPadLeft->setValue(v.PadLeft);
  fldPadTop->setValue(v.PadTop);
  fldPadRight->setValue(v.PadRight);
  fldPadBottom->setValue(v.PadBottom);
  FLoading = false;
}

// Reads the row back from the controls and the two kept fields. Every member of TParaStyleRow is
// assigned, so a new member needs a line here and one in Load, or it falls back to its default on
// the next store.
TParaStyleRow TParagraphControls::Values() const {
  TParaStyleRow v;
  // checkedId is -1 while no button of the group is checked, as before the first Load; that
  // becomes 0, left. The border style below is treated alike and becomes 0, none.
  v.Alignment = std::max(0, FAlign->checkedId());
  v.SpaceBefore = fldSpacingBefore->value();
  v.SpaceAfter = fldSpaceAfter->value();
  v.LineSpacing = FLineSpacing;
  v.LeftIndent = btnIndentLeft->value();
  v.RightIndent = btnIndentRight->value();
  v.FirstIndent = btnFirstIndent->value();
  v.BorderStyle = std::max(0, FBorderType->checkedId());
  v.BorderColor = cobBorderColor->ColorValue();
  v.BorderWidth = fldBorderWidth->value();
  v.BorderInternalWidth = fldBorderInternalWidth->value();
  v.BorderVisibleLeft = btnBorderVisibleLeft->isChecked();
  v.BorderVisibleTop = btnBorderVisibleTop->isChecked();
  v.BorderVisibleRight = btnBorderVisibleRight->isChecked();
  v.BorderVisibleBottom = btnBorderVisibleBottom->isChecked();
  v.BorderLeft = fldBorderOffsetLeft->value();
  v.BorderTop = fldBorderOffsetTop->value();
  v.BorderRight = fldBorderOffsetRight->value();
  v.BorderBottom = fldBorderOffsetBottom->value();
  // Taken from the field rather than from the grid's selection, as with FLineSpacing, so the
  // number loaded is the number returned.
  v.BackgroundColor = FBackground;
  v.PadLeft = fldPadLeft->value();
  v.PadTop = fldPadTop->value();
  v.PadRight = fldPadRight->value();
  v.PadBottom = fldPadBottom->value();
  return v;
}

}  // namespace zeruzi
