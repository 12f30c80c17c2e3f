// platform_log.h
//
// The one way the platform stand-ins report what they did. They sit below app/,
// which owns the diagnostic log, so start-up installs a sink here that forwards
// into it. Without a sink, entries go nowhere (tests may install a recording one).
#pragma once

#include <QString>

#include <functional>

namespace zeruzi {

enum class TPlatformLogLevel { Message, Warning, Error };

using TPlatformLogSink = std::function<void(TPlatformLogLevel, const QString&)>;

// Replaces the sink; pass an empty function to drop entries again.
void SetPlatformLogSink(TPlatformLogSink sink);

void PlatformLog(TPlatformLogLevel level, const QString& text);
inline void PlatformLogMessage(const QString& text) { PlatformLog(TPlatformLogLevel::Message, text); }
inline void PlatformLogWarning(const QString& text) { PlatformLog(TPlatformLogLevel::Warning, text); }
inline void PlatformLogError(const QString& text) { PlatformLog(TPlatformLogLevel::Error, text); }

}  // namespace zeruzi
