// loopback_http_server.h
//
// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests of the
// code that talks to outside services: it reads each request whole (headers
// and a Content-Length body), records it, and answers with what the test's
// handler returns, or never answers when the handler says so (a time-out).
// It runs on the test's thread: the code under test pumps events while it
// waits, which is when the server reads and answers.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace zeruzi::test {

struct TRecordedRequest {
  QByteArray method, path;
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
  QByteArray raw;
};

struct TCannedReply {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json";
  bool silent = false;  // keep the connection open and never answer
};

class TLoopbackHttpServer : public QObject {
 public:
  using THandler = std::function<TCannedReply(const TRecordedRequest&)>;
  explicit TLoopbackHttpServer(THandler handler) : FHandler(std::move(handler)) {
    FServer.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        socket->setParent(this);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
      }
    });
  }
  QByteArray Url(const QByteArray& path) const {
    return "http://127.0.0.1:" + QByteArray::number(FServer.serverPort()) + path;
  }
  QList<TRecordedRequest> Requests;

 private:
  void Read(QTcpSocket* socket) {
    QByteArray& buffer = FBuffers[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    TRecordedRequest request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
      const int colon = lines[i].indexOf(':');
      if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const int length = request.headers.value("content-length", "0").toInt();
    if (buffer.size() < end + 4 + length) return;
    request.body = buffer.mid(end + 4, length);
    request.raw = buffer.left(end + 4 + length);
    FBuffers.remove(socket);
    Requests << request;
    const TCannedReply reply = FHandler(request);
    if (reply.silent) return;
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: " + reply.contentType +
                        "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                        "\r\nConnection: close\r\n\r\n" + reply.body;
    socket->write(answer);
    socket->disconnectFromHost();
  }
  QTcpServer FServer;
  THandler FHandler;
  QMap<QTcpSocket*, QByteArray> FBuffers;
};

}  // namespace zeruzi::test
