// global_changes_command_line.h
//
// `zeruzi <project path> -globalchanges=<file>`: the global change the
// file's section "Global Changes" names runs over every page of the project
// with no window, as the wizard's Finish would run it (backup first and
// restore points when the file's keys ask, as they default to), and prints
// what it did.
#pragma once

#include <QString>

class QTextStream;

namespace zeruzi {

// 0 when every page was changed; 1 when pages were skipped or failed; 2 when
// the file or the project cannot be used.
int RunCommandLineGlobalChanges(const QString& projectPath, const QString& changesFile, QTextStream& out);

}  // namespace zeruzi
