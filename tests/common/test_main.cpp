// test_main.cpp
//
// The main of every test binary: a private HOME so nothing touches the real
// user's files, the offscreen platform, the C locale, then the test seams.
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#ifdef ZERUZI_TEST_WIDGETS
#include <QApplication>
#else
#include <QGuiApplication>
#endif

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/test_env.h"

namespace zeruzi::test {
void SetTestHome(const QString& path);
}

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LANG", "C.UTF-8");
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zeruzi-test-home-XXXXXX"));
  if (!home.isValid()) return 2;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
  qputenv("XDG_DOCUMENTS_DIR", (home.path() + QStringLiteral("/Documents")).toUtf8());
  QDir().mkpath(home.path() + QStringLiteral("/Documents"));
  zeruzi::test::SetTestHome(home.path());

  ::testing::InitGoogleTest(&argc, argv);
#ifdef ZERUZI_TEST_WIDGETS
  QApplication app(argc, argv);
#else
  QGuiApplication app(argc, argv);
#endif
  QLocale::setDefault(QLocale::c());
  zeruzi::test::RunSeamInstallers();
  return RUN_ALL_TESTS();
}
