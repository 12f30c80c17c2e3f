// word_count_command.cpp
#include "pagetools/word_count_command.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "pagetools/word_count.h"
#include "pagetools/word_count_report.h"
#include "platform/ui/modal.h"
#include "compile/command_line_compile.h"
#include "store/tq_dm.h"
#include "store/tq_project.h"

namespace zeruzi {

// Does the whole word count in one callback that RunOnHeadlessProject runs on the opened project:
// count, write the RTF report, print the figures, then store them and save the project. The report
// is written before StoreWordCount because its path is one of the stored values, and the save
// comes last so that it takes the stored figures along. A report that fails only turns the exit
// code to 1.
int RunCommandLineWordCount(const QString& projectPath, QTextStream& out) {
  return RunOnHeadlessProject(projectPath, out, QStringLiteral("RunCommandLineWordCount"),
                              QStringLiteral("The word count stopped: "), [&out](Tdm& module) {
    int exitCode = 0;
    TWordCountResult result = CountProjectWords(module);
    QString error;
    const QString folder = QDir(plIni.CurrentProjectDataPath).filePath(QStringLiteral("Reports"));
    result.ReportPath = WriteWordCountReport(result, module.mw.fldProject, folder, &error);
    QList<int> figures;
    for (const TWordCountSection& s : result.Sections) figures << s.Figure;
    for (const QString& line : WordCountLines(figures, result.Total)) out << line << "\n";
    if (result.ReportPath.isEmpty()) {
      out << "The report could not be written: " << error << "\n";
      exitCode = 1;
    } else {
      out << QDir::toNativeSeparators(result.ReportPath) << "\n";
    }
    // This also runs after a failed report, so the new figures are kept and the stored report path
    // is then empty.
    StoreWordCount(module, result);
    TProjectCommands(module).btnSaveProjectClick(TSaveSender::Other);
    return exitCode;
  });
}

}  // namespace zeruzi
