// tq_change_ids.h
//
// The help id dialogs: TfrmChangeHelpID and TfrmChangeCS take a new HelpID
// or context string for the page shown and stay open on a value that is
// refused (with the reason); TfrmResetHelpIDs renumbers every HelpID of the
// project from two start values. The callers write what was accepted.
#pragma once

#include <QDialog>

#include <functional>

#include "pageprops/page_ids.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

class TfrmChangeHelpID : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmChangeHelpID(zdb::TADOConnection& db, QWidget* parent = nullptr);
  QLabel *labCurrent, *labNew;
  QLineEdit *fldOldHelpID, *fldNewHelpID;
  QPushButton *btnOK, *btnCancel;
  void btnOKClick();

 private:
  zdb::TADOConnection& FDb;
};

class TfrmChangeCS : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmChangeCS(zdb::TADOConnection& db, QWidget* parent = nullptr);
  QLabel *lblCurrent, *labNewCS;
  QLineEdit *fldOldCS, *fldNewCS;
  QPushButton *btnOK, *btnCancel;
  void btnOKClick();

 private:
  zdb::TADOConnection& FDb;
};

class TfrmResetHelpIDs : public QDialog {
  Q_OBJECT
 public:
  // topicOrder gives the contents pages in document order when OK is pressed.
  TfrmResetHelpIDs(zdb::TADOConnection& db, std::function<QList<int>()> topicOrder, QWidget* parent = nullptr);
  QLabel *labInfo, *labStart, *labPop;
  QLineEdit *fldTID, *fldPID;
  QPushButton *btnOK, *btnCancel;
  TResetHelpIDsResult Result;
  void btnOKClick();

 private:
  zdb::TADOConnection& FDb;
  std::function<QList<int>()> FTopicOrder;
};

}  // namespace zeruzi
