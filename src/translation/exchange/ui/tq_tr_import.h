// tq_tr_import.h
//
// The import dialog (TfrmTrImport): the return package a translator sent.
// OK saves the project, merges the package into the open language and
// reports every row the language no longer has; a refused package is
// explained and the dialog stays open for another choice. The XML form of
// the import is not offered here.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace zeruzi {

class Tdm;

class TfrmTrImport : public QDialog {
 public:
  TfrmTrImport(Tdm& dm, const QString& language, QWidget* parent = nullptr);

  // Saves the project before the import (the caller's Save All).
  std::function<void()> SaveAll;
  // Loads the language again after a merge (the caller's reload).
  std::function<void()> Reload;

  QLineEdit* fldFilename;
  QPushButton *btnFilename, *btnOK, *btnCancel;

  void btnOKClick();

 private:
  void fldFilenameButtonClick();
  Tdm& FDm;
  QString FLanguage;
};

}  // namespace zeruzi
