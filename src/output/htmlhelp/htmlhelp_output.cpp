// htmlhelp_output.cpp
//
// Registration of the HTML Help output with the compile driver.
#include "output/htmlhelp/htmlhelp_output.h"

#include "compile/compile_session.h"

namespace zeruzi {

TCompileResult CompileHtmlHelpOutput(TCompileSession& session, const THtmlHelpHooks& hooks) {
  THtmlHelpCompiler compiler(session.dm, &session);
  compiler.Hooks = hooks;
  TCompileResult result;
  result.ok = compiler.CompileHtmlHelp();
  if (result.ok) {
    result.outputFile = compiler.FChmFile;
    result.message = compiler.FWarnings.join(u'\n');
  } else {
    result.message = compiler.FErrorText.isEmpty() ? QStringLiteral("The HTML Help compile failed.") : compiler.FErrorText;
  }
  return result;
}

void RegisterHtmlHelpOutput(TOutputRegistry& outputs, THtmlHelpHooks hooks) {
  outputs.Add({QStringLiteral("htmlhelp"),
               [hooks = std::move(hooks)](TCompileSession& session) { return CompileHtmlHelpOutput(session, hooks); }});
}

}  // namespace zeruzi
