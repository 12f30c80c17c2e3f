// compiled_output.h
//
// The compiled outputs of the open project as the Project menu shows them,
// and those of the loaded translation language as the Translations menu shows
// them (translated true: the language's own output folders, same file names):
// where each output's file is, which ones exist, opening one with the
// desktop's program (or the wxWidgets viewer), and showing the outside
// compilers' error logs. Everything opened goes through the shell seam, so
// tests record it and nothing starts. The menus themselves belong to the main
// window, which calls these.
#pragma once

#include <QList>
#include <QString>

namespace zeruzi {

class Tdm;

enum class TCompiledOutput {
  WinHelp,
  HtmlHelp,
  Website,
  PrintableDocument,
  RtfDocument,
  PdfDocument,
  PocketPC,
  WxWidgets,
};

// An output's file name as the author typed it that names a drive or a folder
// (":", "/" or "\\") instead of a file in the output's folder.
bool OutputFileNameIsAPath(const QString& name);

// The file of an output, built from the project's folders and properties.
QString CompiledOutputFile(Tdm& module, TCompiledOutput output, bool translated = false);
// The outputs whose file exists, in menu order (the display menu shows only these).
QList<TCompiledOutput> AvailableCompiledOutputs(Tdm& module, bool translated = false);
// Opens an output's file; when it is missing, says so; when no viewer shows
// it, says so and offers its folder. False when nothing was shown.
bool DisplayCompiledOutput(Tdm& module, TCompiledOutput output, bool translated = false);

// The HTML Help (winHelp false) or WinHelp error log of the last compile.
QString ErrorLogFile(Tdm& module, bool winHelp, bool translated = false);
// Opens the log (or offers its folder when no viewer shows it), or says that there is none.
bool ShowErrorLog(Tdm& module, bool winHelp, bool translated = false);

}  // namespace zeruzi
