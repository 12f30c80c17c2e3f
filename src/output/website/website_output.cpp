// website_output.cpp
//
// Registration of the web-site output with the compile driver.
#include "output/website/website_output.h"

#include "compile/compile_session.h"
#include "output/website/website_compiler.h"
#include "platform/sys/paths.h"

namespace zeruzi {

// The command-line ini is applied to the session before the compiler is built on it, so its values
// are in place when the compile reads its options. The hooks are copied into the compiler and
// reach the page pass from there.
TCompileResult CompileWebsiteOutput(TCompileSession& session, const THtmlHelpHooks& hooks) {
  if (!session.FCommandLineIni.isEmpty()) session.ApplyCommandLineIni(QStringLiteral("website"), QStringLiteral("htmlhelp"));
  TWebsiteCompiler compiler(session.dm, &session);
  compiler.Hooks = hooks;
  TCompileResult result;
  result.ok = compiler.CompileWebsite();
  // The folder and home page are read after the compile because the run itself sets them; warnings
  // travel as the message of a successful result.
  if (result.ok) {
    result.outputFile = JoinPath(compiler.FDestination, compiler.FHomePage);
    result.message = compiler.FWarnings.join(u'\n');
  } else {
    result.message = compiler.FErrorText.isEmpty() ? QStringLiteral("The web site was not made.") : compiler.FErrorText;
  }
  return result;
}

void RegisterWebsiteOutput(TOutputRegistry& outputs, THtmlHelpHooks hooks) {
  // The lambda owns its hooks, since it runs after this call has returned.
  outputs.Add({QStringLiteral("website"),
               [hooks = std::move(hooks)](TCompileSession& session) { return CompileWebsiteOutput(session, hooks); }});
}

}  // namespace zeruzi
