// bench_store.cpp
//
// Speed of the project store on the generated realistic 10,000-page project
// with 70,000 links: opening the project without a window (every data set of
// the opening, the upgrades, the project fields and the sign-on; argument 0
// reads the link rows at the opening, 1 on first use as the store does), and Save
// All with one modified page (the project row, its property store and one
// page's document and properties). Run by hand:
//   bench_store [--project <path>] [benchmark options]
// Without --project the project is generated once into the temporary folder.
#include "store/tq_project.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include "common/bench_project.h"
#include "store/property_indexes.h"

namespace {

QString g_project;

long ResidentKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

void BM_OpenProjectDatabase(benchmark::State& state) {
  zeruzi::Tdm module;
  module.dsLinks->DeferRows = state.range(0) != 0;
  long grown = 0;
  for (auto _ : state) {
    const long before = ResidentKb();
    if (!module.OpenProjectDatabase(g_project, false)) state.SkipWithError("open failed");
    state.PauseTiming();
    grown = std::max(grown, ResidentKb() - before);
    module.CloseProjectDatabase();
    state.ResumeTiming();
  }
  state.counters["pages"] = 10000;
  state.counters["rss_growth_MB"] = double(grown) / 1024.0;
}
BENCHMARK(BM_OpenProjectDatabase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveAllOneModifiedPage(benchmark::State& state) {
  zeruzi::Tdm module;
  zeruzi::TProjectCommands commands(module);
  if (!module.OpenProjectDatabase(g_project, false)) {
    state.SkipWithError("open failed");
    return;
  }
  module.dsT->First();
  module.dsT->MoveBy(5000);
  QByteArray document = module.dsT->FieldByName(QStringLiteral("RV")).AsBytes();
  zeruzi::TPropertyStore page;
  zeruzi::InitialisePageStore(page, true);
  int round = 0;
  // What the page saver does for the page on screen: its document and its
  // property store, one post.
  commands.Hooks.EditorsModified = [] { return true; };
  commands.Hooks.SaveCurrentPage = [&](bool) {
    zdb::TDataSet& t = *module.dsT;
    t.Edit();
    document[0] = char('a' + round % 26);
    t.FieldByName(QStringLiteral("RV")).SetAsBytes(document);
    zeruzi::PreparePageStoreForTopicSave(page, t.FieldByName(QStringLiteral("ID")).AsInteger());
    zeruzi::SaveStoreToField(page, t.FieldByName(QStringLiteral("Properties")));
    t.Post();
  };
  for (auto _ : state) {
    ++round;
    module.SetProjectProperty(zeruzi::ProjectProp::HelpTitle, QStringLiteral("Title %1").arg(round));
    commands.btnSaveProjectClick(zeruzi::TSaveSender::SaveAllButton);
  }
}
BENCHMARK(BM_SaveAllOneModifiedPage)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const zeruzi::bench::TBenchProjectCopy project(zeruzi::bench::RealisticProjectSource(argc, argv, 10000));
  if (!project.IsValid()) return 1;
  g_project = project.Path();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
