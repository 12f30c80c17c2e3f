// bench_pageprops.cpp
//
// Speed of the page-property commands over many pages, on a project made
// from the template with 10,000 topics, half of them listing a condition:
// switching that condition (every exclusion recomputed and stored), adding
// a condition to all pages, and Reset HelpIDs. Each runs in its one
// transaction, as in the program. Run by hand:
//   bench_pageprops [benchmark options]
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "pageprops/page_conditions.h"
#include "pageprops/page_ids.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"

namespace {

constexpr int kPages = 10000;
QString g_project;

void MakeProject(const QString& path) {
  zeruzi::FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"), path);
  zdb::TADOConnection db(nullptr, QStringLiteral("bench"));
  db.Open(path);
  db.BeginTrans();
  db.Execute(QStringLiteral("DELETE FROM Topics"));
  db.Execute(QStringLiteral("DELETE FROM Conditions"));
  db.Execute(QStringLiteral("INSERT INTO Conditions (ID, Condition, [Use]) VALUES (1, 'Web', 1)"));
  const QByteArray web = zeruzi::WriteConditionList({QStringLiteral("Web")});
  for (int id = 1; id <= kPages; ++id) {
    db.Execute(QStringLiteral("INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, HelpID, BuildTags) "
                              "VALUES (?, 0, ?, ?, 'T', ?, ?)"),
               {id, id, QStringLiteral("Page %1").arg(id), id, id % 2 ? web : QByteArray()});
  }
  db.CommitTrans();
  db.Close();
}

void BM_SwitchCondition(benchmark::State& state) {
  zdb::TADOConnection db(nullptr, QStringLiteral("bench"));
  db.Open(g_project);
  bool use = false;
  for (auto _ : state) {
    const int written = zeruzi::SwitchCondition(db, 1, use);
    benchmark::DoNotOptimize(written);
    use = !use;
  }
}
BENCHMARK(BM_SwitchCondition)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_AddConditionToAllPages(benchmark::State& state) {
  zdb::TADOConnection db(nullptr, QStringLiteral("bench"));
  db.Open(g_project);
  for (auto _ : state) {
    benchmark::DoNotOptimize(zeruzi::AddConditionToAllPages(db, QStringLiteral("Print")));
    state.PauseTiming();
    zeruzi::RemoveConditionFromAllPages(db, QStringLiteral("Print"));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddConditionToAllPages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ResetHelpIDs(benchmark::State& state) {
  zdb::TADOConnection db(nullptr, QStringLiteral("bench"));
  db.Open(g_project);
  QList<int> order;
  for (int id = 1; id <= kPages; ++id) order << id;
  int start = 100;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zeruzi::ResetHelpIDs(db, order, start, 500000));
    start += kPages;
  }
}
BENCHMARK(BM_ResetHelpIDs)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir tmp;
  g_project = tmp.filePath(QStringLiteral("Bench.mdb"));
  MakeProject(g_project);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
