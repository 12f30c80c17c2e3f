// diagnostic_log_driver.cpp
//
// A start of the program reduced to its log: sets up the diagnostic log in the
// settings folder given as the first argument, writes the second argument and
// ends. Two runs show what a second start of the program leaves behind.
// With "--hold" as the third argument the run prints the name of its log file,
// waits for a line on standard input, writes "<second argument> again" and
// ends: a copy that keeps running while others start.
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

#include "app/diagnostic_log.h"
#include "app/globals.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  zeruzi::WS_PROJECTS_FOLDER = QString::fromLocal8Bit(argv[1]);
  zeruzi::SetupDiagnosticLog();
  QCoreApplication app(argc, argv);
  const QString text = QString::fromLocal8Bit(argv[2]);
  zeruzi::LogMessageSafe(text);
  if (argc > 3 && std::strcmp(argv[3], "--hold") == 0) {
    std::printf("%s\n", qPrintable(zeruzi::MainLog().FileName()));
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 3;
    zeruzi::LogMessageSafe(text + QStringLiteral(" again"));
  }
  return zeruzi::MainLog().Enabled() ? 0 : 1;
}
