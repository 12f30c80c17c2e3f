// tq_tr_cascade.h
//
// The cascade dialog (TfrmTrCascade) of Cascade Changes: the language being
// brought up to date, the revision to record (an existing one or a new
// label) and whether changed green pages turn amber. It only asks; the
// command runs the cascade with what it chose.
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
  QComboBox* fldRevision;
  QLineEdit* fldNewRevision;
  QPushButton *btnOK, *btnCancel;

  // The revision chosen: the new label when one was typed, else the selection.
  QString Revision() const;
  void btnOKClick();
};

}  // namespace zeruzi
