// net.cpp
//
// The libcurl transport. curl_easy_perform blocks, so it runs on a std::thread
// of its own; the calling thread pumps its events in short slices until the
// worker is done. The worker never touches Qt objects of the caller: it only
// fills the reply and sets the done flag. Cancelling is seen by curl's
// progress callback, which aborts the transfer.
#include "platform/net/net.h"
#include "platform/net/net_worker.h"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/sys/platform_log.h"
#include "platform/ui/event_loop.h"

namespace zeruzi {
namespace {

// Sends HTTP requests through a replaceable transport, with curl as the default, and holds the
// helpers that other transfers share. HttpSend checks the address, picks the transport, sends and
// logs; the curl transport hands CurlSend to RunWhilePumping, which blocks its caller but keeps
// events flowing. The installed transport is the state shared between calls, and it may be touched
// only while this mutex is held. Both live in function statics, so they exist on first use
// whatever the start-up order.
std::mutex& TransportMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<IHttpTransport>& InstalledTransport() {
  static std::shared_ptr<IHttpTransport> transport;
  return transport;
}

// Curl delivers the body in pieces, appended in order. Returning anything but the full byte count
// would make curl fail the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  static_cast<QByteArray*>(user)->append(data, static_cast<qsizetype>(size * count));
  return size * count;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic_bool*>(user);
  return cancel && cancel->load() ? 1 : 0;
}

// Runs on the worker thread.
THttpReply CurlSend(const THttpRequest& request, const std::atomic_bool* cancel) {
  THttpReply reply;
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    reply.result.error = QStringLiteral("The network library could not be started.");
    return reply;
  }
  // These byte arrays are named so that their data lives until the transfer is over.
  const QByteArray url = request.url.toEncoded();
  const QByteArray method = request.method.toUpper().toLatin1();
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  for (const auto& header : request.headers)
    headers = curl_slist_append(headers, (header.first + ": " + header.second).constData());
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(request.timeoutSec > 0 ? request.timeoutSec : 30));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.timeoutSec > 0 ? request.timeoutSec : 30));
  // A redirect could lead to a plain http:// address; it is not followed.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(cancel));
  // A body given with GET is ignored. POST sends its body even when empty, with the length stated,
  // so zero bytes inside it do not cut it short.
  if (method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (method != "GET") {
    // Setting POSTFIELDS turns the request into a POST, and the custom name then replaces the
    // verb: a PUT with a body goes out as PUT. Curl keeps only a pointer to the body, so the
    // request must outlive the transfer.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    if (!request.body.isEmpty()) {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
  }
  const CURLcode code = curl_easy_perform(curl);
  // Stays 0 when no answer arrived.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.result.responseCode);
  char* contentType = nullptr;
  // The string belongs to the curl handle and is copied before the cleanup below.
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    reply.contentType = QByteArray(contentType);
  // Transport failures are tested before the status, which means something only after a completed
  // exchange. As redirects are not followed, a 302 ends as an error; body and content type stay in
  // the reply even then.
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    reply.result.error = QStringLiteral("Cancelled.");
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    reply.result.error = QStringLiteral("The server did not answer within %1 seconds.").arg(request.timeoutSec);
  } else if (code != CURLE_OK) {
    reply.result.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code)).trimmed();
  } else if (reply.result.responseCode < 200 || reply.result.responseCode > 299) {
    reply.result.error = QStringLiteral("The server answered with status %1.").arg(reply.result.responseCode);
  } else {
    reply.result.ok = true;
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

class TCurlTransport : public IHttpTransport {
 public:
  THttpReply Send(const THttpRequest& request, const std::atomic_bool* cancel) override {
    THttpReply reply;
    // The worker owns copies of everything it reads.
    RunWhilePumping([&reply, request, cancel] { reply = CurlSend(request, cancel); });
    return reply;
  }
};

}  // namespace

// Compares text only and looks nothing up. A true result permits plain http here and unencrypted
// mail or FTP transfers, so widening it loosens both.
bool IsLoopbackHost(const QString& host) {
  return host == QLatin1String("127.0.0.1") || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// Threads arriving together wait until the first has finished the set-up, so no handle is created
// before curl is ready.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Runs work on a new thread and returns once it has ended, which lets callers capture their locals
// by reference. eachSlice and the event handlers run on the calling thread. Neither function may
// throw: an exception leaving the worker, or unwinding past the unjoined thread, ends the program.
void RunWhilePumping(const std::function<void()>& work, const std::function<void()>& eachSlice) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
  };
  auto shared = std::make_shared<Shared>();
  std::thread worker([shared, &work] {
    work();
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->finished = true;
    shared->done.notify_all();
  });
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(shared->mutex);
      // Waits up to 10 ms and leaves at once when the worker finishes. Testing the flag under the
      // lock also catches a worker that finished before the wait began.
      if (shared->done.wait_for(lock, std::chrono::milliseconds(10), [&] { return shared->finished; })) break;
    }
    if (eachSlice) eachSlice();
    // Handlers run here may start another transfer; it has its own shared state, and this call
    // resumes only when that one has returned.
    ProcessMessages();
  }
  worker.join();
  // Delivers what the worker left after the last slice. For work done within the first 10 ms this
  // is the only call.
  if (eachSlice) eachSlice();
}

// Installing null brings back the curl transport. Requests already under way keep the one they
// started with.
void InstallHttpTransport(std::shared_ptr<IHttpTransport> transport) {
  std::lock_guard<std::mutex> lock(TransportMutex());
  InstalledTransport() = std::move(transport);
}

// Returns an empty string when the address may be used, otherwise the reason. Login, query and
// fragment are stripped from the text because it is shown and logged.
QString RefusedHttpUrl(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return QStringLiteral("The address \"%1\" is not valid.")
      .arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return {};
  if (scheme == QLatin1String("http") && IsLoopbackHost(url.host())) return {};
  return QStringLiteral("Only https:// addresses are used; \"%1\" was not contacted.")
      .arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
}

THttpReply HttpSend(const THttpRequest& request, const std::atomic_bool* cancel) {
  THttpReply reply;
  const QString refused = RefusedHttpUrl(request.url);
  const QString where = request.url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
  if (!refused.isEmpty()) {
    reply.result.error = refused;
    PlatformLogWarning(QStringLiteral("HTTP ") + request.method + u' ' + where + QStringLiteral(" refused: ") + refused);
    return reply;
  }
  std::shared_ptr<IHttpTransport> transport;
  {
    std::lock_guard<std::mutex> lock(TransportMutex());
    // Copying the pointer keeps the transport alive if it is replaced meanwhile, and sending
    // outside the lock lets other threads send or install during a long request.
    transport = InstalledTransport();
  }
  if (!transport) transport = std::make_shared<TCurlTransport>();
  PlatformLogMessage(QStringLiteral("HTTP ") + request.method + u' ' + where + QStringLiteral(" (%1 bytes)").arg(request.body.size()));
  reply = transport->Send(request, cancel);
  if (reply.result.ok)
    PlatformLogMessage(QStringLiteral("HTTP ") + where + QStringLiteral(" answered %1 (%2 bytes)")
                           .arg(reply.result.responseCode)
                           .arg(reply.body.size()));
  else
    PlatformLogWarning(QStringLiteral("HTTP ") + where + QStringLiteral(" failed: ") + reply.result.error);
  return reply;
}

}  // namespace zeruzi
