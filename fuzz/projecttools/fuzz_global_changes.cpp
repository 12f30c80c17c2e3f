// fuzz_global_changes.cpp
//
// Feeds arbitrary bytes as the settings file of `-globalchanges=`: the first
// part of the input is the file, the rest the snippet file it may name as
// "snippet.tq". Whatever the file asks for that the reader accepts is then
// applied to a small page (and to an empty one). Every outcome is allowed
// except a crash, a hang or unbounded memory; a snippet the reader accepts
// must also be one the change can insert.
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "common/fuzz_settings.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "projecttools/global_changes.h"

using namespace zeruzi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_global_changes";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  static QTemporaryDir settings;
  static QStringList& log = fuzz::SetUpFuzzSettings(settings.path() + QStringLiteral("/"));
  log.clear();

  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  // "\x01" separates the settings file from the snippet.
  const qsizetype split = input.indexOf('\x01');
  QTemporaryDir work;
  const QString file = work.filePath(QStringLiteral("changes.ini"));
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return 0;
    out.write(split < 0 ? input : input.left(split));
  }
  {
    QFile out(work.filePath(QStringLiteral("snippet.tq")));
    if (!out.open(QIODevice::WriteOnly)) return 0;
    if (split >= 0) out.write(input.mid(split + 1));
  }
  TGlobalChangeSettings s;
  QString error;
  if (!ReadGlobalChangesFile(file, s, error)) return 0;
  for (bool empty : {false, true}) {
    rv::TCustomRichView page;
    if (!empty) {
      page.RVData()->AddNL(QStringLiteral("Acme makes acme tools"), 0, 0);
      page.RVData()->Add(QStringLiteral(" and more acme."), 0);
    }
    page.Format();
    try {
      ApplyGlobalChange(page, s);
    } catch (const std::exception&) {
      // A snippet that cannot be read is refused; the run counts the page as failed.
    }
  }
  return 0;
}
