// tq_image_properties.h
//
// TfrmImageProperties: "Image Properties", the options of one page image that
// the compiled pages carry: its HTML layout alignment, border, spacing, the
// low-resolution picture, alternate text, link URL and frame, event and
// style, and its WinHelp alignment. OK checks the whole numbers before
// anything is handed back; an invalid one is named and the form stays open.
// The image's hotspots are not touched here: HotSpots... closes the form
// with kEditHotSpots, for the caller to open the hotspot editor.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace zeruzi {

struct TImageOptions {
  int HtmlAlignment = 0, BorderThickness = 0, HSpacing = 0, VSpacing = 0, WinHelpAlignment = 1;
  QString HtmlAltRes, HtmlAltText, Url, Target, HtmlEvent, HtmlStyle;
};

class TfrmImageProperties : public QDialog {
  Q_OBJECT
 public:
  // The result of HotSpots...: nothing was changed here.
  static constexpr int kEditHotSpots = 100;
  TfrmImageProperties(const QString& imageName, QSize size, int hotspots, QWidget* parent = nullptr);
  void SetOptions(const TImageOptions& options);
  // Valid after OK.
  TImageOptions Options() const { return FOptions; }

  QComboBox *fldLayoutAlignment, *fldBorderThickness;
  QLineEdit *fldHSpacing, *fldVSpacing, *fldLowRes, *fldAltText, *fldURL, *fldFrame, *fldEvent, *fldStyle;
  QRadioButton *rbtLeft, *rbtCenter, *rbtRight;

  void btnOKClick();

 private:
  TImageOptions FOptions;
};

}  // namespace zeruzi
