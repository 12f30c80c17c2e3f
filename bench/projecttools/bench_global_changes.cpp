// bench_global_changes.cpp
//
// Speed and memory of "Change all Fonts to..." over the generated
// 10,000-page project (9,500 topics with a body and a header region, 500
// headings, popups), restore points on and the database backed up first, as
// the wizard's defaults run it. Every page first gets a real stored document
// of about 40 paragraphs in six text styles, so each region is read, changed
// and written as a page would be. Targets: under 20 s, peak memory under
// 300 MB. Run by hand:
//   bench_global_changes [--project <path>] [benchmark options]
#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "app/plini.h"
#include "common/bench_project.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "projecttools/global_changes.h"
#include "projecttools/project_backups.h"
#include "store/tq_dm.h"

namespace {

QString g_project;

QByteArray StoredPage(int paragraphs) {
  zeruzi::rv::TCustomRichView doc;
  doc.Style()->TextStyles.clear();
  for (int i = 0; i < 6; ++i) {
    zeruzi::rv::TFontInfo font;
    font.FontName = i % 2 ? QStringLiteral("Verdana") : QStringLiteral("Arial");
    font.Size = 9 + i;
    font.Style = quint8(i % 3);
    doc.Style()->AddTextStyle(font);
  }
  for (int p = 0; p < paragraphs; ++p) {
    doc.RVData()->AddNL(QStringLiteral("Paragraph %1 of the page, with some words to carry. ").arg(p), p % 6, 0);
    doc.RVData()->Add(QStringLiteral("A second run in another style."), (p + 1) % 6);
  }
  doc.Format();
  QByteArray stored;
  zeruzi::StorePageDocument(doc, stored);
  return stored;
}

long PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

void BM_ChangeAllFonts(benchmark::State& state) {
  zeruzi::Tdm module;
  module.RecordInProgramSettings = false;
  if (!module.OpenProjectDatabase(g_project, false)) {
    state.SkipWithError("open failed");
    return;
  }
  zeruzi::dm = &module;
  // Real documents in every page (not timed).
  const QByteArray body = StoredPage(40), header = StoredPage(2);
  module.db->BeginTrans();
  module.db->Execute(QStringLiteral("UPDATE Topics SET RV = ?, RVNonscroll = ?"), {body, header});
  module.db->Execute(QStringLiteral("UPDATE Popups SET RV = ?"), {header});
  module.db->CommitTrans();
  zeruzi::TGlobalChangeSettings settings;
  settings.Operation = zeruzi::TGlobalOperation::ChangeFontTo;
  settings.NewFontName = QStringLiteral("DejaVu Serif");
  settings.Nonscroll = settings.Scroll = true;
  zeruzi::TGlobalChangesHooks hooks;
  hooks.Backup = [&module] { return zeruzi::BackupDatabaseOnly(module); };
  zeruzi::TGlobalChangesResult result;
  for (auto _ : state) {
    result = zeruzi::RunGlobalChanges(module, settings, zeruzi::TopicIdsInTreeOrder(module),
                                      zeruzi::PopupIdsInListOrder(module), hooks);
  }
  state.counters["pages"] = result.Changed;
  state.counters["failed"] = double(result.Failed.size());
  state.counters["peak_MB"] = double(PeakRssMb());
  module.CloseProjectDatabase();
  zeruzi::dm = nullptr;
}
BENCHMARK(BM_ChangeAllFonts)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const zeruzi::bench::TBenchProjectCopy project(zeruzi::bench::RealisticProjectSource(argc, argv, 10000));
  if (!project.IsValid()) return 1;
  g_project = project.Path();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
