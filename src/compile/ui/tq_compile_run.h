// tq_compile_run.h
//
// A compile settings file run the way the main window runs one: the compile
// dialog opens once for every output the file names, on that output's tab,
// with the run's output word and settings file set; its timer presses OK and
// the output's compile routine reads the file. A word that names no output
// opens the dialog without an output word, so it waits for the user, and so
// does a dialog whose compile failed. The window-less command-line compile is
// RunCommandLineCompile in compile/command_line_compile.h.
#pragma once

#include <QString>

#include "compile/ui/tq_compile.h"

class QWidget;

namespace zeruzi {

struct TCompileRunOutcome {
  int compiled = 0;               // dialogs closed by a compile that succeeded
  int notCompiled = 0;            // dialogs closed otherwise
  bool closeAfterCompile = true;  // "Compile Options"/CloseAfterCompile
};

// The Compile command: the dialog opens on the output chosen last time
// ("UserSettings"/LastCompileChoice, "HtmlHelp" when none), and when it closes
// with the OK result the active tab becomes the last choice. Returns the
// dialog's modal result.
int RunCompileDialog(Tdm& module, const TOutputRegistry& outputs, QWidget* parent, quint8& compileAgain,
                     const TCompileDialogHooks& hooks = {});

// compileAgain is the main window's compile-again flag; the run clears it at
// its end.
TCompileRunOutcome RunCompileSettingsFile(Tdm& module, const TOutputRegistry& outputs, const QString& settingsFile,
                                          QWidget* parent, quint8& compileAgain, const TCompileDialogHooks& hooks = {});

}  // namespace zeruzi
