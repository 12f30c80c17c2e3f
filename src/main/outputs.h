// outputs.h
//
// The one list of the outputs this program can compile to, and of the writers
// the documents export through. Start-up calls both once; the command-line
// compile and the main window's Compile command use the same registry.
#pragma once

namespace zeruzi {

class TOutputRegistry;

// Adds every output that exists in this build; a word nothing registers is
// reported as not available by the compile driver.
void RegisterOutputs(TOutputRegistry& outputs);

// The topic HTML and RTF writers behind the documents' export entry points.
void InstallTopicWriters();

}  // namespace zeruzi
