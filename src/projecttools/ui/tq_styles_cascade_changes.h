// tq_styles_cascade_changes.h
//
// The question after the style gallery changed styles: cascade the changes
// into every page, with a backup first and restore points or without. What
// TStyleCascadeHooks::AskCascade calls.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zeruzi {

class TfrmStylesCascadeChanges : public QDialog {
 public:
  explicit TfrmStylesCascadeChanges(QWidget* parent = nullptr);
  QLabel* lblChanges;
  QCheckBox* xbxBackup;
  QCheckBox* xbxRestorePoints;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

// True on OK; the boxes come in checked as given and go back as left.
bool AskCascadeStyleChanges(const QString& changesText, bool& backupFirst, bool& restorePoints, QWidget* owner = nullptr);

}  // namespace zeruzi
