// compile_report.h
//
// What the author is told when a compile from the window has written its
// file: where the file is, the warnings the outside compiler left in its
// error log, and then the file opened with the desktop's viewer. When no
// viewer is set up for that kind of file the author is told so and offered
// the folder that holds it. Everything goes through the message and shell
// seams, so tests answer and record it. A run from a compile settings file
// reports on the command line instead and never calls this.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace zeruzi {

// The lines of a compiler's error log that warn or report an error, in
// order; the log's own header and the exit-code line are left out.
QStringList CompilerWarnings(const QString& errorLog);

// Tells the author the compile wrote outputFile (with the warnings of
// errorLog, which may be "" or missing), then opens the file: with the viewer
// program when one is given, else with the desktop's; only the message when
// display is false (the author did not ask to see it). False when the file
// could not be shown (the author was told). notes are the compile's own
// warnings (text it could not write as typed, …), read before the file shows.
bool ReportCompiledOutput(const QString& outputFile, const QString& errorLog, QWidget* owner = nullptr,
                          const QString& viewer = {}, bool display = true, const QString& notes = {});

// Opens a compiled file with the desktop's viewer; when none shows it, says
// so and offers to open the folder that holds it. False when not shown.
bool OpenCompiledFileOrFolder(const QString& file, QWidget* owner = nullptr);

}  // namespace zeruzi
