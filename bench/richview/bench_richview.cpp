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

#include <algorithm>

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

void Load(TRichViewEdit& edit, const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  edit.LoadRVFFromStream(buffer);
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
    Load(edit, bytes);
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

// Replace All on pages of growing length: 1,000 matches (every paragraph's
// "running" on shorter pages), each an editing operation, with undo kept as
// in the editor (second argument 1) or off (0). Growth per match should stay
// flat as the page grows.
void BM_ReplaceAllOnPage(benchmark::State& state) {
  const int paragraphs = int(state.range(0));
  const int matches = std::min(paragraphs, 1000);
  TRichView source;
  bench::TLargePageShape shape;
  shape.Paragraphs = paragraphs;
  bench::BuildLargePage(source, shape);
  const QByteArray bytes = Save(source);
  for (auto _ : state) {
    state.PauseTiming();
    TRichViewEdit edit;
    Load(edit, bytes);
    edit.UndoLimit = state.range(1) ? -1 : 0;
    edit.MoveCaretToItem(0, 0);
    state.ResumeTiming();
    int count = 0;
    while (count < matches && edit.SearchText(QStringLiteral("running"), rvseoDown | rvseoMatchCase) &&
           edit.InsertText(QStringLiteral("RUNNING")))
      ++count;
    if (count != matches) state.SkipWithError("wrong count");
  }
  state.counters["matches"] = double(matches);
}
BENCHMARK(BM_ReplaceAllOnPage)
    ->ArgsProduct({{500, 1000, 2000, 4000}, {1}})
    ->Args({4000, 0})
    ->Unit(benchmark::kMillisecond);

// One typed character in the middle of a long page, undo on.
void BM_TypeCharacter(benchmark::State& state) {
  TRichViewEdit edit;
  bench::TLargePageShape shape;
  shape.Paragraphs = int(state.range(0));
  bench::BuildLargePage(edit, shape);
  const int middle = edit.RVData()->ItemCount() / 2;
  int item = middle;
  while (!edit.RVData()->GetItem(item)->IsText()) ++item;
  edit.MoveCaretToItem(item, 3);
  int typed = 0;
  for (auto _ : state) {
    if (!edit.InsertText(QStringLiteral("x"))) state.SkipWithError("refused");
    // A long run of typing grows one item; start over now and then.
    if (++typed % 2000 == 0) {
      state.PauseTiming();
      edit.Undo();
      edit.MoveCaretToItem(item, 3);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TypeCharacter)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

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
