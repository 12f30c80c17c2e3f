// bench_html.cpp
//
// SaveHTMLEx of a 1,000-paragraph page with 5 tables and 20 pictures whose
// files are already on disk (target under 10 ms), and the writer's throughput
// on plain text (target over 50 MB/s). Files go to a temporary folder (set
// TMPDIR=/dev/shm to leave the disk out of the figures).
#include "common/bench_documents.h"
#include "common/bench_main.h"
#include "compile/topic_html_writer.h"

#include "platform/richview/richview.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zeruzi;
using namespace zeruzi::rv;

namespace {

// state.range(0): 1 when the link handler looks the tag up through GetJumpTag,
// as the program's handler does; 0 when it answers from the id alone, which
// measures the writer by itself.
void BM_SaveHTMLExPage(benchmark::State& state) {
  InstallTopicHtmlWriter();
  QTemporaryDir dir;
  TRichView view;
  bench::BuildLargePage(view);
  if (state.range(0))
    view.OnURLNeeded = [](TCustomRichView* sender, int id, QString& url) {
      url = sender->GetJumpTag(id) + QStringLiteral(".html");
    };
  else
    view.OnURLNeeded = [](TCustomRichView*, int id, QString& url) { url = QString::number(id) + QStringLiteral(".html"); };
  const QString file = dir.filePath(QStringLiteral("page.html"));
  const QString prefix = QStringLiteral("Images\\TQBullets");
  // The first save puts the picture files on disk; the timed saves overwrite them.
  view.SaveHTMLEx(file, {}, prefix, {}, {}, {}, rvsoOverrideImages);
  for (auto _ : state) {
    if (!view.SaveHTMLEx(file, {}, prefix, {}, {}, {}, rvsoOverrideImages)) state.SkipWithError("save failed");
  }
  state.counters["bytes"] = double(QFileInfo(file).size());
}
BENCHMARK(BM_SaveHTMLExPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One page of 500 to 4,000 paragraphs, each ending in a link, through the
// writer as the HTML Help page pass runs it: the link handler reads each
// tag from the item the writer hands over. The time per paragraph should
// stay flat as the page grows.
void BM_PagePassLinkedParagraphs(benchmark::State& state) {
  InstallTopicHtmlWriter();
  QTemporaryDir dir;
  TRichView view;
  bench::TLargePageShape shape;
  shape.Paragraphs = int(state.range(0));
  bench::BuildLargePage(view, shape);
  view.OnWriteHyperlink = [](TCustomRichView*, int, TCustomRVData* data, int itemNo, TRVSaveFormat, QString& target,
                             QString&) { target = data->GetItemTag(itemNo) + QStringLiteral(".html"); };
  const QString file = dir.filePath(QStringLiteral("page.html"));
  const QString prefix = QStringLiteral("Images\\TQBullets");
  view.SaveHTMLEx(file, {}, prefix, {}, {}, {}, rvsoOverrideImages);
  for (auto _ : state) {
    if (!view.SaveHTMLEx(file, {}, prefix, {}, {}, {}, rvsoOverrideImages)) state.SkipWithError("save failed");
  }
  state.counters["links"] = double(view.JumpCount());
  // Seconds per million paragraphs, that is microseconds per paragraph.
  state.counters["per_paragraph"] =
      benchmark::Counter(double(shape.Paragraphs) / 1e6, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_PagePassLinkedParagraphs)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_SaveHTMLExPlainText(benchmark::State& state) {
  InstallTopicHtmlWriter();
  QTemporaryDir dir;
  TRichView view;
  const QString line = QStringLiteral(
      "The quick brown fox jumps over the lazy dog while the writer escapes every character of this line. ");
  TCustomRVData& d = *view.RVData();
  qint64 textBytes = 0;
  for (int p = 0; p < 5000; ++p) {
    const QString text = line.repeated(4);
    d.AddNL(text, 0, 0);
    textBytes += text.size();
  }
  view.Format();
  const QString file = dir.filePath(QStringLiteral("text.html"));
  for (auto _ : state) {
    if (!view.SaveHTMLEx(file, {}, {}, {}, {}, {}, 0)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * textBytes);
}
BENCHMARK(BM_SaveHTMLExPlainText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zeruzi::bench::RunBenchmarksOffscreen<QGuiApplication>(argc, argv); }
