// bench_links.cpp
//
// Speed of opening the link dialog on a generated 10,000-page project: the
// page lists copied into its contents tree and popups list, and the dialog
// shown (recently used links read, the proposal for the selected text looked
// up). Run by hand:
//   bench_links [--project <path>] [benchmark options]
// Without --project the project is generated once into the temporary folder.
#include "editing/ui/tq_EditLink.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "app/plini.h"
#include "common/bench_main.h"
#include "platform/db/dataset.h"
#include "store/tq_dm.h"

namespace {

QString g_project;

void BM_OpenLinkDialog(benchmark::State& state) {
  zeruzi::Tdm module;
  if (!module.OpenProjectDatabase(g_project, false)) {
    state.SkipWithError("open failed");
    return;
  }
  QList<zeruzi::TLinkPageEntry> pages;
  {
    zdb::TADOQuery q(nullptr, QStringLiteral("qBench"));
    q.SetConnection(module.db);
    q.SetCommandText(QStringLiteral("select ID, Title, ContextString, HelpID, ParentID from Topics order by Sequence"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      pages.append({q.Fields(0).AsInteger(), q.Fields(4).AsInteger() > 0 ? 1 : 0, q.Fields(1).AsString(),
                    q.Fields(2).AsString(), q.Fields(3).AsString(), 1});
  }
  for (auto _ : state) {
    zeruzi::TfrmEditLink dialog(module, zeruzi::plIni.IniFile, {QStringLiteral("Main")});
    dialog.SetContents(pages);
    dialog.SetPopups({});
    zeruzi::TLinkDialogValues values;
    values.SelectedText = pages.value(pages.size() / 2).Title;
    dialog.SetValues(values);
    dialog.show();
    QCoreApplication::processEvents();
    dialog.hide();
  }
  state.counters["pages"] = pages.size();
  module.CloseProjectDatabase();
}
BENCHMARK(BM_OpenLinkDialog)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return zeruzi::bench::RunProjectBenchmarks<QApplication>(argc, argv, QStringLiteral("zeruzi-bench-nav-10000.mdb"),
                                                           {QStringLiteral("--pages"), QStringLiteral("10000")}, g_project);
}
