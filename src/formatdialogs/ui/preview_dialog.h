// preview_dialog.h
//
// The print preview window: the pages of a laid-out document drawn by the
// print component, with Print, Page Setup, a zoom box ("200%" to "10%",
// "Page width", "Full page" or a typed percentage from 10 to 500), the page
// box and the first, prior, next and last page buttons. Print closes the
// window with OK so that its command prints; Close (Escape) cancels.
#pragma once

#include <functional>

#include "formatdialogs/ui/rv_base_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace zeruzi::rv {
class TRVPrint;
class TRVPrintPreview;
}  // namespace zeruzi::rv

namespace zeruzi::fmt {

class TfrmRVPreview : public TfrmRVBase {
  Q_OBJECT
 public:
  TfrmRVPreview(rv::TRVPrint& print, QWidget* parent = nullptr);

  // The page-setup button: true when the setup changed, after which the
  // pages are laid out again.
  std::function<bool()> OnPageSetup;
  // Print is offered only with a print command.
  void SetPrintAvailable(bool available);
  // A document that is a file of its own (a report) can be saved from the
  // preview: the Save button is there only with a save action.
  void SetSaveAction(const QString& caption, std::function<void(QWidget* owner)> save);

  rv::TRVPrintPreview* rvpp = nullptr;
  QToolButton *sbPrint = nullptr, *sbPageSetup = nullptr, *sbSave = nullptr;
  QComboBox* cmb1 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr;
  QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr;
  QLineEdit* txtPageNo = nullptr;
  QPushButton* Button1 = nullptr;

  // The zoom box's text applied (Enter, leaving it or choosing an entry).
  void ApplyZoomText();
  // The page box's text applied (Enter or leaving it).
  void ApplyPageText();
  void UpdatePageControls();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowZoom();
  rv::TRVPrint& FPrint;
  QTimer* FLayoutTimer = nullptr;
  std::function<void(QWidget* owner)> FSave;
};

}  // namespace zeruzi::fmt
