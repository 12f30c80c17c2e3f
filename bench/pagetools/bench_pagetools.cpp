// bench_pagetools.cpp
//
// Speed of the project tools over many pages, on a project made from the
// template with 1,000 topics: Replace All of a word that each page holds
// four times (every page loaded by the page core, changed in its editors and
// saved by its normal save, restore points included), and the word count of
// all pages. Targets: Replace All under 15 s, the word count under 3 s. Run by
// hand (configure with -DZERUZI_BUILD_BENCH=ON):
//   bench_pagetools [benchmark options]
#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "app/globals.h"
#include "common/bench_project.h"
#include "pages/page_controls.h"
#include "pages/page_editor_core.h"
#include "pagetools/page_search.h"
#include "pagetools/word_count.h"
#include "platform/db/connection.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/sys/files.h"
#include "store/tq_dm.h"

namespace {

// Sets the topic IDs 1 to kPages in MakeProject, the ID list of Replace All and the number of hits
// expected there, so the three stay in step.
constexpr int kPages = 1000;
// Set in main before the benchmarks run; they open copies of this project and leave it unchanged.
QString g_source;

// Returns a one-paragraph document in the stored form that the RV and RVNonscroll fields hold,
// written by a temporary editor.
QByteArray Document(const QString& text) {
  zeruzi::rv::TRichViewEdit editor;
  editor.RVData()->AddNL(text, 0, 0);
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

void MakeProject(const QString& path) {
  zeruzi::FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + QStringLiteral("/Templates/MasterDatabase.mdb"), path);
  zdb::TADOConnection db(nullptr, QStringLiteral("bench"));
  db.Open(path);
  // One transaction covers the delete and all inserts, which avoids a commit for each row.
  db.BeginTrans();
  db.Execute(QStringLiteral("DELETE FROM Topics"));
  // Holds "foo" exactly four times and "bar" not at all. The check in BM_ReplaceAll1000Pages
  // relies on both.
  const QByteArray body = Document(QStringLiteral("The foo is here, a foo there; the third foo and the last foo end "
                                                  "this paragraph of a page with some more words to count."));
  const QByteArray region = Document(QStringLiteral("Page heading"));
  for (int id = 1; id <= kPages; ++id)
    db.Execute(QStringLiteral("INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ReferencedProject, RV, "
                              "RVNonscroll) VALUES (?, 0, ?, ?, 'T', 0, ?, ?)"),
               {id, id, QStringLiteral("Page %1").arg(id), body, region});
  db.CommitTrans();
  db.Close();
}

// Opens a private copy of the project with a page core and its two editors, outside the timed
// loops. The copy is declared first and so destroyed last, after the module that has it open.
struct TOpenProject {
  explicit TOpenProject(const QString& source) : copy(source) {
    module = std::make_unique<zeruzi::Tdm>();
    // Pauses requested through this hook return at once and add nothing to the measured time.
    module->Hooks.Sleep = [](int) {};
    module->RecordInProgramSettings = false;
    zeruzi::dm = module.get();
    module->OpenProjectDatabase(copy.Path(), false);
    zeruzi::BO_VTC_READY = true;
    zeruzi::I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
    window.rvNonscroll = &rvNonscroll;
    window.rvScroll = &rvScroll;
    core = std::make_unique<zeruzi::TPageEditorCore>(*module, window);
  }
  ~TOpenProject() {
    // The core refers to the module and the editors, so it goes before the database is closed.
    core.reset();
    module->CloseProjectDatabase();
    zeruzi::dm = nullptr;
  }
  zeruzi::bench::TBenchProjectCopy copy;
  std::unique_ptr<zeruzi::Tdm> module;
  zeruzi::rv::TRichViewEdit rvNonscroll, rvScroll;
  zeruzi::TPageWindow window;
  std::unique_ptr<zeruzi::TPageEditorCore> core;
};

void BM_ReplaceAll1000Pages(benchmark::State& state) {
  TOpenProject project(g_source);
  QList<int> ids;
  for (int id = 1; id <= kPages; ++id) ids << id;
  // The direction flips each round: foo to bar, then bar back to foo. Every round therefore finds
  // 4 × 1,000 = 4,000 hits without a fresh copy.
  bool forth = true;
  for (auto _ : state) {
    const zeruzi::TReplaceAllResult result = zeruzi::ReplaceAllInPages(
        *project.core, *project.module->db, false, ids, {forth ? QStringLiteral("foo") : QStringLiteral("bar")},
        forth ? QStringLiteral("bar") : QStringLiteral("foo"));
    if (result.Replacements != 4 * kPages) state.SkipWithError("not every hit was replaced");
    forth = !forth;
  }
}
BENCHMARK(BM_ReplaceAll1000Pages)->Unit(benchmark::kSecond)->Iterations(2);

void BM_WordCount1000Pages(benchmark::State& state) {
  TOpenProject project(g_source);
  for (auto _ : state) {
    const zeruzi::TWordCountResult result = zeruzi::CountProjectWords(*project.module);
    benchmark::DoNotOptimize(result.Total);
  }
}
BENCHMARK(BM_WordCount1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Has to precede the QGuiApplication, which picks its platform plugin when constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  zeruzi::RegisterPageControlClasses();
  // The folder is deleted with this object, so it has to outlive the benchmark runs that copy
  // g_source.
  QTemporaryDir tmp;
  g_source = tmp.filePath(QStringLiteral("Tools.mdb"));
  MakeProject(g_source);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
