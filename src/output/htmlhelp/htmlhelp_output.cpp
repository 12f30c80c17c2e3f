// htmlhelp_output.cpp
//
// Registration of the HTML Help output with the compile driver.
#include "output/htmlhelp/htmlhelp_output.h"

#include "compile/compile_session.h"

namespace zeruzi {

namespace {

// Both outputs share this run and differ only in wxMode. The compiler is a local made anew for
// each run, so the result has to take the file name and messages from it before the return.
TCompileResult RunCompile(TCompileSession& session, const THtmlHelpHooks& hooks, bool wxMode) {
  THtmlHelpCompiler compiler(session.dm, &session);
  compiler.Hooks = hooks;
  compiler.WxMode = wxMode;
  TCompileResult result;
  result.ok = compiler.CompileHtmlHelp();
  if (result.ok) {
    result.outputFile = compiler.FChmFile;
    // A successful run can still carry a message: its warnings, one to a line.
    result.message = compiler.FWarnings.join(u'\n');
  } else {
    // The compiler's own error text wins; the fallback by mode keeps a failed run from ending
    // without a message. Warnings are not passed on here.
    result.message = !compiler.FErrorText.isEmpty() ? compiler.FErrorText
                     : wxMode                       ? QStringLiteral("The wxWidgets help book was not made.")
                                                    : QStringLiteral("The HTML Help compile failed.");
  }
  return result;
}

}  // namespace

TCompileResult CompileHtmlHelpOutput(TCompileSession& session, const THtmlHelpHooks& hooks) {
  return RunCompile(session, hooks, false);
}

TCompileResult CompileWxWidgetsOutput(TCompileSession& session, const THtmlHelpHooks& hooks) {
  return RunCompile(session, hooks, true);
}

void RegisterHtmlHelpOutput(TOutputRegistry& outputs, THtmlHelpHooks hooks) {
  // The lambda owns the hooks, because the parameter is gone by the time a compile calls it.
  outputs.Add({QStringLiteral("htmlhelp"),
               [hooks = std::move(hooks)](TCompileSession& session) { return CompileHtmlHelpOutput(session, hooks); }});
}

void RegisterWxWidgetsOutput(TOutputRegistry& outputs, THtmlHelpHooks hooks) {
  outputs.Add({QStringLiteral("wxwidgets"),
               [hooks = std::move(hooks)](TCompileSession& session) { return CompileWxWidgetsOutput(session, hooks); }});
}

}  // namespace zeruzi
