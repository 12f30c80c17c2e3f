// tq_splash.h
//
// TfrmSplash: the borderless picture window shown while the program starts
// and until shortly after the first project has opened; also the About box
// (its Close button and contact links shown). It animates a loading word,
// places itself on the monitor where the main window was last used, and on
// first show makes sure the settings file exists.
#pragma once

#include <QTimer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace zeruzi {

class TfrmSplash : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmSplash(QWidget* parent = nullptr);

  QGroupBox* pnlVersion;
  QLabel* labVersion;
  QLabel* labStatus7;
  QLabel* urlEmail;
  QLabel* urlWeb;
  QPushButton* btnOK;
  QTimer Timer1;
  // The word the animation repeats; "Loading" when empty.
  QString LoadingWord;
  bool StepMessages = false;

  void FormCreate();
  void ReShowNewDate();
  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool FShown = false;
};

// The product's display name the main window's log header uses; set when the
// splash is shown.
extern QString S_PRODUCT_DISPLAY_NAME;
// The splash of this run, from its creation at start-up until the main window
// frees it; nullptr afterwards.
extern TfrmSplash* frmSplash;

}  // namespace zeruzi
