// bench_translation_store.cpp
//
// Speed of the translation store on the generated realistic 1,000-page
// project (bench_project.h): adding a language (template copy, every section
// seeded with its blobs as stored, counters, revision log, folders, images),
// loading it (every translation dataset reopened on the language's own
// database), a cascade with 20 retitled pages over every section, and the
// merge of a revision package of the whole language with 20 pages changed.
// Run by hand:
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
#include "translation/store/tr_revision_import.h"
#include "platform/db/jettext.h"
#include "platform/sys/files.h"
#include "platform/zip/zip.h"

#include <sqlite3.h>

namespace {

// Path of the project database the benchmarks work on. main sets it before any benchmark runs, and
// each benchmark opens that same file with its own module, so what one leaves behind is seen by
// the next. That is why each deletes the language it added once its loop is done.
QString g_project;

// Linux gives ru_maxrss in kilobytes, so 307,200 comes out as 300. The value is the highest mark
// of the whole process and never falls, so a benchmark also shows peaks reached by those that ran
// before it.
double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_AddLanguage(benchmark::State& state) {
  zeruzi::Tdm module;
  // The global is set before the project opens and cleared after it closes, because the module
  // lives only as long as this function.
  zeruzi::dm = &module;
  if (!module.OpenProjectDatabase(g_project, false)) {
    state.SkipWithError("open failed");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    zeruzi::TNewTrLanguage request;
    // The count goes up before it is used, so the rounds add "French 1", "French 2" and "French
    // 3", all with the same language id.
    request.language = QStringLiteral("French %1").arg(++round);
    request.lid = QStringLiteral("0x040c");
    if (!zeruzi::AddTranslationLanguage(module, request).ok) state.SkipWithError("adding failed");
    // Deleting the language is kept out of the measured time. It has to happen in every round, or
    // each later round would add to a project that already holds the earlier languages.
    state.PauseTiming();
    zeruzi::DeleteTrLanguage(module, request.language, request.language);
    state.ResumeTiming();
  }
  // Read while the project is still open, as the count comes from the module's own dataset.
  state.counters["pages"] = module.dsT->RecordCount();
  state.counters["maxrss_mb"] = PeakMegabytes();
  module.CloseProjectDatabase();
  zeruzi::dm = nullptr;
}
// The number of rounds is fixed, so the library does not pick one from the time a round takes; the
// figure reported is the mean of a round.
BENCHMARK(BM_AddLanguage)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opens the project in module and adds the language; false (the state told) when either fails.
bool OpenWithLanguage(zeruzi::Tdm& module, benchmark::State& state, const QString& language, const QString& lid) {
  // On success the pointer stays set when this returns: the caller works with the open module and
  // clears the pointer itself after closing the project.
  zeruzi::dm = &module;
  if (!module.OpenProjectDatabase(g_project, false)) {
    state.SkipWithError("open failed");
    return false;
  }
  zeruzi::TNewTrLanguage request;
  request.language = language;
  request.lid = lid;
  // Callers get here before their timing loop starts, so the cost of adding the language is not
  // part of their figures.
  if (!zeruzi::AddTranslationLanguage(module, request).ok) {
    state.SkipWithError("adding failed");
    return false;
  }
  return true;
}

void BM_LoadLanguage(benchmark::State& state) {
  zeruzi::Tdm module;
  zeruzi::TNewTrLanguage request;
  request.language = QStringLiteral("German");
  if (!OpenWithLanguage(module, state, request.language, QStringLiteral("0x0407"))) return;
  // One set of views serves all rounds, so from the second round on the loading goes into views
  // that were already filled.
  zeruzi::TTrLanguageViews views;
  for (auto _ : state) {
    if (!zeruzi::LoadTranslationLanguage(module, request.language, views)) state.SkipWithError("loading failed");
  }
  // The topic count comes from the dataset the last round opened, so it must be read before the
  // language is deleted and the project closed.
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
  zeruzi::TNewTrLanguage request;
  request.language = QStringLiteral("Spanish");
  if (!OpenWithLanguage(module, state, request.language, QStringLiteral("0x0c0a"))) return;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    // Adds one more star to the titles in every round, so after three rounds a title ends in "***"
    // and each cascade again finds titles that differ from the last one. The stars stay in the
    // project after this benchmark. The text is joined with & here, while the package statements
    // further down go straight to SQLite and need ||.
    module.db->Execute(QStringLiteral("UPDATE Topics SET Title = Title & '*' WHERE ID <= 20"));
    state.ResumeTiming();
    // Each round gets a revision of its own: 1.1, 1.2, 1.3.
    const zeruzi::TTrCascadeRequest cascade{request.language, QStringLiteral("1.%1").arg(round), true, {}};
    if (!zeruzi::CascadeTrPageChanges(module, cascade).ok) state.SkipWithError("cascade failed");
  }
  state.counters["maxrss_mb"] = PeakMegabytes();
  zeruzi::DeleteTrLanguage(module, request.language, request.language);
  module.CloseProjectDatabase();
  zeruzi::dm = nullptr;
}
BENCHMARK(BM_CascadeTwentyChangedPages)->Unit(benchmark::kMillisecond)->Iterations(3);

// A revision package of the whole language (its 1,000 pages with their
// documents) in which 20 pages were retitled, merged into the language.
void BM_MergeRevisionPackage(benchmark::State& state) {
  zeruzi::Tdm module;
  zeruzi::TNewTrLanguage request;
  request.language = QStringLiteral("Catalan");
  if (!OpenWithLanguage(module, state, request.language, QStringLiteral("0x0403"))) return;
  // The merge request below is given only the path of the package; the language is set here, on
  // the module.
  module.mw.fldTrLanguage = request.language;
  const QString data = zeruzi::plIni.CurrentProjectDataPath;
  const QString project = module.ds->FieldByName(QStringLiteral("Project")).AsString();
  // For a project named Demo this gives "Translations/Catalan/[Demo] Catalan.mdb" in the data
  // folder. It must match the file made when the language was added, because the rows of the
  // package are read from it.
  const QString language = QDir(data).filePath(QStringLiteral("Translations/Catalan/[") + project + QStringLiteral("] Catalan.mdb"));
  const QString work = QDir(data).filePath(QStringLiteral("bench-package"));
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    // Starts every round from an empty folder and a fresh copy of the template, so no rows of the
    // round before are left in the package.
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString db = work + QStringLiteral("/package.mdb");
    zeruzi::FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR "/Templates/MasterExport.mdb"), db);
    sqlite3* handle = nullptr;
    sqlite3_open(QFile::encodeName(db).constData(), &handle);
    // SQLite keeps added functions per connection, so this handle needs them registered again,
    // whatever other connections already have.
    zdb::RegisterJetFunctions(handle);
    // The package is "main", the language's database "tr" and the project "proj". Both must be
    // attached before the statements that copy from them.
    QStringList statements = {QStringLiteral("ATTACH DATABASE '%1' AS tr").arg(language),
                              QStringLiteral("ATTACH DATABASE '%1' AS proj").arg(g_project),
                              QStringLiteral("INSERT INTO main.TranslatedProject SELECT * FROM proj.TranslatedProject")};
    // The rows are copied with SELECT *, so by position: each table of the template needs the same
    // columns in the same order as the language's table.
    for (const char* table : {"TranslatedRevisions", "TranslatedDocumentation", "TranslatedKeys", "TranslatedPopups",
                              "TranslatedStrings", "TranslatedTopics", "TranslatedVariables", "TranslatedWebsite", "TranslatedWindows"})
      statements << QStringLiteral("INSERT INTO main.%1 SELECT * FROM tr.%1").arg(QString::fromLatin1(table));
    // Comes last, when the topics are already in the package. In round 2 the titles get " 2" at
    // the end and the revision becomes 2.2, so every package differs from what the round before
    // merged.
    statements << QStringLiteral("UPDATE main.TranslatedTopics SET OriginalTitle = OriginalTitle || ' %1', TrRevision='2.%1' WHERE ID <= 20").arg(round);
    for (const QString& sql : statements) sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    // The database is closed before it is zipped, so that the file on disk is complete.
    sqlite3_close(handle);
    zeruzi::TZipBuildSpec spec;
    // Stored under the plain name package.mdb, without the folder it was made in.
    spec.namedMembers = {{QStringLiteral("package.mdb"), db}};
    spec.archivePath = QDir(data).filePath(QStringLiteral("TrRevision.zip"));
    zeruzi::BuildZip(spec);
    state.ResumeTiming();
    zeruzi::TTrRevisionRequest merge;
    merge.packagePath = spec.archivePath;
    // Anything but a merge ends the loop; the break still lets the clean-up below remove the
    // folder and the language.
    if (zeruzi::ProcessRevision(module, merge).outcome != zeruzi::TTrRevisionResult::Outcome::Merged) {
      state.SkipWithError("merge failed");
      break;
    }
  }
  state.counters["maxrss_mb"] = PeakMegabytes();
  QDir(work).removeRecursively();
  zeruzi::DeleteTrLanguage(module, request.language, request.language);
  module.CloseProjectDatabase();
  zeruzi::dm = nullptr;
}
BENCHMARK(BM_MergeRevisionPackage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Lives until main returns, so the path in g_project stays good for as long as the benchmarks
  // run.
  const zeruzi::bench::TBenchProjectCopy project(zeruzi::bench::RealisticProjectSource(argc, argv, 1000));
  if (!project.IsValid()) return 1;
  g_project = project.Path();
  // Takes the library's own options out of argv, after the project was chosen from the same
  // arguments.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
