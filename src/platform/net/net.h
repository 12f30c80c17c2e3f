// net.h
//
// HTTP requests for the program's outside services. A request runs libcurl on
// a worker thread while the calling thread keeps pumping its events, so the
// window repaints and its Cancel button can set the cancel flag; every request
// has a time-out. Only https:// addresses are sent, except to the loopback
// host (127.0.0.1, localhost), which local services and tests use. Header
// values (keys, passwords) are never written to the log or into a message.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

namespace zeruzi {

struct TNetResult {
  bool ok = false;
  long responseCode = 0;
  QString error;  // empty when ok
};

struct THttpRequest {
  QString method = QStringLiteral("POST");
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  int timeoutSec = 30;
};

struct THttpReply {
  TNetResult result;
  QByteArray body;
  QByteArray contentType;
};

class IHttpTransport {
 public:
  virtual ~IHttpTransport() = default;
  virtual THttpReply Send(const THttpRequest& request, const std::atomic_bool* cancel) = 0;
};

// Replaces how requests travel; nullptr goes back to libcurl.
void InstallHttpTransport(std::shared_ptr<IHttpTransport> transport);

// "" when the address may be sent to; otherwise why not (no request is made).
QString RefusedHttpUrl(const QUrl& url);

// Sends the request and waits for its reply, pumping the caller's events
// meanwhile. A refused address, a transport error, a time-out, a cancel and
// an answer other than 2xx all give result.ok false with the reason in
// result.error (and the status in result.responseCode when one came).
THttpReply HttpSend(const THttpRequest& request, const std::atomic_bool* cancel = nullptr);

}  // namespace zeruzi
