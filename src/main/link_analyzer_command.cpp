// link_analyzer_command.cpp
//
// The headless link analyzer: one data module over the named project, the
// analysis and report of editing/, and the same one-line, exit-code contract
// as the command-line compile.
#include "main/link_analyzer_command.h"

#include <QFileInfo>
#include <QTextStream>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "compile/command_line_compile.h"
#include "editing/link_analysis_report.h"
#include "editing/link_analyzer.h"
#include "store/tq_dm.h"

namespace zeruzi {

int RunCommandLineLinkAnalyzer(const QString& projectPath, QTextStream& out) {
  MainLog().LogMessage(QStringLiteral("BEGIN RunCommandLineLinkAnalyzer ") + projectPath);
  if (!QFileInfo(projectPath).isFile()) {
    out << "The project " << projectPath << " was not found.\n";
    out.flush();
    return 2;
  }
  THeadlessRun headless(out);
  Tdm* module = &headless.Module();
  int exitCode = 0;
  try {
    if (!module->OpenProjectDatabase(projectPath, false)) {
      out << "The project " << projectPath << " could not be opened.\n";
      exitCode = 2;
    } else {
      TLinkAnalyzerOptions options;
      options.BrokenOnly = IniReadBool(plIni.IniFile, QStringLiteral("Preferences"), QStringLiteral("ReportOnBrokenLinksOnly"));
      const TLinkAnalysis analysis = AnalyzeProjectLinks(*module, options);
      const QString reportFile = LinkAnalysisReportFile(plIni.CurrentProjectDataPath);
      QString error;
      if (!analysis.Error.isEmpty()) {
        out << "linkanalyzer: FAILED: " << analysis.Error << "\n";
        exitCode = 1;
      } else if (!WriteLinkAnalysisReport(analysis, reportFile, &error)) {
        out << "linkanalyzer: FAILED: " << error << "\n";
        exitCode = 1;
      } else {
        out << LinkAnalysisSummaryLine(analysis, reportFile) << "\n";
      }
      module->CloseProjectDatabase();
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("RunCommandLineLinkAnalyzer exception: ") + QString::fromUtf8(e.what()));
    out << "linkanalyzer: FAILED: " << QString::fromUtf8(e.what()) << "\n";
    exitCode = 1;
  }
  out.flush();
  MainLog().LogMessage(QStringLiteral("END RunCommandLineLinkAnalyzer"));
  return exitCode;
}

}  // namespace zeruzi
