// tq_compile_run.cpp
//
// One modal compile dialog per output of a compile settings file.
#include "compile/ui/tq_compile_run.h"

#include <QScopeGuard>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "compile/compile_settings_keys.h"
#include "compile/command_line_compile.h"
#include "platform/ui/modal.h"

namespace zeruzi {

// Opens the compile dialog modally, either once for the user or once for each output word of a
// settings file. Both ways build a fresh form, hand it the hooks, select a tab and judge the run
// by mrOk. The caller's compileAgain byte is shared with the form by address and must outlive it.
int RunCompileDialog(Tdm& module, const TOutputRegistry& outputs, QWidget* parent, quint8& compileAgain,
                     const TCompileDialogHooks& hooks) {
  TfrmCompile form(module, outputs, parent, &compileAgain);
  form.Hooks = hooks;
  QString last = IniReadString(plIni.IniFile, CompileKeys::LastCompileChoiceSection, CompileKeys::LastCompileChoiceKey,
                               CompileKeys::LastCompileChoiceDefault);
  // A stored name that is no longer a tab would select nothing, so the default replaces it.
  if (!TfrmCompile::TabNames().contains(last)) last = CompileKeys::LastCompileChoiceDefault;
  form.SelectOutput(last);
  const int result = ExecModal(form, QStringLiteral("TfrmCompile"));
  if (result == mrOk)
    IniWriteString(plIni.IniFile, CompileKeys::LastCompileChoiceSection, CompileKeys::LastCompileChoiceKey,
                   form.ActiveTabName());
  return result;
}

TCompileRunOutcome RunCompileSettingsFile(Tdm& module, const TOutputRegistry& outputs, const QString& settingsFile,
                                          QWidget* parent, quint8& compileAgain, const TCompileDialogHooks& hooks) {
  TCompileRunOutcome outcome;
  // Runs on every exit, a thrown exception included, so no later dialog finds the flag still set.
  const auto clearFlag = qScopeGuard([&compileAgain] { compileAgain = 0; });
  const TCompileSettingsRun run = ReadCompileSettingsRun(settingsFile);
  outcome.closeAfterCompile = run.closeAfterCompile;
  for (const QString& word : run.outputs) {
    MainLog().LogMessage(QStringLiteral("Compile settings file run: ") + word);
    // Only a dialog that knows its output presses OK by itself: the flag its
    // predecessor set must not press OK on a dialog left to the user.
    compileAgain = 0;
    TfrmCompile form(module, outputs, parent, &compileAgain);
    form.Hooks = hooks;
    form.Session.FCommandLineIni = settingsFile;
    // An unknown word sets neither tab nor format.
    if (KnownOutputWords().contains(word)) {
      form.SelectOutput(word);
      form.Session.FCommandLineFormat = word;
    }
    // Blocks until the dialog closes, so the outputs are handled one after another in file order.
    if (ExecModal(form, QStringLiteral("TfrmCompile")) == mrOk)
      ++outcome.compiled;
    else
      ++outcome.notCompiled;
  }
  return outcome;
}

}  // namespace zeruzi
