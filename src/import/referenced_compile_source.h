// referenced_compile_source.h
//
// The register's projects as a compile reads them, answered by the second
// data module. With a main window the compile uses its dm2, whose slots stay
// open for the next compile; without one (a command-line compile) it opens a
// second data module of its own that closes when the compile ends.
#pragma once

#include <memory>

#include "compile/referenced_projects.h"

namespace zeruzi {

class Tdm;

std::unique_ptr<TReferencedProjects> ReferencedProjectsForCompile(Tdm& module);

}  // namespace zeruzi
