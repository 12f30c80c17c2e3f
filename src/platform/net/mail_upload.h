// mail_upload.h
//
// Sending one mail message by SMTP and uploading one file by FTP, both over
// libcurl on a worker thread while the caller's window stays live (see
// net_worker.h). Credentials travel only over TLS: a server that does not
// offer it is refused, except on the loopback host, which tests and local
// relays use. Passwords are never written to the log or into an error text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

#include "platform/net/net.h"

namespace zeruzi {

struct TSmtpMessage {
  QString host;     // "mail.example.org"; "smtps://host" for TLS from the first byte
  int port = 25;
  QString user;     // empty: no authentication
  QByteArray password;
  QString from;
  QStringList to;
  QByteArray message;  // the whole message, headers and MIME body, CRLF lines
  int timeoutSec = 120;
};

// Status lines as the transfer goes ("Connecting to …", "Sending …").
using TTransferStatus = std::function<void(const QString&)>;

// Sends the message; result.error says why not. status is called on the
// caller's thread.
TNetResult SmtpSend(const TSmtpMessage& mail, const TTransferStatus& status = {},
                    const std::atomic_bool* cancel = nullptr);

struct TFtpUpload {
  QString server;  // "ftp.example.org" or "ftp.example.org:2121"
  QString user;
  QByteArray password;
  QString folder;  // below the account's home, "/" separated; made when missing
  QString localFile;
  int timeoutSec = 600;
};

// Bytes sent so far of the total, on the caller's thread.
using TTransferProgress = std::function<void(qint64 sent, qint64 total)>;

// Uploads the file under its own name into the folder.
TNetResult FtpUpload(const TFtpUpload& upload, const TTransferProgress& progress = {},
                     const std::atomic_bool* cancel = nullptr);

}  // namespace zeruzi
