// bench_htmlhelp.cpp
//
// bench_htmlhelp [pages] [--generated] [--project FILE] [--sources-only]: makes a project from
// the template with the given number of pages (default 1,000), each with
// text, a table and a picture and two keywords (with --generated: the
// realistic project of zeruzi-make-project --rich, seven links a page, lists,
// tables and pictures), then times writing every HTML Help source (target under 2 s),
// the same with AutoLink on, its ~3,000 titles and keywords as phrases (adds
// under 3 s), the whole compile with chmcmd (target under 15 s), the whole
// wxWidgets help book compile with AutoLink on (target under 3 s), and prints
// the peak memory (target under 300 MB).
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "common/bench_documents.h"
#include "common/bench_project.h"

#include <sys/resource.h>

#include <cstdio>

#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/topic_html_writer.h"
#include "output/htmlhelp/autolink.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/db/connection.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/files.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

using namespace zeruzi;

namespace {

QByteArray PageDocument(int page) { return bench::SmallHelpPage(page, false, true); }

// Processor time of this process so far, user and system, in milliseconds:
// on a loaded machine the figure that says what the pass itself costs.
long long CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

long PeakMegabytes(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  int pages = 1000;
  bool generated = false, sourcesOnly = false;
  QString given;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--generated") generated = true;
    else if (arg == "--project" && i + 1 < argc) given = QString::fromLocal8Bit(argv[++i]);
    else if (arg == "--sources-only") sourcesOnly = true;
    else pages = std::atoi(argv[i]);
  }
  QTemporaryDir dir;
  plIni = TIniSettings();
  plIni.IniFile = dir.filePath(QStringLiteral("settings.ini"));
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadEnglish();
  InstallTopicHtmlWriter();
  const QString project = dir.filePath(QStringLiteral("Bench/Bench.mdb"));
  QDir().mkpath(dir.filePath(QStringLiteral("Bench")));
  if (!given.isEmpty()) {
    if (!QFile::copy(given, project)) return 1;
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
  } else if (generated) {
    QElapsedTimer made;
    made.start();
    // Pages of the size the plain bench pages have, so the figures compare.
    if (QProcess::execute(QStringLiteral(ZERUZI_MAKE_PROJECT),
                          bench::RealisticProjectArguments(pages, 1500) + QStringList{project}) != 0)
      return 1;
    std::printf("generated %d pages with 7 links each in %lld ms\n", pages, made.elapsed());
  } else {
    FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"), project);
    zdb::TADOConnection db(nullptr, QStringLiteral("bench"));
    db.Open(project);
    db.Execute(QStringLiteral("DELETE FROM Topics"));
    db.Execute(QStringLiteral("BEGIN"));
    bench::InsertBenchChapters(db, pages, PageDocument, [&db](int i) { bench::InsertBenchKeywords(db, i); });
    db.Execute(QStringLiteral("COMMIT"));
  }
  Tdm module;
  module.Hooks.Sleep = [](int) {};
  dm = &module;
  if (!module.OpenProjectDatabase(project, false)) return 1;
  module.SetProjectProperty(ProjectProp::OutputFileName, QStringLiteral("Bench"));
  module.mw.fldHelpTitle = QStringLiteral("Bench");

  THtmlHelpCompiler sources(module, nullptr);
  QElapsedTimer timer;
  const long long cpuBefore = CpuMs();
  timer.start();
  sources.PrepareRun();
  if (!sources.CompileHtmlHelpCheckBasics() || !sources.WriteSources()) return 1;
  const qint64 sourcesMs = timer.elapsed();
  std::printf("sources: %d pages written in %lld ms (processor %lld ms)\n", int(sources.FWrittenPages.size()), sourcesMs,
              CpuMs() - cpuBefore);
  if (sourcesOnly) {
    std::printf("peak memory: %ld MB\n", PeakMegabytes(RUSAGE_SELF));
    module.CloseProjectDatabase();
    dm = nullptr;
    return 0;
  }

  // The same again over the pages now there, the baseline of the AutoLink run.
  THtmlHelpCompiler again(module, nullptr);
  timer.restart();
  again.PrepareRun();
  if (!again.CompileHtmlHelpCheckBasics() || !again.WriteSources()) return 1;
  const qint64 againMs = timer.elapsed();
  std::printf("sources again over the written pages: %lld ms\n", againMs);

  module.SetProjectProperty(ProjectProp::AutoLinkHtmlHelp, QStringLiteral("Y"));
  THtmlHelpCompiler linked(module, nullptr);
  timer.restart();
  linked.PrepareRun();
  if (!linked.CompileHtmlHelpCheckBasics() || !linked.WriteSources()) return 1;
  const qint64 linkedMs = timer.elapsed();
  std::printf("sources with AutoLink: %lld ms, AutoLink adds %lld ms (%d phrases)\n", linkedMs, linkedMs - againMs,
              linked.FAutoLinker ? int(linked.FAutoLinker->Phrases().size()) : 0);

  THtmlHelpCompiler whole(module, nullptr);
  timer.restart();
  const bool ok = whole.CompileHtmlHelp();
  const qint64 wholeMs = timer.elapsed();
  std::printf("whole compile with chmcmd: %s in %lld ms (%s)\n", ok ? "ok" : "FAILED", wholeMs,
              qPrintable(whole.FChmFile));
  THtmlHelpCompiler book(module, nullptr);
  book.WxMode = true;
  timer.restart();
  const bool bookOk = book.CompileHtmlHelp();
  const qint64 bookMs = timer.elapsed();
  std::printf("whole wxWidgets book compile: %s in %lld ms (%s, %lld bytes)\n", bookOk ? "ok" : "FAILED", bookMs,
              qPrintable(book.FChmFile), qint64(QFileInfo(book.FChmFile).size()));
  std::printf("peak memory: %ld MB (the compiler process: %ld MB)\n", PeakMegabytes(RUSAGE_SELF),
              PeakMegabytes(RUSAGE_CHILDREN));
  module.CloseProjectDatabase();
  dm = nullptr;
  return ok && bookOk ? 0 : 1;
}
