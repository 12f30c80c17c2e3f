// send_log.h
//
// Handing the diagnostic log to support. Where the program settings name a
// support mail server, the log goes there by SMTP, and the project and
// translation files the author ticks go first, zipped, to the support FTP
// server. The program ships with no server or account: without a mail
// server, Send writes a ready message file (MIME, the log and the zipped
// files attached) into the settings folder and gives the "mailto:" address
// that opens the author's mail program. The transfers are platform/net's.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace zeruzi {

class Tdm;

// Where support is reached: program settings, "Preferences" section, all
// empty unless an administrator or the author fills them in. Passwords are
// never logged.
struct TSupportEndpoints {
  QString MailServer;      // SupportMailServer: "host", or "smtps://host" for TLS from the start
  QString Mailbox;         // SupportEmailAddress: the sender, the one recipient and the SMTP user
  QByteArray MailPassword; // SupportMailPassword
  QString FtpServer;       // SupportFtpServer: "host" or "host:port"
  QString FtpUser;         // SupportFtpUser
  QByteArray FtpPassword;  // SupportFtpPassword
};

TSupportEndpoints ReadSupportEndpoints();

// The folder on the support FTP server that uploads go to.
inline const QString kSupportUploadFolder = QStringLiteral("Customers/ToSupport");

struct TSendLogRequest {
  QString Email;     // the author's address, for support's answer
  QString Comments;  // plain text
  QString SupportAddress;  // the support mailbox; may be empty
  QString ProductName = QStringLiteral("Zeruzi");
  QString Version;
  int Port = 25;     // SMTP
  bool Attach = false, Project = true, Images = false;
  // The loaded translation language's database and its images ("" when none is loaded).
  bool Translation = false, TranslationImages = false;
  QString TrDatabase, TrDataFolder, TrImagesFolder;
  QString LogFile;         // the diagnostic log
  QString SettingsFolder;  // where the message file and the archives go
};

// What the caller hears while the work goes on, on its own thread.
struct TSendLogEvents {
  std::function<void(const QString&)> Status;        // a status line of the mail server
  std::function<void(const QString& file)> Uploading;  // an upload starts
  std::function<void(qint64 sent, qint64 total)> Progress;
  const std::atomic_bool* Cancel = nullptr;
};

// An address with "@" and "." in it.
bool IsPlausibleEmailAddress(const QString& address);

// The comments as the log gets them: trimmed, cut to 400 characters and "...".
QString CommentsForLog(const QString& comments);

struct TSendLogResult {
  bool Ok = false;
  bool Sent = false;    // the mail server took the message
  QString MessageFile;  // the .eml written when no mail server is set
  QString MailtoUrl;
  QString Archive;      // the project zip attached, when one was made
  QStringList Uploaded; // the archives the FTP server took
  QString Error;
  bool TooLarge = false;
  bool MailFailed = false;  // the mail server could not be reached or refused the message
};

// An archive is sent up to 100,999,999 bytes: from 101,000,000 it is refused.
inline bool IsTooLargeToSend(qint64 bytes) { return bytes / 1000 / 1000 > 100; }

// Send: the uploads of what the request ticks to the FTP server, then the
// log to the mail server, the log's closing lines written just before. With
// no mail server set, the message file for the author's mail program (the
// archives attached; dm may be null when nothing of the project goes).
// Without an FTP server the zipped files travel inside the message.
TSendLogResult SendToSupport(Tdm* dm, const TSendLogRequest& request, const TSupportEndpoints& endpoints,
                             const TSendLogEvents& events = {});

// "mailto:" + address with the subject and a body that names the message file.
QString SupportMailtoUrl(const QString& supportAddress, const QString& subject, const QString& messageFile);

}  // namespace zeruzi
