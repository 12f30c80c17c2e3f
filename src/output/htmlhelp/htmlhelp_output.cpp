// htmlhelp_output.cpp
//
// Registration of the HTML Help output with the compile driver.
#include "output/htmlhelp/htmlhelp_output.h"

#include "compile/compile_session.h"
#include "output/htmlhelp/htmlhelp_compiler.h"

namespace zeruzi {

TCompileResult CompileHtmlHelpOutput(TCompileSession& session) {
  THtmlHelpCompiler compiler(session.dm, &session);
  TCompileResult result;
  result.ok = compiler.CompileHtmlHelp();
  if (result.ok) {
    result.outputFile = compiler.FChmFile;
  } else {
    result.message = compiler.FErrorText.isEmpty() ? QStringLiteral("The HTML Help compile failed.") : compiler.FErrorText;
  }
  return result;
}

void RegisterHtmlHelpOutput(TOutputRegistry& outputs) {
  outputs.Add({QStringLiteral("htmlhelp"), &CompileHtmlHelpOutput});
}

}  // namespace zeruzi
