// global_changes_command_line.cpp
#include "projecttools/global_changes_command_line.h"

#include <QFileInfo>
#include <QTextStream>

#include <memory>

#include "app/diagnostic_log.h"
#include "platform/ui/modal.h"
#include "projecttools/global_changes.h"
#include "projecttools/project_backups.h"
#include "compile/command_line_compile.h"
#include "store/tq_dm.h"

namespace zeruzi {

// Runs the global change that a settings file describes over a project and turns the outcome into
// printed lines and an exit code. The settings are read first, so an unusable file ends with 2
// before RunOnHeadlessProject is called. The lambda then works on the module it is given.
int RunCommandLineGlobalChanges(const QString& projectPath, const QString& changesFile, QTextStream& out) {
  MainLog().LogMessage(QStringLiteral("BEGIN RunCommandLineGlobalChanges ") + changesFile);
  TGlobalChangeSettings settings;
  QString error;
  if (!ReadGlobalChangesFile(changesFile, settings, error)) {
    out << error << "\n";
    out.flush();
    return 2;
  }
  return RunOnHeadlessProject(projectPath, out, QStringLiteral("RunCommandLineGlobalChanges"),
                              QStringLiteral("The global changes stopped: "), [&out, &settings](Tdm& module) {
    int exitCode = 0;
    TGlobalChangesHooks hooks;
    // Only Backup is set; with no Progress hook, nothing here can ask the run to cancel.
    hooks.Backup = [&module] { return BackupDatabaseOnly(module); };
    const TGlobalChangesResult result =
        RunGlobalChanges(module, settings, TopicIdsInTreeOrder(module), PopupIdsInListOrder(module), hooks);
    // Printed ahead of the error check, so a run that stopped midway still names the archive to
    // restore from.
    if (!result.BackupFile.isEmpty()) out << "Backup: " << result.BackupFile << "\n";
    if (!result.Error.isEmpty()) {
      out << OperationName(settings.Operation) << ": FAILED: " << result.Error << "\n";
      return 1;
    }
    out << OperationName(settings.Operation) << ": " << result.Changed << " pages changed\n";
    for (const QString& page : result.Locked) out << "Locked by another author, not changed: " << page << "\n";
    for (const QString& page : result.Referenced) out << "Referenced from another project, not changed: " << page << "\n";
    for (const QString& page : result.Failed) out << "Failed: " << page << "\n";
    // One skipped page is enough: 40 changed and 1 locked gives 1.
    if (!result.Failed.isEmpty() || !result.Locked.isEmpty() || !result.Referenced.isEmpty()) exitCode = 1;
    return exitCode;
  });
}

}  // namespace zeruzi
