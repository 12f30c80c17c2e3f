// usage_command.h
//
// "zeruzi --help" and "zeruzi --version": what the program can be asked to do
// from the command line, and which version it is, printed without a window or
// display, so that a script can ask before it runs anything.
#pragma once

namespace zeruzi {

// True when the only argument is --help, -h, --version or -v.
bool IsUsageCommand(int argc, char** argv);
// Prints the usage or the version to standard output; the exit code (0).
int RunUsageCommand(int argc, char** argv);

}  // namespace zeruzi
