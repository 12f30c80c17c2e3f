// bench_migration.cpp
//
// Speed of bringing a version-2 project up to date: a generated 1,000-page
// project in the version-2 form (pages as RTF with jumps, popups, macros,
// buttons, picture and object markers, keywords as text, 100 popups) opened
// without a window, which converts it in place. Each round works on a fresh
// copy, as the conversion runs once per project. Run by hand:
//   bench_migration [--project <path>] [benchmark options]
// The goal is under 20 s for the 1,000 pages.
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "common/bench_project.h"
#include "import/v2_migration.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace {

QString g_source;

// The opening's two messages (the warning and the result) are answered OK.
class TAnswerOk : public zeruzi::IDialogResponder {
 public:
  zeruzi::TDialogAnswer Respond(zeruzi::TDialogRequest&) override { return {zeruzi::mrOk, {}, {}, 1}; }
};

void BM_MigrateV2Project(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<zeruzi::bench::TBenchProjectCopy>(g_source);
    // The pictures the markers name lie beside the generated project.
    const QString images = QFileInfo(g_source).absolutePath() + QStringLiteral("/Images");
    const QString target = QFileInfo(copy->Path()).absolutePath() + QStringLiteral("/Images");
    QDir().mkpath(target);
    for (const QString& name : QDir(images).entryList(QDir::Files)) QFile::copy(images + u'/' + name, target + u'/' + name);
    zeruzi::Tdm module;
    state.ResumeTiming();
    if (!module.OpenProjectDatabase(copy->Path(), false)) state.SkipWithError("open failed");
    state.PauseTiming();
    module.CloseProjectDatabase();
    state.ResumeTiming();
  }
  state.counters["pages"] = 1000;
}
BENCHMARK(BM_MigrateV2Project)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  zeruzi::InstallDialogResponder(std::make_shared<TAnswerOk>());
  zeruzi::InstallV2MigrationRoutine();
  g_source = zeruzi::bench::BenchProjectSource(
      argc, argv, QStringLiteral("zeruzi-bench-v2-1000.mdb"),
      {QStringLiteral("--v2"), QStringLiteral("--pages"), QStringLiteral("1000"), QStringLiteral("--popups"),
       QStringLiteral("100"), QStringLiteral("--doc-size"), QStringLiteral("2000")});
  if (g_source.isEmpty()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
