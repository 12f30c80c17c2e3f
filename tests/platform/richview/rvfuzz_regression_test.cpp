// rvfuzz_regression_test.cpp
//
// Replays the inputs the rich-text fuzz targets once crashed on (kept in
// tests/data/richview/fuzz/, named after the target: "rvf-…" for the reader,
// "rvedit-…" for the editing script) through the same checks the targets run.
#include "rv_fuzz_drivers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zeruzi::rv {
namespace {

TEST(FuzzRegressions, CrashInputsNowPass) {
  const QDir dir(QStringLiteral(ZERUZI_TEST_DATA_DIR "/richview/fuzz"));
  const QStringList names = dir.entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(names.isEmpty());
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    if (name.startsWith(QLatin1String("rvedit-"))) EXPECT_TRUE(fuzz::RunEditScript(data, size_t(bytes.size())));
    else EXPECT_TRUE(fuzz::RunLoadCheck(data, size_t(bytes.size())));
  }
}

}  // namespace
}  // namespace zeruzi::rv
