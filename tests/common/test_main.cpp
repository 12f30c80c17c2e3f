// test_main.cpp
//
// The main of every test binary: a private HOME so nothing touches the real
// user's files, the offscreen platform, the C locale, then the test seams: a
// strict scripted responder answers every dialog (an unscripted one fails the
// test), the headless guard stops the binary if a real dialog is ever asked
// for, and sleeping advances a fake clock instead of waiting.
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#ifdef ZERUZI_TEST_WIDGETS
#include <QApplication>
#else
#include <QGuiApplication>
#endif

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/seam_test.h"
#include "common/test_env.h"
#include "platform/sys/codepage.h"
#include "platform/sys/paths.h"
#include "platform/sys/shell.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"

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
  // Qt warns about a missing or shared runtime folder; a private one silences it.
  const QString runtime = home.path() + QStringLiteral("/runtime");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  zeruzi::test::SetTestHome(home.path());

  ::testing::InitGoogleTest(&argc, argv);
#ifdef ZERUZI_TEST_WIDGETS
  QApplication app(argc, argv);
#else
  QGuiApplication app(argc, argv);
#endif
  QLocale::setDefault(QLocale::c());
  zeruzi::SetSystemCodePages(1252, 437);
  zeruzi::SetDocumentsFolderOverride(home.path() + QStringLiteral("/Documents"));
  // No test may open a viewer or a browser on the machine running it.
  zeruzi::InstallShellLauncher(std::make_shared<zeruzi::RecordingShell>());
  zeruzi::InstallDialogResponder(zeruzi::test::StrictDefault());
  zeruzi::SetHeadlessGuard(true);
  quint32 fakeClock = 1000;
  zeruzi::SetClockHook([&fakeClock] { return fakeClock; });
  zeruzi::SetSleepHook([&fakeClock](int ms) { fakeClock += static_cast<quint32>(qMax(0, ms)); });
  zeruzi::test::RunSeamInstallers();
  return RUN_ALL_TESTS();
}
