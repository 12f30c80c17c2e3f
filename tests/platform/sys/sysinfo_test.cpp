// sysinfo_test.cpp
#include "platform/sys/sysinfo.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/sys/platform_log.h"

using namespace zeruzi;
using namespace Qt::StringLiterals;

namespace {

// Pins what the system queries answer where no Windows is present: fixed values, an empty version
// name and log lines caught by a temporary sink. The sink and the Ctrl override are shared by the
// whole process, so each test undoes what it sets.
TEST(SysInfo, NoWindowsVersionAndItsLogLine) {
  QStringList log;
  SetPlatformLogSink([&](TPlatformLogLevel, const QString& text) { log << text; });
  EXPECT_EQ(GetWindowsVersionName(), QString());
  SetPlatformLogSink({});
  EXPECT_EQ(log, QStringList{u"OS="_s});
}

TEST(SysInfo, MulDivRoundsHalfAwayFromZero) {
  struct Case { int a, b, c, want; };
  // 10*3/4 is 7.5 and gives 8, and -2.5 gives -3. 2000000000*2 does not fit in 32 bits, so the
  // product needs a wider type. A zero divisor returns -1.
  const Case cases[] = {{10, 3, 4, 8}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {5, -1, 2, -3}, {7, 1, 3, 2},
                        {1440, 96, 72, 1920}, {2000000000, 2, 4, 1000000000}, {1, 2, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(SysInfo, FixedQueries) {
  EXPECT_EQ(ScreenPixelsPerInch(), 96);
  EXPECT_EQ(GetColorResolutionInBits(), 32);  // offscreen
  const QString login = GetLoginName();
  EXPECT_LE(login.size(), 20);
  EXPECT_TRUE(RegisterFileType(u"Zeruzi.ERR.ErrorLog"_s, u".ERR"_s, u"Error Log"_s, u"notepad.exe"_s, u"0"_s,
                               u"notepad.exe %1"_s));
  // An empty program is refused.
  EXPECT_FALSE(RegisterFileType(u"T"_s, u".X"_s, u"D"_s, QString(), u"0"_s, QString()));
  QStringList log;
  SetPlatformLogSink([&](TPlatformLogLevel, const QString& text) { log << text; });
  TrimWorkingSet();
  ForceMemoryFreedom();
  SetPlatformLogSink({});
  // One line from each of the two calls.
  EXPECT_EQ(log, (QStringList{u"Win32Platform=2"_s, u"Win32Platform=2"_s}));
}

TEST(SysInfo, CtrlKeyOverride) {
  EXPECT_FALSE(IsCtrlDown());  // offscreen: no key is held
  SetCtrlDownOverride(true);
  EXPECT_TRUE(IsCtrlDown());
  SetCtrlDownOverride(false);
  EXPECT_FALSE(IsCtrlDown());
  // An empty override hands the answer back to the real keyboard state, which false would not do.
  SetCtrlDownOverride(std::nullopt);
}

}  // namespace
