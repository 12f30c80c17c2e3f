// check_command.cpp
#include "main/check_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>

#include "store/project_check.h"

namespace zeruzi {

namespace {

// What the check prints comes partly from files anyone with access to the
// project folder can write (lock and sign-on files, file names). Control
// characters are written as escapes, so no byte of them can move the cursor,
// set the terminal's title or clear the screen of whoever runs the check, and
// every finding stays on one line.
QString Printable(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\n') {
      out += QStringLiteral("\\n");
    } else if (u == u'\r') {
      out += QStringLiteral("\\r");
    } else if (u == u'\t') {
      out += QStringLiteral("\\t");
    } else if (u < 0x20 || (u >= 0x7F && u < 0xA0) || c.category() == QChar::Other_Format) {
      out += QStringLiteral("\\x{") + QString::number(u, 16).toUpper() + u'}';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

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
  const QString path = Printable(QDir::toNativeSeparators(QFileInfo(args[2]).absoluteFilePath()));
  const TProjectCheckResult result = CheckProject(args[2]);
  for (const QString& note : result.notes) out << path << ": " << Printable(note) << '\n';
  switch (result.verdict) {
    case TProjectCheckResult::Verdict::Sound:
      out << path << ": ok\n";
      return 0;
    case TProjectCheckResult::Verdict::Damaged:
      out << path << ": " << result.damage.size() << (result.damage.size() == 1 ? " problem" : " problems") << " found\n";
      for (const QString& line : result.damage) out << "  " << Printable(line) << '\n';
      return 1;
    case TProjectCheckResult::Verdict::CannotOpen:
      break;
  }
  err << path << ": cannot be opened: " << Printable(result.openError) << '\n';
  return 2;
}

}  // namespace zeruzi
