// net_worker.h
//
// What the transfers of this folder share: libcurl's one-time start, the
// loopback test that lets local services and tests go without TLS, and the
// worker that runs a blocking transfer while the calling thread keeps its
// window live. Not for use outside src/platform/net.
#pragma once

#include <QString>

#include <functional>

namespace zeruzi {

// 127.0.0.1 or localhost.
bool IsLoopbackHost(const QString& host);

void InitCurlOnce();

// Runs work on a thread of its own and pumps the caller's events in short
// slices until it is done, calling eachSlice (when given) on the caller's
// thread before each slice and once at the end. work must touch no Qt object
// of the caller.
void RunWhilePumping(const std::function<void()>& work, const std::function<void()>& eachSlice = {});

}  // namespace zeruzi
