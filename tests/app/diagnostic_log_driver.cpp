// diagnostic_log_driver.cpp
//
// A start of the program reduced to its log: sets up the diagnostic log in the
// settings folder given as the first argument, writes the second argument and
// ends. Two runs show what a second start of the program leaves behind.
#include <QCoreApplication>

#include "app/diagnostic_log.h"
#include "app/globals.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  zeruzi::WS_PROJECTS_FOLDER = QString::fromLocal8Bit(argv[1]);
  zeruzi::SetupDiagnosticLog();
  QCoreApplication app(argc, argv);
  zeruzi::LogMessageSafe(QString::fromLocal8Bit(argv[2]));
  return zeruzi::MainLog().Enabled() ? 0 : 1;
}
