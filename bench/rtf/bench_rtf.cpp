// bench_rtf.cpp
//
// Time of the topic RTF writer for a long page: 1,000 paragraphs of mixed
// styles with a link in every tenth, 5 tables of 4 × 3 cells (one merged
// cell each) and 20 pictures of 160 × 120 pixels (PNG, JPEG and bitmap), in
// the WinHelp options (style sheet, duplicated Unicode). The target is under
// 15 ms per page.
#include "common/bench_main.h"
#include "compile/topic_rtf_writer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace zeruzi;
using namespace zeruzi::rv;

// Builds one document in memory and times how fast it is turned into RTF bytes. BuildPage adds the
// styles, fills the item list and sets the RTF options, calling Picture for a drawing whose line
// slopes, caption and class follow its number. Format runs last, once the content is complete. The
// benchmark then writes the same unchanged page in each round, so building and drawing stay
// outside the timing.
TRVGraphic Picture(int n) {
  QImage image(160, 120, QImage::Format_RGB32);
  image.fill(QColor(240, 240, 240));
  QPainter p(&image);
  p.setPen(Qt::darkBlue);
  for (int i = 0; i < 12; ++i) p.drawLine(0, i * 10 + n % 10, 160, 120 - i * 10);
  p.drawText(10, 60, QStringLiteral("Screenshot %1").arg(n));
  p.end();
  static const char* const kClasses[] = {"TPNGObject", "TJPEGImage", "TBitmap"};
  return TRVGraphic::FromImage(image, QString::fromLatin1(kClasses[n % 3]));
}

void BuildPage(TRichView& rv) {
  TRVStyle& s = *rv.Style();
  TFontInfo bold;
  bold.Style = fsBold;
  // The push order fixes the numbers used below: bold is 1, link 2 and unicode 3, provided the
  // style object starts with a single text style at 0. The heading paragraph style relies on the
  // same condition to become 1.
  s.TextStyles.push_back(bold);
  TFontInfo link;
  link.Jump = true;
  link.Color = clBlue;
  s.TextStyles.push_back(link);
  TFontInfo unicode;
  unicode.Unicode = true;
  s.TextStyles.push_back(unicode);
  TParaInfo heading;
  heading.Options = rvpaoKeepWithNext;
  heading.SpaceBefore = 8;
  s.ParaStyles.push_back(heading);
  TCustomRVData& d = *rv.RVData();
  int pictures = 0, tables = 0;
  for (int i = 0; i < 1000; ++i) {
    d.AddNL(QStringLiteral("Paragraph %1 explains a step of the procedure in a sentence of ordinary length, ").arg(i),
            0, i % 25 == 0 ? 1 : 0);
    d.Add(QStringLiteral("with bold words"), 1);
    d.Add(QStringLiteral(" and text “quoted” — with a few non-ASCII letters: é, ü, ß."), 3);
    if (i % 10 == 0) d.Add(QStringLiteral("a link"), 2);
    // This holds for i = 25, 75, 125 and so on. Two pictures are added each time, so the limit of
    // 20 is reached at i = 475 and the second half of the page has none.
    if (i % 50 == 25 && pictures < 20) {
      d.AddPicture(QStringLiteral("p"), Picture(pictures++), 0, rvvaBaseline);
      d.AddPicture(QStringLiteral("p"), Picture(pictures++), -1, rvvaBaseline);
    }
    if (i % 200 == 100 && tables < 5) {
      ++tables;
      auto t = std::make_unique<TRVTableItemInfo>(4, 3);
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
          t->Cells(r, c)->Clear();
          t->Cells(r, c)->AddNL(QStringLiteral("Cell %1, %2 of the option table").arg(r).arg(c), 0, 0);
        }
      t->MergeCells(1, 0, 1, 2, true);
      d.AddItem(std::move(t));
    }
  }
  rv.RTFOptions = rvrtfSaveStyleSheet | rvrtfDuplicateUnicode | rvrtfSaveEMFAsWMF | rvrtfSaveJpegAsJpeg;
  // The callback supplies RTF instead of an address: double underline, then hidden text with the
  // target, as WinHelp marks a jump. Id 7 gives topic_7.
  rv.OnURLNeeded = [](TCustomRichView*, int id, QString& url) { url = QStringLiteral("\\uldb\\v topic_%1}").arg(id); };
  rv.Format();
}

void BM_TopicRtfPage(benchmark::State& state) {
  TRichView rv;
  BuildPage(rv);
  TTopicRtfOptions options;
  options.WinHelpLinks = true;
  options.ListIdSeed = 1;
  qint64 size = 0;
  for (auto _ : state) {
    // A fresh array per round keeps the output from growing across rounds, so size ends as the
    // length of one page.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!SaveTopicRtfToStream(rv, buffer, QString(), options)) state.SkipWithError("write failed");
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_TopicRtfPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zeruzi::bench::RunBenchmarksOffscreen<QGuiApplication>(argc, argv); }
