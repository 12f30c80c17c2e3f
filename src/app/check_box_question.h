// check_box_question.h
//
// The confirmation dialog with a "don't ask me again" box that
// ConfirmWithDontAskAgain shows. The text label grows the dialog downwards, so
// long texts stay readable without scrolling.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zeruzi {

class TfrmCheckBoxQuestion : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCheckBoxQuestion(QWidget* owner = nullptr);  // FormCreate

  // Sizes the dialog to its text; runs on the first show.
  void FormShow();
  void btnOKClick();
  // Cancel, Escape and the close box all give the result Cancel.
  void reject() override;

  QLabel* lab = nullptr;
  QCheckBox* xbxDontAskAgain = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool FShown = false;
};

}  // namespace zeruzi
