// tq_send_log.h
//
// Send Diagnostic Log to Support: the author's address and comments, the
// SMTP port, and which project and translation files go along. Send mails
// the log to the support mail server of the program settings (uploading the
// files first), or without one writes the message file and opens the mail
// program through the shell (send_log does the work).
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zeruzi {

class Tdm;

class TfrmSendLog : public QDialog {
 public:
  TfrmSendLog(Tdm* dm, QWidget* parent = nullptr);
  QLabel* labInfo;
  QLineEdit* fldEmail;
  QPlainTextEdit* rvNotes;
  QSpinBox* fldPort;
  QCheckBox *xbxAttach, *xbxProject, *xbxImages, *xbxTr, *xbxTrImages;
  QPushButton *btnSend, *btnCancel;
  QLabel* labStatus;
  void btnOKClick();

 private:
  void xbxAttachClick();
  // The mail server's answer lines: the status label and the log.
  void SMTPStatus(const QString& text);
  Tdm* dm;
  bool translationLoaded = false;
};

void ShowSendLogDialog(Tdm* dm, QWidget* owner);

}  // namespace zeruzi
