// link_analyzer_command.h
//
// `zeruzi <project> -linkanalyzer`: the link analyzer with no window. It
// opens the project, runs the analysis with the options the program settings
// hold ("Only report on Broken Links"), makes the repairs, writes
// Reports/LinkAnalysis.rtf and prints one line naming the report and the
// counts. Exit codes as the command-line compile: 0 report written (broken
// links are the report's news, not a failure), 1 the run or the write failed,
// 2 the project is missing or cannot be opened.
#pragma once

#include <QString>

class QTextStream;

namespace zeruzi {

int RunCommandLineLinkAnalyzer(const QString& projectPath, QTextStream& out);

}  // namespace zeruzi
