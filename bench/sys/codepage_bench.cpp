// codepage_bench.cpp
//
// Conversions of a 1 MB text (about a million characters) to and from a
// single-byte and a multi-byte code page.
#include <benchmark/benchmark.h>

#include <QString>

#include "platform/sys/codepage.h"

namespace {

// Times the two conversion functions on text held in memory. Text repeats a sample in whole copies
// until it has at least 1,000,000 UTF-16 units, so the sample must not be empty; the 42-unit
// Polish sentence ends at 1,000,020. The benchmarks that decode first encode such a text outside
// the loop.
QString Text(const QString& sample) {
  QString text;
  while (text.size() < 1000000) text += sample;
  return text;
}

void BM_WideTo1250(benchmark::State& state) {
  const QString text = Text(QStringLiteral("Zażółć gęślą jaźń, pchnąć w tę łódź jeża. "));
  for (auto _ : state) benchmark::DoNotOptimize(zeruzi::WideToCodePage(text, 1250));
}
BENCHMARK(BM_WideTo1250)->Unit(benchmark::kMillisecond);

void BM_1250ToWide(benchmark::State& state) {
  const QByteArray bytes = zeruzi::WideToCodePage(Text(QStringLiteral("Zażółć gęślą jaźń. ")), 1250);
  for (auto _ : state) benchmark::DoNotOptimize(zeruzi::CodePageToWide(bytes, 1250));
}
BENCHMARK(BM_1250ToWide)->Unit(benchmark::kMillisecond);

void BM_WideTo932(benchmark::State& state) {
  const QString text = Text(QStringLiteral("日本語のヘルプ help text "));
  for (auto _ : state) benchmark::DoNotOptimize(zeruzi::WideToCodePage(text, 932));
}
BENCHMARK(BM_WideTo932)->Unit(benchmark::kMillisecond);

void BM_932ToWide(benchmark::State& state) {
  // The sample has 18 characters but takes 25 bytes, since its seven Japanese characters need two
  // bytes each: 55,556 copies make about 1.39 million bytes.
  const QByteArray bytes = zeruzi::WideToCodePage(Text(QStringLiteral("日本語のヘルプ help text ")), 932);
  for (auto _ : state) benchmark::DoNotOptimize(zeruzi::CodePageToWide(bytes, 932));
}
BENCHMARK(BM_932ToWide)->Unit(benchmark::kMillisecond);

}  // namespace
