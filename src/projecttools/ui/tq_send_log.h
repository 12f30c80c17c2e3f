// tq_send_log.h
//
// Send Diagnostic Log to Support: the author's address and comments, and
// whether to attach the project files; Send writes the message file and
// opens the mail program through the shell (send_log does the work).
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zeruzi {

class Tdm;

class TfrmSendLog : public QDialog {
 public:
  TfrmSendLog(Tdm* dm, QWidget* parent = nullptr);
  QLabel* labInfo;
  QLineEdit* fldEmail;
  QPlainTextEdit* rvNotes;
  QCheckBox *xbxAttach, *xbxProject, *xbxImages;
  QPushButton *btnSend, *btnCancel;
  QLabel* labStatus;
  void btnOKClick();

 private:
  void xbxAttachClick();
  Tdm* dm;
};

void ShowSendLogDialog(Tdm* dm, QWidget* owner);

}  // namespace zeruzi
