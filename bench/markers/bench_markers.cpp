// bench_markers.cpp
//
// Speed of selecting a page that carries many markers: 200 condition markers
// (begin and end markers of ten conditions, each rebuilt from its Conditions
// row after the load) and 50 HTML Help control tags among ordinary text, on
// a project made from the template. The page should load in under 30 ms.
// Run by hand: bench_markers [benchmark options]
#include "app/globals.h"
#include "app/plini.h"
#include "pages/orv_controls.h"
#include "pages/page_controls.h"
#include "pages/page_editor_core.h"
#include "platform/db/connection.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/sys/files.h"
#include "store/tq_dm.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "common/bench_project.h"

namespace {

using namespace zeruzi;

// Builds the page in 100 rounds. Each round appends a begin marker, a line of text and an end
// marker, in that order, and every even round adds one tag panel with ten parameter lines. Nothing
// is stored here; the caller reports the change to the page core and saves.
void FillPage(rv::TRichViewEdit& editor) {
  const QString line = QStringLiteral("Text that only some readers of the help will see. ");
  for (int i = 0; i < 100; ++i) {
    for (bool begin : {true, false}) {
      auto marker = std::make_unique<TCondition>();
      // Captions cycle through the condition IDs 1 to 10: round 0 gives 1, round 9 gives 10 and
      // round 10 gives 1 again. They have to match the Conditions rows inserted by the benchmark.
      marker->Caption = QString::number(i % 10 + 1);
      marker->Hint = begin ? QStringLiteral("IF") : QStringLiteral("END IF");
      // The move leaves marker empty, so its properties are set before this call.
      editor.RVData()->AddControl(QStringLiteral("Condition"), std::move(marker), 0, rv::rvvaBaseline);
      if (begin) editor.RVData()->AddNL(line + QString::number(i), 0, -1);
    }
    if (i % 2 == 0) {
      auto tag = std::make_unique<TorvButtonPanel>();
      tag->HHType = QStringLiteral("Related Topics");
      tag->Caption = QStringLiteral("Related Topics");
      tag->Width = 100;
      tag->Height = 18;
      for (int l = 0; l < 10; ++l) tag->Lines << QStringLiteral("\t<PARAM name=\"Item%1\" value=\"Topic;topic%1.htm\">").arg(l);
      editor.RVData()->AddControl(QStringLiteral("Related Topics"), std::move(tag), 0, rv::rvvaBaseline);
    }
  }
  editor.Format();
}

void BM_LoadPageWithMarkers(benchmark::State& state) {
  bench::TBenchTemplateProject project;
  if (!project.Error().isEmpty()) {
    state.SkipWithError(project.Error().toStdString().c_str());
    return;
  }
  Tdm& module = project.Module();
  // Even IDs are switched on and odd ones off, so the page mixes both states.
  for (int id = 1; id <= 10; ++id)
    module.db->Execute(QStringLiteral("INSERT INTO Conditions (ID, Condition, [Use], Color, FontColor) VALUES (?, ?, ?, 0, 0)"),
                       {id, QStringLiteral("Condition %1").arg(id), id % 2 == 0});
  module.db->Execute(QStringLiteral("INSERT INTO Topics (ID, Title, PageType, ReferencedProject) VALUES (1, 'Bench', 'T', 0)"));
  rv::TRichViewEdit rvNonscroll, rvScroll;
  TPageWindow window;
  window.rvNonscroll = &rvNonscroll;
  window.rvScroll = &rvScroll;
  TPageEditorCore core(module, window);
  BO_VTC_READY = true;
  // No page counts as loaded yet: -1 differs from the node's ID 1.
  I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
  const TPageNode node{1, QStringLiteral("Bench"), false};
  core.LoadTopic(node);
  FillPage(rvScroll);
  core.rvScrollChange();
  // The timed loop reads the page back from the database, so the filled page has to be stored once
  // before it.
  if (!core.SaveTopicHelpText(true)) state.SkipWithError("first save failed");
  int markers = 0;
  for (auto _ : state) {
    // Page 1 is loaded again in every round, so the core must first drop it as the current page.
    core.ForgetLoadedPage();
    core.LoadTopic(node);
    state.PauseTiming();
    // Counted afresh each round with the timer stopped. Either control type adds 1, so a complete
    // load gives 200 + 50 = 250.
    markers = 0;
    for (int i = 0; i < rvScroll.RVData()->ItemCount(); ++i)
      if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(rvScroll.RVData()->GetItem(i)))
        markers += dynamic_cast<TCondition*>(item->Control.get()) || dynamic_cast<TorvButtonPanel*>(item->Control.get());
    state.ResumeTiming();
  }
  state.counters["markers"] = markers;
  module.CloseProjectDatabase();
  dm = nullptr;
}
BENCHMARK(BM_LoadPageWithMarkers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  RegisterPageControlClasses();
  RegisterOrvControlClasses();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
