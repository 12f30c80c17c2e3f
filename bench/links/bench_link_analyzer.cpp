// bench_link_analyzer.cpp
//
// Speed of the link analyzer on a generated 1,000-page project whose pages
// each hold ten links (topic links, a popup link turned topic link, a link
// to a deleted page, an address), the report written. Run by hand:
//   bench_link_analyzer [--project <path>] [benchmark options]
// Without --project the project is generated once into the temporary folder.
#include "editing/link_analyzer.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include "app/plini.h"
#include "common/bench_main.h"
#include "editing/link_analysis_report.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "store/tq_dm.h"

namespace {

QString g_project;

// Gives every topic a body of ten link paragraphs, each with its own row.
bool AddLinks(zeruzi::Tdm& module) {
  QList<QPair<int, QString>> pages;
  {
    zdb::TADOQuery q(nullptr, QStringLiteral("qBench"));
    q.SetConnection(module.db);
    q.SetCommandText(QStringLiteral("select ID, ContextString from Topics order by ID"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) pages.append({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
  }
  if (pages.isEmpty()) return false;
  module.db->BeginTrans();
  for (int p = 0; p < pages.size(); ++p) {
    zeruzi::rv::TRichViewEdit edit;
    zeruzi::rv::TFontInfo link = edit.Style()->TextStyles[0];
    link.Jump = true;
    link.Style = zeruzi::rv::fsUnderline;
    const int linkStyle = edit.Style()->AddTextStyle(link);
    for (int l = 0; l < 10; ++l) {
      const QString& target = pages[(p + l + 1) % pages.size()].second;
      QString to = target, type = QStringLiteral("T");
      if (l == 7) to = QStringLiteral("DELETEDPAGE");
      if (l == 8) type = QStringLiteral("P");  // a topic: repaired on the first run
      if (l == 9) to = QStringLiteral("https://example.com/"), type = QStringLiteral("I");
      const int id = module.GetNewLinkID(pages[p].second, to, type, {}, {}, {}, {}, QStringLiteral("0"));
      edit.RVData()->AddNL(QStringLiteral("See this page "), 0, 0);
      edit.RVData()->Add(QStringLiteral("link number ") + QString::number(l), linkStyle);
      edit.RVData()->SetItemTag(edit.RVData()->ItemCount() - 1, QString::number(id));
    }
    edit.Format();
    QByteArray stored;
    if (!zeruzi::StorePageDocument(edit, stored)) return false;
    module.db->Execute(QStringLiteral("UPDATE Topics SET RV = ? WHERE ID = ?"), {stored, pages[p].first});
  }
  module.db->CommitTrans();
  return true;
}

void BM_LinkAnalyzer(benchmark::State& state) {
  zeruzi::Tdm module;
  if (!module.OpenProjectDatabase(g_project, false) || !AddLinks(module)) {
    state.SkipWithError("the project could not be prepared");
    return;
  }
  const QString report = zeruzi::LinkAnalysisReportFile(zeruzi::plIni.CurrentProjectDataPath);
  int links = 0;
  for (auto _ : state) {
    const zeruzi::TLinkAnalysis analysis = zeruzi::AnalyzeProjectLinks(module, {});
    if (!zeruzi::WriteLinkAnalysisReport(analysis, report)) state.SkipWithError("the report was not written");
    links = analysis.GoodTotal() + analysis.BadTotal();
  }
  state.counters["links"] = links;
  module.CloseProjectDatabase();
}
BENCHMARK(BM_LinkAnalyzer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return zeruzi::bench::RunProjectBenchmarks<QApplication>(argc, argv, QStringLiteral("zeruzi-bench-nav-1000.mdb"),
                                                           {QStringLiteral("--pages"), QStringLiteral("1000")}, g_project);
}
