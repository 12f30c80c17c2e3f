// rv_base_form.cpp
#include "formatdialogs/ui/rv_base_form.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <cmath>

#include "app/globals.h"
#include "app/window_help.h"
#include "formatdialogs/format_rules.h"

namespace zeruzi::fmt {

QString Msg(int number) { return RVMessage(number); }

TRVSpinEdit::TRVSpinEdit(double minimum, double maximum, bool fractions, QWidget* parent)
    : QLineEdit(parent), FMin(minimum), FMax(maximum), FFractions(fractions) {
  // Each part of the pattern is optional, so a blank field and a half-typed "-" are allowed while
  // editing; Value() deals with them. Fractions may use a point or a comma.
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(fractions ? QStringLiteral("\\s*-?\\d*([.,]\\d*)?\\s*") : QStringLiteral("\\s*-?\\d*\\s*")), this));
  setMaximumWidth(80);
}

// Blank text, or text that is no number such as a lone "-", gives nothing. In a fractional field
// from 0 to 10, "12,5" is read as 12.5 and returned as 10. Only the result is held to the range;
// the text stays as typed.
std::optional<double> TRVSpinEdit::Value() const {
  QString t = text().trimmed();
  if (t.isEmpty()) return std::nullopt;
  t.replace(u',', u'.');
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return std::clamp(FFractions ? v : std::round(v), FMin, FMax);
}

std::optional<int> TRVSpinEdit::IntValue() const {
  const std::optional<double> v = Value();
  if (!v) return std::nullopt;
  // In a fractional field halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  return int(std::lround(*v));
}

void TRVSpinEdit::SetValue(std::optional<double> value) {
  if (!value) {
    setText(QString());
    return;
  }
  const double v = std::clamp(*value, FMin, FMax);
  // QString::number keeps six significant digits by default, so 12.34567 is shown, and later read
  // back, as 12.3457.
  setText(FFractions ? QString::number(v) : QString::number(std::lround(v)));
}

void TRVSpinEdit::SetRange(double minimum, double maximum) {
  FMin = minimum;
  FMax = maximum;
  // Value() already clamps to the new limits, so the text is rewritten only when it differs: "50"
  // becomes "20" under a maximum of 20, "15" is left alone, and an undetermined field stays blank.
  if (const std::optional<double> v = Value(); v && QString::number(*v) != text().trimmed()) SetValue(v);
}

namespace {

QIcon ColorSwatch(rv::TColor color) {
  QPixmap swatch(16, 12);
  const QColor shown = rv::TColorToQColor(color, Qt::transparent);
  swatch.fill(shown.isValid() ? shown : QColor(Qt::transparent));
  return QIcon(swatch);
}

}  // namespace

// "Auto" must be added first, because IsAuto and SetAutoColor count on index 0. The index is reset
// at the end since a combo box selects the first item it is given, and no choice has been made
// yet.
TRVColorCombo::TRVColorCombo(rv::TColor autoColor, bool transparent, QWidget* parent) : QComboBox(parent) {
  AddColor(Msg(246), autoColor);
  if (transparent) AddColor(Msg(245), rv::clNone);
  for (const TPaletteColor& p : Palette()) AddColor(RVMessage(p.Message), rv::QColorToTColor(QColor(p.Color)));
  setCurrentIndex(-1);
}

int TRVColorCombo::AddColor(const QString& name, rv::TColor color) {
  // The colour is stored as quint32, the type SetColor searches with and Color() reads back.
  addItem(ColorSwatch(color), name, QVariant::fromValue<quint32>(color));
  return count() - 1;
}

std::optional<rv::TColor> TRVColorCombo::Color() const {
  if (currentIndex() < 0) return std::nullopt;
  return currentData().value<quint32>();
}

void TRVColorCombo::SetColor(std::optional<rv::TColor> color) {
  if (!color) {
    setCurrentIndex(-1);
    return;
  }
  // The first match wins, so a colour equal to the automatic one selects "Auto". An unknown colour
  // is added under its "#RRGGBB" name and stays in the list, where a later call finds it.
  int index = findData(QVariant::fromValue<quint32>(*color));
  if (index < 0) index = AddColor(rv::TColorToQColor(*color).name(QColor::HexRgb).toUpper(), *color);
  setCurrentIndex(index);
}

void TRVColorCombo::SetAutoColor(rv::TColor color) {
  // Only the data and icon of entry 0 change, not the index. While "Auto" is chosen, Color()
  // therefore returns the new colour.
  setItemIcon(0, ColorSwatch(color));
  setItemData(0, QVariant::fromValue<quint32>(color));
}

// The messages are loaded before any caption is made, here or in a derived constructor, because
// Msg reads from them. Without UI texts an empty list is loaded.
TfrmRVBase::TfrmRVBase(QWidget* parent, int okMessage) : QDialog(parent) {
  // The texts of the UI language chosen now.
  LoadDialogMessages(SL_UI_TEXTS ? *SL_UI_TEXTS : QStringList());
  QPalette look = palette();
  look.setColor(QPalette::Window, QColor(210, 227, 250));
  look.setColor(QPalette::WindowText, QColor(0, 0, 128));
  setPalette(look);
  setAutoFillBackground(true);
  FButtons = new QDialogButtonBox(this);
  btnOk = FButtons->addButton(Msg(okMessage), QDialogButtonBox::AcceptRole);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnCancel = FButtons->addButton(Msg(209), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  for (QPushButton* b : {btnOk, btnCancel}) b->setMinimumWidth(100);
  connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The topic is computed in a lambda because a derived form sets HelpContext after this
  // constructor, and metaObject() would still name the base class here. The section call strips
  // the namespaces: "zeruzi::fmt::TfrmRVPreview" becomes "TfrmRVPreview".
  InstallWindowHelp(this, {}, nullptr, [this] {
    return THelpTopic{HelpContext, QString::fromLatin1(metaObject()->className()).section(QStringLiteral("::"), -1)};
  });
}

}  // namespace zeruzi::fmt
