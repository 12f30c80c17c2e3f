// tq_backups.h
//
// The Backups and Restores dialog: the Backups tab zips the chosen parts of
// the project folder into its Backups folder, the Restores tab lists those
// zips and restores one over the project folder. The work is done by
// project_backups; the dialog asks, shows progress and tells the outcome.
#pragma once

#include <QDialog>

#include "projecttools/project_backups.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zeruzi {

class Tdm;

class TfrmBackups : public QDialog {
 public:
  TfrmBackups(Tdm& dm, QWidget* parent = nullptr);

  QTabWidget* pcMain;
  QRadioButton *cbxMin, *cbxFull;
  QCheckBox *xbxProject, *xbxImages;
  QCheckBox *xbxProjectFull, *xbxImagesFull, *xbxDoc, *xbxHtml, *xbxPdf, *xbxReports, *xbxRestorePoints, *xbxWeb,
      *xbxWinHelp, *xbxTranslations;
  QLineEdit* fldBackupFileName;
  QCheckBox* xbxDisplayFolder;
  QPushButton *btnBackup, *btnRestore, *btnCancel;
  QListWidget* shList;

  TBackupChoice Choice() const;
  void btnBackupClick();
  void btnRestoreClick();
  // Called after a restore, once the project is open again (trees, editors).
  std::function<void()> AfterRestore;

 private:
  void cbxMinClick();
  void FillRestoreList();
  Tdm& dm;
};

// Shows the dialog modally.
void ShowBackupsDialog(Tdm& dm, QWidget* owner, const std::function<void()>& afterRestore);

}  // namespace zeruzi
