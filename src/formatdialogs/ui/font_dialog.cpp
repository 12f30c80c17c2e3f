// font_dialog.cpp
#include "formatdialogs/ui/font_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/rv_widgets.h"

namespace zeruzi::fmt {

using namespace rv;

namespace {

// Edits text attributes on two tabs and previews them on a painted sample line. SetAttributes
// fills the controls from the attributes and their mask of valid properties; what is not valid
// shows as an empty, unchecked or half-checked control. GetAttributes goes the other way and marks
// as valid only what the controls determine. Signals from the controls lead to UpdateSample, some
// through a handler that first keeps a number and its direction buttons consistent. FUpdating
// holds the sample back while SetAttributes is loading.
const char* const kUnderlineKinds[] = {"Single",          "Thick",           "Double",         "Dotted",
                                       "Thick dotted",    "Dashed",          "Thick dashed",   "Long dashed",
                                       "Thick long dashed", "Dash dot",      "Thick dash dot", "Dash dot dot",
                                       "Thick dash dot dot"};

// The sample line: the text being edited in its own format on the tooltip
// colour, between grey ">>>" and "<<<" markers, with a line in the text colour
// along the text's baseline across the whole sample, so an offset or a
// sub- or superscript shows against where the text would stand.
class TFontSample : public QLabel {
 public:
  using QLabel::QLabel;
  // The font at full size; paintEvent does the reduction for sub- and superscript itself, so
  // callers must not shrink it beforehand.
  QFont MainFont;
  QColor TextColor = Qt::black;
  int OffsetPercent = 0;  // positive raises the text
  int Script = 0;         // normal 0, subscript 1, superscript 2
  QString Text;

 protected:
  // Replaces QLabel's painting entirely, so only the fields above decide what is drawn. All three
  // pieces are measured first, because the line is centred as a whole, and then drawn from left to
  // right with x moving along.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), TColorToQColor(clWindow, Qt::white));
    QFont peripheral(QStringLiteral("Arial"));
    peripheral.setPointSize(10);
    QFont main = MainFont;
    const QFontMetrics full(main);
    // The offset is a percentage of the full font's height, measured before any reduction for the
    // script: a height of 20 at 50 percent gives 10 pixels up.
    int shift = full.height() * OffsetPercent / 100;
    if (Script != 0) {
      // Sub- and superscripts are drawn smaller, below or above the line.
      main.setPointSizeF(std::max(1.0, main.pointSizeF() * 2 / 3));
      // The script's shift adds to the offset. With an ascent of 16 and a descent of 4, a
      // superscript goes up 8 pixels and a subscript down 4.
      shift += Script == 2 ? full.ascent() / 2 : -full.descent();
    }
    const QFontMetrics fm(main), pm(peripheral);
    const QString left = QStringLiteral(">>>   "), right = QStringLiteral("   <<<");
    const int wl = pm.horizontalAdvance(left), wt = fm.horizontalAdvance(Text), wr = pm.horizontalAdvance(right);
    // The line needs room for the markers and for the shifted text. Text with an ascent of 11
    // raised by 8 needs 19 pixels above the baseline; a downward shift enlarges the descent in the
    // same way.
    const int ascent = std::max(pm.ascent(), fm.ascent() + std::max(0, shift));
    const int descent = std::max(pm.descent(), fm.descent() - std::min(0, shift));
    // Centres the line vertically: in a height of 60 with ascent 19 and descent 4, the top is at
    // 18 and the baseline at 37.
    const int baseline = (height() - ascent - descent) / 2 + ascent;
    int x = (width() - wl - wt - wr) / 2;
    p.setFont(peripheral);
    p.setPen(TColorToQColor(clBtnShadow, Qt::gray));
    p.drawText(x, baseline, left);
    x += wl;
    // Painter coordinates grow downwards, so a positive shift is subtracted to raise the text.
    const int textBaseline = baseline - shift;
    p.fillRect(QRect(x, textBaseline - fm.ascent(), wt, fm.height()), TColorToQColor(clInfoBk, Qt::yellow));
    p.setFont(main);
    p.setPen(TextColor);
    p.drawText(x, textBaseline, Text);
    x += wt;
    p.setFont(peripheral);
    p.setPen(TColorToQColor(clBtnShadow, Qt::gray));
    p.drawText(x, baseline, right);
    // The line follows the shifted baseline while the markers keep the unshifted one, so the
    // distance between them shows the shift.
    p.fillRect(QRect(0, textBaseline, width(), 1), TextColor);
  }
};

}  // namespace

TfrmRVFont::TfrmRVFont(QWidget* parent) : TfrmRVBase(parent) {
  setObjectName(QStringLiteral("TfrmRVFont"));
  HelpContext = 90200;
  setWindowTitle(Msg(311));
  pc = new QTabWidget(this);

  // Font tab.
  auto* fontTab = new QWidget;
  cmbFont = Named<QComboBox>(fontTab, "cmbFont");
  cmbFont->setEditable(true);
  cmbFont->addItems(QFontDatabase::families());
  // Adding items to an empty combo box selects the first one. Going back to -1 leaves the font
  // undetermined until SetAttributes or the user sets it.
  cmbFont->setCurrentIndex(-1);
  cmbFont->setMinimumWidth(200);
  cmbSize = Named<QComboBox>(fontTab, "cmbSize");
  cmbSize->setEditable(true);
  for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) cmbSize->addItem(QString::number(s));
  cmbSize->setCurrentIndex(-1);
  cmbScript = Named<QComboBox>(fontTab, "cmbScript");
  cmbScript->setMaxVisibleItems(20);
  cmbColor = new TRVColorCombo(clWindowText, false, fontTab);
  cmbColor->setObjectName(QStringLiteral("cmbColor"));
  auto* top = new QFormLayout;
  top->addRow(Msg(314), cmbFont);
  top->addRow(Msg(315), cmbSize);
  top->addRow(Msg(319), cmbScript);
  top->addRow(Msg(320), cmbColor);

  auto* style = new QGroupBox(RVGroupCaption(316));
  cbBold = Tristate(style, "cbBold", Msg(317));
  cbItalic = Tristate(style, "cbItalic", Msg(318));
  auto* styleLayout = new QVBoxLayout(style);
  styleLayout->addWidget(cbBold);
  styleLayout->addWidget(cbItalic);

  auto* effects = new QGroupBox(RVGroupCaption(322));
  cbOverline = Tristate(effects, "cbOverline", Msg(324));
  cbStrike = Tristate(effects, "cbStrike", Msg(325));
  cbAllCaps = Tristate(effects, "cbAllCaps", Msg(326));
  auto* effectsLayout = new QVBoxLayout(effects);
  for (QCheckBox* b : {cbOverline, cbStrike, cbAllCaps}) effectsLayout->addWidget(b);

  auto* underline = new QGroupBox(RVGroupCaption(323));
  cmbUnderline = Named<QComboBox>(underline, "cmbUnderline");
  // Entry 0 stands for no underline and the kinds follow in the order of the underline types, so
  // an entry's index is its type plus one. A change in the order of kUnderlineKinds would store
  // the wrong type.
  cmbUnderline->addItem(Msg(547));
  for (const char* kind : kUnderlineKinds) cmbUnderline->addItem(QString::fromLatin1(kind));
  cmbUnderline->setCurrentIndex(-1);
  cmbUColor = new TRVColorCombo(clNone, false, underline);
  cmbUColor->setObjectName(QStringLiteral("cmbUColor"));
  auto* underlineLayout = new QHBoxLayout(underline);
  underlineLayout->addWidget(cmbUnderline);
  underlineLayout->addWidget(cmbUColor);

  auto* boxes = new QHBoxLayout;
  boxes->addWidget(style);
  boxes->addWidget(effects);
  auto* fontLayout = new QVBoxLayout(fontTab);
  fontLayout->addLayout(top);
  fontLayout->addLayout(boxes);
  fontLayout->addWidget(underline);
  pc->addTab(fontTab, Msg(312));

  // Layout tab.
  auto* layoutTab = new QWidget;
  auto* spacing = new QGroupBox(RVGroupCaption(329));
  // The box holds a size without a sign; the two buttons beside it carry the direction. The offset
  // box below works the same way.
  seSpacing = NamedSpin(spacing, "seSpacing", 0, 100);
  rbExpanded = Named<QRadioButton>(spacing, "rbExpanded", Msg(331));
  rbCondensed = Named<QRadioButton>(spacing, "rbCondensed", Msg(332));
  FSpacingKind = Group(this, {rbExpanded, rbCondensed});
  auto* spacingLayout = new QHBoxLayout(spacing);
  spacingLayout->addWidget(BuddyLabel(Msg(330), seSpacing));
  spacingLayout->addWidget(seSpacing);
  spacingLayout->addWidget(rbExpanded);
  spacingLayout->addWidget(rbCondensed);

  auto* offset = new QGroupBox(RVGroupCaption(333));
  seOffset = NamedSpin(offset, "seOffset", 0, 500);
  rbUp = Named<QRadioButton>(offset, "rbUp", Msg(336));
  rbDown = Named<QRadioButton>(offset, "rbDown", Msg(335));
  FOffsetKind = Group(this, {rbUp, rbDown});
  auto* offsetLayout = new QHBoxLayout(offset);
  offsetLayout->addWidget(BuddyLabel(Msg(334), seOffset));
  offsetLayout->addWidget(seOffset);
  offsetLayout->addWidget(new QLabel(QStringLiteral("%")));
  offsetLayout->addWidget(rbUp);
  offsetLayout->addWidget(rbDown);

  auto* scaling = new QGroupBox(RVGroupCaption(337));
  seScale = NamedSpin(scaling, "seScale", 20, 500);
  auto* scalingLayout = new QHBoxLayout(scaling);
  scalingLayout->addWidget(BuddyLabel(Msg(338), seScale));
  scalingLayout->addWidget(seScale);
  scalingLayout->addWidget(new QLabel(QStringLiteral("%")));
  scalingLayout->addStretch();

  auto* script = new QGroupBox(RVGroupCaption(339));
  rbNormal = Named<QRadioButton>(script, "rbNormal", Msg(340));
  rbSub = Named<QRadioButton>(script, "rbSub", Msg(341));
  rbSuper = Named<QRadioButton>(script, "rbSuper", Msg(342));
  FScript = Group(this, {rbNormal, rbSub, rbSuper});
  auto* scriptLayout = new QHBoxLayout(script);
  for (QRadioButton* b : {rbNormal, rbSub, rbSuper}) scriptLayout->addWidget(b);

  auto* layoutLayout = new QVBoxLayout(layoutTab);
  for (QGroupBox* g : {spacing, offset, scaling, script}) layoutLayout->addWidget(g);
  layoutLayout->addStretch();
  pc->addTab(layoutTab, Msg(313));

  auto* sample = new QGroupBox(RVGroupCaption(327));
  lblSample = new TFontSample(sample);
  lblSample->setObjectName(QStringLiteral("lblSample"));
  lblSample->setMinimumHeight(60);
  auto* sampleLayout = new QVBoxLayout(sample);
  sampleLayout->addWidget(lblSample);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pc);
  layout->addWidget(sample);
  layout->addWidget(Buttons());

  // The signals are connected after the controls are filled, so building the dialog runs none of
  // the handlers.
  auto refresh = [this] { UpdateSample(); };
  connect(cmbFont, &QComboBox::currentTextChanged, this, [this] {
    // The list of scripts depends on the font, so it is refilled as the name changes, also when
    // SetAttributes sets the name.
    FillScripts();
    UpdateSample();
  });
  connect(cmbScript, &QComboBox::activated, this, refresh);
  connect(cmbSize, &QComboBox::activated, this, refresh);
  // A typed size is taken when editing ends, not at each key, because UpdateSample may rewrite the
  // text of the field.
  connect(cmbSize->lineEdit(), &QLineEdit::editingFinished, this, refresh);
  connect(cmbColor, &QComboBox::currentIndexChanged, this, refresh);
  connect(cmbUColor, &QComboBox::currentIndexChanged, this, refresh);
  for (QCheckBox* b : {cbBold, cbItalic, cbOverline, cbStrike, cbAllCaps}) connect(b, &QCheckBox::clicked, this, refresh);
  // Unlike clicked or activated, this signal also fires when code changes the index, so
  // UnderlineChanged runs during SetAttributes too.
  connect(cmbUnderline, &QComboBox::currentIndexChanged, this, [this] { UnderlineChanged(); });
  connect(FSpacingKind, &QButtonGroup::buttonClicked, this, [this] { SpacingKindClicked(); });
  // textEdited reports typing and not text set by code, so a handler that fills in a number does
  // not call itself.
  connect(seSpacing, &QLineEdit::textEdited, this, [this] { SpacingEdited(); });
  connect(FOffsetKind, &QButtonGroup::buttonClicked, this, [this] { OffsetKindClicked(); });
  connect(seOffset, &QLineEdit::textEdited, this, [this] { OffsetEdited(); });
  connect(seScale, &QLineEdit::textEdited, this, refresh);
  connect(FScript, &QButtonGroup::buttonClicked, this, refresh);
}

void TfrmRVFont::SetAttributes(const TRVTextAttributes& attrs, const QString& sampleText) {
  // Several of the setters below emit signals that end in UpdateSample. The flag makes those calls
  // return at once, so the half-loaded state is never previewed; it must be cleared before the
  // final call.
  FUpdating = true;
  const TRVFontInfoProperties v = attrs.ValidProperties;
  const TFontInfo& f = attrs.Font;
  FSampleText = sampleText;
  SetTristate(cbBold, v & rvfiBold, f.Style & fsBold);
  SetTristate(cbItalic, v & rvfiItalic, f.Style & fsItalic);
  SetTristate(cbStrike, v & rvfiStrikeOut, f.Style & fsStrikeOut);
  SetTristate(cbOverline, v & rvfiOverline, f.StyleEx & rvfsOverline);
  SetTristate(cbAllCaps, v & rvfiAllCaps, f.StyleEx & rvfsAllCaps);
  cmbUnderline->setCurrentIndex(-1);
  // Three outcomes: -1 when the underline is undetermined, or is present with an unknown kind; 0
  // for no underline; otherwise the type plus one, so type 2 selects entry 3.
  if (v & rvfiUnderline) {
    if (!(f.Style & fsUnderline)) cmbUnderline->setCurrentIndex(0);
    else if (v & rvfiUnderlineType) cmbUnderline->setCurrentIndex(int(f.UnderlineType) + 1);
  }
  // Only a definite "no underline" disables the colour. An undetermined underline, index -1,
  // leaves it open for editing.
  cmbUColor->setEnabled(cmbUnderline->currentIndex() != 0);
  cmbUColor->SetColor(cmbUColor->isEnabled() && (v & rvfiUnderlineColor) ? std::optional<TColor>(f.UnderlineColor)
                                                                          : std::nullopt);
  cmbFont->setCurrentIndex(-1);
  cmbFont->setEditText((v & rvfiFontName) ? f.FontName : QString());
  if (v & rvfiFontName) cmbFont->setCurrentIndex(cmbFont->findText(f.FontName, Qt::MatchFixedString));
  // The match ignores case and may fail for a font that is not installed, so selecting the index
  // can replace or clear the edit field. Setting the text again keeps the exact name.
  if (v & rvfiFontName) cmbFont->setEditText(f.FontName);
  cmbColor->SetColor((v & rvfiColor) ? std::optional<TColor>(f.Color) : std::nullopt);
  // Has to follow the font name, which decides the list, and precede the lookup of the charset in
  // that list.
  FillScripts();
  cmbScript->setCurrentIndex((v & rvfiCharset) ? cmbScript->findData(f.Charset) : -1);
  cmbSize->setCurrentIndex(-1);
  cmbSize->setEditText((v & rvfiSize) ? QString::number(f.Size) : QString());
  ClearGroup(FSpacingKind);
  seSpacing->SetValue(std::nullopt);
  if (v & rvfiCharSpacing) {
    // The sign becomes a button: -3 shows as 3 with Condensed checked, while 0 counts as Expanded.
    seSpacing->SetValue(std::abs(f.CharSpacing));
    (f.CharSpacing < 0 ? rbCondensed : rbExpanded)->setChecked(true);
  }
  seScale->SetValue((v & rvfiCharScale) ? std::optional<double>(f.CharScale) : std::nullopt);
  ClearGroup(FOffsetKind);
  seOffset->SetValue(std::nullopt);
  if (v & rvfiVShift) {
    seOffset->SetValue(std::abs(f.VShift));
    // A shift of 0 has no direction and leaves both buttons unchecked.
    if (f.VShift < 0) rbDown->setChecked(true);
    if (f.VShift > 0) rbUp->setChecked(true);
  }
  ClearGroup(FScript);
  if (v & rvfiSubSuperScript)
    (f.SubSuperScriptType == rvsssSubscript ? rbSub : f.SubSuperScriptType == rvsssSuperScript ? rbSuper : rbNormal)
        ->setChecked(true);
  FUpdating = false;
  UpdateSample();
}

// Fields whose control is undetermined are left as the caller passed them, so the result must be
// read together with ValidProperties, which is built anew from zero.
void TfrmRVFont::GetAttributes(TRVTextAttributes& attrs) const {
  TFontInfo& f = attrs.Font;
  TRVFontInfoProperties v = 0;
  auto style = [&](QCheckBox* box, quint32 property, quint8& bits, quint8 bit) {
    // A half-checked box means a mixed or unknown state, so neither the style bit nor its place in
    // the mask is written. Otherwise just the one bit changes and the other styles in the same
    // byte survive.
    if (box->checkState() == Qt::PartiallyChecked) return;
    v |= property;
    bits = box->isChecked() ? (bits | bit) : (bits & ~bit);
  };
  style(cbBold, rvfiBold, f.Style, fsBold);
  style(cbItalic, rvfiItalic, f.Style, fsItalic);
  style(cbStrike, rvfiStrikeOut, f.Style, fsStrikeOut);
  style(cbOverline, rvfiOverline, f.StyleEx, rvfsOverline);
  style(cbAllCaps, rvfiAllCaps, f.StyleEx, rvfsAllCaps);
  if (const int u = cmbUnderline->currentIndex(); u >= 0) {
    v |= rvfiUnderline;
    // The reverse of the mapping in SetAttributes: entry 3 gives type 2. Entry 0 clears the
    // underline and leaves the type out of the mask.
    if (u == 0) {
      f.Style &= ~fsUnderline;
    } else {
      f.Style |= fsUnderline;
      f.UnderlineType = TRVUnderlineType(u - 1);
      v |= rvfiUnderlineType;
    }
  }
  // The colour box is disabled when there is no underline, and then no underline colour is
  // reported.
  if (cmbUColor->isEnabled())
    if (const std::optional<TColor> c = cmbUColor->Color()) {
      f.UnderlineColor = *c;
      v |= rvfiUnderlineColor;
    }
  if (const QString name = cmbFont->currentText().trimmed(); !name.isEmpty()) {
    f.FontName = name;
    v |= rvfiFontName;
  }
  if (cmbScript->currentIndex() >= 0) {
    f.Charset = cmbScript->currentData().toInt();
    v |= rvfiCharset;
  }
  if (const QString size = CorrectFontSizeText(cmbSize->currentText().trimmed()); !size.isEmpty()) {
    f.Size = FontSizeFromText(size);
    v |= rvfiSize;
  }
  if (const std::optional<int> s = seSpacing->IntValue()) {
    // Puts the sign back: 3 with Condensed checked is stored as -3.
    f.CharSpacing = rbCondensed->isChecked() ? -*s : *s;
    v |= rvfiCharSpacing;
  }
  if (const std::optional<int> s = seScale->IntValue()) {
    f.CharScale = *s;
    v |= rvfiCharScale;
  }
  if (const std::optional<int> o = seOffset->IntValue()) {
    // A number without Up checked goes down, so 25 becomes -25. A shift of 0, which SetAttributes
    // shows with neither button checked, is the same either way.
    f.VShift = rbUp->isChecked() ? *o : -*o;
    v |= rvfiVShift;
  }
  if (const std::optional<TColor> c = cmbColor->Color()) {
    f.Color = *c;
    v |= rvfiColor;
  }
  // With no button checked the script is undetermined and stays out of the mask.
  if (QAbstractButton* b = FScript->checkedButton()) {
    f.SubSuperScriptType = b == rbSuper ? rvsssSuperScript : b == rbSub ? rvsssSubscript : rvsssNormal;
    v |= rvfiSubSuperScript;
  }
  attrs.ValidProperties = v;
}

void TfrmRVFont::UnderlineChanged() {
  const bool none = cmbUnderline->currentIndex() == 0;
  cmbUColor->setEnabled(!none);
  // The colour is dropped, not just disabled, so choosing an underline again starts without one.
  if (none) cmbUColor->SetColor(std::nullopt);
  UpdateSample();
}

void TfrmRVFont::SpacingKindClicked() {
  // A direction means nothing without a number, so an empty box gets 1 first. The upper limit is
  // then set for the chosen direction.
  if (!seSpacing->Value()) seSpacing->SetValue(1);
  seSpacing->SetRange(0, MaxCharSpacing(rbCondensed->isChecked()));
  UpdateSample();
}

void TfrmRVFont::SpacingEdited() {
  // Keeps number and direction together: clearing the number clears the buttons, and a first
  // number takes Expanded with its limit. A direction already chosen stays.
  if (!seSpacing->Value()) {
    ClearGroup(FSpacingKind);
  } else if (!FSpacingKind->checkedButton()) {
    rbExpanded->setChecked(true);
    seSpacing->SetRange(0, MaxCharSpacing(false));
  }
  UpdateSample();
}

void TfrmRVFont::OffsetKindClicked() {
  if (!seOffset->Value()) seOffset->SetValue(1);
  UpdateSample();
}

void TfrmRVFont::OffsetEdited() {
  if (!seOffset->Value()) ClearGroup(FOffsetKind);
  else if (!FOffsetKind->checkedButton()) rbDown->setChecked(true);
  UpdateSample();
}

void TfrmRVFont::FillScripts() {
  // The choice is remembered by charset, since the same script can stand at another index in the
  // new font's list.
  const QVariant chosen = cmbScript->currentData();
  cmbScript->clear();
  const QString name = cmbFont->currentText().trimmed();
  for (const TScriptEntry& e : FontScripts(name.isEmpty() ? QStringLiteral("Arial") : name))
    cmbScript->addItem(e.Name, e.Charset);
  // Filling the list selects its first entry, so the index is always set here: to the remembered
  // charset, or to -1 when there was none or the new font lacks it.
  cmbScript->setCurrentIndex(chosen.isValid() ? cmbScript->findData(chosen) : -1);
}

void TfrmRVFont::UpdateSample() {
  if (FUpdating) return;
  const QString size = CorrectFontSizeText(cmbSize->currentText());
  // Writes the corrected size back only when it differs, which leaves the cursor alone otherwise.
  // Setting the text emits neither activated nor editingFinished, so this does not start another
  // update.
  if (size != cmbSize->currentText()) cmbSize->setEditText(size);
  const QString name = cmbFont->currentText().trimmed();
  QFont font(name.isEmpty() ? QStringLiteral("Arial") : name);
  // QFont does not accept a point size of 0 or less, hence the lower bound of 1.
  font.setPointSize(std::max(1, FontSizeFromText(size)));
  // The preview has no mixed state: a half-checked box is drawn as if it were off.
  font.setBold(cbBold->checkState() == Qt::Checked);
  font.setItalic(cbItalic->checkState() == Qt::Checked);
  font.setStrikeOut(cbStrike->checkState() == Qt::Checked);
  font.setOverline(cbOverline->checkState() == Qt::Checked);
  font.setCapitalization(cbAllCaps->checkState() == Qt::Checked ? QFont::AllUppercase : QFont::MixedCase);
  // Entries 1 and up all preview as a plain underline; the kind and the underline colour do not
  // reach the sample.
  font.setUnderline(cmbUnderline->currentIndex() > 0);
  if (const std::optional<int> s = seSpacing->IntValue())
    font.setLetterSpacing(QFont::AbsoluteSpacing, rbCondensed->isChecked() ? -*s : *s);
  // 1 to 4000 is the range QFont accepts for a stretch.
  if (const std::optional<int> s = seScale->IntValue()) font.setStretch(std::clamp(*s, 1, 4000));
  // The cast holds because the constructor creates lblSample as a TFontSample; a different label
  // there would break it.
  auto* sample = static_cast<TFontSample*>(lblSample);
  sample->MainFont = font;
  sample->TextColor = TColorToQColor(cmbColor->Color().value_or(clWindowText), Qt::black);
  if (const std::optional<int> o = seOffset->IntValue()) sample->OffsetPercent = rbDown->isChecked() ? -*o : *o;
  else sample->OffsetPercent = 0;
  if (rbNormal->isChecked()) sample->Script = 0;
  else if (rbSub->isChecked()) sample->Script = 1;
  else if (rbSuper->isChecked()) sample->Script = 2;
  // An empty selection previews the font's name instead, and without a name the text of message
  // 328.
  QString text = FSampleText;
  if (text.isEmpty()) text = name;
  if (text.isEmpty()) text = Msg(328);
  sample->Text = text;
  // paintEvent draws from Text, not from this string, but QLabel still takes its size hint from
  // it, so it includes the markers.
  lblSample->setText(QStringLiteral(">>>   ") + text + QStringLiteral("   <<<"));
  // QLabel does not repaint when its text stays the same, so a change of font, colour or offset
  // alone needs this call.
  lblSample->update();
}

}  // namespace zeruzi::fmt
