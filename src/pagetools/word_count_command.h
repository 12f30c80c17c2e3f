// word_count_command.h
//
// `zeruzi <project> -wordcount`: counts the project's words with no window,
// writes the report into the project's Reports folder, keeps the figures with
// the project as the Word Count dialog's Refresh does, and prints the same
// figures the dialog shows, one line each, then the report's path.
#pragma once

#include <QString>

class QTextStream;

namespace zeruzi {

// 0 on success; 2 when the project cannot be found or opened; 1 when the
// count or the report failed.
int RunCommandLineWordCount(const QString& projectPath, QTextStream& out);

}  // namespace zeruzi
