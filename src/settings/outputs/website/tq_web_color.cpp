// tq_web_color.cpp
#include "settings/outputs/website/tq_web_color.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "app/window_help.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Draws a grid of colour swatches in a small modal dialog and hands back the text of the one
// clicked. The order of SwatchColors is the shared key: the panel paints swatch i at place i,
// turns a click back into the same i and passes it to Shape1MouseDown. That method marks the
// swatch and writes its text into pnlHtmlColor, which ColorText reads once the dialog has closed
// with OK.
constexpr int kSwatch = 20;
const char* const kLevels[] = {"00", "33", "66", "99", "CC", "FF"};

// The swatches are drawn on this panel; clicks on it pick them.
class TSwatchPanel : public QFrame {
 public:
  explicit TSwatchPanel(TfrmWebColor& picker, QWidget* parent) : QFrame(parent), FPicker(picker) {
    setObjectName(QStringLiteral("Panel1"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setFixedSize(365, 265);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QStringList colors = TfrmWebColor::SwatchColors();
    for (int i = 0; i < colors.size(); ++i) {
      // Swatch 40 lies in column 40 % 18 = 4 and row 40 / 18 = 2, so its box starts at (82, 42).
      // The offset of 2 must match the one in mousePressEvent.
      const QRect box(2 + kSwatch * (i % TfrmWebColor::kColumns), 2 + kSwatch * (i / TfrmWebColor::kColumns), kSwatch, kSwatch);
      painter.fillRect(box, QColor(colors[i]));
      const bool current = i == FPicker.OutlinedSwatch();
      painter.setPen(QPen(current ? Qt::black : Qt::white, current ? 2 : 1));
      painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint() - QPoint(2, 2);
    // Integer division rounds towards zero, so without this test a click at -1 would count as
    // column 0 or row 0.
    if (at.x() < 0 || at.y() < 0) return;
    const int column = at.x() / kSwatch, row = at.y() / kSwatch;
    if (column >= TfrmWebColor::kColumns || row >= TfrmWebColor::kRows) return;
    FPicker.Shape1MouseDown(row * TfrmWebColor::kColumns + column);
  }

 private:
  TfrmWebColor& FPicker;
};

}  // namespace

QStringList TfrmWebColor::SwatchColors() {
  QStringList colors;
  const auto add = [&](int red, int green, int blue) {
    colors << QStringLiteral("#") + QLatin1String(kLevels[red]) + QLatin1String(kLevels[green]) + QLatin1String(kLevels[blue]);
  };
  for (int row = 0; row < 12; ++row) {
    const int blue = row < 6 ? row : 11 - row;
    // Red is 33, 66 or FF in the upper six rows and 00, 99 or CC in the lower six, so the twelve
    // rows give the 6 x 6 x 6 combinations once each.
    const int reds[3] = {row < 6 ? 1 : 0, row < 6 ? 2 : 3, row < 6 ? 5 : 4};
    for (int column = 0; column < kColumns; ++column) {
      const int group = column / 6, step = column % 6;
      // Green runs backwards in the middle block, so neighbouring blocks meet on the same green.
      // Row 0, column 7 has step 1: red 66, green CC, blue 00, which is #66CC00.
      add(reds[group], group == 1 ? 5 - step : step, blue);
    }
  }
  // Columns 2 to 15 repeat the hex digit of column - 1: column 2 gives #111111, column 11 #AAAAAA.
  for (int column = 0; column < kColumns; ++column) {
    if (column < 2) colors << QStringLiteral("#000000");
    else if (column >= 16) colors << QStringLiteral("#FFFFFF");
    else colors << QStringLiteral("#") + QString(6, QString::number(column - 1, 16).toUpper()[0]);
  }
  return colors;
}

TfrmWebColor::TfrmWebColor(QWidget* parent) : QDialog(parent), FColors(SwatchColors()) {
  setObjectName(QStringLiteral("TfrmWebColor"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmWebColor")});
  setWindowTitle(QStringLiteral("Pick a Color"));
  setFixedSize(367, 310);
  Panel1 = new TSwatchPanel(*this, this);
  Panel1->move(1, 1);
  pnlHtmlColor = new QLabel(this);
  pnlHtmlColor->setObjectName(QStringLiteral("pnlHtmlColor"));
  pnlHtmlColor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlHtmlColor->setAlignment(Qt::AlignCenter);
  pnlHtmlColor->setGeometry(8, 276, 120, 26);
  RzButton2 = new QPushButton(QStringLiteral("&OK"), this);
  RzButton2->setObjectName(QStringLiteral("RzButton2"));
  RzButton2->setDefault(true);
  RzButton2->setGeometry(196, 276, 78, 26);
  RzButton1 = new QPushButton(QStringLiteral("&Cancel"), this);
  RzButton1->setObjectName(QStringLiteral("RzButton1"));
  RzButton1->setGeometry(282, 276, 78, 26);
  connect(RzButton2, &QPushButton::clicked, this, &QDialog::accept);
  connect(RzButton1, &QPushButton::clicked, this, &QDialog::reject);
  // The first black swatch is current, without its outline.
  FCurrent = 12 * kColumns;
  pnlHtmlColor->setText(QStringLiteral("#000000"));
}

QString TfrmWebColor::ColorText() const { return pnlHtmlColor->text(); }

void TfrmWebColor::Shape1MouseDown(int swatch) {
  if (swatch < 0 || swatch >= FColors.size()) return;
  FCurrent = swatch;
  FOutlined = true;
  pnlHtmlColor->setText(FColors[swatch]);
  Panel1->update();
}

void TfrmWebColor::SelectWebColor(const QString& colour) {
  QString text = colour.toUpper();
  if (text.size() < 7) text = QStringLiteral("#000000");
  pnlHtmlColor->setText(text);
  // There is no break because black, white and greys such as #333333 occur more than once, and the
  // last match wins.
  for (int i = 0; i < FColors.size(); ++i) {
    if (FColors[i] == text) Shape1MouseDown(i);
  }
  pnlHtmlColor->setText(text);
}

QString PickWebColor(const QString& colour, QWidget* owner) {
  TfrmWebColor picker(owner);
  picker.SelectWebColor(colour);
  // Cancel gives back the caller's own text: "#ff0000" stays in lower case, while OK would give
  // "#FF0000".
  if (ExecModal(picker, QStringLiteral("TfrmWebColor")) != mrOk) return colour;
  return picker.ColorText();
}

}  // namespace zeruzi
