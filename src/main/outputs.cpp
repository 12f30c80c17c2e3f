// outputs.cpp
//
// An explicit list rather than static initialisers: a static library drops
// object files nothing references, and the order between files is unspecified.
// A new output folder adds its registration function here.
#include "main/outputs.h"

#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "compile/topic_html_writer.h"
#include "compile/topic_rtf_writer.h"
#include "import/referenced_compile_source.h"
#include "editing/autolink_defaults.h"
#include "output/document/document_output.h"
#include "settings/outputs/document/rv_document_pager.h"
#include "output/htmlhelp/htmlhelp_output.h"
#include "output/pocketpc/pocketpc_compiler.h"
#include "output/winhelp/winhelp_compiler.h"
#include "output/website/website_output.h"

namespace zeruzi {

void RegisterOutputs(TOutputRegistry& outputs) {
  THtmlHelpHooks htmlHelp;
  htmlHelp.ReferencedProjects = &ReferencedProjectsForCompile;
  htmlHelp.WriteWinHelpPopups = &WriteWinHelpPopupSources;
  RegisterWxWidgetsOutput(outputs, htmlHelp);
  RegisterWebsiteOutput(outputs, htmlHelp);
  RegisterHtmlHelpOutput(outputs, std::move(htmlHelp));
  RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager, &ReferencedProjectsForCompile);
  RegisterWinHelpOutput(outputs);
  RegisterPocketPcOutput(outputs);
  // Their folders add their registration functions here.

  // A project compiled for the first time (the Compile command or -compile=)
  // gets its AutoLink defaults before the output runs.
  for (const QString& word : outputs.Words()) {
    TCompileRoutine compile = outputs.Find(word)->compile;
    outputs.Add({word, [compile](TCompileSession& session) {
                   AutoLinkAddDefaultProperties(session.dm);
                   return compile(session);
                 }});
  }
}

void InstallTopicWriters() {
  InstallTopicHtmlWriter();
  InstallTopicRtfWriter();
}

}  // namespace zeruzi
