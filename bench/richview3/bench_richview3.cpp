// bench_richview3.cpp
//
// A 1,000-paragraph page with 20 pictures and 5 tables written to the
// rich-text XML form and read back from it (targets under 20 ms each way),
// an RTF text of the same size read into a document, and a 300-page document
// paginated (target under 1 s).
#include "platform/richview/print/rvprint.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvrtfread.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/xml/richviewxml.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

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

void BM_XmlWrite(benchmark::State& state) {
  TRichView view;
  BuildPage(view);
  TRichViewXML xml;
  xml.RichView = &view;
  for (auto _ : state) benchmark::DoNotOptimize(xml.SaveToBytes());
}
BENCHMARK(BM_XmlWrite)->Unit(benchmark::kMillisecond);

void BM_XmlRead(benchmark::State& state) {
  TRichView view;
  BuildPage(view);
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

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
