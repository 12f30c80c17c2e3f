// tq_web_color.h
//
// TfrmWebColor ("Pick a Color"): 234 colour swatches in 13 rows of 18 (the
// 216 web colours and a row of greys); the author clicks one and gets its
// colour back as "#RRGGBB". PickWebColor shows it, preset with a colour text.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

namespace zeruzi {

class TfrmWebColor : public QDialog {
 public:
  explicit TfrmWebColor(QWidget* parent = nullptr);

  // The colour texts of the swatches, row by row from the top.
  static QStringList SwatchColors();
  static constexpr int kRows = 13, kColumns = 18;

  // Presets the picker: the text in upper case ("#000000" when shorter than
  // seven characters) is shown, and the last swatch of that colour is current.
  void SelectWebColor(const QString& colour);
  // Makes the swatch current and shows its colour.
  void Shape1MouseDown(int swatch);
  // The swatch drawn with the black outline, -1 when none is.
  int OutlinedSwatch() const { return FOutlined ? FCurrent : -1; }
  QString ColorText() const;

  QWidget* Panel1;
  QLabel* pnlHtmlColor;
  QPushButton *RzButton2, *RzButton1;

 private:
  QStringList FColors;
  int FCurrent = -1;
  bool FOutlined = false;  // the current swatch carries the black outline
};

// Shows the picker preset with colour; the picked "#RRGGBB" on OK, else colour as it was.
QString PickWebColor(const QString& colour, QWidget* owner = nullptr);

}  // namespace zeruzi
