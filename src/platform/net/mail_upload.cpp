// mail_upload.cpp
//
// SMTP and FTP through libcurl. Each transfer runs on a worker thread
// (RunWhilePumping); what the caller wants to hear of it (the server's answer
// lines, the bytes sent) the worker puts into a locked box that the caller's
// thread empties between its event slices, so no callback of the caller ever
// runs on the worker.
#include "platform/net/mail_upload.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "platform/net/net_worker.h"
#include "platform/sys/platform_log.h"

namespace zeruzi {
namespace {

// What the worker tells the caller's thread.
struct TTransferNews {
  // Sends mail and files by giving libcurl a set of shared options plus a few for the protocol,
  // then turning its outcome into a result with readable error text. SmtpSend and FtpUpload check
  // their input first and return before any connection when it fails. Otherwise they start the
  // worker, whose curl callbacks write into this box under the mutex, while the calling thread
  // empties it with Deliver after each wait. The cancel flag goes the other way: the caller sets
  // it and the progress callback reads it. Box, result and input live on the caller's stack, which
  // works because RunWhilePumping returns only after the worker has ended.
  std::mutex mutex;
  QStringList lines;
  qint64 sent = 0, total = 0;
  const std::atomic_bool* cancel = nullptr;

  void Deliver(const TTransferStatus& status, const TTransferProgress& progress) {
    QStringList pending;
    qint64 s = 0, t = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Swapping empties the shared list in one step, so each line is delivered once. Lines are
      // taken out even when there is no status callback.
      pending.swap(lines);
      s = sent;
      t = total;
    }
    // The callbacks run after the lock is released, so a slow one does not hold up the worker,
    // which needs the same mutex inside curl's callbacks.
    if (status)
      for (const QString& line : pending) status(line);
    // Nothing is reported until the total is known. After that the call comes on every slice, even
    // when the count has not moved.
    if (progress && t > 0) progress(s, t);
  }
};

// Server answer lines become status lines; nothing the client sends is
// looked at, so the login never reaches a status line or the log.
int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  // With verbose output on, curl also passes its own notes and the data sent; the header-in type
  // carries the server's answers.
  if (type != CURLINFO_HEADER_IN) return 0;
  auto* news = static_cast<TTransferNews*>(user);
  const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
  if (line.isEmpty()) return 0;
  std::lock_guard<std::mutex> lock(news->mutex);
  news->lines << line;
  return 0;
}

// Curl calls this repeatedly during a transfer. A return of 1 makes it stop with
// CURLE_ABORTED_BY_CALLBACK, which ResultOf reports as cancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
  auto* news = static_cast<TTransferNews*>(user);
  {
    std::lock_guard<std::mutex> lock(news->mutex);
    news->sent = qint64(ulnow);
    // Curl gives 0 while it does not know the upload size; a total already stored is then kept.
    if (ultotal > 0) news->total = qint64(ultotal);
  }
  return news->cancel && news->cancel->load() ? 1 : 0;
}

// Read position in a message that is not copied, so the bytes must outlive the transfer.
struct TMemoryReader {
  const QByteArray* bytes;
  qsizetype at = 0;
};

// Hands out the message piece by piece. With a 16384-byte buffer, 40000 bytes go as 16384, 16384
// and 7232; the next call returns 0, which tells curl the data has ended.
size_t ReadMemory(char* buffer, size_t size, size_t count, void* user) {
  auto* reader = static_cast<TMemoryReader*>(user);
  const qsizetype left = reader->bytes->size() - reader->at;
  const qsizetype n = std::min<qsizetype>(left, qsizetype(size * count));
  if (n > 0) memcpy(buffer, reader->bytes->constData() + reader->at, size_t(n));
  reader->at += n;
  return size_t(n);
}

size_t ReadFile(char* buffer, size_t size, size_t count, void* user) {
  const qint64 n = static_cast<QFile*>(user)->read(buffer, qint64(size * count));
  // A failed read gives -1 and must not be returned as 0, since curl would take that for the end
  // of the file and finish a shortened upload.
  return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// Maps curl's code to a result; ok stays false for everything but CURLE_OK. The detailed text in
// the error buffer is preferred, with curl's general wording when the buffer is empty.
TNetResult ResultOf(CURLcode code, const char* errorText, int timeoutSec) {
  TNetResult result;
  if (code == CURLE_OK) result.ok = true;
  else if (code == CURLE_ABORTED_BY_CALLBACK) result.error = QStringLiteral("Cancelled.");
  else if (code == CURLE_OPERATION_TIMEDOUT)
    result.error = QStringLiteral("The server did not answer within %1 seconds.").arg(timeoutSec);
  else if (code == CURLE_USE_SSL_FAILED)
    result.error = QStringLiteral("The server does not offer an encrypted connection, so nothing was sent.");
  else result.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code)).trimmed();
  return result;
}

// One transfer on the worker thread: the options every transfer shares
// (errors into text, time-outs, no signals, TLS as the host requires, the
// news box, the login), then the protocol's own (more), then the transfer.
TNetResult Transfer(const QByteArray& url, const char* protocols, const QString& host, const QString& user,
                    const QByteArray& password, int timeoutSec, TTransferNews& news,
                    const std::function<void(CURL*)>& more) {
  TNetResult result;
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = QStringLiteral("The network library could not be started.");
    return result;
  }
  // Curl keeps the pointer to this buffer, so it has to outlive the handle. The zero fill lets
  // ResultOf see whether curl wrote anything.
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  // Without this curl may use signals for time-outs, which does not work reliably in a program
  // with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(timeoutSec > 0 ? timeoutSec : 120));
  // ALL makes the transfer fail when the server offers no TLS; TRY, for the loopback host, carries
  // on unencrypted.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, long(IsLoopbackHost(host) ? CURLUSESSL_TRY : CURLUSESSL_ALL));
  // OnDebug is called only in verbose mode, and OnProgress only with NOPROGRESS at 0.
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, OnDebug);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &news);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &news);
  const QByteArray login = user.toUtf8();
  if (!login.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, login.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  }
  // Runs last, so a protocol's options can override the shared ones. Whatever it points curl at
  // must stay alive until the transfer below returns.
  more(curl);
  result = ResultOf(curl_easy_perform(curl), errorText, timeoutSec);
  curl_easy_cleanup(curl);
  return result;
}

// A mail address curl may put into an SMTP command: no line breaks or angle brackets.
bool IsCommandSafeAddress(const QString& address) {
  if (address.isEmpty()) return false;
  for (QChar c : address)
    if (c.unicode() < 0x21 || c == u'<' || c == u'>') return false;
  return true;
}

// "host" or "host:port" (an IPv6 address in brackets), nothing else.
bool SplitServer(const QString& server, QString& host, int& port) {
  QUrl url;
  // The scheme only gives QUrl a complete address to parse; "ftp.example.org:2121" yields the host
  // and 2121, and without a port 21 is used.
  url.setScheme(QStringLiteral("ftp"));
  url.setAuthority(server.trimmed(), QUrl::StrictMode);
  // Login data before an "@" and any slash are refused. host and port are set only on success.
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || server.contains(u'/')) return false;
  host = url.host();
  port = url.port(21);
  return true;
}

}  // namespace

TNetResult SmtpSend(const TSmtpMessage& mail, const TTransferStatus& status, const std::atomic_bool* cancel) {
  QString host = mail.host.trimmed();
  QString scheme = QStringLiteral("smtp");
  if (host.startsWith(QLatin1String("smtps://"), Qt::CaseInsensitive)) {
    scheme = QStringLiteral("smtps");
    host = host.mid(8);
  } else if (host.startsWith(QLatin1String("smtp://"), Qt::CaseInsensitive)) {
    host = host.mid(7);
  }
  QUrl url;
  url.setScheme(scheme);
  url.setHost(host, QUrl::StrictMode);
  url.setPort(mail.port > 0 ? mail.port : 25);
  TNetResult refused;
  if (host.isEmpty() || !url.isValid() || host.contains(u'/')) {
    refused.error = QStringLiteral("The mail server \"%1\" is not a valid host name.").arg(mail.host);
  } else if (!IsCommandSafeAddress(mail.from) || mail.to.isEmpty() ||
             !std::all_of(mail.to.begin(), mail.to.end(), IsCommandSafeAddress)) {
    refused.error = QStringLiteral("The sender or recipient address is not valid.");
  }
  if (!refused.error.isEmpty()) {
    PlatformLogWarning(QStringLiteral("SMTP refused: ") + refused.error);
    return refused;
  }
  PlatformLogMessage(QStringLiteral("SMTP %1:%2 (%3 bytes)").arg(host).arg(url.port()).arg(mail.message.size()));
  if (status) status(QStringLiteral("Connecting to %1:%2").arg(host).arg(url.port()));

  TNetResult result;
  TTransferNews news;
  news.cancel = cancel;
  const QByteArray address = url.toEncoded();
  RunWhilePumping(
      [&] {
        // Addresses go to curl in angle brackets, which is why the check above refuses brackets
        // inside them.
        const QByteArray from = '<' + mail.from.toUtf8() + '>';
        curl_slist* recipients = nullptr;
        for (const QString& to : mail.to) recipients = curl_slist_append(recipients, ('<' + to.toUtf8() + '>').constData());
        TMemoryReader reader{&mail.message};
        result = Transfer(address, "smtp,smtps", host, mail.user, mail.password, mail.timeoutSec, news, [&](CURL* curl) {
          curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
          curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
          curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadMemory);
          curl_easy_setopt(curl, CURLOPT_READDATA, &reader);
          curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        });
        // Curl does not copy the recipient list, so it is freed only after Transfer has returned,
        // whether or not that succeeded.
        curl_slist_free_all(recipients);
      },
      [&] { news.Deliver(status, {}); });
  if (result.ok) PlatformLogMessage(QStringLiteral("SMTP: the message was sent"));
  else PlatformLogWarning(QStringLiteral("SMTP failed: ") + result.error);
  return result;
}

TNetResult FtpUpload(const TFtpUpload& upload, const TTransferProgress& progress, const std::atomic_bool* cancel) {
  TNetResult result;
  QString host;
  int port = 21;
  if (!SplitServer(upload.server, host, port)) {
    result.error = QStringLiteral("The FTP server \"%1\" is not a valid host name.").arg(upload.server);
    PlatformLogWarning(QStringLiteral("FTP refused: ") + result.error);
    return result;
  }
  // The part after the last slash, or the whole string when there is none, becomes the name on the
  // server.
  const QString name = upload.localFile.section(u'/', -1);
  QString path;
  // Empty parts and dots are dropped, not resolved: "a//b/../c" becomes /a/b/c. An empty folder
  // leaves just the slash and the name.
  for (const QString& part : upload.folder.split(u'/', Qt::SkipEmptyParts)) {
    if (part == QLatin1String("..") || part == QLatin1String(".")) continue;
    path += u'/' + part;
  }
  QUrl url;
  url.setScheme(QStringLiteral("ftp"));
  url.setHost(host);
  url.setPort(port);
  url.setPath(path + u'/' + name);
  const QByteArray address = url.toEncoded();
  PlatformLogMessage(QStringLiteral("FTP upload of %1 to %2").arg(name, url.toString(QUrl::RemoveUserInfo)));

  TTransferNews news;
  news.cancel = cancel;
  RunWhilePumping(
      [&] {
        // Opened, read and closed on the worker. If opening fails, the server is never contacted.
        QFile file(upload.localFile);
        if (!file.open(QIODevice::ReadOnly)) {
          result.error = QStringLiteral("The file %1 cannot be read.").arg(upload.localFile);
          return;
        }
        result = Transfer(address, "ftp", host, upload.user, upload.password, upload.timeoutSec, news, [&](CURL* curl) {
          // When a folder cannot be entered, curl tries to create it and then enters it again.
          curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
          curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
          curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadFile);
          curl_easy_setopt(curl, CURLOPT_READDATA, &file);
          // The known size is what gives OnProgress a total, and so lets progress be reported.
          curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        });
      },
      [&] { news.Deliver({}, progress); });
  if (result.ok) PlatformLogMessage(QStringLiteral("FTP: %1 uploaded").arg(name));
  else PlatformLogWarning(QStringLiteral("FTP failed: ") + result.error);
  return result;
}

}  // namespace zeruzi
