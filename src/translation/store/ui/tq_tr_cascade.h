// tq_tr_cascade.h
//
// The cascade dialog (TfrmTrCascade) of Cascade Changes: the language being
// brought up to date, the revision to record (an existing one or a new
// label), whether changed items take their section's status, whether newer
// project images replace the language's copies, whether the language is
// backed up first, and what gives the "Original" text: the project's base
// language or another translation of the project. The dialog only asks;
// RunCascadeChanges shows it with the remembered choices (the base choice is
// the language's own, in its translation project properties 22 and 23),
// backs up, runs the cascade over every section with a progress window and
// remembers the choices.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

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
  QCheckBox* xbxUseBase;
  QComboBox* fldOtherTranslation;
  QPushButton *btnOK, *btnCancel;

  // The translations offered as the base (sorted), the base language on or
  // off, and the translation chosen (none when it is not listed).
  void SetBase(const QStringList& languages, bool useBase, const QString& other);
  void xbxUseBaseClick();

  // The revision chosen: the new label when one was typed, else the selection.
  QString Revision() const;
  void btnOKClick();
};

class Tdm;

// The window's message panel, which says "Backing up..." while the backup
// runs; EndMessage(true) says the backup completed, EndMessage(false) just
// takes the panel away.
struct TCascadeMessages {
  std::function<void(const QString& caption)> ShowMessage;
  std::function<void(bool completed)> EndMessage;
};

// Cascade Changes of the open language: the dialog, the backup, the run.
// Returns the revision the run recorded, or "" when the user cancelled or
// the run failed (the user was told). The caller reloads the language.
QString RunCascadeChanges(Tdm& dm, const QString& language, QWidget* owner, const TCascadeMessages& messages = {});

}  // namespace zeruzi
