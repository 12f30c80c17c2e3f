// usage_command.cpp
#include "main/usage_command.h"

#include <cstdio>
#include <cstring>

namespace zeruzi {
namespace {

// Compares whole arguments and minds the case, so "-H" or "--help=x" does not match. The argument
// must not be null.
bool Is(const char* arg, const char* a, const char* b) { return std::strcmp(arg, a) == 0 || std::strcmp(arg, b) == 0; }

// The pieces join into one string, printed as it stands with fputs, so a percent sign in it would
// need no doubling. Each line carries its own line end, and the blanks keep the descriptions in
// one column.
const char kUsage[] =
    "Usage: zeruzi [PROJECT.mdb] [-opentopic=ID | -openpopup=ID | -opentrtopic=ID:LANGUAGE | -opentrpopup=ID:LANGUAGE]\n"
    "       zeruzi PROJECT.mdb -compile=SETTINGS.ini\n"
    "       zeruzi PROJECT.mdb -linkanalyzer\n"
    "       zeruzi PROJECT.mdb -wordcount\n"
    "       zeruzi PROJECT.mdb -globalchanges=CHANGES.ini\n"
    "       zeruzi --check PROJECT.mdb\n"
    "       zeruzi --help | --version\n"
    "\n"
    "With no option after the project, the window opens on the project (on the last\n"
    "one worked on when none is given), at the page an -open switch names. ID is the\n"
    "page's ID in the project (the ID column of its Topics or Popups table), not its\n"
    "HelpID; LANGUAGE is the translation's language with each blank written as _.\n"
    "\n"
    "These run with no window and end with an exit code:\n"
    "  -compile=FILE     compile the outputs the compile settings file names; prints one\n"
    "                    line per output; exit 0 when all compiled, 1 when one failed,\n"
    "                    2 when the project or the settings file cannot be read\n"
    "  -linkanalyzer     check every link, repair the link rows that name the wrong page,\n"
    "                    write Reports/LinkAnalysis.rtf beside the project\n"
    "  -wordcount        count the project's words and write the word count report\n"
    "  -globalchanges=FILE\n"
    "                    make the global change the file describes on every page\n"
    "  --check           check the project without changing it: the database, keywords,\n"
    "                    links and pages that point at pages no longer there, and claims\n"
    "                    left by a program that has ended; exit 0 when all is well\n"
    "  --help, -h        print this text\n"
    "  --version, -v     print the version\n";

}  // namespace

// The count is tested first, so argv[1] is read only when it exists. Exactly one argument is
// wanted: "zeruzi a.mdb --help" has an argc of 3 and is not a usage command.
bool IsUsageCommand(int argc, char** argv) {
  return argc == 2 && (Is(argv[1], "--help", "-h") || Is(argv[1], "--version", "-v"));
}

// Meant to follow a true IsUsageCommand. It does not check for --help itself: whatever is not a
// version request, even no argument at all, prints the usage.
int RunUsageCommand(int argc, char** argv) {
  if (argc >= 2 && Is(argv[1], "--version", "-v"))
    std::printf("Zeruzi %s\n", ZERUZI_VERSION);
  else
    std::fputs(kUsage, stdout);
  return 0;
}

}  // namespace zeruzi
