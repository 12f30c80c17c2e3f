// diacritics_test.cpp
#include "app/diacritics.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "app/diagnostic_log.h"

namespace zeruzi {
namespace {

// Passes each text through ConvertDiactricsToHtml and expects the same bytes back, with one log
// entry per call.
TEST(ConvertDiactricsToHtml, BytesPassUnchangedAndAreLogged) {
  QStringList log;
  MainLog().SetMemorySink(&log);
  QByteArray all;
  // Starts at 1, so the zero byte is left out.
  for (int b = 1; b < 256; ++b) all.append(char(b));
  for (const QByteArray& text : {QByteArray(), QByteArray("plain"), QByteArray("\xe9\xd6\xde\xfe"), all}) {
    const QByteArray result = ConvertDiactricsToHtml(text);
    EXPECT_EQ(result, text);
  }
  MainLog().SetMemorySink(nullptr);
  // The empty text is logged too; the assertion guards the indexing below.
  ASSERT_EQ(log.size(), 4);
  EXPECT_TRUE(log[0].endsWith(QStringLiteral("ConvertDiactricsToHtml:  = "))) << log[0].toStdString();
  EXPECT_TRUE(log[1].endsWith(QStringLiteral("ConvertDiactricsToHtml: plain = plain"))) << log[1].toStdString();
}

}  // namespace
}  // namespace zeruzi
