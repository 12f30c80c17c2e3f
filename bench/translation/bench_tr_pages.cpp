// bench_tr_pages.cpp
//
// Speed of leaving a changed translated page and loading the next one: a new
// project from the template with two pages of about 100 KB each (running
// text, links, pictures and tables), a French translation of it, and the
// translation editors' core moving between the two pages. Each round changes
// the page shown, saves it (restore point, both regions stored, the row
// posted) and loads the other page into the four editors. Run by hand:
//   bench_tr_pages [benchmark options]
// Target: under 30 ms a round. Also saving a 1,000-page translation as a
// project of its own (the copy, every translated text written over the base
// texts): target under 10 s. And Deal with Duplicated Text with 100 title
// pairs over a 1,000-page language, help text and non-scrolling targets on:
// target under 20 s.
#include <QBuffer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "common/bench_documents.h"
#include "common/bench_main.h"
#include "common/bench_project.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"
#include "translation/store/tr_language_create.h"
#include "translation/store/tr_language_load.h"
#include "translation/workspace/tr_duplicated_text.h"
#include "translation/workspace/tr_page_core.h"
#include "translation/workspace/tr_save_as_project.h"

namespace {

using zeruzi::bench::TBenchTemplateProject;

void BM_LeaveChangedPageAndLoadNext(benchmark::State& state) {
  TBenchTemplateProject project;
  if (!project.Error().isEmpty()) {
    state.SkipWithError(project.Error().toStdString().c_str());
    return;
  }
  zeruzi::Tdm& module = project.Module();
  zeruzi::rv::TRichViewEdit page;
  zeruzi::bench::TLargePageShape shape;
  shape.Paragraphs = 700;
  shape.PictureEvery = 0;
  shape.TableEvery = 175;
  zeruzi::bench::BuildLargePage(page, shape);
  QByteArray stored;
  if (!zeruzi::StorePageDocument(page, stored)) {
    state.SkipWithError("the page could not be stored");
    return;
  }
  module.db->BeginTrans();
  zeruzi::bench::InsertBenchChapters(*module.db, 3, [&stored](int) { return stored; });
  module.db->CommitTrans();
  module.dsT->Requery();

  zeruzi::TNewTrLanguage request;
  request.language = QStringLiteral("French");
  request.lid = QStringLiteral("0x040c");
  if (!zeruzi::AddTranslationLanguage(module, request).ok) {
    state.SkipWithError("adding the language failed");
    return;
  }
  module.mw.fldTrLanguage = request.language;
  zeruzi::TTrLanguageViews views;
  if (!zeruzi::LoadTranslationLanguage(module, request.language, views)) {
    state.SkipWithError("loading the language failed");
    return;
  }
  module.SetProjectProperty(zeruzi::ProjectProp::RestorePointsKept, QStringLiteral("5"));

  zeruzi::rv::TRichViewEdit nonscroll, scroll, originalNonscroll, original;
  zeruzi::TTrPageWindow window;
  window.rvTrNonscroll = &nonscroll;
  window.rvTrScroll = &scroll;
  window.rvTrOriginalNonscroll = &originalNonscroll;
  window.rvTrOriginal = &original;
  zeruzi::TTrPageCore core(module, window);
  // Pages 2 and 3 of the first chapter (1 is its heading).
  int shown = 2;
  if (!core.LoadTopic(shown)) {
    state.SkipWithError("the first page did not load");
    return;
  }
  QBuffer rvf;
  rvf.open(QIODevice::ReadWrite);
  page.SaveRVFToStream(rvf, false);
  state.counters["page_kb"] = double(rvf.size()) / 1024.0;
  state.counters["stored_kb"] = double(stored.size()) / 1024.0;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scroll.RVData()->AddNL(QStringLiteral("Ajout %1").arg(++round), 0, 0);
    scroll.Format();
    core.EditorChanged();
    state.ResumeTiming();
    if (!core.SaveTopic(true)) state.SkipWithError("the save failed");
    shown = shown == 2 ? 3 : 2;
    if (!core.LoadTopic(shown)) state.SkipWithError("the next page did not load");
  }
}
BENCHMARK(BM_LeaveChangedPageAndLoadNext)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SaveTranslationAsProject(benchmark::State& state) {
  TBenchTemplateProject project;
  if (!project.Error().isEmpty()) {
    state.SkipWithError(project.Error().toStdString().c_str());
    return;
  }
  zeruzi::Tdm& module = project.Module();
  module.db->BeginTrans();
  zeruzi::bench::InsertBenchChapters(*module.db, 1000,
                                     [](int page) { return zeruzi::bench::SmallHelpPage(page, true, false); });
  module.db->CommitTrans();
  module.dsT->Requery();
  zeruzi::TNewTrLanguage request;
  request.language = QStringLiteral("French");
  request.lid = QStringLiteral("0x040c");
  if (!zeruzi::AddTranslationLanguage(module, request).ok) {
    state.SkipWithError("adding the language failed");
    return;
  }
  module.mw.fldTrLanguage = request.language;
  zeruzi::TTrLanguageViews views;
  if (!zeruzi::LoadTranslationLanguage(module, request.language, views)) {
    state.SkipWithError("loading the language failed");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    const zeruzi::TTrProjectCopyResult made = zeruzi::SaveTranslationAsProject(
        module, {request.language, project.Folder() + QStringLiteral("/copy%1").arg(++round), QStringLiteral("Bench - French"),
                 QStringLiteral("Aide")});
    if (!made.ok) state.SkipWithError("the copy failed");
  }
  state.counters["topics"] = module.dsTrT->RecordCount();
}
BENCHMARK(BM_SaveTranslationAsProject)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_DuplicatedText(benchmark::State& state) {
  TBenchTemplateProject project;
  if (!project.Error().isEmpty()) {
    state.SkipWithError(project.Error().toStdString().c_str());
    return;
  }
  zeruzi::Tdm& module = project.Module();
  module.db->BeginTrans();
  zeruzi::bench::InsertBenchChapters(*module.db, 1000,
                                     [](int page) { return zeruzi::bench::SmallHelpPage(page, true, false); });
  module.db->CommitTrans();
  module.dsT->Requery();
  zeruzi::TNewTrLanguage request;
  request.language = QStringLiteral("French");
  request.lid = QStringLiteral("0x040c");
  const zeruzi::TTrAddResult added = zeruzi::AddTranslationLanguage(module, request);
  if (!added.ok) {
    state.SkipWithError("adding the language failed");
    return;
  }
  zdb::TADOConnection language(nullptr, QStringLiteral("bench"));
  language.Open(added.databasePath);
  // 100 green pages give the title pairs; the others are red targets whose
  // non-scrolling region and body are searched for every pair.
  language.Execute(QStringLiteral("UPDATE TranslatedTopics SET StatusIndex = 0"));
  language.Execute(QStringLiteral("UPDATE TranslatedTopics SET StatusIndex = 2, TranslatedTitle = 'FR ' || OriginalTitle "
                                  "WHERE ID IN (SELECT ID FROM TranslatedTopics ORDER BY ID LIMIT 100)"));
  // Each red page's body names one of the 100 titles, so every pair has
  // matches to replace.
  {
    QStringList titles;
    zdb::TADOQuery rows(nullptr, QStringLiteral("qTitles"));
    rows.SetConnection(&language);
    rows.SetSQL(QStringLiteral("select ID, OriginalTitle, StatusIndex from TranslatedTopics order by ID"));
    rows.Open();
    QList<int> red;
    for (rows.First(); !rows.Eof(); rows.Next()) {
      if (rows.FieldByName(QStringLiteral("StatusIndex")).AsInteger() == 2)
        titles << rows.FieldByName(QStringLiteral("OriginalTitle")).AsString();
      else
        red << rows.FieldByName(QStringLiteral("ID")).AsInteger();
    }
    rows.Close();
    language.BeginTrans();
    for (int i = 0; i < red.size() && !titles.isEmpty(); ++i) {
      zeruzi::rv::TRichViewEdit body;
      for (int p = 0; p < 20; ++p)
        body.RVData()->AddNL(QStringLiteral("Paragraph %1 of the page: see %2 for more.").arg(p).arg(titles[(i + p) % titles.size()]),
                             0, 0);
      body.Format();
      QByteArray stored;
      zeruzi::StorePageDocument(body, stored);
      language.Execute(QStringLiteral("UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = ?"), {stored, red[i]});
    }
    language.CommitTrans();
  }
  zeruzi::TDupOptions options;
  options.ApplyHelpText = true;
  options.ApplyNonscroll = true;
  int searched = 0;
  zeruzi::TDupProgress progress;
  progress.Status = [&searched](const QString&) {
    ++searched;
    return true;
  };
  for (auto _ : state) {
    const zeruzi::TDupResult result = zeruzi::DealWithDuplicatedText(language, request.language, options, progress);
    if (result.Failed) state.SkipWithError("the run failed");
    state.counters["pairs"] = double(result.Pairs.size());
    state.counters["replacements"] = double(result.Replacements.size());
  }
  state.counters["rows_checked"] = double(searched);
}
BENCHMARK(BM_DuplicatedText)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return zeruzi::bench::RunBenchmarksOffscreen<QGuiApplication>(argc, argv); }
