// program_help.cpp
#include "app/program_help.h"

#include <QFileInfo>

#include <climits>
#include <map>
#include <memory>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/ui_texts.h"
#include "platform/chm/chm.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/sys/shell.h"
#include "platform/ui/modal.h"

namespace zeruzi {

QString ProgramHelpFile() { return JoinPath(ProgramDataFolder(), kProgramHelpFileName); }

int ProgramHelpPage(const QString& helpFile, const THelpTopic& topic) {
  if (topic.number <= 0 && topic.name.isEmpty()) return 0;
  const std::unique_ptr<TChmArchive> archive = TChmArchive::Open(helpFile);
  if (!archive) return 0;
  const std::map<quint32, QString> ids = ChmContextIds(*archive);
  if (!topic.name.isEmpty()) {
    for (const auto& [id, page] : ids) {
      const QString base = page.section(u'/', -1).section(u'.', 0, 0);
      if (base.compare(topic.name, Qt::CaseInsensitive) == 0 && id > 0 && id <= quint32(INT_MAX)) return int(id);
    }
  }
  if (topic.number > 0 && ids.count(quint32(topic.number))) return topic.number;
  return 0;
}

TProgramHelpResult OpenProgramHelp(const THelpTopic& topic, const THelpTopic& fallback) {
  const QString file = ProgramHelpFile();
  LogMessageSafe(QStringLiteral("ShowProgramHelp context=") + QString::number(topic.number) +
                 (topic.name.isEmpty() ? QString() : QStringLiteral(" name=") + topic.name) +
                 (fallback.name.isEmpty() ? QString() : QStringLiteral(" window=") + fallback.name));
  if (!QFileInfo::exists(file)) return TProgramHelpResult::FileMissing;
  const QString setting =
      IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HelpViewer"), QString()).trimmed();
  const QString viewer = setting.isEmpty() ? ResolveProgram(QString(), kProgramHelpViewer) : ResolveProgram(setting, QString());
  if (viewer.isEmpty() && !setting.isEmpty()) {
    MainLog().LogWarning(QStringLiteral("The help viewer was not found: ") + setting);
    return TProgramHelpResult::NoViewer;
  }
  int page = ProgramHelpPage(file, topic);
  if (page == 0) page = ProgramHelpPage(file, fallback);
  if ((topic.number > 0 || !topic.name.isEmpty()) && page == 0) {
    MainLog().LogWarning(QStringLiteral("The program's help has no page for ") +
                         (topic.name.isEmpty() ? QStringLiteral("help id ") + QString::number(topic.number) : topic.name) +
                         QStringLiteral("; it opens at its start"));
  }
  if (viewer.isEmpty()) {
    // The desktop's program for .chm files cannot be told the page.
    return ShellOpenDocument(file) ? TProgramHelpResult::Opened : TProgramHelpResult::NoViewer;
  }
  QStringList args;
  if (page > 0) args << QStringLiteral("-c") << QString::number(page);
  args << file;
  // A viewer that started is the help shown: what it does later is the viewer's business.
  return ShellLauncher().StartViewer(viewer, args) ? TProgramHelpResult::Opened : TProgramHelpResult::NoViewer;
}

bool ShowProgramHelp(const THelpTopic& topic) { return OpenProgramHelp(topic) == TProgramHelpResult::Opened; }

bool ShowProgramHelpOnRequest(const THelpTopic& topic, const THelpTopic& fallback) {
  const TProgramHelpResult result = OpenProgramHelp(topic, fallback);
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
