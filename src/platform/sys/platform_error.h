// platform_error.h
//
// The one error type the platform stand-ins throw. Its text is exactly the
// English message the callers log after their own name and " exception: ", so it
// never carries a code or a prefix of its own.
#pragma once

#include <QString>

#include <stdexcept>

namespace zeruzi {

class EPlatformError : public std::runtime_error {
 public:
  explicit EPlatformError(const QString& message) : std::runtime_error(message.toStdString()) {}
  explicit EPlatformError(const char* message) : std::runtime_error(message) {}
  QString Message() const { return QString::fromUtf8(what()); }
};

}  // namespace zeruzi
