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

int RunCommandLineWordCount(const QString& projectPath, QTextStream& out) {
  MainLog().LogMessage(QStringLiteral("BEGIN RunCommandLineWordCount ") + projectPath);
  if (!QFileInfo(projectPath).isFile()) {
    out << "The project " << projectPath << " was not found.\n";
    out.flush();
    return 2;
  }
  THeadlessRun run(out);
  Tdm* module = &run.Module();
  int exitCode = 0;
  try {
    if (!module->OpenProjectDatabase(projectPath, false)) {
      out << "The project " << projectPath << " could not be opened.\n";
      exitCode = 2;
    } else {
      TWordCountResult result = CountProjectWords(*module);
      QString error;
      const QString folder = QDir(plIni.CurrentProjectDataPath).filePath(QStringLiteral("Reports"));
      result.ReportPath = WriteWordCountReport(result, module->mw.fldProject, folder, &error);
      QList<int> figures;
      for (const TWordCountSection& s : result.Sections) figures << s.Figure;
      for (const QString& line : WordCountLines(figures, result.Total)) out << line << "\n";
      if (result.ReportPath.isEmpty()) {
        out << "The report could not be written: " << error << "\n";
        exitCode = 1;
      } else {
        out << QDir::toNativeSeparators(result.ReportPath) << "\n";
      }
      StoreWordCount(*module, result);
      TProjectCommands(*module).btnSaveProjectClick(TSaveSender::Other);
    }
    module->CloseProjectDatabase();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("RunCommandLineWordCount exception: ") + QString::fromUtf8(e.what()));
    out << "The word count stopped: " << QString::fromUtf8(e.what()) << "\n";
    exitCode = 1;
  }
  out.flush();
  MainLog().LogMessage(QStringLiteral("END RunCommandLineWordCount"));
  return exitCode;
}

}  // namespace zeruzi
