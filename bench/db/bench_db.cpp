// bench_db.cpp
//
// Speed and memory of the data layer on the generated realistic 10,000-page
// project with 70,000 links: opening every data set the project opening opens
// (argument 0: every row read at once; 1: the link rows read on first use, as
// the project store opens them),
// posting one changed column, and locating pages by ID. Run by hand:
//   bench_db [--project <path>] [benchmark options]
// Without --project the project is generated once into the temporary folder
// (the realistic project the other benches share, see bench_project.h).
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

QString g_project;

long ResidentKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

struct OpenedDataSet {
  const char* name;
  const char* text;
  const char* sort;
  bool deferred = false;   // the store reads its rows on first use
};
// The data sets the project opening opens, in its order, with their sorts.
const OpenedDataSet kOpening[] = {
    {"ds", "select * from Project", ""},
    {"dsT", "select * from Topics order by ParentID, Sequence", "ParentID, Sequence"},
    {"dsTGeneric", "select * from Topics order by ParentID, Sequence", "ParentID, Sequence"},
    {"dsP", "select * from Popups order by Title", "Title"},
    {"dsPGeneric", "select * from Popups order by Title", "Title"},
    {"dsK", "select * from Keys order by ParentID, Sequence", "ParentID, Sequence"},
    {"dsLinks", "select * from Links order by LinkID", "LinkID", true},
    {"dsStyles", "select * from Styles order by StyleName", "StyleType, StyleName"},
    {"dsKT", "select * from KeysTopics", ""},
    {"dsIPBFN", "select * from KeysTopics", ""},
    {"dsV", "select * from Variables  order by Variable", "Variable"},
    {"dsTr", "select * from TranslatedProject", "TrLanguage"},
    {"dsW", "select * from Windows", "Name"},
    {"dsConditions", "select * from Conditions order by Condition", "Condition"},
    {"dsWeb", "select * from Website", ""},
    {"dsDoc", "select *  from Documentation", ""},
    {"dsTasks", "select * from Tasks order by Priority, Done", "Priority, Done"},
    {"dsPre", "select * from PreCompile order by PageID", "PageID"},
    {"dsImages", "select * from Images order by PageID", "PageID"},
    {"dsRegister", "select * from ProjectRegister order by ReferencedProject", "ReferencedProject"},
    {"dsVTDb", "select * from Topics order by ParentID, Sequence", ""},
    {"dsVtDbPopups", "select * from Topics order by ParentID, Sequence", ""},
};

std::vector<std::unique_ptr<zdb::TADODataSet>> OpenAll(zdb::TADOConnection& db, bool deferLinks) {
  std::vector<std::unique_ptr<zdb::TADODataSet>> out;
  for (const OpenedDataSet& s : kOpening) {
    auto ds = std::make_unique<zdb::TADODataSet>(nullptr, QLatin1String(s.name));
    ds->SetConnection(&db);
    ds->SetCommandText(QLatin1String(s.text));
    ds->DeferRows = deferLinks && s.deferred;
    ds->Open();
    if (*s.sort) ds->SetSort(QLatin1String(s.sort));
    out.push_back(std::move(ds));
  }
  return out;
}

void BM_OpenProjectDataSets(benchmark::State& state) {
  long grown = 0;
  for (auto _ : state) {
    const long before = ResidentKb();
    zdb::TADOConnection db(nullptr, QStringLiteral("db"));
    db.Open(g_project);
    auto sets = OpenAll(db, state.range(0) != 0);
    benchmark::DoNotOptimize(sets.size());
    grown = std::max(grown, ResidentKb() - before);
  }
  state.counters["rss_growth_MB"] = double(grown) / 1024.0;
}
BENCHMARK(BM_OpenProjectDataSets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PostOneColumn(benchmark::State& state) {
  zdb::TADOConnection db(nullptr, QStringLiteral("db"));
  db.Open(g_project);
  zdb::TADODataSet dsT(nullptr, QStringLiteral("dsT"));
  dsT.SetConnection(&db);
  dsT.SetCommandText(QStringLiteral("select * from Topics order by ParentID, Sequence"));
  dsT.Open();
  dsT.SetRecNo(5000);
  int v = 0;
  for (auto _ : state) {
    dsT.Edit();
    dsT.FieldByName(QStringLiteral("ImageIndex")).SetAsInteger(++v % 50);
    dsT.Post();
  }
}
BENCHMARK(BM_PostOneColumn)->Unit(benchmark::kMicrosecond);

// The same post inside a transaction: the layer's own cost without the two
// fsyncs of a commit.
void BM_PostOneColumnInTransaction(benchmark::State& state) {
  zdb::TADOConnection db(nullptr, QStringLiteral("db"));
  db.Open(g_project);
  zdb::TADODataSet dsT(nullptr, QStringLiteral("dsT"));
  dsT.SetConnection(&db);
  dsT.SetCommandText(QStringLiteral("select * from Topics order by ParentID, Sequence"));
  dsT.Open();
  dsT.SetRecNo(5000);
  db.BeginTrans();
  int v = 0;
  for (auto _ : state) {
    dsT.Edit();
    dsT.FieldByName(QStringLiteral("ImageIndex")).SetAsInteger(++v % 50);
    dsT.Post();
  }
  db.RollbackTrans();
}
BENCHMARK(BM_PostOneColumnInTransaction)->Unit(benchmark::kMicrosecond);

void BM_Locate10000(benchmark::State& state) {
  zdb::TADOConnection db(nullptr, QStringLiteral("db"));
  db.Open(g_project);
  zdb::TADODataSet dsT(nullptr, QStringLiteral("dsT"));
  dsT.SetConnection(&db);
  dsT.SetCommandText(QStringLiteral("select * from Topics order by ParentID, Sequence"));
  dsT.Open();
  for (auto _ : state) {
    for (int id = 1; id <= 10000; ++id) benchmark::DoNotOptimize(dsT.Locate(QStringLiteral("ID"), id));
  }
}
BENCHMARK(BM_Locate10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  for (int i = 1; i + 1 < argc; ++i)
    if (QByteArray(argv[i]) == "--project") g_project = QString::fromLocal8Bit(argv[i + 1]);
  if (g_project.isEmpty()) {
    g_project = QDir::temp().filePath(QStringLiteral("zeruzi-bench-realistic-10000-4000.mdb"));
    if (!QFileInfo::exists(g_project)) {
      const int rc = QProcess::execute(QStringLiteral(ZERUZI_MAKE_PROJECT),
                                       {QStringLiteral("--rich"), QStringLiteral("--pages"), QStringLiteral("10000"),
                                        QStringLiteral("--links-per-page"), QStringLiteral("7"),
                                        QStringLiteral("--doc-size"), QStringLiteral("4000"), g_project});
      if (rc != 0) return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
