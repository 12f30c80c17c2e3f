// send_log.cpp
#include "projecttools/send_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QUrl>
#include <QUuid>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ini_helpers.h"
#include "platform/db/connection.h"
#include "platform/net/mail_upload.h"
#include "platform/sys/folders.h"
#include "platform/sys/paths.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Gathers the diagnostic log, and on request the project and translation files, into one message
// for support and delivers it. SendToSupport drives the run: BuildArchive zips each wanted set
// into the settings folder, and each zip is either uploaded by FTP or kept to travel inside the
// message. LogClosingLines then finishes the log before BuildMessage reads it from disk, so that
// order matters. The finished MIME text goes out by SMTP, or is saved as a message file with a
// mailto address for the author's own mail program. One TSendLogResult is filled along the way,
// and its Ok is set only at the end of a route.
const QString kSeparator(69, u'-');

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// MIME allows at most 76 characters in an encoded line. 57 bytes fill one line exactly; 58 bytes
// encode to 80 characters and give a line of 76 and one of 4. Empty data gives no line at all.
QByteArray Base64Lines(const QByteArray& data) {
  const QByteArray encoded = data.toBase64();
  QByteArray lines;
  for (qsizetype at = 0; at < encoded.size(); at += 76) lines += encoded.mid(at, 76) + "\r\n";
  return lines;
}

// A header value outside ASCII as an encoded word.
QByteArray HeaderText(const QString& text) {
  // Only the printable range 32 to 126 may go out as it is. A control character such as a tab
  // therefore forces the encoded form too, not just accented letters.
  bool ascii = true;
  for (QChar c : text)
    if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
  if (ascii) return text.toLatin1();
  // The text is turned into UTF-8 first because the prefix declares that charset: a lone "é" is
  // the bytes C3 A9 and comes out as "=?UTF-8?B?w6k=?=".
  return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// The name becomes part of the archive names and the subject, so it must not be empty: USER is
// tried first, then USERNAME, and the fixed word "user" is the last resort.
QString UserName() {
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty()) name = qEnvironmentVariable("USERNAME");
  return name.isEmpty() ? QStringLiteral("user") : name;
}

// A header value may not start a header of its own.
QString OneLine(const QString& text) {
  QString line = text;
  // Each line break character becomes one space, so "a\r\nb" turns into "a", two spaces and "b" on
  // a single header line.
  line.replace(u'\r', u' ').replace(u'\n', u' ');
  return line.trimmed();
}

// What one archive holds: the project's files or the loaded translation's.
struct TArchiveKind {
  QString rootFolder, database, settingsFile, imagesFolder;
  bool withDatabase = false, withImages = false;
  QString archiveName;  // "<user>.zip" or "Tr<user>.zip"
  QString databaseWord; // for the log: "" or "Translation "
};

// Zips the kind's files into the settings folder. The copy of the database
// is taken through SQLite's backup, so a project open in the program is
// copied whole. Error is set when the zip could not be made; TooLarge
// (archive kept for the author) when it is too large to send.
QString BuildArchive(Tdm* dm, const TSendLogRequest& request, const TArchiveKind& kind, TSendLogResult& result) {
  // Holds just the copy of the database. The zip itself is written one level up, in the settings
  // folder, so it outlives the removal of this folder.
  const QString work = JoinPath(request.SettingsFolder, QStringLiteral("~tempUploadFolder"));
  ForceDirectories(work);
  // Runs on each way out of the function, exceptions included. The copy has to exist until
  // BuildZip has read it, so the folder must not be removed any earlier.
  const auto cleanUp = qScopeGuard([&work] { DeleteFolderAndContents(work); });
  TZipBuildSpec spec;
  spec.rootFolder = kind.rootFolder;
  spec.recurse = true;
  spec.storePaths = true;
  if (kind.withDatabase && !kind.database.isEmpty()) {
    // The copy keeps the database's own file name, as that name is also used for the log line and
    // for the member in the zip.
    const QString copy = JoinPath(work, QFileInfo(kind.database).fileName());
    // A plain file copy of a database that is open here could miss changes still held in its
    // journal, so only the open project takes the backup route. Other databases, such as a
    // translation's, are copied as files.
    if (dm && kind.database == dm->ProjectFile()) zdb::BackupTo(*dm->db, copy);
    else QFile::copy(kind.database, copy);
    MainLog().LogMessage(QStringLiteral("Attaching ") + kind.databaseWord + QFileInfo(copy).fileName());
    spec.namedMembers.push_back({QFileInfo(copy).fileName(), copy});
    if (!kind.settingsFile.isEmpty() && QFileInfo(kind.settingsFile).isFile())
      spec.namedMembers.push_back({QFileInfo(kind.settingsFile).fileName(), kind.settingsFile});
  }
  if (kind.withImages && !kind.imagesFolder.isEmpty()) {
    spec.fileList << QDir(kind.rootFolder).relativeFilePath(kind.imagesFolder) + QStringLiteral("/*.*");
    MainLog().LogMessage(QStringLiteral("Attaching the ") + kind.databaseWord + QStringLiteral("Images folder too"));
  }
  spec.archivePath = JoinPath(request.SettingsFolder, kind.archiveName);
  QString error;
  // An empty return value is the signal to stop; the caller reads the reason from result.Error and
  // adds nothing to it.
  if (!BuildZip(spec, nullptr, &error)) {
    result.Error = QStringLiteral("The files could not be zipped: ") + error;
    return {};
  }
  MainLog().LogMessage(QStringLiteral("Zip complete"));
  // The zip stays on disk and result.Archive tells where it is, yet the return value is empty, so
  // SendToSupport neither uploads nor attaches it.
  if (IsTooLargeToSend(QFileInfo(spec.archivePath).size())) {
    result.TooLarge = true;
    result.Archive = spec.archivePath;
    result.Error = QStringLiteral("This data is too large. Please contact support for assistance with sending large files.");
    return {};
  }
  return spec.archivePath;
}

// Without a data module the database and settings paths stay empty, and BuildArchive skips empty
// paths. databaseWord is left empty too, so the log reads "Attaching" followed directly by the
// file name.
TArchiveKind ProjectArchive(Tdm* dm, const TSendLogRequest& request) {
  TArchiveKind kind;
  kind.rootFolder = plIni.CurrentProjectDataPath;
  kind.database = dm ? dm->ProjectFile() : QString();
  kind.settingsFile = dm ? dm->ProjectSettingsFile() : QString();
  kind.imagesFolder = plIni.DirSharedImages;
  kind.withDatabase = request.Project;
  kind.withImages = request.Images;
  kind.archiveName = UserName() + QStringLiteral(".zip");
  return kind;
}

// The "Tr" prefix keeps the two zips apart in the one settings folder: for the user "anna" they
// are "Tranna.zip" and "anna.zip". The settings file packed here is the project's, next to the
// translation's database.
TArchiveKind TranslationArchive(Tdm* dm, const TSendLogRequest& request) {
  TArchiveKind kind;
  kind.rootFolder = request.TrDataFolder;
  kind.database = request.TrDatabase;
  kind.settingsFile = dm ? dm->ProjectSettingsFile() : QString();
  kind.imagesFolder = request.TrImagesFolder;
  kind.withDatabase = request.Translation && !request.TrDatabase.isEmpty();
  kind.withImages = request.TranslationImages && !request.TrImagesFolder.isEmpty();
  kind.archiveName = QStringLiteral("Tr") + UserName() + QStringLiteral(".zip");
  kind.databaseWord = QStringLiteral("Translation ");
  return kind;
}

// Attach is the master switch: Project is true by default in a request, but nothing is zipped
// while Attach is false.
bool WantsProject(Tdm* dm, const TSendLogRequest& request) { return dm && request.Attach && (request.Project || request.Images); }
// The data folder is required because it becomes the root of the zip. A ticked box counts only if
// its path is set, which keeps an empty archive from being started when no translation is loaded.
bool WantsTranslation(Tdm* dm, const TSendLogRequest& request) {
  return dm && request.Attach && !request.TrDataFolder.isEmpty() &&
         ((request.Translation && !request.TrDatabase.isEmpty()) || (request.TranslationImages && !request.TrImagesFolder.isEmpty()));
}

// The last lines of the log, written just before it is attached.
void LogClosingLines(const TSendLogRequest& request) {
  const QString comments = CommentsForLog(request.Comments);
  if (!comments.isEmpty()) {
    MainLog().LogMessage(kSeparator);
    MainLog().LogMessage(QStringLiteral("Customers Notes: ") + comments);
  }
  MainLog().LogMessage(kSeparator);
  MainLog().LogMessage(QStringLiteral("E-mail: ") + request.Email.trimmed());
  MainLog().LogMessage(QStringLiteral("Product: ") + request.ProductName);
  MainLog().LogMessage(QStringLiteral("Version: ") + request.Version);
}

// The two routes fill this differently. By SMTP the support mailbox is both sender and recipient
// and replyTo is the author; for the author's mail program the author is the sender, and an empty
// recipient simply leaves out the To line.
struct TMessageParts {
  QString from, to, replyTo, subject;
  QStringList archives;  // attached after the log
  bool unsent = false;   // a message file for the author's mail program to send
};

// The MIME message: a short text, the diagnostic log and the archives.
// Empty with error set when an archive cannot be read.
QByteArray BuildMessage(const TSendLogRequest& request, const TMessageParts& parts, QString& error) {
  // A log that cannot be opened does not stop the message: it is attached with no content. Only an
  // unreadable archive makes the function fail.
  QByteArray log;
  QFile logFile(request.LogFile);
  if (logFile.open(QIODevice::ReadOnly)) log = logFile.readAll();
  const QString comments = CommentsForLog(request.Comments);

  // Base64 text contains no "_", so no encoded line can be mistaken for this boundary, whatever
  // the attachments hold. The Id128 form is 32 hex digits without braces or hyphens.
  const QByteArray boundary = "=_" + QUuid::createUuid().toByteArray(QUuid::Id128);
  QByteArray message;
  if (!parts.to.isEmpty()) message += "To: " + OneLine(parts.to).toUtf8() + "\r\n";
  message += "From: " + OneLine(parts.from).toUtf8() + "\r\n";
  if (!parts.replyTo.isEmpty()) message += "Reply-To: " + OneLine(parts.replyTo).toUtf8() + "\r\n";
  message += "Subject: " + HeaderText(OneLine(parts.subject)) + "\r\n";
  message += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
  // Mail programs that honour this header open the file as a draft to be sent, not as a received
  // message.
  if (parts.unsent) message += "X-Unsent: 1\r\n";
  message += "MIME-Version: 1.0\r\n";
  // The doubled line break gives the blank line that ends the headers; each part below needs the
  // same one between its own headers and its data.
  message += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  message += "--" + boundary + "\r\n";
  message += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  QString body = QStringLiteral("E-mail: %1\r\nProduct: %2\r\nVersion: %3\r\n")
                     .arg(request.Email.trimmed(), request.ProductName, request.Version);
  if (!comments.isEmpty()) body += QStringLiteral("\r\nComments:\r\n") + comments + QStringLiteral("\r\n");
  message += Base64Lines(body.toUtf8());
  // Appends one complete part. Each part opens with the boundary line, and Base64Lines ends its
  // last line with a break, so the next boundary starts on a line of its own.
  auto attach = [&message, &boundary](const QString& name, const QByteArray& type, const QByteArray& data) {
    message += "--" + boundary + "\r\n";
    message += "Content-Type: " + type + "; name=\"" + name.toUtf8() + "\"\r\n";
    message += "Content-Transfer-Encoding: base64\r\n";
    message += "Content-Disposition: attachment; filename=\"" + name.toUtf8() + "\"\r\n\r\n";
    message += Base64Lines(data);
  };
  attach(QFileInfo(request.LogFile).fileName().isEmpty() ? QStringLiteral("ZeruziDiagnosticLog.log")
                                                         : QFileInfo(request.LogFile).fileName(),
         "text/plain; charset=UTF-8", log);
  // Each zip is read whole and encoded in memory. Every 57 bytes become 78 characters with the
  // line break, so a zip of 90 MB adds about 123 MB to the message.
  for (const QString& archivePath : parts.archives) {
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly)) {
      error = QStringLiteral("The zip of the project files cannot be read: ") + archivePath;
      return {};
    }
    attach(QFileInfo(archivePath).fileName(), "application/zip", archive.readAll());
  }
  // The trailing "--" marks the end of the last part; without it a mail reader would take the
  // message as cut off.
  message += "--" + boundary + "--\r\n";
  return message;
}

}  // namespace

// A key that is not in the settings gives an empty value, and empty values are what SendToSupport
// uses to choose its route. The passwords are not trimmed here, as a blank at either end may
// belong to them.
TSupportEndpoints ReadSupportEndpoints() {
  const QString section = QStringLiteral("Preferences");
  auto read = [&section](const char* key) { return IniReadString(plIni.IniFile, section, QLatin1String(key), QString()).trimmed(); };
  TSupportEndpoints endpoints;
  endpoints.MailServer = read("SupportMailServer");
  endpoints.Mailbox = read("SupportEmailAddress");
  endpoints.MailPassword = IniReadString(plIni.IniFile, section, QStringLiteral("SupportMailPassword"), QString()).toUtf8();
  endpoints.FtpServer = read("SupportFtpServer");
  endpoints.FtpUser = read("SupportFtpUser");
  endpoints.FtpPassword = IniReadString(plIni.IniFile, section, QStringLiteral("SupportFtpPassword"), QString()).toUtf8();
  return endpoints;
}

// Looks only for the two characters, not for their order: "anna@host" is refused for want of a
// dot, while "a.b@c" is accepted.
bool IsPlausibleEmailAddress(const QString& address) {
  const QString a = address.trimmed();
  return !a.isEmpty() && a.contains(u'@') && a.contains(u'.');
}

QString CommentsForLog(const QString& comments) {
  // Exactly 400 characters pass unchanged; 401 are cut and come out as 403 with the dots. Trimming
  // comes first, so outer blanks do not use up the limit.
  const QString trimmed = comments.trimmed();
  return trimmed.size() > 400 ? trimmed.left(400) + QStringLiteral("...") : trimmed;
}

// A mailto address has no dependable way to carry an attachment, so the body asks the author to
// add the file. Percent-encoding turns an "&" in the subject into "%26", which would otherwise end
// that field; "@" is left readable in the address.
QString SupportMailtoUrl(const QString& supportAddress, const QString& subject, const QString& messageFile) {
  const QString body = QStringLiteral("Please attach this file, which holds the diagnostic log: ") + messageFile;
  return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(supportAddress.trimmed(), "@")) +
         QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)) + QStringLiteral("&body=") +
         QString::fromLatin1(QUrl::toPercentEncoding(body));
}

TSendLogResult SendToSupport(Tdm* dm, const TSendLogRequest& request, const TSupportEndpoints& endpoints,
                             const TSendLogEvents& events) {
  // Without a mail server the message goes to the author's mail program;
  // without an FTP server the zipped files go inside the message.
  const bool byMail = !endpoints.MailServer.isEmpty() && !endpoints.Mailbox.isEmpty();
  // An FTP server set without a working mail setup is ignored, since no mail would tell support
  // about the upload.
  const bool byFtp = byMail && !endpoints.FtpServer.isEmpty();
  TSendLogResult result;
  MainLog().LogMessage(QStringLiteral("Send Diagnostic Log to Support"));
  try {
    // Checked before anything is zipped or sent. The value "email" is a short code, unlike the
    // sentences the other failures put in Error.
    if (!IsPlausibleEmailAddress(request.Email)) {
      result.Error = QStringLiteral("email");
      return result;
    }
    if (!ForceDirectories(request.SettingsFolder)) {
      result.Error = QStringLiteral("The folder %1 could not be created.").arg(request.SettingsFolder);
      return result;
    }
    // The translation first, then the project, each zipped (and uploaded) on its own.
    TMessageParts parts;
    for (const bool translation : {true, false}) {
      if (translation ? !WantsTranslation(dm, request) : !WantsProject(dm, request)) continue;
      const TArchiveKind kind = translation ? TranslationArchive(dm, request) : ProjectArchive(dm, request);
      const QString archive = BuildArchive(dm, request, kind, result);
      if (archive.isEmpty()) return result;
      if (!byFtp) {
        parts.archives << archive;
        // result.Archive has room for one path and stands for the project's zip; the translation's
        // is held only in parts.archives.
        if (!translation) result.Archive = archive;
        continue;
      }
      // The callbacks may be left unset, and calling an empty std::function throws, hence the
      // test.
      if (events.Uploading) events.Uploading(QFileInfo(archive).fileName());
      TFtpUpload upload;
      upload.server = endpoints.FtpServer;
      upload.user = endpoints.FtpUser;
      upload.password = endpoints.FtpPassword;
      upload.folder = kSupportUploadFolder;
      upload.localFile = archive;
      const TNetResult sent = FtpUpload(upload, events.Progress, events.Cancel);
      if (!sent.ok) {
        // The message would name an upload support never got: nothing is mailed.
        MainLog().LogError(QStringLiteral("FTP upload error: ") + sent.error);
        result.Error = QStringLiteral("The files could not be uploaded to Support: ") + sent.error;
        // The zip is kept after a failed upload, and its path is handed back so that the caller
        // can point to it.
        result.Archive = archive;
        return result;
      }
      MainLog().LogMessage(kSeparator);
      // Names the database, not the zip. The line is logged before BuildMessage runs, so the log
      // that support receives mentions the upload.
      MainLog().LogMessage((translation ? QStringLiteral(" Uploaded the following Translation file: ")
                                        : QStringLiteral(" Uploaded the following file: ")) +
                           QFileInfo(kind.database).fileName());
      MainLog().LogMessage(kSeparator);
      result.Uploaded << QFileInfo(archive).fileName();
      QFile::remove(archive);
    }
    // byFtp does not change during a run, so zips are either all uploaded or all attached, and at
    // most one of the two lists has entries.
    if (!result.Uploaded.isEmpty())
      parts.subject = QStringLiteral("Diagnostic Log AND ftp UPLOAD of ") + UserName() + QStringLiteral(".zip");
    else if (!parts.archives.isEmpty())
      parts.subject = QStringLiteral("Diagnostic Log AND project files of ") + UserName();
    else
      parts.subject = request.ProductName + QStringLiteral(" Diagnostic Log");
    if (byMail) {
      parts.from = parts.to = endpoints.Mailbox;
      parts.replyTo = request.Email.trimmed();
    } else {
      parts.to = request.SupportAddress.trimmed();
      parts.from = request.Email.trimmed();
      parts.unsent = true;
    }
    // Has to come before BuildMessage, which reads the log file from disk: lines written later
    // would be absent from the attachment.
    LogClosingLines(request);
    const QByteArray message = BuildMessage(request, parts, result.Error);
    // A built message has at least its headers, so empty can only mean failure, and BuildMessage
    // has already put the reason in result.Error.
    if (message.isEmpty()) return result;

    if (!byMail) {
      result.MessageFile = JoinPath(request.SettingsFolder, QStringLiteral("Diagnostic Log for Support.eml"));
      // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
      // leaves an earlier message file as it was.
      QSaveFile out(result.MessageFile);
      if (!out.open(QIODevice::WriteOnly) || out.write(message) != message.size() || !out.commit()) {
        result.Error = QStringLiteral("The message file %1 could not be written.").arg(result.MessageFile);
        return result;
      }
      result.MailtoUrl = SupportMailtoUrl(request.SupportAddress, parts.subject, result.MessageFile);
      // Ok without Sent: the message is ready, but the author still has to send it. The zips stay
      // in the settings folder on this route.
      result.Ok = true;
      return result;
    }
    TSmtpMessage mail;
    mail.host = endpoints.MailServer;
    mail.port = request.Port > 0 ? request.Port : 25;
    // User and password go together: without a password the user is left empty as well.
    mail.user = endpoints.MailPassword.isEmpty() ? QString() : endpoints.Mailbox;
    mail.password = endpoints.MailPassword;
    mail.from = endpoints.Mailbox;
    mail.to = {endpoints.Mailbox};
    mail.message = message;
    const TNetResult sent = SmtpSend(mail, events.Status, events.Cancel);
    if (!sent.ok) {
      // Tells a mail failure apart from the other errors. Attached zips are still on disk at this
      // point, as they are removed only after the server has accepted the message.
      result.MailFailed = true;
      result.Error = sent.error;
      return result;
    }
    for (const QString& archive : parts.archives) QFile::remove(archive);
    result.Sent = true;
    result.Ok = true;
  } catch (const std::exception& e) {
    // Ok is set as the last step of either route, so it is still false when an exception from the
    // backup, the zipping or the transfers ends up here.
    result.Error = What(e);
    MainLog().LogError(QStringLiteral("TfrmSendLog.btnOKClick exception: ") + result.Error);
  }
  return result;
}

}  // namespace zeruzi
