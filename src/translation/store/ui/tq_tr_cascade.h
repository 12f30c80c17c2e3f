// tq_tr_cascade.h
//
// The cascade dialog (TfrmTrCascade) of Cascade Changes: the language being
// brought up to date, the revision to record (an existing one or a new
// label), whether changed items take their section's status, whether newer
// project images replace the language's copies, and whether the language is
// backed up first. The dialog only asks; RunCascadeChanges shows it with the
// remembered choices, backs up, runs the cascade over every section with a
// progress window and remembers the choices.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace zeruzi {

class TfrmTrCascade : public QDialog {
 public:
  TfrmTrCascade(const QString& language, const QStringList& revisions, QWidget* parent = nullptr);

  QLineEdit* fldLanguage;
  QCheckBox* xbxUpdateIcons;
  QCheckBox* xbxUpdateImages;
  QComboBox* fldRevision;
  QLineEdit* fldNewRevision;
  QCheckBox* xbxBackup;
  QPushButton *btnOK, *btnCancel;

  // The revision chosen: the new label when one was typed, else the selection.
  QString Revision() const;
  void btnOKClick();
};

class Tdm;

// Cascade Changes of the open language: the dialog, the backup, the run.
// Returns the revision the run recorded, or "" when the user cancelled or
// the run failed (the user was told). The caller reloads the language.
QString RunCascadeChanges(Tdm& dm, const QString& language, QWidget* owner);

}  // namespace zeruzi
