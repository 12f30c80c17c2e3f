// page_setup_dialog.h
//
// The page setup dialog: orientation, margins in millimetres (each may be
// left empty to keep the print component's), mirror margins, paper size and
// source, the header and footer lines with their alignment, font and
// first-page flag, and the first page number. Paper sizes are Qt's page
// sizes; sources are offered only when the default printer lists them.
#pragma once

#include "formatdialogs/ui/rv_base_form.h"
#include "platform/richview/print/rvprint.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace zeruzi::fmt {

class TfrmRVPageSetup : public TfrmRVBase {
  Q_OBJECT
 public:
  explicit TfrmRVPageSetup(QWidget* parent = nullptr);
  void SetValues(const rv::TRVPrint& print);
  void GetValues(rv::TRVPrint& print) const;

  QTabWidget* pc = nullptr;
  QRadioButton *rbPortrait = nullptr, *rbLandscape = nullptr;
  TRVSpinEdit *seTop = nullptr, *seBottom = nullptr, *seLeft = nullptr, *seRight = nullptr;
  QCheckBox* cbMirrorMargins = nullptr;
  QComboBox *cmbSize = nullptr, *cmbSource = nullptr;
  struct THFControls {
    QLineEdit* Text = nullptr;
    QRadioButton *Left = nullptr, *Center = nullptr, *Right = nullptr;
    QCheckBox* FirstPage = nullptr;
    QFont Font;
  } Header, Footer;
  TRVSpinEdit* seStartFrom = nullptr;

 private:
  QWidget* HFGroup(THFControls& hf, int caption, int text, int left, int center, int right, int font, int first,
                   const char* prefix);
  void ChooseFont(THFControls& hf);
};

}  // namespace zeruzi::fmt
