// bench_tr_lists.cpp
//
// The strings, index and variables lists of a language with 5,000 rows each:
// filling a list (the rows read and the nodes made) should stay under 300 ms,
// and leaving one item for the next (save, load) under 5 ms. The
// documentation and web-site views load their one row each.
#include <QApplication>
#include <QBuffer>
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
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "translation/views/ui/tq_tr_doc_pair.h"
#include "translation/views/ui/tq_tr_doc_view.h"
#include "translation/views/ui/tq_tr_variables_view.h"
#include "translation/views/ui/tq_tr_web_view.h"

namespace {

using zeruzi::bench::TBenchTemplateProject;

// A variable's value: a short stored document.
QByteArray Value(const QString& text) {
  // Declared before the editor, which holds a pointer to it, and so destroyed after it.
  zeruzi::rv::TRVStyle style;
  zeruzi::rv::TRichViewEdit editor(nullptr, &style);
  editor.RVData()->AddNL(text, 0, 0);
  editor.Format();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(buffer, false);
  // QByteArray shares its data by reference count, so the result stays valid when the buffer goes.
  return buffer.data();
}

// The template project with French holding 5,000 strings and 5,000 keywords, loaded.
struct TLanguage {
  // The constructor leaves early on a failure and ok then stays false. The benchmarks test it and
  // skip themselves with an error instead of measuring an empty language.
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
    // The rows go in through a separate connection to the language's own database. It is closed
    // again before the language is loaded, so the loading finds all of them committed.
    zdb::TADOConnection c(nullptr, QStringLiteral("bench"));
    c.Open(added.databasePath);
    // One transaction holds all 15,000 rows; without it every INSERT would be a transaction of its
    // own and making the language would take far longer.
    c.Execute(QStringLiteral("BEGIN"));
    for (int id = 1; id <= 5000; ++id) {
      // arg replaces every %1 with the id, then %2 with the status. Row 4 gets status 1, STR_4,
      // "Original text 4" and "Texte 4"; the statuses run 1, 2, 0 over the rows.
      c.Execute(QStringLiteral("INSERT INTO TranslatedStrings (TrLanguage, ID, ParentID, StatusIndex, TrRevision, "
                               "StringID, OriginalString, TranslatedString) VALUES ('French', %1, 0, %2, '1', "
                               "'STR_%1', 'Original text %1', 'Texte %1')")
                    .arg(id)
                    .arg(id % 3));
      // The sequence equals the id and every parent is 0, so the keywords form one flat run of
      // 5,000.
      c.Execute(QStringLiteral("INSERT INTO TranslatedKeys (TrLanguage, ID, ParentID, Sequence, StatusIndex, "
                               "TrRevision, KeywordOriginal, KeywordTranslated) VALUES ('French', %1, 0, %1, %2, '1', "
                               "'keyword %1', 'mot %1')")
                    .arg(id)
                    .arg(id % 3));
    }
    // The values are binary documents, so they are bound as parameters and not put into the SQL
    // text. Each row needs two of them, the original and the translation, which makes 10,000
    // documents.
    for (int id = 1; id <= 5000; ++id)
      c.Execute(QStringLiteral("INSERT INTO TranslatedVariables (TrLanguage, ID, ParentID, StatusIndex, TrRevision, "
                               "Variable, ReplaceWithOriginal, ReplaceWithTranslated) VALUES ('French', ?, 0, ?, '1', "
                               "?, ?, ?)"),
                {id, id % 3, QStringLiteral("VAR_%1").arg(id), Value(QStringLiteral("Value %1").arg(id)),
                 Value(QStringLiteral("Valeur %1").arg(id))});
    c.Execute(QStringLiteral("COMMIT"));
    c.Close();
    // The language is set on the module first, then loaded; only the result of that last step can
    // turn ok to true.
    dm.mw.fldTrLanguage = request.language;
    zeruzi::TTrLanguageViews views;
    ok = zeruzi::LoadTranslationLanguage(dm, request.language, views);
  }
};

TLanguage& Language() {
  // Made on the first call and shared by all later ones. Every benchmark calls this before its
  // loop, so the making is not timed, but texts changed by one benchmark are still changed for
  // those after it.
  static TLanguage language;
  return language;
}

// Strings and keywords run through the same list class and differ only in the kind passed in, so
// both are measured in the same way.
void FillList(benchmark::State& state, const zeruzi::TTrListKind& kind) {
  TLanguage& language = Language();
  if (!language.ok) {
    state.SkipWithError("the language could not be made");
    return;
  }
  zeruzi::TfrmMainTrList list(language.project.Module(), kind);
  list.resize(1000, 600);
  // The same list is filled again each time, so from the second round on the time includes
  // replacing what the round before put there.
  for (auto _ : state) list.Fill({QStringLiteral("1")});
  state.counters["items"] = list.vtTr->Model().TotalCount();
}

void BM_FillStrings(benchmark::State& state) { FillList(state, zeruzi::TrStringsListKind()); }
BENCHMARK(BM_FillStrings)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FillKeywords(benchmark::State& state) { FillList(state, zeruzi::TrIndexListKind()); }
BENCHMARK(BM_FillKeywords)->Unit(benchmark::kMillisecond)->Iterations(5);

// Measures a step away from an edited string. The text is set anew in every round with a rising
// number, "changed 1", "changed 2" and so on, so there is a change to save each time.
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
    // A step that returns false leads to a new filling, which lets the loop run on; that filling
    // counts in the measured time.
    if (!list.Step(true)) list.Fill({QStringLiteral("1")});
  }
}
// Shown in microseconds, so the target of 5 ms reads as 5,000.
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
  // The loop is that of BM_NextString without the edit, so the difference between the two figures
  // is about what saving a string costs.
  for (auto _ : state) {
    if (!list.Step(true)) list.Fill({QStringLiteral("1")});
  }
}
BENCHMARK(BM_NextStringUnchanged)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Variables have a view class of their own, so this repeats the steps of FillList on that class.
void BM_FillVariables(benchmark::State& state) {
  TLanguage& language = Language();
  if (!language.ok) {
    state.SkipWithError("the language could not be made");
    return;
  }
  zeruzi::TfrmMainTrV view(language.project.Module());
  view.resize(1000, 600);
  for (auto _ : state) view.Fill({QStringLiteral("1")});
  state.counters["items"] = view.vtTrV->Model().TotalCount();
}
BENCHMARK(BM_FillVariables)->Unit(benchmark::kMillisecond)->Iterations(5);

// Leaving a variable whose value was edited: its document is written, the
// next one's two documents load.
void BM_NextVariable(benchmark::State& state) {
  TLanguage& language = Language();
  if (!language.ok) {
    state.SkipWithError("the language could not be made");
    return;
  }
  zeruzi::TfrmMainTrV view(language.project.Module());
  view.Fill({QStringLiteral("1")});
  for (auto _ : state) {
    // Marks the translated document as changed without touching its text. This is needed in each
    // round, because after a step the editor holds another variable's document.
    view.Pair->rvTr.SetModified(true);
    if (!view.Step(true)) view.Fill({QStringLiteral("1")});
  }
}
BENCHMARK(BM_NextVariable)->Unit(benchmark::kMicrosecond)->Iterations(500);

// The documentation's and the web site's one row each, loaded and saved.
void BM_LoadAndSaveDocumentation(benchmark::State& state) {
  TLanguage& language = Language();
  if (!language.ok) {
    state.SkipWithError("the language could not be made");
    return;
  }
  // Both views are made once, outside the loop, so only loading and saving are timed.
  zeruzi::TfrmMainTrDoc doc(language.project.Module());
  zeruzi::TfrmMainTrWeb web(language.project.Module());
  for (auto _ : state) {
    // Nothing is edited between loading and saving, so this is the cost of passing through the two
    // views with their fields untouched.
    doc.LoadFields();
    web.LoadFields();
    doc.SaveChanges();
    web.SaveChanges();
  }
}
BENCHMARK(BM_LoadAndSaveDocumentation)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

// The views are widgets and need a full QApplication; offscreen, they run without a display.
int main(int argc, char** argv) { return zeruzi::bench::RunBenchmarksOffscreen<QApplication>(argc, argv); }
