// tq_smallforms.h
//
// Three small forms many commands share. TfrmProgress: the progress window
// long work shows without waiting; its Cancel button sets a flag the work
// tests once per step. TfrmGetResponse: a one-line text prompt shown through
// the modal seam; OK with an empty text warns and keeps it open. TfrmNotice:
// the notice shown while a slow view loads for the first time. Callers set
// the texts and drive the forms; the forms hold no other logic.
#pragma once

#include <QDialog>
#include <QFrame>

class QGroupBox;
class QLabel;
class QPushButton;

namespace zeruzi {

class TTntPxEdit;

class TfrmProgress : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmProgress(QWidget* parent = nullptr);

  // Callers set both title labels to the same text.
  void SetTitle(const QString& title);

  QLabel* labTitle;
  QLabel* labTitleShadow;
  QGroupBox* grpStatus;
  QLabel* labStatus;
  QPushButton* btnCancelCompile;
  // Set by the Cancel button; callers clear it before they start.
  bool CancelRequested = false;

  void FormShow();
  void btnCancelCompileClick();
  void FormActivate();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

class TfrmGetResponse : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGetResponse(QWidget* parent = nullptr);

  QLabel* lblTitle;
  TTntPxEdit* editText;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  void FormCreate();
  void btnOKClick();
};

class TfrmNotice : public QFrame {
  Q_OBJECT
 public:
  explicit TfrmNotice(QWidget* parent = nullptr);

  QLabel* labTitle;
  QLabel* labNotice;

  void FormShow();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace zeruzi
