// check_command.h
//
// "zeruzi --check <project>": checks a project file without any window and
// prints what it found, for scripts, backups and support. Exit code 0 when
// the project is sound, 1 when damage was found (each finding on a line of
// its own), 2 when the file cannot be opened as a project or the command line
// is wrong. A save a crash left unfinished is rolled back first, on a line of
// its own before the verdict.
#pragma once

namespace zeruzi {

bool IsCheckCommand(int argc, char** argv);
int RunCheckCommand(int argc, char** argv);

}  // namespace zeruzi
