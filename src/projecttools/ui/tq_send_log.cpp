// tq_send_log.cpp
#include "projecttools/ui/tq_send_log.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "projecttools/ui/dialog_text.h"
#include "platform/db/connection.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "projecttools/send_log.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// The constructor reads the e-mail address from this section and btnOKClick writes it back there,
// so the address typed once is offered again the next time.
const QString kPreferences = QStringLiteral("Preferences");

}  // namespace

// Builds the form, fills in the remembered address and port, and settles what may be attached.
// dataModule may be null: the attach box then stays disabled and translationLoaded is false, and
// the log can still be sent.
TfrmSendLog::TfrmSendLog(Tdm* dataModule, QWidget* parent) : QDialog(parent), dm(dataModule) {
  setObjectName(QStringLiteral("frmSendLog"));
  setWindowTitle(Text("IDS_SEND_DIAGNOSTIC_LOG", "Send Diagnostic Log to Support"));
  // Decides the explanation and whether the port can be edited. btnOKClick reads the endpoints
  // afresh, so the send itself does not depend on this value.
  const bool mailServer = !ReadSupportEndpoints().MailServer.isEmpty();
  labInfo = Named(new QLabel(mailServer ? QStringLiteral("When you click the [Send] button, Zeruzi will attempt to send the "
                                                         "diagnostic log to Support. If you are using a Firewall, you may be "
                                                         "asked to permit this.")
                                        : QStringLiteral("No support mail server is set up in the program settings. When you "
                                                         "click the [Send] button, Zeruzi writes a message with the diagnostic "
                                                         "log attached and opens your e-mail program, so that you can send it "
                                                         "to Support yourself."),
                             this),
                  "labInfo");
  labInfo->setWordWrap(true);
  fldEmail = Named(new QLineEdit(IniReadString(plIni.IniFile, kPreferences, QStringLiteral("EmailAddress"), QString()), this),
                   "fldEmail");
  rvNotes = Named(new QPlainTextEdit(this), "rvNotes");
  // Mail servers take messages on 25, 465 and 587: every port may be typed.
  fldPort = Named(new QSpinBox(this), "fldPort");
  // The range has to come before the value: a new spin box stops at 99, so a stored 587 would be
  // cut to 99. With the range set, a stored 0 becomes 1 and 70000 becomes 65535.
  fldPort->setRange(1, 65535);
  fldPort->setValue(HelpSettingsReadInteger(QStringLiteral("Internet Preferences"), QStringLiteral("SmtpPort"), 25));
  fldPort->setEnabled(mailServer);
  auto* group = new QGroupBox(this);
  auto* groupLayout = new QVBoxLayout(group);
  xbxAttach = Named(new QCheckBox(Text("IDS_ATTACH_PROJECT_FOR_DIAGNOSIS", "Attach your Project files for diagnosis?"), group), "xbxAttach");
  xbxProject = Named(new QCheckBox(Text("IDS_PROJECT_MDB_FILE", "Project database file"), group), "xbxProject");
  xbxImages = Named(new QCheckBox(Text("IDS_IMAGES", "Images"), group), "xbxImages");
  xbxTr = Named(new QCheckBox(Text("IDS_CURRENT_TRANSLATION_MDB_FILE", "Current Translation database file"), group), "xbxTr");
  xbxTrImages = Named(new QCheckBox(Text("IDS_TRANSLATION_IMAGES", "Translation Images"), group), "xbxTrImages");
  // Ticked in advance, but without effect until xbxAttach is ticked as well.
  xbxProject->setChecked(true);
  for (QCheckBox* box : {xbxAttach, xbxProject, xbxImages, xbxTr, xbxTrImages}) groupLayout->addWidget(box);
  connect(xbxAttach, &QCheckBox::toggled, this, [this] { xbxAttachClick(); });
  // Without an open project there is nothing to attach; without a loaded
  // language, no translation.
  xbxAttach->setEnabled(dm && !dm->ProjectFile().isEmpty());
  // Worked out once, when the dialog opens. The order of the tests keeps a null dm or dbTr from
  // being followed, and btnOKClick relies on the result before it uses dm->dbTr.
  translationLoaded = dm && !dm->mw.fldTrLanguage.isEmpty() && dm->dbTr && dm->dbTr->Connected();
  labStatus = Named(new QLabel(Text("IDS_STATUS", "Status") + u':', this), "labStatus");
  labStatus->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(this);
  // With the action role the button box emits neither accepted nor rejected, so a click does not
  // close the dialog; btnOKClick decides that after the send.
  btnSend = Named(buttons->addButton(Text("IDS_SEND", "&Send"), QDialogButtonBox::ActionRole), "btnSend");
  btnSend->setDefault(true);
  btnCancel = Named(buttons->addButton(Text("IDS_CANCEL", "&Cancel"), QDialogButtonBox::RejectRole), "btnCancel");
  auto* help = Named(buttons->addButton(QDialogButtonBox::Help), "btnHelp");
  InstallWindowHelp(this, {10375, QStringLiteral("TfrmSendLog")}, help);
  connect(btnSend, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout;
  form->addRow(Text("IDS_YOUR_EMAIL_ADDRESS", "Your e-mail address:"), fldEmail);
  form->addRow(Text("IDS_COMMENTS_TO_SUPPORT", "Any comments you would like to send to Support:"), rvNotes);
  form->addRow(Text("IDS_SMTP_PORT", "SMTP Port:"), fldPort);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labInfo);
  layout->addLayout(form);
  layout->addWidget(group);
  layout->addWidget(labStatus);
  layout->addWidget(buttons);
  // toggled fires only on a change, so the first state needs this call; without it the four boxes
  // below xbxAttach would start enabled.
  xbxAttachClick();
  resize(520, 520);
}

// Changes only what can be clicked and leaves the ticks alone, so unticking and reticking
// xbxAttach brings back the earlier choices. The two translation boxes need a loaded translation
// too.
void TfrmSendLog::xbxAttachClick() {
  xbxProject->setEnabled(xbxAttach->isChecked());
  xbxImages->setEnabled(xbxAttach->isChecked());
  xbxTr->setEnabled(xbxAttach->isChecked() && translationLoaded);
  xbxTrImages->setEnabled(xbxAttach->isChecked() && translationLoaded);
}

// Shows a line and keeps it in the main log. repaint draws the label at once instead of waiting
// for the event loop, because the calls come from inside btnOKClick's running send.
void TfrmSendLog::SMTPStatus(const QString& text) {
  labStatus->setText(Text("IDS_STATUS", "Status") + QStringLiteral(": ") + text);
  MainLog().LogMessage(QStringLiteral("STATUS: - ") + text);
  labStatus->repaint();
}

// Checks the address, stores the settings, fills the request and runs SendToSupport to its end.
// Three outcomes follow: sent, failed, or a message file left for the user's own e-mail program.
// The dialog closes on the first and the last; after a failure it stays open for another try.
void TfrmSendLog::btnOKClick() {
  if (!IsPlausibleEmailAddress(fldEmail->text())) {
    TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_PLEASE_ENTER_YOUR_EMAIL_ADDRESS"),
                                    QStringLiteral("Please enter your E-mail address. Support will use this to respond to you."),
                                    QString(), MB_OK | MB_ICONINFORMATION, this);
    fldEmail->setFocus();
    return;
  }
  // Address and port are stored before the send, so they are remembered even if it fails.
  IniWriteString(plIni.IniFile, kPreferences, QStringLiteral("EmailAddress"), fldEmail->text().trimmed());
  HelpSettingsWriteInteger(QStringLiteral("Internet Preferences"), QStringLiteral("SmtpPort"), fldPort->value());
  const TSupportEndpoints endpoints = ReadSupportEndpoints();
  TSendLogRequest request;
  request.Email = fldEmail->text();
  request.Comments = rvNotes->toPlainText();
  request.SupportAddress = endpoints.Mailbox;
  request.Version = plIni.Version.isEmpty() ? QApplication::applicationVersion() : plIni.Version;
  request.Port = fldPort->value();
  request.Attach = xbxAttach->isChecked() && xbxAttach->isEnabled();
  request.Project = xbxProject->isChecked();
  request.Images = xbxImages->isChecked();
  // Without a translation these fields keep the defaults of TSendLogRequest, whatever the disabled
  // boxes show.
  if (translationLoaded) {
    request.Translation = xbxTr->isChecked();
    request.TranslationImages = xbxTrImages->isChecked();
    request.TrDatabase = dm->dbTr->DatabasePath();
    request.TrDataFolder = plIni.CurrentTrProjectDataPath;
    request.TrImagesFolder = plIni.DirTrSharedImages;
  }
  request.LogFile = MainLog().FileName();
  request.SettingsFolder = SettingsFolder();

  // Uploads show their progress and can be cancelled; the mail tells its
  // server's answers in the status line.
  std::atomic_bool cancel = false;
  // The callbacks below hold references to this dialog and to cancel, both locals, so events must
  // not be used after this function returns.
  QProgressDialog progress(this);
  progress.setObjectName(QStringLiteral("dlgUpload"));
  progress.setWindowTitle(windowTitle());
  progress.setCancelButtonText(Text("IDS_CANCEL", "&Cancel"));
  progress.setMinimumDuration(0);
  // Otherwise reaching 100 would reset and hide the dialog after one file, though another may
  // follow.
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  // Stops the timer that a new progress dialog starts, so it does not appear by itself; only the
  // Uploading callback shows it.
  progress.reset();
  connect(&progress, &QProgressDialog::canceled, this, [&cancel] { cancel = true; });
  TSendLogEvents events;
  events.Cancel = &cancel;
  events.Status = [this](const QString& line) { SMTPStatus(line); };
  events.Uploading = [this, &progress](const QString& file) {
    progress.setLabelText(QStringLiteral("Uploading %1 to Support...").arg(file));
    progress.setRange(0, 100);
    progress.setValue(0);
    progress.show();
    SMTPStatus(QStringLiteral("Uploading ") + file);
  };
  events.Progress = [&progress](qint64 sent, qint64 total) {
    // A total of zero or less is skipped, which also avoids dividing by zero. Multiplying first
    // keeps the fraction: 512 of 2048 gives 51200 / 2048 = 25, while dividing first would give 0.
    if (total > 0) progress.setValue(int(sent * 100 / total));
  };
  // Keeps a second click from starting another send while this one runs.
  btnSend->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TSendLogResult result = SendToSupport(request.Attach ? dm : nullptr, request, endpoints, events);
  // Override cursors stack, so this pairs with the call above, and it comes before any message box
  // so that none shows the wait cursor.
  QApplication::restoreOverrideCursor();
  progress.hide();
  btnSend->setEnabled(true);
  if (result.Sent) {
    labStatus->setText(Text("IDS_STATUS", "Status") + QStringLiteral(": ") +
                       QStringLiteral("Sent to %1").arg(endpoints.Mailbox));
    TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_LOG_SENT_SUCCESSFULLY"),
                                    QStringLiteral("The diagnostic information for Zeruzi has been sent to Support."),
                                    QString(), MB_OK | MB_ICONINFORMATION, this);
    accept();
    return;
  }
  if (!result.Ok) {
    labStatus->setText(Text("IDS_STATUS", "Status") + QStringLiteral(": ERROR: ") + result.Error);
    // TooLarge is tested before MailFailed and shows its own error text. The mail failure box has
    // a general wording, so its details stand only in the status line.
    if (result.TooLarge) ShowMessage(result.Error);
    else if (result.MailFailed)
      TranslatedMessageBoxWithDefault(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_PROBLEM_SENDING_LOG"),
                                      QStringLiteral("There was a problem sending the log. If you cannot resolve this, you "
                                                     "can send the log manually."),
                                      QString(), MB_OK | MB_ICONWARNING, this);
    else TranslatedMessageBox(QStringLiteral("IDS_WARNING"), result.Error, QString(), MB_OK | MB_ICONWARNING, this);
    return;
  }
  // Reached when the result is Ok but not Sent: the message lies in a file, and both texts below
  // name it so that the user can find it.
  labStatus->setText(Text("IDS_STATUS", "Status") + QStringLiteral(": ") + result.MessageFile);
  const bool opened = ShellOpenUrl(result.MailtoUrl);
  // Only a program that really opened is reported as opened.
  QString text = opened ? QStringLiteral("The message for Support is ready:\n%1\n\nYour e-mail program has "
                                                "been opened: please attach this file (or open it and send it) to "
                                                "Support.")
                                     .arg(result.MessageFile)
                               : QStringLiteral("No e-mail program could be opened.\n\nThe message was saved as "
                                                "%1; open it with your e-mail program and send it to Support.")
                                     .arg(result.MessageFile);
  if (request.SupportAddress.trimmed().isEmpty())
    text += QStringLiteral("\n\nNo support address is set in the program settings; please fill in the recipient.");
  TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), text, QString(), MB_OK | MB_ICONINFORMATION, this);
  accept();
}

// The form lives on the stack and keeps the dm pointer, so dm has to stay valid until ExecModal
// returns.
void ShowSendLogDialog(Tdm* dm, QWidget* owner) {
  TfrmSendLog form(dm, owner);
  ExecModal(form, QStringLiteral("TfrmSendLog"));
}

}  // namespace zeruzi
