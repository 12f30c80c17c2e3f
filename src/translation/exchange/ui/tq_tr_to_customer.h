// tq_tr_to_customer.h
//
// The translator's Send Translation to Customer dialog (TfrmTrToCustomer):
// the revision to send back ("All" for everything) and the zip file to make
// in the project's "Send to Customer" folder. OK writes the return package
// (translation/exchange/tr_send_package.h), reports where it is, and then, as
// the author asked with the two boxes, shows its folder and starts an e-mail
// to the customer through the desktop's mail program. Nothing is ever sent by
// itself: a mailto: address cannot carry the file, so the e-mail names it and
// the translator attaches it. The dialog closes only once the zip exists.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace zeruzi {

class Tdm;

class TfrmTrToCustomer : public QDialog {
 public:
  TfrmTrToCustomer(Tdm& dm, QWidget* parent = nullptr);

  // Saves what is on screen before the rows are read (the caller's Save All).
  std::function<void()> SaveAll;

  QLabel *labOne, *lab2, *labRev, *labFN;
  QComboBox* fldRevision;
  QLineEdit* fldFilename;
  QCheckBox* xbxDisplayFolder;
  QCheckBox* xbxEmail;
  QPushButton *btnOK, *btnCancel, *btnHelp;

  // Fills the revision list ("All" first), the default file name and the boxes.
  void FormShow(const QString& project, const QString& language, const QStringList& revisions);
  // A chosen revision (or All) names the zip file anew.
  void fldRevisionSelect();
  void btnOKClick();

  // The package written by the last successful run, and the e-mail offered for it.
  QString PackagePath;
  QString Mailto;

 private:
  QString DefaultFileName() const;
  Tdm& FDm;
  QString FProject, FLanguage;
};

// The folder of the return packages: "Send to Customer" in the project data folder.
QString SendToCustomerFolder();

}  // namespace zeruzi
