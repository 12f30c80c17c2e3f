// bench_translation_store.cpp
//
// Speed of the translation store on a generated 1,000-page project whose pages
// hold 20 KB documents: adding a language (template copy, every section
// seeded with its blobs as stored, counters, revision log, folders, images),
// loading it (every translation dataset reopened on the language's own
// database) and a cascade with 20 retitled pages. Run by hand:
//   bench_translation_store [--project <path>] [benchmark options]
// Targets: adding under 4 s, loading under 300 ms, the cascade under 3 s,
// peak memory under 300 MB
// (see "maxrss_mb").
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "app/plini.h"
#include "common/bench_project.h"
#include "store/tq_dm.h"
#include "translation/store/tr_cascade.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_delete.h"
#include "translation/store/tr_language_load.h"

namespace {

QString g_project;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_AddLanguage(benchmark::State& state) {
  zeruzi::Tdm module;
  zeruzi::dm = &module;
  if (!module.OpenProjectDatabase(g_project, false)) {
    state.SkipWithError("open failed");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    zeruzi::TNewTrLanguage request;
    request.language = QStringLiteral("French %1").arg(++round);
    request.lid = QStringLiteral("0x040c");
    if (!zeruzi::AddTranslationLanguage(module, request).ok) state.SkipWithError("adding failed");
    state.PauseTiming();
    zeruzi::DeleteTrLanguage(module, request.language, request.language);
    state.ResumeTiming();
  }
  state.counters["pages"] = module.dsT->RecordCount();
  state.counters["maxrss_mb"] = PeakMegabytes();
  module.CloseProjectDatabase();
  zeruzi::dm = nullptr;
}
BENCHMARK(BM_AddLanguage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadLanguage(benchmark::State& state) {
  zeruzi::Tdm module;
  zeruzi::dm = &module;
  if (!module.OpenProjectDatabase(g_project, false)) {
    state.SkipWithError("open failed");
    return;
  }
  zeruzi::TNewTrLanguage request;
  request.language = QStringLiteral("German");
  request.lid = QStringLiteral("0x0407");
  if (!zeruzi::AddTranslationLanguage(module, request).ok) {
    state.SkipWithError("adding failed");
    return;
  }
  zeruzi::TTrLanguageViews views;
  for (auto _ : state) {
    if (!zeruzi::LoadTranslationLanguage(module, request.language, views)) state.SkipWithError("loading failed");
  }
  state.counters["topics"] = module.dsTrT->RecordCount();
  state.counters["maxrss_mb"] = PeakMegabytes();
  zeruzi::DeleteTrLanguage(module, request.language, request.language);
  module.CloseProjectDatabase();
  zeruzi::dm = nullptr;
}
BENCHMARK(BM_LoadLanguage)->Unit(benchmark::kMillisecond)->Iterations(5);

// Cascade Changes with 20 pages retitled in the base.
void BM_CascadeTwentyChangedPages(benchmark::State& state) {
  zeruzi::Tdm module;
  zeruzi::dm = &module;
  if (!module.OpenProjectDatabase(g_project, false)) {
    state.SkipWithError("open failed");
    return;
  }
  zeruzi::TNewTrLanguage request;
  request.language = QStringLiteral("Spanish");
  request.lid = QStringLiteral("0x0c0a");
  if (!zeruzi::AddTranslationLanguage(module, request).ok) {
    state.SkipWithError("adding failed");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    module.db->Execute(QStringLiteral("UPDATE Topics SET Title = Title & '*' WHERE ID <= 20"));
    state.ResumeTiming();
    const zeruzi::TTrCascadeRequest cascade{request.language, QStringLiteral("1.%1").arg(round), true, {}};
    if (!zeruzi::CascadeTrPageChanges(module, cascade).ok) state.SkipWithError("cascade failed");
  }
  state.counters["maxrss_mb"] = PeakMegabytes();
  zeruzi::DeleteTrLanguage(module, request.language, request.language);
  module.CloseProjectDatabase();
  zeruzi::dm = nullptr;
}
BENCHMARK(BM_CascadeTwentyChangedPages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const zeruzi::bench::TBenchProjectCopy project(zeruzi::bench::BenchProjectSource(
      argc, argv, QStringLiteral("zeruzi-bench-translation-1000.mdb"),
      {QStringLiteral("--pages"), QStringLiteral("1000"), QStringLiteral("--doc-size"), QStringLiteral("20000")}));
  if (!project.IsValid()) return 1;
  g_project = project.Path();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
