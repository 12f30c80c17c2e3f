// program_help.cpp
#include "app/program_help.h"

#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/ui_texts.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"

namespace zeruzi {

QString ProgramHelpFile() { return JoinPath(ProgramDataFolder(), kProgramHelpFileName); }

TProgramHelpResult OpenProgramHelp(int context) {
  const QString file = ProgramHelpFile();
  LogMessageSafe(QStringLiteral("ShowProgramHelp context=") + QString::number(context));
  if (!QFileInfo::exists(file)) return TProgramHelpResult::FileMissing;
  const QString setting =
      IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HelpViewer"), QString()).trimmed();
  if (setting.isEmpty()) return ShellOpenDocument(file) ? TProgramHelpResult::Opened : TProgramHelpResult::NoViewer;
  const QString viewer = ResolveProgram(setting, QString());
  if (viewer.isEmpty()) {
    MainLog().LogWarning(QStringLiteral("The help viewer was not found: ") + setting);
    return TProgramHelpResult::NoViewer;
  }
  return ShellLauncher().StartViewer(viewer, {file}) ? TProgramHelpResult::Opened : TProgramHelpResult::NoViewer;
}

bool ShowProgramHelp(int context) { return OpenProgramHelp(context) == TProgramHelpResult::Opened; }

bool ShowProgramHelpOnRequest(int context) {
  const TProgramHelpResult result = OpenProgramHelp(context);
  const QString file = ProgramHelpFile();
  switch (result) {
    case TProgramHelpResult::Opened:
      return true;
    case TProgramHelpResult::FileMissing:
      MainLog().LogWarning(QStringLiteral("The program's help file is missing: ") + file);
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_HELP_FILE_MISSING"), file,
                           MB_OK | MB_ICONWARNING);
      return false;
    case TProgramHelpResult::NoViewer:
      MainLog().LogWarning(QStringLiteral("No viewer opened the program's help: ") + file);
      if (TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_HELP_NO_VIEWER"), file,
                               MB_YESNO | MB_ICONQUESTION) == mrYes &&
          !ShellOpenFolder(QFileInfo(file).absolutePath()))
        MainLog().LogWarning(QStringLiteral("The help folder could not be opened: ") + QFileInfo(file).absolutePath());
      return false;
  }
  return false;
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
