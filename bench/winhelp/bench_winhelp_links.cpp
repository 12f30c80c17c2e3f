// bench_winhelp_links.cpp
//
// bench_winhelp_links [pages]: the WinHelp sources of three projects made by
// zeruzi-make-project --rich (default 1,000 pages each): small pages
// (--doc-size 2000) with 7 links a page, the same with 28 links a page, and
// pages of ten times the text (--doc-size 20000) with 7 links. Prints the
// time of each and the ratios to the first. Targets: four times the links at
// most 4.5 times the time, ten times the text at most 12 times.
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "common/bench_project.h"

#include <sys/resource.h>

#include <cstdio>

#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compile_registry.h"
#include "compile/compile_session.h"
#include "output/winhelp/winhelp_compiler.h"
#include "store/tq_dm.h"

using namespace zeruzi;

namespace {

// Processor time of this process so far, user and system, in milliseconds:
// on a loaded machine the figure that says what the work itself costs.
long long CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Processor milliseconds for the WinHelp sources of a copy of the project; -1 when it failed.
qint64 TimeSources(const QString& source) {
  bench::TBenchProjectCopy copy(source);
  if (!copy.IsValid()) return -1;
  Tdm module;
  module.Hooks.Sleep = [](int) {};
  dm = &module;
  if (!module.OpenProjectDatabase(copy.Path(), false)) {
    dm = nullptr;
    return -1;
  }
  TOutputRegistry outputs;
  TCompileSession session(module, outputs);
  session.FCommandLineFormat = QStringLiteral("winhelp");
  TWinHelpCompiler compiler(module, &session);
  QElapsedTimer timer;
  timer.start();
  const long long cpuBefore = CpuMs();
  const int result = compiler.Compile32bit();
  const qint64 wall = timer.elapsed();
  const qint64 ms = CpuMs() - cpuBefore;
  std::printf("  %d topic files, result %d, %lld ms on the clock\n", int(compiler.FRtfFiles.size()), result, wall);
  module.CloseProjectDatabase();
  dm = nullptr;
  return result == 1 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadEnglish();
  struct TRun {
    const char* name;
    int links, size;
    qint64 ms = -1;
  } runs[] = {{"7 links a page, 2,000 characters", 7, 2000},
              {"28 links a page, 2,000 characters", 28, 2000},
              {"7 links a page, 20,000 characters", 7, 20000}};
  for (TRun& run : runs) {
    const QString name = QStringLiteral("zeruzi-bench-winhelp-%1-%2-%3.mdb").arg(pages).arg(run.links).arg(run.size);
    const QString source = bench::BenchProjectSource(
        1, argv, name,
        {QStringLiteral("--rich"), QStringLiteral("--pages"), QString::number(pages), QStringLiteral("--links-per-page"),
         QString::number(run.links), QStringLiteral("--doc-size"), QString::number(run.size)});
    if (source.isEmpty()) return 1;
    std::printf("%d pages, %s:\n", pages, run.name);
    run.ms = TimeSources(source);
    std::printf("  sources in %lld ms of processor time\n", run.ms);
    std::fflush(stdout);
    if (run.ms < 0) return 1;
  }
  const double links = double(runs[1].ms) / double(std::max<qint64>(1, runs[0].ms));
  const double text = double(runs[2].ms) / double(std::max<qint64>(1, runs[0].ms));
  std::printf("four times the links: %.2fx the time (target at most 4.5x)\n", links);
  std::printf("ten times the text: %.2fx the time (target at most 12x)\n", text);
  return 0;
}
