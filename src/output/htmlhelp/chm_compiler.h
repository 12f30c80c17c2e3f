// chm_compiler.h
//
// The run of the outside HTML Help compiler (chmcmd) over a written project
// file, and the filter of its error log. chmcmd writes the compiled file into
// its working folder, writes no log of its own and aborts on a listed file
// that does not exist, so the run drops such files from [FILES] first, runs
// the compiler in the output folder with its output captured, and writes the
// log the rest of the program reads. A non-zero exit or a missing or empty
// compiled file is a failure, never a success.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

namespace zeruzi {

struct TChmRunResult {
  bool ok = false;
  // Cancel was pressed while the compiler ran; it was stopped.
  bool cancelled = false;
  int exitCode = -1;
  QString chmPath, errPath;
  QStringList droppedFiles;
};

// The compiler the program settings name ("Settings"/HHC): a program, or a
// folder holding chmcmd, or a bare program name looked for on the PATH; a
// name the setting gives that is not there is looked for in the program's
// Compilers folder. Without a setting, chmcmd from the PATH or that folder.
// Empty when none of these is a program that can run: a setting that names
// no program never falls back to another compiler.
QString ConfiguredHtmlHelpCompiler();

// hhpPath is D/B.hhp; the compiled file and the log are D/B.chm and D/B.err.
// codePage is the one the project file is written in (0: the system's 8-bit
// page); file names in it outside ASCII are found on disk by it, so a project
// named "Prueba ñ" compiles to "Prueba ñ.chm" with its contents and index.
TChmRunResult RunHtmlHelpCompiler(const QString& hhpPath, const QString& compilerPath, const std::atomic_bool* cancel,
                                  int codePage = 0);

// Rewrites the log in place: a dated header, then its lines without the
// compiler's "not compiled" noise. A missing file is left alone.
void RemoveWarningsFromCHMErrorLog(const QString& fileName);

}  // namespace zeruzi
