// bench_richview.cpp
//
// A 1,000-paragraph page with 20 pictures and 5 tables, loaded from and saved
// to RVF (target under 5 ms each way), and the stored-page container's
// compress plus uncompress of 100 KB (target under 3 ms).
#include "pages/stored_page_container.h"
#include "platform/richview/richview.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvtable.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace zeruzi;
using namespace zeruzi::rv;

namespace {

void BuildPage(TRichView& view) {
  TRVStyle& style = *view.Style();
  TFontInfo bold;
  bold.Style = fsBold;
  style.AddTextStyle(bold);
  TFontInfo link;
  link.Jump = true;
  link.Style = fsUnderline;
  style.AddTextStyle(link);
  QImage image(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 0xFF));
  const TRVGraphic picture = TRVGraphic::FromImage(image, QStringLiteral("TPNGObject"));
  TCustomRVData& d = *view.RVData();
  for (int p = 0; p < 1000; ++p) {
    d.AddNL(QStringLiteral("Paragraph %1 of the page holds ordinary running text, ").arg(p), 0, 0);
    d.Add(QStringLiteral("some bold words"), 1);
    d.Add(QStringLiteral(" and "), 0);
    d.Add(QStringLiteral("a link"), 2);
    d.SetItemTag(d.ItemCount() - 1, QString::number(p));
    if (p % 50 == 25) d.AddPicture(QStringLiteral("picture%1.png").arg(p), picture, -1, rvvaBaseline);
    if (p % 200 == 100) {
      auto table = std::make_unique<TRVTableItemInfo>(4, 3);
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) table->Cells(r, c)->SetItemText(0, QStringLiteral("cell %1,%2").arg(r).arg(c));
      d.AddItem(std::move(table));
    }
  }
  view.Format();
}

QByteArray Save(TRichView& view) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  view.SaveRVFToStream(buffer);
  return bytes;
}

void BM_RVFSave(benchmark::State& state) {
  TRichView view;
  BuildPage(view);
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
  BuildPage(source);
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
  BuildPage(source);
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
  BuildPage(view);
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
