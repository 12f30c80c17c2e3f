// check_command.cpp
#include "main/check_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>

#include "store/project_check.h"

namespace zeruzi {

bool IsCheckCommand(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], "--check") == 0; }

int RunCheckCommand(int argc, char** argv) {
  // No window and no display: a core application is all the check needs.
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  QTextStream out(stdout), err(stderr);
  if (args.size() != 3 || args[2].isEmpty()) {
    err << "usage: zeruzi --check <project file>\n";
    return 2;
  }
  const QString path = QDir::toNativeSeparators(QFileInfo(args[2]).absoluteFilePath());
  const TProjectCheckResult result = CheckProject(args[2]);
  for (const QString& note : result.notes) out << path << ": " << note << '\n';
  switch (result.verdict) {
    case TProjectCheckResult::Verdict::Sound:
      out << path << ": ok\n";
      return 0;
    case TProjectCheckResult::Verdict::Damaged:
      out << path << ": " << result.damage.size() << (result.damage.size() == 1 ? " problem" : " problems") << " found\n";
      for (const QString& line : result.damage) out << "  " << line << '\n';
      return 1;
    case TProjectCheckResult::Verdict::CannotOpen:
      break;
  }
  err << path << ": cannot be opened: " << result.openError << '\n';
  return 2;
}

}  // namespace zeruzi
