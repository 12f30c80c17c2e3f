// platform_log.cpp
//
// Holds the installed sink behind a mutex: workers (the fading notice, live
// spelling) may log while start-up or a test swaps the sink.
#include "platform/sys/platform_log.h"

#include <mutex>

namespace zeruzi {
namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}

TPlatformLogSink& Sink() {
  static TPlatformLogSink sink;
  return sink;
}

}  // namespace

void SetPlatformLogSink(TPlatformLogSink sink) {
  std::lock_guard lock(SinkMutex());
  Sink() = std::move(sink);
}

void PlatformLog(TPlatformLogLevel level, const QString& text) {
  std::lock_guard lock(SinkMutex());
  if (Sink()) Sink()(level, text);
}

}  // namespace zeruzi
