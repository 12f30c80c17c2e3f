// bench_nav.cpp
//
// Speed of the navigation panes on a generated 10,000-page project: filling
// the contents tree (the Topics query and one model reset), and moving the
// focus between two pages through the leave handshake with the real page
// core (an unmodified page is left, the next page is loaded into the two
// editors). Run by hand:
//   bench_nav [--project <path>] [benchmark options]
// Without --project the project is generated once into the temporary folder.
#include "mainwindow/navigation/contents_tree.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "app/globals.h"
#include "common/bench_project.h"
#include "mainwindow/navigation/tree_nodes.h"
#include "pages/page_editor_core.h"
#include "store/tq_dm.h"

namespace {

QString g_project;

void BM_LoadVContentsTree(benchmark::State& state) {
  zeruzi::Tdm module;
  if (!module.OpenProjectDatabase(g_project, false)) {
    state.SkipWithError("open failed");
    return;
  }
  zeruzi::TNavigationState nav;
  zeruzi::TPageHooks pages;
  zeruzi::TWindowHooks window;
  zeruzi::TContentsTreePane contents(module, nav, pages, window);
  for (auto _ : state) contents.LoadVContentsTree();
  state.counters["nodes"] = contents.vtC->Model().TotalCount();
  module.CloseProjectDatabase();
}
BENCHMARK(BM_LoadVContentsTree)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MoveFocusBetweenPages(benchmark::State& state) {
  zeruzi::Tdm module;
  zeruzi::TNavigationState nav;
  zeruzi::TPageHooks pages;
  zeruzi::TWindowHooks window;
  zeruzi::TContentsTreePane contents(module, nav, pages, window);
  zeruzi::rv::TRichViewEdit nonscroll, scroll;
  zeruzi::TPageWindow pageWindow;
  pageWindow.rvNonscroll = &nonscroll;
  pageWindow.rvScroll = &scroll;
  zeruzi::TPageEditorCore core(module, pageWindow);
  pages.PageModified = [&] { return core.BO_RV_MODIFIED; };
  pages.PageLoading = [&] { return core.BO_LOADING_TOPIC; };
  pages.SaveV5TopicHelpText = [&] { return core.SaveCurrentPage(true); };
  pages.LoadTopic = [&](zeruzi::TVNode* node, bool) {
    if (node) core.LoadTopic(zeruzi::TPageNode{node->Data.TableID, node->Data.Title, node->Data.Completed});
  };
  module.Hooks.LoadTrees = [&](bool) { contents.LoadVContentsTree(); };
  module.Hooks.LoadLastPage = [&](int id) { zeruzi::GetNodeWithIDAndMakeCurrent(*contents.vtC, id); };
  if (!module.OpenProjectDatabase(g_project, false)) {
    state.SkipWithError("open failed");
    return;
  }
  zeruzi::TVTreeModel& m = contents.vtC->Model();
  zeruzi::TVNode* a = m.GetNext(m.GetFirst());
  zeruzi::TVNode* b = m.GetNext(a);
  if (!contents.vtC->SetFocusedNode(a)) contents.vtC->SetFocusedNode(a);
  int moves = 0;
  for (auto _ : state) {
    zeruzi::TVNode* next = contents.vtC->FocusedNode() == a ? b : a;
    if (!contents.vtC->SetFocusedNode(next)) state.SkipWithError("move refused");
    ++moves;
  }
  if (zeruzi::I_V5_CURRENTLY_LOADED_TOPIC_ID != contents.vtC->FocusedNode()->Data.TableID)
    state.SkipWithError("page not loaded");
  state.counters["moves"] = moves;
  module.CloseProjectDatabase();
}
BENCHMARK(BM_MoveFocusBetweenPages)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const zeruzi::bench::TBenchProjectCopy project(zeruzi::bench::RealisticProjectSource(argc, argv, 10000));
  if (!project.IsValid()) return 1;
  g_project = project.Path();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
