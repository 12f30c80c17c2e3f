// bench_richview.cpp
//
// A 1,000-paragraph page with 20 pictures and 5 tables, loaded from and saved
// to RVF (target under 5 ms each way), and the stored-page container's
// compress plus uncompress of 100 KB (target under 3 ms).
#include "common/bench_documents.h"
#include "pages/stored_page_container.h"
#include "platform/richview/richview.h"
#include "platform/richview/richviewedit.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

using namespace zeruzi;
using namespace zeruzi::rv;

namespace {

QByteArray Save(TRichView& view) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  view.SaveRVFToStream(buffer);
  return bytes;
}

void BM_RVFSave(benchmark::State& state) {
  TRichView view;
  bench::BuildLargePage(view);
  size_t size = 0;
  for (auto _ : state) {
    const QByteArray bytes = Save(view);
    size = size_t(bytes.size());
    benchmark::DoNotOptimize(bytes.constData());
  }
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_RVFSave)->Unit(benchmark::kMillisecond);

void BM_RVFLoad(benchmark::State& state) {
  TRichView source;
  bench::BuildLargePage(source);
  const QByteArray bytes = Save(source);
  TRichView view;
  for (auto _ : state) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!view.LoadRVFFromStream(buffer)) state.SkipWithError("load failed");
  }
  state.counters["items"] = double(view.RVData()->ItemCount());
}
BENCHMARK(BM_RVFLoad)->Unit(benchmark::kMillisecond);

// Search and replace through the whole page as the page utilities do it:
// 1,000 matches, each an editing operation with its undo snapshot.
void BM_ReplaceAll1000(benchmark::State& state) {
  TRichView source;
  bench::BuildLargePage(source);
  const QByteArray bytes = Save(source);
  for (auto _ : state) {
    state.PauseTiming();
    TRichViewEdit edit;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    edit.LoadRVFFromStream(buffer);
    edit.UndoLimit = 0;
    edit.MoveCaretToItem(0, 0);
    state.ResumeTiming();
    int count = 0;
    while (edit.SearchText(QStringLiteral("running"), rvseoDown | rvseoMatchCase) &&
           edit.InsertText(QStringLiteral("RUNNING")))
      ++count;
    if (count != 1000) state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_ReplaceAll1000)->Unit(benchmark::kMillisecond);

void BM_ContainerRoundTrip100KB(benchmark::State& state) {
  TRichView view;
  bench::BuildLargePage(view);
  QByteArray document = Save(view);
  while (document.size() < 100 * 1024) document += document;
  document.truncate(100 * 1024);
  QBuffer source;
  source.setData(document);
  source.open(QIODevice::ReadOnly);
  QBuffer container, back;
  for (auto _ : state) {
    CompressStreamVar(source, container);
    UnCompressStreamVar(container, back);
    if (back.data().size() != document.size()) state.SkipWithError("round trip failed");
  }
  state.counters["stored"] = double(container.data().size());
}
BENCHMARK(BM_ContainerRoundTrip100KB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
