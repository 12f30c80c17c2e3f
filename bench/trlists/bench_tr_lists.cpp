// bench_tr_lists.cpp
//
// The strings and index lists of a language with 5,000 rows each: filling a
// list (the rows read and the nodes made) should stay under 300 ms, and
// leaving one item for the next (save, load) under 5 ms.
#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

#include "common/bench_main.h"
#include "common/bench_project.h"
#include "platform/db/connection.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"
#include "translation/lists/tr_list_core.h"
#include "translation/lists/ui/tq_tr_list_view.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_load.h"

namespace {

using zeruzi::bench::TBenchTemplateProject;

// The template project with French holding 5,000 strings and 5,000 keywords, loaded.
struct TLanguage {
  TBenchTemplateProject project;
  bool ok = false;
  TLanguage() {
    if (!project.Error().isEmpty()) return;
    zeruzi::Tdm& dm = project.Module();
    zeruzi::TNewTrLanguage request;
    request.language = QStringLiteral("French");
    request.lid = QStringLiteral("0x040c");
    const zeruzi::TTrAddResult added = zeruzi::AddTranslationLanguage(dm, request);
    if (!added.ok) return;
    zdb::TADOConnection c(nullptr, QStringLiteral("bench"));
    c.Open(added.databasePath);
    c.Execute(QStringLiteral("BEGIN"));
    for (int id = 1; id <= 5000; ++id) {
      c.Execute(QStringLiteral("INSERT INTO TranslatedStrings (TrLanguage, ID, ParentID, StatusIndex, TrRevision, "
                               "StringID, OriginalString, TranslatedString) VALUES ('French', %1, 0, %2, '1', "
                               "'STR_%1', 'Original text %1', 'Texte %1')")
                    .arg(id)
                    .arg(id % 3));
      c.Execute(QStringLiteral("INSERT INTO TranslatedKeys (TrLanguage, ID, ParentID, Sequence, StatusIndex, "
                               "TrRevision, KeywordOriginal, KeywordTranslated) VALUES ('French', %1, 0, %1, %2, '1', "
                               "'keyword %1', 'mot %1')")
                    .arg(id)
                    .arg(id % 3));
    }
    c.Execute(QStringLiteral("COMMIT"));
    c.Close();
    dm.mw.fldTrLanguage = request.language;
    zeruzi::TTrLanguageViews views;
    ok = zeruzi::LoadTranslationLanguage(dm, request.language, views);
  }
};

TLanguage& Language() {
  static TLanguage language;
  return language;
}

void FillList(benchmark::State& state, const zeruzi::TTrListKind& kind) {
  TLanguage& language = Language();
  if (!language.ok) {
    state.SkipWithError("the language could not be made");
    return;
  }
  zeruzi::TfrmMainTrList list(language.project.Module(), kind);
  list.resize(1000, 600);
  for (auto _ : state) list.Fill({QStringLiteral("1")});
  state.counters["items"] = list.vtTr->Model().TotalCount();
}

void BM_FillStrings(benchmark::State& state) { FillList(state, zeruzi::TrStringsListKind()); }
BENCHMARK(BM_FillStrings)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FillKeywords(benchmark::State& state) { FillList(state, zeruzi::TrIndexListKind()); }
BENCHMARK(BM_FillKeywords)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NextString(benchmark::State& state) {
  TLanguage& language = Language();
  if (!language.ok) {
    state.SkipWithError("the language could not be made");
    return;
  }
  zeruzi::TfrmMainTrList list(language.project.Module(), zeruzi::TrStringsListKind());
  list.Fill({QStringLiteral("1")});
  int step = 0;
  for (auto _ : state) {
    list.fldTranslated[0]->setText(QStringLiteral("changed %1").arg(++step));
    if (!list.Step(true)) list.Fill({QStringLiteral("1")});
  }
}
BENCHMARK(BM_NextString)->Unit(benchmark::kMicrosecond)->Iterations(500);

// Leaving an item that was only read: nothing is written, the next one loads.
void BM_NextStringUnchanged(benchmark::State& state) {
  TLanguage& language = Language();
  if (!language.ok) {
    state.SkipWithError("the language could not be made");
    return;
  }
  zeruzi::TfrmMainTrList list(language.project.Module(), zeruzi::TrStringsListKind());
  list.Fill({QStringLiteral("1")});
  for (auto _ : state) {
    if (!list.Step(true)) list.Fill({QStringLiteral("1")});
  }
}
BENCHMARK(BM_NextStringUnchanged)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) { return zeruzi::bench::RunBenchmarksOffscreen<QApplication>(argc, argv); }
