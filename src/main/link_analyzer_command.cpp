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
  return RunOnHeadlessProject(projectPath, out, QStringLiteral("RunCommandLineLinkAnalyzer"),
                              QStringLiteral("linkanalyzer: FAILED: "), [&out](Tdm& module) {
    TLinkAnalyzerOptions options;
    options.BrokenOnly = IniReadBool(plIni.IniFile, QStringLiteral("Preferences"), QStringLiteral("ReportOnBrokenLinksOnly"));
    const TLinkAnalysis analysis = AnalyzeProjectLinks(module, options);
    const QString reportFile = LinkAnalysisReportFile(plIni.CurrentProjectDataPath);
    QString error;
    if (!analysis.Error.isEmpty()) {
      out << "linkanalyzer: FAILED: " << analysis.Error << "\n";
      return 1;
    }
    if (!WriteLinkAnalysisReport(analysis, reportFile, &error)) {
      out << "linkanalyzer: FAILED: " << error << "\n";
      return 1;
    }
    out << LinkAnalysisSummaryLine(analysis, reportFile) << "\n";
    return 0;
  });
}

}  // namespace zeruzi
