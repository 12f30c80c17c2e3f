// net_test.cpp
//
// HTTP through libcurl against a server on 127.0.0.1 that the test starts:
// what arrives, what comes back, the failures (status 500, a time-out, a
// cancel) and the addresses that are refused before anything is sent. The
// window-stays-live promise is checked by a timer that must fire while a
// request waits.
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

#include "common/loopback_http_server.h"
#include "platform/net/net.h"
#include "platform/sys/platform_log.h"

namespace zeruzi {
namespace {

using test::TCannedReply;
using test::TLoopbackHttpServer;
using test::TRecordedRequest;

// The URL is taken as already encoded, so percent escapes in it are kept as given. An empty or
// malformed one is passed on for HttpSend to judge.
THttpRequest Post(const QByteArray& url, const QByteArray& body = "q=Hello") {
  THttpRequest request;
  request.url = QUrl::fromEncoded(url);
  request.body = body;
  request.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
  return request;
}

TEST(HttpSend, PostsBodyAndHeadersAndReturnsTheAnswer) {
  TLoopbackHttpServer server([](const TRecordedRequest&) { return TCannedReply{200, "{\"ok\":1}"}; });
  THttpRequest request = Post(server.Url("/translate"), "q=Good%20morning&target=fr");
  request.headers << qMakePair(QByteArray("Authorization"), QByteArray("Bearer k-123"));
  const THttpReply reply = HttpSend(request);
  ASSERT_TRUE(reply.result.ok) << reply.result.error.toStdString();
  EXPECT_EQ(reply.result.responseCode, 200);
  EXPECT_EQ(reply.body, "{\"ok\":1}");
  // The canned reply names no content type, so this is the test server's default.
  EXPECT_EQ(reply.contentType, "application/json");
  ASSERT_EQ(server.Requests.size(), 1);
  EXPECT_EQ(server.Requests[0].method, "POST");
  EXPECT_EQ(server.Requests[0].path, "/translate");
  EXPECT_EQ(server.Requests[0].body, "q=Good%20morning&target=fr");
  // The server records header names in lower case, hence the lookup key.
  EXPECT_EQ(server.Requests[0].headers.value("authorization"), "Bearer k-123");
}

TEST(HttpSend, ServerErrorIsAFailureWithItsStatus) {
  TLoopbackHttpServer server([](const TRecordedRequest&) { return TCannedReply{500, "boom", "text/plain"}; });
  const THttpReply reply = HttpSend(Post(server.Url("/")));
  // The transfer itself succeeds here; the status alone makes the result a failure, and the code
  // stays available to the caller.
  EXPECT_FALSE(reply.result.ok);
  EXPECT_EQ(reply.result.responseCode, 500);
  EXPECT_TRUE(reply.result.error.contains(QStringLiteral("500"))) << reply.result.error.toStdString();
}

TEST(HttpSend, TimeOutEndsTheWaitWhileEventsKeepRunning) {
  TLoopbackHttpServer server([](const TRecordedRequest&) {
    TCannedReply silent;
    silent.silent = true;
    return silent;
  });
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  // The timer belongs to the calling thread, so it can tick only if HttpSend processes events
  // while it waits. One second allows about 20 ticks at 50 ms; asking for 5 leaves slack for a
  // busy machine.
  timer.start(50);
  THttpRequest request = Post(server.Url("/"));
  request.timeoutSec = 1;
  QElapsedTimer clock;
  clock.start();
  const THttpReply reply = HttpSend(request);
  EXPECT_FALSE(reply.result.ok);
  EXPECT_TRUE(reply.result.error.contains(QStringLiteral("1 seconds"))) << reply.result.error.toStdString();
  // The lower limit is a little under the one-second time-out to allow for timer rounding, and the
  // upper one is generous for slow machines.
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_GE(ticks, 5) << "the caller's events were not pumped while waiting";
  // The request did reach the server, and the time-out did not cause a second attempt.
  EXPECT_EQ(server.Requests.size(), 1);
}

TEST(HttpSend, CancelStopsAWaitingRequest) {
  TLoopbackHttpServer server([](const TRecordedRequest&) {
    TCannedReply silent;
    silent.silent = true;
    return silent;
  });
  std::atomic_bool cancel = false;
  // This too runs from the caller's event loop, so the flag is set only if events are processed
  // during the wait.
  QTimer::singleShot(200, [&] { cancel = true; });
  THttpRequest request = Post(server.Url("/"));
  // Far longer than the 5-second limit checked below, so an early return cannot be mistaken for
  // the time-out.
  request.timeoutSec = 20;
  QElapsedTimer clock;
  clock.start();
  const THttpReply reply = HttpSend(request, &cancel);
  EXPECT_FALSE(reply.result.ok);
  EXPECT_EQ(reply.result.error, QStringLiteral("Cancelled."));
  EXPECT_LT(clock.elapsed(), 5000);
}

// Stands in for the network and reports success for whatever it is given. A failed reply therefore
// means that HttpSend refused the address before handing it over, and the table below can name
// remote hosts without contacting them.
class TCountingTransport : public IHttpTransport {
 public:
  int sent = 0;
  THttpReply Send(const THttpRequest&, const std::atomic_bool*) override {
    ++sent;
    THttpReply reply;
    reply.result.ok = true;
    reply.result.responseCode = 200;
    return reply;
  }
};

TEST(HttpSend, OnlyHttpsLeavesTheMachine) {
  const struct {
    const char* url;
    bool sent;
  } cases[] = {
      {"https://translate.example.com/api", true},
      {"http://127.0.0.1:8080/api", true},
      {"http://localhost/api", true},
      {"http://translate.example.com/api", false},
      {"http://127.0.0.2/api", false},
      {"ftp://127.0.0.1/api", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // The test keeps its own reference, so the count can still be read after the transport is
    // uninstalled.
    auto transport = std::make_shared<TCountingTransport>();
    InstallHttpTransport(transport);
    const THttpReply reply = HttpSend(Post(c.url));
    // Installing null brings back the normal transport, which the next test needs to reach its
    // real server.
    InstallHttpTransport(nullptr);
    EXPECT_EQ(transport->sent, c.sent ? 1 : 0) << c.url;
    EXPECT_EQ(reply.result.ok, c.sent) << c.url;
    if (!c.sent) {
      EXPECT_FALSE(reply.result.error.isEmpty()) << c.url;
    }
  }
}

TEST(HttpSend, HeaderValuesNeverReachTheLog) {
  QStringList log;
  // The sink captures the local list by reference, so it has to be removed before this function
  // returns.
  SetPlatformLogSink([&](TPlatformLogLevel, const QString& text) { log << text; });
  TLoopbackHttpServer server([](const TRecordedRequest&) { return TCannedReply{500, "no"}; });
  THttpRequest request = Post(server.Url("/t"));
  request.headers << qMakePair(QByteArray("Authorization"), QByteArray("Bearer s3cr3t-key"));
  // Two ways to fail, both likely to be logged: a request answered with status 500, carrying the
  // key in a header, and an address refused before sending, carrying it in the query.
  HttpSend(request);
  HttpSend(Post("http://remote.example.com/t?key=s3cr3t-key"));
  SetPlatformLogSink({});
  // Without a logged line the loop below would pass having checked nothing.
  ASSERT_FALSE(log.isEmpty());
  for (const QString& line : log) EXPECT_FALSE(line.contains(QStringLiteral("s3cr3t"))) << line.toStdString();
}

}  // namespace
}  // namespace zeruzi
