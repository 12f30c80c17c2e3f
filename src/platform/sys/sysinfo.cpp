// sysinfo.cpp
//
// Most answers are fixed on purpose: outputs must not depend on the machine.
#include "platform/sys/sysinfo.h"

#include <QGuiApplication>
#include <QScreen>

#include <malloc.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "platform/sys/platform_log.h"

namespace zeruzi {
namespace {

// -1 asks the keyboard, 0 and 1 are the pinned answers.
std::atomic<int> ctrlDownOverride{-1};

}  // namespace

QString GetWindowsVersionName() {
  const QString name;
  PlatformLogMessage(QStringLiteral("OS=") + name);
  return name;
}

QString GetLoginName() {
  QString name;
  if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
    name = QString::fromLocal8Bit(entry->pw_name);
  if (name.isEmpty()) name = qEnvironmentVariable("USER");
  // Lock files and the sign-on list keep the name in a 20-character field.
  if (name.size() > 20) return {};
  return name;
}

int GetColorResolutionInBits() {
  if (!qGuiApp) return 32;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 32;
  return screen->depth() > 0 ? screen->depth() : 32;
}

bool IsCtrlDown() {
  const int pinned = ctrlDownOverride;
  if (pinned >= 0) return pinned == 1;
  if (!qGuiApp) return false;
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void SetCtrlDownOverride(std::optional<bool> down) { ctrlDownOverride = down ? int(*down) : -1; }

void TrimWorkingSet() {
  PlatformLogMessage(QStringLiteral("Win32Platform=2"));
  ::malloc_trim(0);
}

void ForceMemoryFreedom() { TrimWorkingSet(); }

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t product = int64_t(a) * int64_t(b);
  int64_t quotient = product / c;
  const int64_t remainder = product % c;
  // Round half away from zero.
  if (remainder != 0 && 2 * (remainder < 0 ? -remainder : remainder) >= (c < 0 ? -int64_t(c) : int64_t(c)))
    quotient += ((product < 0) != (c < 0)) ? -1 : 1;
  return int(quotient);
}

int ScreenPixelsPerInch() { return 96; }

void Set8087CW(int) {}

bool RegisterFileType(const QString&, const QString& extension, const QString&, const QString&, const QString&,
                      const QString& openCommand) {
  PlatformLogMessage(QStringLiteral("RegisterFileType skipped: ") + extension);
  return !openCommand.isEmpty();
}

}  // namespace zeruzi
