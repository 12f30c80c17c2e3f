// bench_tr_xml.cpp
//
// Speed of the translation XML exchange on a generated 1,000-page project
// whose pages hold 20 KB documents: the whole language written as XML files
// and zipped, the same set read back, and the strings files of 5,000 strings
// (a text file into the project's strings, an XML list file into the
// language's translations), each read once.
// Run by hand:
//   bench_tr_xml [--project <path>] [benchmark options]
// Targets: XML export under 10 s, XML import under 15 s, each strings import
// under 1 s.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "app/plini.h"
#include "common/bench_project.h"
#include "platform/db/connection.h"
#include "store/tq_dm.h"
#include "translation/exchange/tr_strings_files.h"
#include "translation/exchange/tr_xml_lists.h"
#include "translation/exchange/tr_xml_set.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_delete.h"

namespace {

// Times the exchange of translated texts and strings with files, against one project copy whose
// path main stores here before the benchmarks run. Three of the benchmarks open the project with a
// freshly added French language and, when they finish normally, remove it through Close so that
// the next can add it again. The text strings benchmark works on the project's own strings, needs
// no language and deletes its rows itself. Files to be imported are produced by the matching
// export code before the timed loop.
QString g_project;
constexpr int kStrings = 5000;

// The project opened with a language; false (the state told) when either fails.
bool OpenWithLanguage(zeruzi::Tdm& module, benchmark::State& state) {
  // Set before the project is opened, so code that reads the global finds this module. It points
  // at the caller's local object, which is why Close resets it.
  zeruzi::dm = &module;
  if (!module.OpenProjectDatabase(g_project, false)) {
    state.SkipWithError("open failed");
    return false;
  }
  zeruzi::TNewTrLanguage request;
  request.language = QStringLiteral("French");
  request.lid = QStringLiteral("0x040c");
  if (!zeruzi::AddTranslationLanguage(module, request).ok) {
    state.SkipWithError("adding the language failed");
    return false;
  }
  module.mw.fldTrLanguage = request.language;
  // The folder is taken from the open language database, so this has to follow
  // AddTranslationLanguage.
  zeruzi::plIni.CurrentTrProjectDataPath = QFileInfo(module.dbTr->DatabasePath()).absolutePath();
  return true;
}

// The order matters: the language is deleted while the project is still open, then the project is
// closed, and the global is cleared last, before the caller's module goes out of scope.
void Close(zeruzi::Tdm& module) {
  zeruzi::DeleteTrLanguage(module, QStringLiteral("French"), QStringLiteral("French"));
  module.CloseProjectDatabase();
  zeruzi::dm = nullptr;
}

zeruzi::TTrXmlExportRequest ExportRequest(zeruzi::Tdm& module, const QString& folder) {
  zeruzi::TTrXmlExportRequest request;
  request.scope = zeruzi::TrXmlScope(module, QStringLiteral("French"));
  request.folder = folder;
  request.zipName = QStringLiteral("French.zip");
  return request;
}

void BM_XmlExport(benchmark::State& state) {
  zeruzi::Tdm module;
  if (!OpenWithLanguage(module, state)) return;
  QTemporaryDir out;
  int files = 0;
  for (auto _ : state) {
    // Both rounds use the same folder, so the second one finds the files of the first already
    // there.
    const zeruzi::TTrXmlExportResult result = zeruzi::ExportTranslationToXml(module, ExportRequest(module, out.path()));
    if (result.outcome != zeruzi::TTrXmlExportResult::Outcome::Exported) state.SkipWithError("export failed");
    files = int(result.files.size());
  }
  state.counters["files"] = files;
  Close(module);
}
BENCHMARK(BM_XmlExport)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_XmlImport(benchmark::State& state) {
  zeruzi::Tdm module;
  if (!OpenWithLanguage(module, state)) return;
  QTemporaryDir out;
  // Exported once, outside the timing, to get the zip that each round reads. The second round
  // imports over what the first has stored.
  const zeruzi::TTrXmlExportResult written = zeruzi::ExportTranslationToXml(module, ExportRequest(module, out.path()));
  if (written.outcome != zeruzi::TTrXmlExportResult::Outcome::Exported) {
    state.SkipWithError("export failed");
    return;
  }
  for (auto _ : state) {
    zeruzi::TTrXmlImportRequest request;
    request.scope = zeruzi::TrXmlScope(module, QStringLiteral("French"));
    request.source = written.zipPath;
    request.backup = false;
    if (zeruzi::ImportXmlTranslation(module, request).outcome != zeruzi::TTrXmlImportResult::Outcome::Imported)
      state.SkipWithError("import failed");
  }
  state.counters["files"] = int(written.files.size());
  Close(module);
}
BENCHMARK(BM_XmlImport)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_StringsTextImport(benchmark::State& state) {
  zeruzi::Tdm module;
  zeruzi::dm = &module;
  if (!module.OpenProjectDatabase(g_project, false)) {
    state.SkipWithError("open failed");
    return;
  }
  QList<QPair<QString, QString>> rows;
  // The text contains the separator too: row 7 is IDS_BENCH_7 with "Text number 7 = value", so an
  // equals sign inside a value is part of the test data.
  for (int i = 0; i < kStrings; ++i) rows.append({QStringLiteral("IDS_BENCH_%1").arg(i), QStringLiteral("Text number %1 = value").arg(i)});
  QTemporaryDir out;
  const QString file = out.filePath(QStringLiteral("strings.txt"));
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(zeruzi::StringsTextFile(rows, QStringLiteral("=")));
  f.close();
  for (auto _ : state) {
    // The strings are already in the project from the second round on, and the count must still be
    // 5,000.
    if (zeruzi::ImportProjectStringsFile(module, file, QStringLiteral("=")).count != kStrings) state.SkipWithError("import failed");
  }
  // Removes the imported rows, so the shared project copy does not carry them into later
  // benchmarks.
  module.db->Execute(QStringLiteral("DELETE FROM Strings WHERE StringID LIKE 'IDS_BENCH_%'"));
  module.CloseProjectDatabase();
  zeruzi::dm = nullptr;
}
BENCHMARK(BM_StringsTextImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StringsXmlImport(benchmark::State& state) {
  zeruzi::Tdm module;
  if (!OpenWithLanguage(module, state)) return;
  module.dbTr->BeginTrans();
  // The IDs run from 100000 to 104999. The ampersand in the translated text must be escaped in
  // XML, so writing and reading both handle that case.
  for (int i = 0; i < kStrings; ++i)
    module.dbTr->Execute(QStringLiteral("INSERT INTO TranslatedStrings (ID, TrLanguage, StatusIndex, StringID, OriginalString, TranslatedString) "
                                        "VALUES (?, 'French', 0, ?, ?, ?)"),
                         {100000 + i, QStringLiteral("IDS_BENCH_%1").arg(i), QStringLiteral("Text %1").arg(i), QStringLiteral("Texte %1 & co").arg(i)});
  module.dbTr->CommitTrans();
  const zeruzi::TTrXmlScope scope = zeruzi::TrXmlScope(module, QStringLiteral("French"));
  QTemporaryDir out;
  const QString file = out.filePath(QStringLiteral("strings.xml"));
  // The import file is made from the rows just committed, so its strings match existing ones.
  if (!zeruzi::ExportStringsToXml(module, scope, file)) {
    state.SkipWithError("export failed");
    return;
  }
  for (auto _ : state) {
    // Tests for fewer, not for unequal, so further strings in the language do not count as a
    // failure. Later rounds import the same texts and must still report at least 5,000.
    if (zeruzi::ImportStringsFromXml(module, scope, file).changed < kStrings) state.SkipWithError("import failed");
  }
  Close(module);
}
BENCHMARK(BM_StringsXmlImport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Takes the command line before the benchmark library parses it. The object lives until main
  // returns, so the project stays available to all the benchmarks.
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
