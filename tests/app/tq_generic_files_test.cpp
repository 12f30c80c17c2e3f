// tq_generic_files_test.cpp
#include "app/tq_generic_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/globals.h"
#include "platform/ui/application.h"

using namespace Qt::StringLiterals;

namespace zeruzi {
namespace {

// The shared main's hooks make sleeping advance a fake clock; put an
// equivalent pair back after replacing the sleep hook.
void RestoreFakeClock() {
  static quint32 fakeClock = GetTickCount();
  SetClockHook([] { return fakeClock; });
  SetSleepHook([](int ms) { fakeClock += static_cast<quint32>(qMax(0, ms)); });
}

TEST(NextTempFileName, Table) {
  struct Case { QString before; QString after; };
  const Case cases[] = {
      {u"/p/TQTempFile.txt"_s, u"/p/TQTempFile1.txt"_s},
      {u"/p/TQTempFile2.txt"_s, u"/p/TQTempFile3.txt"_s},
      {u"/p/TQTempFile 41 .txt"_s, u"/p/TQTempFile42.txt"_s},
      {u"/p/TQTempFileX.txt"_s, u"/p/TQTempFile1.txt"_s},
      {u"/p/Other.txt"_s, u"/p/Other.txt"_s},
      {QString(), QString()},
  };
  for (const auto& c : cases) {
    WS_TEMPFILE = c.before;
    NextTempFileName();
    EXPECT_EQ(WS_TEMPFILE, c.after) << c.before.toStdString();
  }
  WS_TEMPFILE.clear();
}

TEST(DeleteTempFile, DeletesAndIgnoresMissing) {
  QTemporaryDir dir;
  WS_TEMPFILE = dir.filePath(u"TQTempFile.txt"_s);
  DeleteTempFile();  // nothing there: nothing happens
  QFile f(WS_TEMPFILE);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  DeleteTempFile();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"TQTempFile.txt"_s)));
  EXPECT_EQ(WS_TEMPFILE, dir.filePath(u"TQTempFile.txt"_s));
  WS_TEMPFILE.clear();
  DeleteTempFile();
}

TEST(DeleteTempFile, AFileThatWillNotGoMovesToTheNextName) {
  // A folder in the scratch file's place cannot be deleted as a file, not even by root.
  QTemporaryDir dir;
  WS_TEMPFILE = dir.filePath(u"TQTempFile4.txt"_s);
  ASSERT_TRUE(QDir().mkpath(WS_TEMPFILE + u"/inside"_s));
  QList<int> waits;
  SetSleepHook([&waits](int ms) { waits << ms; });
  DeleteTempFile();
  RestoreFakeClock();
  EXPECT_EQ(waits, (QList<int>{20, 200, 600, 2000}));
  EXPECT_EQ(WS_TEMPFILE, dir.filePath(u"TQTempFile5.txt"_s));
  WS_TEMPFILE.clear();
}

}  // namespace
}  // namespace zeruzi
