// program_help.cpp
#include "app/program_help.h"

#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/sys/shell.h"

namespace zeruzi {
namespace {

THelpLauncher& Launcher() {
  static THelpLauncher launcher;
  return launcher;
}

bool LaunchViewer(const QString& viewer, const QString& file) {
  if (Launcher()) return Launcher()(viewer, file);
  if (viewer.isEmpty()) return ShellOpenDocument(file);
  return WinExecAndNoWaiting(viewer, {file}) != -1;
}

}  // namespace

void SetHelpLauncher(THelpLauncher launcher) { Launcher() = std::move(launcher); }

QString ProgramHelpFile() { return JoinPath(ProgramDataFolder(), kProgramHelpFileName); }

bool ShowProgramHelp(int context) {
  const QString file = ProgramHelpFile();
  LogMessageSafe(QStringLiteral("ShowProgramHelp context=") + QString::number(context));
  if (!QFileInfo::exists(file)) return false;
  const QString viewer =
      IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HelpViewer"), QString()).trimmed();
  return LaunchViewer(viewer, file);
}

void DisplayFTH(const QString& featureName, int mapNumber) {
  try {
    if (IniReadInteger(plIni.IniFile, QStringLiteral("FirstTimeHelp"), featureName, 0) != 0) return;
    IniWriteInteger(plIni.IniFile, QStringLiteral("FirstTimeHelp"), featureName, 1);
    ShowProgramHelp(mapNumber);
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("DisplayFTH exception: ") + message);
    LogMessageSafe(QStringLiteral("* DisplayFTH Exception: ") + message);
  }
}

}  // namespace zeruzi
