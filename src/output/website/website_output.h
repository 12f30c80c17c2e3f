// website_output.h
//
// The web-site output as the compile driver sees it: one compile routine
// registered under the word "website".
#pragma once

#include "compile/compile_registry.h"
#include "output/htmlhelp/htmlhelp_compiler.h"

namespace zeruzi {

class TCompileSession;

// Runs one web-site compile of the session's project; the result names the
// site's home page, or says why there is none.
TCompileResult CompileWebsiteOutput(TCompileSession& session, const THtmlHelpHooks& hooks = {});

// Registers the web site under "website"; the hooks reach the HTML pass.
void RegisterWebsiteOutput(TOutputRegistry& outputs, THtmlHelpHooks hooks = {});

}  // namespace zeruzi
