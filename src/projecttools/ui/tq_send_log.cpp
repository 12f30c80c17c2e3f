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
#include <QPushButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "projecttools/ui/dialog_text.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"
#include "projecttools/send_log.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

const QString kPreferences = QStringLiteral("Preferences");

}  // namespace

TfrmSendLog::TfrmSendLog(Tdm* dataModule, QWidget* parent) : QDialog(parent), dm(dataModule) {
  setObjectName(QStringLiteral("frmSendLog"));
  setWindowTitle(Text("IDS_SEND_DIAGNOSTIC_LOG", "Send Diagnostic Log to Support"));
  labInfo = Named(new QLabel(QStringLiteral("When you click the [Send] button, Zeruzi writes a message with the diagnostic "
                                            "log attached and opens your e-mail program, so that you can send it to "
                                            "Support yourself. Nothing is sent without you."),
                             this),
                  "labInfo");
  labInfo->setWordWrap(true);
  fldEmail = Named(new QLineEdit(IniReadString(plIni.IniFile, kPreferences, QStringLiteral("EmailAddress"), QString()), this),
                   "fldEmail");
  rvNotes = Named(new QPlainTextEdit(this), "rvNotes");
  auto* group = new QGroupBox(this);
  auto* groupLayout = new QVBoxLayout(group);
  xbxAttach = Named(new QCheckBox(Text("IDS_ATTACH_PROJECT_FOR_DIAGNOSIS", "Attach your Project files for diagnosis?"), group), "xbxAttach");
  xbxProject = Named(new QCheckBox(Text("IDS_PROJECT_MDB_FILE", "Project database file"), group), "xbxProject");
  xbxImages = Named(new QCheckBox(Text("IDS_IMAGES", "Images"), group), "xbxImages");
  xbxProject->setChecked(true);
  groupLayout->addWidget(xbxAttach);
  groupLayout->addWidget(xbxProject);
  groupLayout->addWidget(xbxImages);
  connect(xbxAttach, &QCheckBox::toggled, this, [this] { xbxAttachClick(); });
  // Without an open project there is nothing to attach.
  xbxAttach->setEnabled(dm && !dm->ProjectFile().isEmpty());
  labStatus = Named(new QLabel(Text("IDS_STATUS", "Status") + u':', this), "labStatus");
  labStatus->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(this);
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
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labInfo);
  layout->addLayout(form);
  layout->addWidget(group);
  layout->addWidget(labStatus);
  layout->addWidget(buttons);
  xbxAttachClick();
  resize(520, 460);
}

void TfrmSendLog::xbxAttachClick() {
  xbxProject->setEnabled(xbxAttach->isChecked());
  xbxImages->setEnabled(xbxAttach->isChecked());
}

void TfrmSendLog::btnOKClick() {
  if (!IsPlausibleEmailAddress(fldEmail->text())) {
    TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_PLEASE_ENTER_YOUR_EMAIL_ADDRESS"),
                                    QStringLiteral("Please enter your E-mail address. Support will use this to respond to you."),
                                    QString(), MB_OK | MB_ICONINFORMATION, this);
    fldEmail->setFocus();
    return;
  }
  IniWriteString(plIni.IniFile, kPreferences, QStringLiteral("EmailAddress"), fldEmail->text().trimmed());
  TSendLogRequest request;
  request.Email = fldEmail->text();
  request.Comments = rvNotes->toPlainText();
  request.SupportAddress = IniReadString(plIni.IniFile, kPreferences, QStringLiteral("SupportEmailAddress"), QString());
  request.Version = plIni.Version.isEmpty() ? QApplication::applicationVersion() : plIni.Version;
  request.Attach = xbxAttach->isChecked() && xbxAttach->isEnabled();
  request.Project = xbxProject->isChecked();
  request.Images = xbxImages->isChecked();
  request.LogFile = MainLog().FileName();
  request.SettingsFolder = SettingsFolder();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TSendLogResult result = PrepareSupportMessage(request.Attach ? dm : nullptr, request);
  QApplication::restoreOverrideCursor();
  if (!result.Ok) {
    labStatus->setText(Text("IDS_STATUS", "Status") + QStringLiteral(": ERROR: ") + result.Error);
    if (result.TooLarge) ShowMessage(result.Error);
    else TranslatedMessageBox(QStringLiteral("IDS_WARNING"), result.Error, QString(), MB_OK | MB_ICONWARNING, this);
    return;
  }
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

void ShowSendLogDialog(Tdm* dm, QWidget* owner) {
  TfrmSendLog form(dm, owner);
  ExecModal(form, QStringLiteral("TfrmSendLog"));
}

}  // namespace zeruzi
