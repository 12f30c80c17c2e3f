// tq_tr_to_customer.cpp
#include "translation/exchange/ui/tq_tr_to_customer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/sys/paths.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "translation/exchange/tr_send_package.h"
#include "translation/exchange/tr_template_download.h"
#include "translation/exchange/ui/tq_tr_progress.h"

namespace zeruzi {

namespace {

// Runs the dialog that packs a translator's work into a zip for the customer. FormShow has to come
// first: it stores the project and language names, fills the revision list and proposes a file
// name, which a newly picked revision replaces. OK turns the fields into a request, makes sure the
// import template is there, lets the caller save, and runs the export under a progress window.
// Only a written package sets PackagePath and Mailto, stores the two boxes and closes the dialog;
// a refusal or failure on the way returns with the dialog still open.
const QString kPreferences = QStringLiteral("Preferences");
const QString kDisplayFolderKey = QStringLiteral("DisplaySendToCustomerZipFolder");
const QString kEmailKey = QStringLiteral("SendToCustomerEmail");

// A caption without its accelerator mark.
QString Plain(const QString& key) { return WithoutAcceleratorMark(GetUIText(key)); }

// A project or language name as part of a file name: no folder separators.
QString FilePart(QString text) {
  // Each forbidden character becomes an underscore, so "A/B: C" gives "A_B_ C". Names that differ
  // only in these characters therefore end up the same.
  for (QChar c : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'}) text.replace(c, u'_');
  return text.trimmed();
}

// While the package is written: the wait cursor, restored on every way out.
struct TWaitCursor {
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
  // also runs when an exception leaves the scope.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Worked out anew on each call, so the folder follows the current project. Nothing is created
// here; FormShow makes the folder.
QString SendToCustomerFolder() { return JoinPath(plIni.CurrentProjectDataPath, QStringLiteral("Send to Customer")); }

TfrmTrToCustomer::TfrmTrToCustomer(Tdm& dm, QWidget* parent) : QDialog(parent), FDm(dm) {
  setObjectName(QStringLiteral("frmTrToCustomer"));
  setWindowTitle(Plain(QStringLiteral("IDS_SEND_TR_TO_CUST")));
  labOne = new QLabel(GetUIText(QStringLiteral("IDS_SEND_TR_TO_CUST_INFO1")), this);
  labOne->setObjectName(QStringLiteral("labOne"));
  lab2 = new QLabel(GetUIText(QStringLiteral("IDS_SEND_TR_TO_CUST_INFO2")), this);
  lab2->setObjectName(QStringLiteral("lab2"));
  lab2->setWordWrap(true);
  labRev = new QLabel(GetUIText(QStringLiteral("IDS_SELECT_REV_OR_ALL")), this);
  labRev->setObjectName(QStringLiteral("labRev"));
  fldRevision = new QComboBox(this);
  fldRevision->setObjectName(QStringLiteral("fldRevision"));
  fldRevision->setEditable(false);
  fldRevision->setMaxVisibleItems(4);
  labFN = new QLabel(Plain(QStringLiteral("IDS_FILE_NAME")) + u':', this);
  labFN->setObjectName(QStringLiteral("labFN"));
  fldFilename = new QLineEdit(this);
  fldFilename->setObjectName(QStringLiteral("fldFilename"));
  // The tooltip repeats the whole path, which can be longer than the field has room for.
  connect(fldFilename, &QLineEdit::textChanged, this, [this](const QString& text) { fldFilename->setToolTip(text); });
  xbxDisplayFolder = new QCheckBox(GetUITextOrDefault(QStringLiteral("IDS_OPEN_FOLDER_OF_ZIP_FILE_IN_EXPLORER"),
                                                      QStringLiteral("Once the zip file has been created, display the folder")),
                                   this);
  xbxDisplayFolder->setObjectName(QStringLiteral("xbxDisplayFolder"));
  xbxEmail = new QCheckBox(GetUIText(QStringLiteral("IDS_START_EMAIL_TO_CUSTOMER")), this);
  xbxEmail->setObjectName(QStringLiteral("xbxEmail"));
  btnOK = new QPushButton(GetUIText(QStringLiteral("IDS_OK")), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(GetUIText(QStringLiteral("IDS_CANCEL")), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnHelp = new QPushButton(GetUIText(QStringLiteral("IDS_HELP")).remove(u'&'), this);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  // The activated signal comes only from the user's choice, not from setCurrentIndex, which is why
  // FormShow sets the file name itself. It also fires when the same entry is picked again.
  connect(fldRevision, &QComboBox::activated, this, [this] { fldRevisionSelect(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  InstallWindowHelp(this, {10036, QStringLiteral("TfrmTrToCustomer")}, btnHelp);

  auto* form = new QFormLayout;
  form->addRow(labRev, fldRevision);
  form->addRow(labFN, fldFilename);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnHelp);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labOne);
  layout->addWidget(lab2);
  layout->addSpacing(6);
  layout->addLayout(form);
  layout->addWidget(xbxDisplayFolder);
  layout->addWidget(xbxEmail);
  layout->addStretch(1);
  layout->addLayout(buttons);
  // The height is asked for last, because the size hint depends on the finished layout.
  resize(620, sizeHint().height());
}

// Joins the cleaned parts to the package folder: project "Demo", language "French" and revision
// "3" give "Demo-French Revision3.zip", while All gives the translated word without the "Revision"
// prefix. Only the parts go through FilePart, since the folder's own separators must survive.
QString TfrmTrToCustomer::DefaultFileName() const {
  const QString all = Plain(QStringLiteral("IDS_ALL"));
  const QString chosen = fldRevision->currentText();
  const QString revision = chosen == all ? chosen : QStringLiteral("Revision") + chosen;
  return JoinPath(SendToCustomerFolder(), FilePart(FProject) + u'-' + FilePart(FLanguage) + u' ' + FilePart(revision) +
                                              QStringLiteral(".zip"));
}

// An exception is logged and not passed on, so the dialog can open with only part of its fields
// filled.
void TfrmTrToCustomer::FormShow(const QString& project, const QString& language, const QStringList& revisions) {
  try {
    FProject = project;
    FLanguage = language;
    QDir().mkpath(SendToCustomerFolder());
    fldRevision->clear();
    fldRevision->addItem(Plain(QStringLiteral("IDS_ALL")));
    fldRevision->addItems(revisions);
    // The entry has to be selected before DefaultFileName runs, because that reads the current
    // text of the list.
    fldRevision->setCurrentIndex(0);
    fldFilename->setText(QDir::toNativeSeparators(DefaultFileName()));
    // Only the value 1 ticks a box; btnOKClick stores 1 or 0 under the same two keys.
    xbxDisplayFolder->setChecked(IniReadInteger(plIni.IniFile, kPreferences, kDisplayFolderKey, 1) == 1);
    xbxEmail->setChecked(IniReadInteger(plIni.IniFile, kPreferences, kEmailKey, 1) == 1);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmTrToCustomer.FormShow exception: ") + QString::fromUtf8(e.what()));
  }
}

// The proposed name replaces whatever is in the field, including a name or folder typed by hand.
void TfrmTrToCustomer::fldRevisionSelect() {
  try {
    fldFilename->setText(QDir::toNativeSeparators(DefaultFileName()));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldRevisionSelect exception: ") + QString::fromUtf8(e.what()));
  }
}


// Works in a fixed order: check the name, get the template, save the project, export, report. The
// template question comes before saving, so a user who declines the download has changed nothing
// in the project.
void TfrmTrToCustomer::btnOKClick() {
  MainLog().LogMessage(QStringLiteral("frmTrToCustomer.btnOKClick"));
  MainLog().LogMessage(QStringLiteral("----------------------------------------"));
  try {
    // The field shows native separators, while the rest of the method works with forward slashes.
    // A field holding only spaces counts as empty.
    const QString zipPath = QDir::fromNativeSeparators(fldFilename->text().trimmed());
    if (zipPath.isEmpty()) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_ENTER_ZIP_TO_SEND_TO_CUSTOMER"), {},
                           MB_OK | MB_ICONWARNING, this);
      fldFilename->setFocus();
      return;
    }
    const QString all = Plain(QStringLiteral("IDS_ALL"));
    TTrSendRequest request;
    request.language = FLanguage;
    // The word for All is a translated label, so it is not passed on; an empty revision stands for
    // everything.
    request.revision = fldRevision->currentText() == all ? QString() : fldRevision->currentText();
    // A bare name such as "May.zip" lands in the project's package folder, and an absolute path is
    // kept as typed. No extension is added here.
    request.zipPath = QFileInfo(zipPath).isAbsolute() ? zipPath : JoinPath(SendToCustomerFolder(), zipPath);

    if (MasterImportTemplate().isEmpty()) {
      const QString expected = JoinPath(plIni.DirTemplates, QStringLiteral("MasterImport.mdb"));
      const int answer = TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_DOWNLOAD_MISSING_FILE"),
                                              QDir::toNativeSeparators(expected), MB_YESNO | MB_ICONQUESTION, this);
      // Any answer but Yes counts as a refusal, and the user is told why the export cannot go on.
      if (answer != mrYes) {
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_MASTER_IMPORT_NOT_FOUND"), {},
                             MB_OK | MB_ICONWARNING, this);
        return;
      }
      TTemplateDownloadResult download;
      {
        // The inner scope ends the wait cursor before a message box can open.
        TWaitCursor wait;
        download = DownloadExchangeTemplateFile(QStringLiteral("MasterImport.mdb"),
                                                {QStringLiteral("TranslatedTopics"), QStringLiteral("TranslatedStrings")});
      }
      // A successful download is not enough: the template is looked up again, because the export
      // depends on that lookup finding it.
      if (!download.ok || MasterImportTemplate().isEmpty()) {
        TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_COULD_NOT_CONNECT_TO_THE_INTERNET"), {},
                             MB_OK | MB_ICONINFORMATION, this);
        TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_REQUIRED_FILE_NOT_FOUND"),
                             QDir::toNativeSeparators(expected), MB_OK | MB_ICONINFORMATION, this);
        return;
      }
    }

    // The status callback set below holds a reference to this window, so it must live until the
    // export has returned.
    TfrmProgress progress(this);
    StartTrProgress(progress, GetUIText(QStringLiteral("IDS_EXPORTING_STATUS")), GetUIText(QStringLiteral("IDS_SAVING_CHANGES")));
    // Calling an empty std::function throws, so a caller that set no save routine is simply
    // skipped.
    if (SaveAll) SaveAll();
    request.workFolder = SendToCustomerFolder();
    request.progress = TrProgressStatus(progress);
    TTrSendResult result;
    {
      TWaitCursor wait;
      result = SendTranslationToCustomer(FDm, request);
    }
    // Hidden before the outcome is reported, so the progress window does not stand beside the
    // message boxes.
    progress.hide();
    using Outcome = TTrSendResult::Outcome;
    // Every outcome but Written returns from inside the switch, so the code after it can rely on a
    // finished package. A cancelled run gets no message, as the user asked for it.
    switch (result.outcome) {
      case Outcome::Cancelled:
        return;
      case Outcome::ZipFailed:
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_ZIP_FILE_PROBLEM"), {}, MB_OK | MB_ICONWARNING, this);
        return;
      case Outcome::NoTemplate:
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_MASTER_IMPORT_NOT_FOUND"), {},
                             MB_OK | MB_ICONWARNING, this);
        return;
      case Outcome::NoLanguage:
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_ZIP_FILE_PROBLEM"), {}, MB_OK | MB_ICONWARNING,
                             this);
        return;
      case Outcome::Failed:
        TranslatedMessageBox(QStringLiteral("IDS_WARNING"), GetUIText(QStringLiteral("IDS_EXPORT_FAILED")) + u' ' + result.message, {},
                             MB_OK | MB_ICONWARNING, this);
        return;
      case Outcome::Written:
        break;
    }
    // Set only at this point, so after a failed run both fields still describe the last package
    // that was written. The path keeps forward slashes and is converted just for display.
    PackagePath = request.zipPath;
    Mailto = result.mailto;
    MainLog().LogMessage(QStringLiteral("Zipped: ") + PackagePath);
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_SEND_ZIP_TO_CUST"),
                         QDir::toNativeSeparators(PackagePath), MB_OK | MB_ICONINFORMATION, this);
    // The boxes are remembered only after a successful export; leaving with Cancel stores nothing.
    IniWriteInteger(plIni.IniFile, kPreferences, kDisplayFolderKey, xbxDisplayFolder->isChecked() ? 1 : 0);
    IniWriteInteger(plIni.IniFile, kPreferences, kEmailKey, xbxEmail->isChecked() ? 1 : 0);
    if (xbxDisplayFolder->isChecked()) ShellOpenFolder(QFileInfo(PackagePath).absolutePath());
    // The mail program gets a new message naming the package; attaching it is the translator's step.
    if (xbxEmail->isChecked() && !Mailto.isEmpty()) ShellOpenUrl(Mailto);
    accept();
  } catch (const std::exception& e) {
    // The progress window is local to the try block, so it is already destroyed when this message
    // appears.
    MainLog().LogError(QStringLiteral("frmTrToCustomer.btnOKClick exception: ") + QString::fromUtf8(e.what()));
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), GetUIText(QStringLiteral("IDS_EXPORT_FAILED")) + u' ' + QString::fromUtf8(e.what()),
                         {}, MB_OK | MB_ICONWARNING, this);
  }
}

}  // namespace zeruzi
