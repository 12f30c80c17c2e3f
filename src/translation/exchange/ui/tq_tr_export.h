// tq_tr_export.h
//
// The export dialog (TfrmTrExport): the open language, the revision to hand
// over ("All" for everything) and the export folder. OK saves the project,
// writes the translator package and reports where it is; the dialog closes
// only after a successful export and stays open after a refusal or failure.
// The XML form of the export is not offered here.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace zeruzi {

class Tdm;

class TfrmTrExport : public QDialog {
 public:
  TfrmTrExport(Tdm& dm, QWidget* parent = nullptr);

  // Saves the project before the export (the caller's Save All).
  std::function<void()> SaveAll;

  QLineEdit* fldLanguage;
  QComboBox* fldRevision;
  QLineEdit* fldProjectDir;
  QPushButton* btnFolder;
  QCheckBox* xbxDisplayFolder;
  QPushButton *btnOK, *btnCancel;

  // Fills the revision list ("All" first) and the default folder.
  void FormShow(const QString& language, const QStringList& revisions);
  void btnOKClick();
  // The package written by the last successful export.
  QString PackagePath;

 private:
  void fldProjectDirButtonClick();
  Tdm& FDm;
};

}  // namespace zeruzi
