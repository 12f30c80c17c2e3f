// tq_backups.cpp
#include "projecttools/ui/tq_backups.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/open_document.h"
#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "projecttools/ui/dialog_text.h"
#include "platform/sys/paths.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Shows the dialog that makes a backup of the open project or restores one, on two tabs. The
// constructor builds the controls and sets their starting state; Choice turns the boxes into the
// value that MakeBackup takes, and the list of the second tab comes from ListBackups and feeds
// RestoreBackup. The work on files is done by those routines, while the dialog asks, shows the
// wait cursor and reports the result. ShowBackupsDialog runs it and passes in a callback that is
// called once a restore has been tried.
const QString kBackupPreferences = QStringLiteral("Backup Preferences");
const QString kDisplayFolderKey = QStringLiteral("AfterBackupDisplayZipFolder");

}  // namespace

TfrmBackups::TfrmBackups(Tdm& dataModule, QWidget* parent) : QDialog(parent), dm(dataModule) {
  setObjectName(QStringLiteral("frmBackups"));
  setWindowTitle(Text("IDS_BACKUPS_AND_RESTORES", "Backups and Restores"));
  pcMain = Named(new QTabWidget(this), "pcMain");

  auto* backups = Named(new QWidget(pcMain), "tsBackups");
  auto* type = Named(new QGroupBox(Text("IDS_BACKUP_TYPE", "Type of Backup"), backups), "grpType");
  auto* grid = new QGridLayout(type);
  cbxMin = Named(new QRadioButton(Text("IDS_MINIMUM", "Minimum"), type), "cbxMin");
  cbxFull = Named(new QRadioButton(Text("IDS_FULL_ALL_FILES", "Full (All Files)"), type), "cbxFull");
  const QString projectText = Text("IDS_PROJECT_MDB_FILE", "Project database file");
  const QString imagesText = Text("IDS_IMAGES", "Images");
  // The two types have separate boxes even where the captions match, so switching between them
  // keeps the ticks of each.
  xbxProject = Named(new QCheckBox(projectText, type), "xbxProject");
  xbxImages = Named(new QCheckBox(imagesText, type), "xbxImages");
  xbxProjectFull = Named(new QCheckBox(projectText, type), "xbxProjectFull");
  xbxImagesFull = Named(new QCheckBox(imagesText, type), "xbxImagesFull");
  xbxDoc = Named(new QCheckBox(Text("IDS_DOCUMENTATION", "Documents"), type), "xbxDoc");
  xbxHtml = Named(new QCheckBox(QStringLiteral("HtmlHelp"), type), "xbxHtml");
  xbxPdf = Named(new QCheckBox(QStringLiteral("PDF"), type), "xbxPdf");
  xbxReports = Named(new QCheckBox(Text("IDS_REPORTS", "Reports"), type), "xbxReports");
  xbxRestorePoints = Named(new QCheckBox(Text("IDS_RESTORE_POINTS", "Restore Points"), type), "xbxRestorePoints");
  xbxWeb = Named(new QCheckBox(Text("IDS_WEBSITE", "Website"), type), "xbxWeb");
  xbxWinHelp = Named(new QCheckBox(QStringLiteral("WinHelp"), type), "xbxWinHelp");
  xbxTranslations = Named(new QCheckBox(Text("IDS_TRANSLATIONS", "Translations"), type), "xbxTranslations");
  grid->addWidget(cbxMin, 0, 0);
  grid->addWidget(xbxProject, 1, 0);
  grid->addWidget(xbxImages, 2, 0);
  grid->addWidget(cbxFull, 0, 1);
  // The order here is the order on screen: entry i goes to row 1 + i of the right column, so the
  // project box is in row 1 and the translations box, entry 9, in row 10.
  QCheckBox* const full[] = {xbxProjectFull, xbxImagesFull, xbxDoc, xbxHtml, xbxPdf,
                             xbxReports, xbxRestorePoints, xbxWeb, xbxWinHelp, xbxTranslations};
  for (int i = 0; i < int(std::size(full)); ++i) grid->addWidget(full[i], 1 + i, 1);
  // Must run before xbxDisplayFolder is created: findChildren takes every check box that exists in
  // the dialog so far, and that one gets its state from the settings instead.
  for (QCheckBox* box : findChildren<QCheckBox*>()) box->setChecked(true);
  // Set before the signal is connected, so the handler does not run yet; the call at the end of
  // the constructor brings the enabled states into line.
  cbxMin->setChecked(true);
  // With no translation language loaded the box is hidden but stays ticked, which is why Choice
  // also reports whether a language is open.
  xbxTranslations->setVisible(!dm.mw.fldTrLanguage.isEmpty());
  // One connection covers both buttons: radio buttons with the same parent exclude each other, so
  // picking cbxFull also toggles cbxMin.
  connect(cbxMin, &QRadioButton::toggled, this, [this] { cbxMinClick(); });

  // The time in the proposed name is that of opening the dialog, not of pressing Backup. The user
  // may change the text, and it is read only when the backup starts.
  fldBackupFileName = Named(new QLineEdit(ProposedBackupName(dm.mw.fldProject, QDateTime::currentDateTime()), backups),
                            "fldBackupFileName");
  xbxDisplayFolder = Named(new QCheckBox(Text("IDS_OPEN_FOLDER_OF_ZIP_FILE_IN_EXPLORER",
                                              "Once the zip file has been created, display the folder"),
                                         backups),
                           "xbxDisplayFolder");
  // The default of 1 leaves the box ticked until a choice has been stored; any stored value other
  // than 1 clears it.
  xbxDisplayFolder->setChecked(HelpSettingsReadInteger(kBackupPreferences, kDisplayFolderKey, 1) == 1);
  btnBackup = Named(new QPushButton(ButtonText("IDS_BACKUP", "Backup"), backups), "btnBackup");
  connect(btnBackup, &QPushButton::clicked, this, [this] { btnBackupClick(); });
  auto* backupsLayout = new QVBoxLayout(backups);
  backupsLayout->addWidget(type);
  backupsLayout->addWidget(new QLabel(Text("IDS_FILE_NAME", "File name") + u':', backups));
  backupsLayout->addWidget(fldBackupFileName);
  backupsLayout->addWidget(xbxDisplayFolder);
  backupsLayout->addWidget(btnBackup, 0, Qt::AlignRight);
  pcMain->addTab(backups, Text("IDS_BACKUPS", "Backups"));

  auto* restores = Named(new QWidget(pcMain), "tsRestores");
  shList = Named(new QListWidget(restores), "shList");
  btnRestore = Named(new QPushButton(ButtonText("IDS_RESTORE", "Restore"), restores), "btnRestore");
  connect(btnRestore, &QPushButton::clicked, this, [this] { btnRestoreClick(); });
  auto* restoresLayout = new QVBoxLayout(restores);
  restoresLayout->addWidget(
      Named(new QLabel(Text("IDS_SELECT_BACKUP", "Select a Backup file to Restore:"), restores), "labSelect"));
  restoresLayout->addWidget(shList);
  restoresLayout->addWidget(btnRestore, 0, Qt::AlignRight);
  pcMain->addTab(restores, Text("IDS_RESTORES", "Restores"));

  auto* buttons = new QDialogButtonBox(this);
  btnCancel = Named(buttons->addButton(Text("IDS_CANCEL", "&Cancel"), QDialogButtonBox::RejectRole), "btnCancel");
  auto* help = Named(buttons->addButton(QDialogButtonBox::Help), "btnHelp");
  InstallWindowHelp(this, {10314, QStringLiteral("TfrmBackups")}, help);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // QDialog emits finished after accept and reject alike, so the setting is stored even when the
  // dialog is cancelled.
  connect(this, &QDialog::finished, this, [this] {
    HelpSettingsWriteInteger(kBackupPreferences, kDisplayFolderKey, xbxDisplayFolder->isChecked() ? 1 : 0);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcMain);
  layout->addWidget(buttons);
  FillRestoreList();
  // Needs all boxes of both columns to exist, so it stays at the end of the constructor.
  cbxMinClick();
  resize(560, 520);
}

// Enables one column and disables the other without touching a tick, so greyed boxes may still be
// checked and are reported as such by Choice.
void TfrmBackups::cbxMinClick() {
  const bool minimum = cbxMin->isChecked();
  xbxProject->setEnabled(minimum);
  xbxImages->setEnabled(minimum);
  for (QCheckBox* box : {xbxProjectFull, xbxImagesFull, xbxDoc, xbxHtml, xbxPdf, xbxReports, xbxRestorePoints, xbxWeb,
                         xbxWinHelp, xbxTranslations})
    box->setEnabled(!minimum);
}

// Clearing first keeps a repeated call from doubling the entries. Items are added in the order
// ListBackups gives them, which puts the newest on top.
void TfrmBackups::FillRestoreList() {
  shList->clear();
  for (const QString& name : ListBackups(plIni.CurrentProjectDataPath)) shList->addItem(name);
}

// Copies the boxes of both columns whatever the type is; Type tells which set counts. With Minimum
// chosen, Documents can still be true here although its box is greyed.
TBackupChoice TfrmBackups::Choice() const {
  TBackupChoice choice;
  choice.Type = cbxMin->isChecked() ? TBackupType::Minimum : TBackupType::Full;
  choice.Project = xbxProject->isChecked();
  choice.Images = xbxImages->isChecked();
  choice.ProjectFull = xbxProjectFull->isChecked();
  choice.ImagesFull = xbxImagesFull->isChecked();
  choice.Documents = xbxDoc->isChecked();
  choice.HtmlHelp = xbxHtml->isChecked();
  choice.Pdf = xbxPdf->isChecked();
  choice.Reports = xbxReports->isChecked();
  choice.RestorePoints = xbxRestorePoints->isChecked();
  choice.Website = xbxWeb->isChecked();
  choice.WinHelp = xbxWinHelp->isChecked();
  // Tested in the same way as in the constructor, so this is true just when a language is loaded.
  // Without one, Translations may be true from the hidden box while this is false.
  choice.TranslationOpen = !dm.mw.fldTrLanguage.isEmpty();
  choice.Translations = xbxTranslations->isChecked();
  return choice;
}

void TfrmBackups::btnBackupClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TBackupResult result = MakeBackup(dm, Choice(), fldBackupFileName->text());
  // Override cursors are stacked, so each set needs its own restore, and it comes before the
  // message boxes, which would otherwise show the wait cursor.
  QApplication::restoreOverrideCursor();
  if (!result.Ok) {
    // Nothing written: the dialog stays for another choice.
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), result.Error, QString(), MB_OK | MB_ICONWARNING, this);
    return;
  }
  // The dialog disappears before the success message but still exists as its parent; accept at the
  // end is what finishes it and stores the folder setting.
  hide();
  TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_BACKUP_COMPLETED"),
                                  QStringLiteral("Backup completed successfully. Your backup has been saved to the "
                                                 "Backups folder of your Project."),
                                  QString(), MB_OK | MB_ICONINFORMATION, this);
  // Opens the folder, not the zip: for "/p/Demo/Backups/a.zip" that is "/p/Demo/Backups".
  if (xbxDisplayFolder->isChecked()) OpenFolderOrSay(QFileInfo(result.Archive).absolutePath(), this);
  accept();
}

void TfrmBackups::btnRestoreClick() {
  // Null when nothing is selected, which includes an empty list; the dialog then stays open.
  QListWidgetItem* item = shList->currentItem();
  if (!item) {
    ShowMessage(QStringLiteral("Please select a file to restore."));
    return;
  }
  // The list shows bare file names, so the path is put together again from the project data folder
  // and its Backups folder.
  const QString archive = JoinPath(JoinPath(plIni.CurrentProjectDataPath, QStringLiteral("Backups")), item->text());
  // The question names OK and Cancel: those are its buttons.
  if (TranslatedMessageBoxWithDefault(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_MSG_RESTORE_ALL"),
                                      QStringLiteral("WARNING! All your current files will be overwritten with the files "
                                                     "in this backup file. Click OK to continue or Cancel to stop."),
                                      QString(), MB_OKCANCEL | MB_ICONWARNING, this) != mrOk) {
    // Any answer but OK ends here, before the project is closed or a file is touched.
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TRestoreResult result = RestoreBackup(dm, archive);
  // Called after a failed restore too, because RestoreBackup closes and reopens the project in
  // both cases and whatever the caller shows may refer to the state before. The callback is
  // optional, hence the test.
  if (AfterRestore) AfterRestore();
  QApplication::restoreOverrideCursor();
  if (!result.Ok) {
    // The error, never the success message: the user must know what did not come back.
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), result.Error, QString(), MB_OK | MB_ICONWARNING, this);
  } else {
    TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_RESTORE_COMPLETED"),
                                    QStringLiteral("Your files have been successfully restored."),
                                    QString(), MB_OK | MB_ICONINFORMATION, this);
  }
  // Unlike a failed backup, a failed restore also closes the dialog, once its error has been
  // shown.
  accept();
}

// The callback has to be set before the dialog runs, since btnRestoreClick calls it while the
// dialog is still open. The form lives on the stack, so it is gone when this function returns.
void ShowBackupsDialog(Tdm& dm, QWidget* owner, const std::function<void()>& afterRestore) {
  TfrmBackups form(dm, owner);
  form.AfterRestore = afterRestore;
  ExecModal(form, QStringLiteral("TfrmBackups"));
}

}  // namespace zeruzi
