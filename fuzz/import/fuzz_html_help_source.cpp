// fuzz_html_help_source.cpp
//
// The readers of an HTML Help project's own files on arbitrary bytes: the
// bytes as a contents or index sitemap (in the Western and the Japanese code
// page) and as a project file with its options and [FILES] lines. The entries
// read are walked to their deepest nesting. Any outcome but a clean return
// (crash, hang, sanitizer report) is a finding.
#include "import/html_help_source.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace zeruzi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_html_help_source";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
  static QTemporaryDir folder;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  size_t seen = 0;
  std::function<void(const std::vector<THhcEntry>&)> walk = [&](const std::vector<THhcEntry>& entries) {
    for (const THhcEntry& e : entries) {
      seen += size_t(e.name.size() + e.locals.size());
      walk(e.children);
    }
  };
  for (int codePage : {1252, 932}) walk(ReadSitemap(bytes, codePage));
  const QString path = folder.filePath(QStringLiteral("p.hhp"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    file.write(bytes);
    file.close();
    THtmlHelpProject project;
    if (ReadHhpFile(path, project)) seen += size_t(project.files.size() + project.title.size());
  }
  return seen == size_t(-1);
}
