// platform_log_test.cpp
#include "platform/sys/platform_log.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace zeruzi;

// Checks that log calls reach the installed sink in order. The sink puts the level number before
// the text, 2 for errors and 0 for messages; the warning sent after removal is lost.
TEST(PlatformLog, ForwardsToInstalledSinkAndDropsWithout) {
  QStringList seen;
  SetPlatformLogSink([&](TPlatformLogLevel level, const QString& text) {
    seen << QString::number(int(level)) + QLatin1Char(':') + text;
  });
  PlatformLogError(QStringLiteral("broken"));
  PlatformLogMessage(QStringLiteral("fine"));
  SetPlatformLogSink({});
  PlatformLogWarning(QStringLiteral("dropped"));
  EXPECT_EQ(seen, (QStringList{QStringLiteral("2:broken"), QStringLiteral("0:fine")}));
}
