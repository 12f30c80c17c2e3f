// program_help.cpp
#include "app/program_help.h"

#include <QFileInfo>
#include <QHash>

#include <map>
#include <memory>

#include "app/chm_viewer.h"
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

namespace {

// "page" of "/some/folder/page.html".
QString BaseName(const QString& path) { return path.section(u'/', -1).section(u'.', 0, 0); }

}  // namespace

QString ProgramHelpFile() { return JoinPath(ProgramDataFolder(), kProgramHelpFileName); }

QString ProgramHelpPage(const QString& helpFile, const THelpTopic& topic) {
  if (topic.number <= 0 && topic.name.isEmpty()) return {};
  const std::unique_ptr<TChmArchive> archive = TChmArchive::Open(helpFile);
  if (!archive) return {};
  // The pages as the file holds them, by their file name without extension.
  QHash<QString, QString> pages;
  for (const TChmEntry& entry : archive->Entries()) {
    if (entry.isFolder || IsChmSystemMember(entry.path)) continue;
    const QString lower = entry.path.toLower();
    if (!lower.endsWith(QLatin1String(".html")) && !lower.endsWith(QLatin1String(".htm"))) continue;
    pages.insert(BaseName(entry.path).toLower(), entry.path);
  }
  if (!topic.name.isEmpty()) {
    const auto found = pages.constFind(topic.name.toLower());
    if (found != pages.constEnd()) return *found;
  }
  if (topic.number > 0) {
    // The map names the page's source file; the compilers differ in how much
    // of its path they keep, its name is what the file holds.
    const std::map<quint32, QString> ids = ChmContextIds(*archive);
    const auto mapped = ids.find(quint32(topic.number));
    if (mapped != ids.end()) {
      const auto found = pages.constFind(BaseName(mapped->second).toLower());
      if (found != pages.constEnd()) return *found;
    }
  }
  return {};
}

TProgramHelpResult OpenProgramHelp(const THelpTopic& topic, const THelpTopic& fallback) {
  const QString file = ProgramHelpFile();
  LogMessageSafe(QStringLiteral("ShowProgramHelp context=") + QString::number(topic.number) +
                 (topic.name.isEmpty() ? QString() : QStringLiteral(" name=") + topic.name) +
                 (fallback.name.isEmpty() ? QString() : QStringLiteral(" window=") + fallback.name));
  if (!QFileInfo::exists(file)) return TProgramHelpResult::FileMissing;
  const QString setting =
      IniReadString(plIni.IniFile, QStringLiteral("Settings"), QStringLiteral("HelpViewer"), QString()).trimmed();
  TChmViewer chosen = BestChmViewer();
  if (!setting.isEmpty()) chosen = {ResolveProgram(setting, QString()), QFileInfo(setting).fileName()};
  const QString viewer = chosen.program;
  if (viewer.isEmpty() && !setting.isEmpty()) {
    MainLog().LogWarning(QStringLiteral("The help viewer was not found: ") + setting);
    return TProgramHelpResult::NoViewer;
  }
  QString page = ProgramHelpPage(file, topic);
  if (page.isEmpty()) page = ProgramHelpPage(file, fallback);
  // The contents (F1 in the main window, Help > Contents) open at the welcome
  // page: xchm given the file alone shows an empty page beside the contents.
  if (page.isEmpty() && topic.number <= 0 && topic.name.isEmpty() && fallback.name.isEmpty())
    page = ProgramHelpPage(file, {0, QStringLiteral("welcome")});
  if ((topic.number > 0 || !topic.name.isEmpty()) && page.isEmpty()) {
    MainLog().LogWarning(QStringLiteral("The program's help has no page for ") +
                         (topic.name.isEmpty() ? QStringLiteral("help id ") + QString::number(topic.number) : topic.name) +
                         QStringLiteral("; it opens at its start"));
  }
  if (viewer.isEmpty()) {
    // The desktop's program for .chm files cannot be told the page.
    return ShellOpenDocument(file) ? TProgramHelpResult::Opened : TProgramHelpResult::NoViewer;
  }
  // A viewer the setting names gets the page the way its name says it takes
  // one; one it does not know gets the file alone.
  if (!ChmViewerNames().contains(chosen.name)) chosen.name = QFileInfo(viewer).fileName();
  if (!ChmViewerNames().contains(chosen.name) && !page.isEmpty())
    LogMessageSafe(QStringLiteral("The help viewer cannot be told the page ") + page);
  const QStringList args = ChmViewerArguments(chosen, file, page);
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
