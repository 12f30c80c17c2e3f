// htmlhelp_output.h
//
// The HTML Help output as the compile driver sees it: one compile routine
// registered under the word "htmlhelp".
#pragma once

#include "compile/compile_registry.h"
#include "output/htmlhelp/htmlhelp_compiler.h"

namespace zeruzi {

class TCompileSession;

// Runs one HTML Help compile of the session's project; the result names the
// compiled file, or says why there is none.
TCompileResult CompileHtmlHelpOutput(TCompileSession& session, const THtmlHelpHooks& hooks = {});
// The same run packing a wxWidgets help book; the result names the ".htb" file.
TCompileResult CompileWxWidgetsOutput(TCompileSession& session, const THtmlHelpHooks& hooks = {});

// The routines of the outputs built later (popups, AutoLink, flyovers, OLE
// snapshots) come in through hooks; start-up passes what it has.
void RegisterHtmlHelpOutput(TOutputRegistry& outputs, THtmlHelpHooks hooks = {});
// Registers the wxWidgets help book under "wxwidgets".
void RegisterWxWidgetsOutput(TOutputRegistry& outputs, THtmlHelpHooks hooks = {});

}  // namespace zeruzi
