// bench_richview3.cpp
//
// A 1,000-paragraph page with 20 pictures and 5 tables written to the
// rich-text XML form and read back from it (targets under 20 ms each way),
// an RTF text of the same size read into a document, and a 300-page document
// paginated (target under 1 s).
#include "common/bench_documents.h"
#include "common/bench_main.h"
#include "platform/richview/print/rvprint.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvrtfread.h"
#include "platform/richview/xml/richviewxml.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace zeruzi;
using namespace zeruzi::rv;

namespace {

void BM_XmlWrite(benchmark::State& state) {
  TRichView view;
  bench::BuildLargePage(view);
  TRichViewXML xml;
  xml.RichView = &view;
  for (auto _ : state) benchmark::DoNotOptimize(xml.SaveToBytes());
}
BENCHMARK(BM_XmlWrite)->Unit(benchmark::kMillisecond);

void BM_XmlRead(benchmark::State& state) {
  TRichView view;
  bench::BuildLargePage(view);
  TRichViewXML xml;
  xml.RichView = &view;
  const QByteArray bytes = xml.SaveToBytes();
  TRichView target;
  xml.RichView = &target;
  for (auto _ : state)
    if (!xml.LoadFromBytes(bytes)) state.SkipWithError("load failed");
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_XmlRead)->Unit(benchmark::kMillisecond);

void BM_RtfRead(benchmark::State& state) {
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}\\f0\\fs20 ";
  for (int p = 0; p < 1000; ++p) {
    rtf += "Paragraph " + QByteArray::number(p) + " of the page holds ordinary running text, {\\b some bold words} and ";
    rtf += "{\\field{\\*\\fldinst HYPERLINK \"x" + QByteArray::number(p) + "\"}{\\fldrslt {\\ul\\cf1 a link}}}\\par\r\n";
    if (p % 200 == 100)
      for (int r = 0; r < 4; ++r)
        rtf += "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl a\\cell b\\cell c\\cell\\row\\pard\r\n";
  }
  rtf += "}";
  for (auto _ : state) {
    TRichView target;
    TRVRTFReader reader;
    if (!reader.LoadInto(rtf, target)) state.SkipWithError("read failed");
  }
  state.counters["bytes"] = double(rtf.size());
}
BENCHMARK(BM_RtfRead)->Unit(benchmark::kMillisecond);

void BM_Paginate300Pages(benchmark::State& state) {
  TRichView view;
  TCustomRVData& d = *view.RVData();
  // About 32 such paragraphs fill an A4 page with 20 mm margins.
  for (int p = 0; p < 300 * 32; ++p)
    d.AddNL(QStringLiteral("Paragraph %1 holds enough running text to wrap over two printed lines at the "
                           "printable width of an A4 page, like an ordinary help page does.")
                .arg(p),
            0, 0);
  view.Format();
  TRVPrint print;
  print.AssignSource(&view);
  int pages = 0;
  for (auto _ : state) pages = print.FormatPages();
  state.counters["pages"] = pages;
}
BENCHMARK(BM_Paginate300Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return zeruzi::bench::RunBenchmarksOffscreen<QGuiApplication>(argc, argv); }
