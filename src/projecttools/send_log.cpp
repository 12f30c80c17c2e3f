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
#include "platform/db/connection.h"
#include "platform/sys/folders.h"
#include "platform/sys/paths.h"
#include "platform/zip/zip.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

const QString kSeparator(69, u'-');

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QByteArray Base64Lines(const QByteArray& data) {
  const QByteArray encoded = data.toBase64();
  QByteArray lines;
  for (qsizetype at = 0; at < encoded.size(); at += 76) lines += encoded.mid(at, 76) + "\r\n";
  return lines;
}

// A header value outside ASCII as an encoded word.
QByteArray HeaderText(const QString& text) {
  bool ascii = true;
  for (QChar c : text)
    if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
  if (ascii) return text.toLatin1();
  return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QString UserName() {
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty()) name = qEnvironmentVariable("USERNAME");
  return name.isEmpty() ? QStringLiteral("user") : name;
}

}  // namespace

bool IsPlausibleEmailAddress(const QString& address) {
  const QString a = address.trimmed();
  return !a.isEmpty() && a.contains(u'@') && a.contains(u'.');
}

QString CommentsForLog(const QString& comments) {
  const QString trimmed = comments.trimmed();
  return trimmed.size() > 400 ? trimmed.left(400) + QStringLiteral("...") : trimmed;
}

QString SupportMailtoUrl(const QString& supportAddress, const QString& subject, const QString& messageFile) {
  const QString body = QStringLiteral("Please attach this file, which holds the diagnostic log: ") + messageFile;
  return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(supportAddress.trimmed(), "@")) +
         QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject)) + QStringLiteral("&body=") +
         QString::fromLatin1(QUrl::toPercentEncoding(body));
}

TSendLogResult PrepareSupportMessage(Tdm* dm, const TSendLogRequest& request) {
  TSendLogResult result;
  MainLog().LogMessage(QStringLiteral("Send Diagnostic Log to Support"));
  try {
    if (!IsPlausibleEmailAddress(request.Email)) {
      result.Error = QStringLiteral("email");
      return result;
    }
    if (!ForceDirectories(request.SettingsFolder)) {
      result.Error = QStringLiteral("The folder %1 could not be created.").arg(request.SettingsFolder);
      return result;
    }
    const bool attachProject = request.Attach && (request.Project || request.Images) && dm;
    const QString user = UserName();
    if (attachProject) {
      const QString dataFolder = plIni.CurrentProjectDataPath;
      const QString work = JoinPath(request.SettingsFolder, QStringLiteral("~tempUploadFolder"));
      ForceDirectories(work);
      const auto cleanUp = qScopeGuard([&work] { DeleteFolderAndContents(work); });
      TZipBuildSpec spec;
      spec.rootFolder = dataFolder;
      spec.recurse = true;
      spec.storePaths = true;
      if (request.Project && !dm->ProjectFile().isEmpty()) {
        const QString copy = JoinPath(work, QFileInfo(dm->ProjectFile()).fileName());
        zdb::BackupTo(*dm->db, copy);
        MainLog().LogMessage(QStringLiteral("Attaching ") + QFileInfo(copy).fileName());
        spec.namedMembers.push_back({QFileInfo(copy).fileName(), copy});
        const QString settings = dm->ProjectSettingsFile();
        if (!settings.isEmpty() && QFileInfo(settings).isFile()) spec.fileList << QFileInfo(settings).fileName();
      }
      if (request.Images) {
        spec.fileList << QDir(dataFolder).relativeFilePath(plIni.DirSharedImages) + QStringLiteral("/*.*");
        MainLog().LogMessage(QStringLiteral("Attaching the Images folder too"));
      }
      spec.archivePath = JoinPath(request.SettingsFolder, user + QStringLiteral(".zip"));
      QString error;
      if (!BuildZip(spec, nullptr, &error)) {
        result.Error = QStringLiteral("The project files could not be zipped: ") + error;
        return result;
      }
      MainLog().LogMessage(QStringLiteral("Zip complete"));
      if (QFileInfo(spec.archivePath).size() / 1000 / 1000 > 100) {
        result.TooLarge = true;
        result.Archive = spec.archivePath;
        result.Error = QStringLiteral("This data is too large. Please contact support for assistance with sending large files.");
        return result;
      }
      result.Archive = spec.archivePath;
    }
    const QString subject = attachProject
                                ? QStringLiteral("Diagnostic Log AND project files of ") + user
                                : request.ProductName + QStringLiteral(" Diagnostic Log");
    const QString comments = CommentsForLog(request.Comments);
    if (!comments.isEmpty()) {
      MainLog().LogMessage(kSeparator);
      MainLog().LogMessage(QStringLiteral("Customers Notes: ") + comments);
    }
    MainLog().LogMessage(kSeparator);
    MainLog().LogMessage(QStringLiteral("E-mail: ") + request.Email.trimmed());
    MainLog().LogMessage(QStringLiteral("Product: ") + request.ProductName);
    MainLog().LogMessage(QStringLiteral("Version: ") + request.Version);

    QByteArray log;
    QFile logFile(request.LogFile);
    if (logFile.open(QIODevice::ReadOnly)) log = logFile.readAll();

    const QByteArray boundary = "=_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray message;
    if (!request.SupportAddress.trimmed().isEmpty()) message += "To: " + request.SupportAddress.trimmed().toUtf8() + "\r\n";
    message += "From: " + request.Email.trimmed().toUtf8() + "\r\n";
    message += "Subject: " + HeaderText(subject) + "\r\n";
    message += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    message += "X-Unsent: 1\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    message += "--" + boundary + "\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    QString body = QStringLiteral("E-mail: %1\r\nProduct: %2\r\nVersion: %3\r\n")
                       .arg(request.Email.trimmed(), request.ProductName, request.Version);
    if (!comments.isEmpty()) body += QStringLiteral("\r\nComments:\r\n") + comments + QStringLiteral("\r\n");
    message += Base64Lines(body.toUtf8());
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
    if (!result.Archive.isEmpty()) {
      QFile archive(result.Archive);
      if (!archive.open(QIODevice::ReadOnly)) {
        result.Error = QStringLiteral("The zip of the project files cannot be read: ") + result.Archive;
        return result;
      }
      attach(QFileInfo(result.Archive).fileName(), "application/zip", archive.readAll());
    }
    message += "--" + boundary + "--\r\n";

    result.MessageFile = JoinPath(request.SettingsFolder, QStringLiteral("Diagnostic Log for Support.eml"));
    QSaveFile out(result.MessageFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(message) != message.size() || !out.commit()) {
      result.Error = QStringLiteral("The message file %1 could not be written.").arg(result.MessageFile);
      return result;
    }
    result.MailtoUrl = SupportMailtoUrl(request.SupportAddress, subject, result.MessageFile);
    result.Ok = true;
  } catch (const std::exception& e) {
    result.Error = What(e);
    MainLog().LogError(QStringLiteral("TfrmSendLog.btnOKClick exception: ") + result.Error);
  }
  return result;
}

}  // namespace zeruzi
