// bench_large_page_spelling.cpp
//
// A page the size of a large imported HTML file (up to 40,000 paragraphs,
// several megabytes of text, one or two misspellings in most paragraphs)
// opened in the editor widget with live spelling on: the time until the
// widget shows and the visible part carries its marks, the time until the
// last paragraph carries its marks, and the longest the event loop went
// without serving a 10 ms timer meanwhile (what a person feels as a frozen
// window). Run by hand; the argument is the paragraph count.
#include "common/bench_main.h"
#include "platform/richview/view/rvspell.h"
#include "platform/richview/view/rvwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace zeruzi;
using namespace zeruzi::rv;

namespace {

void BuildPage(TRichViewEdit& edit, int paragraphs) {
  static const char* const words[] = {"the",    "quick",    "brown", "author", "page",   "topic",  "window", "editor",
                                      "simple", "ordinary", "text",  "with",   "manual", "guides", "table",  "picture"};
  static const char* const wrong[] = {"teh", "recieve", "seperate", "definately", "occured", "paragrapf"};
  TCustomRVData& d = *edit.RVData();
  for (int p = 0; p < paragraphs; ++p) {
    QString text;
    for (int w = 0; w < 20; ++w) {
      if (w) text += QLatin1Char(' ');
      text += QLatin1String((w == 7 || w == 15) && p % 3 != 2 ? wrong[(p + w) % 6] : words[(p * 7 + w) % 16]);
    }
    d.AddNL(text + QLatin1Char('.'), 0, 0);
  }
  edit.Format();
}

bool LastParagraphMarked(QTextDocument* doc) {
  const QTextBlock last = doc->lastBlock();
  return last.isValid() && last.layout() && !last.layout()->formats().isEmpty();
}

void BM_OpenLargePageWithLiveSpelling(benchmark::State& state) {
  const QString base = THunspellChecker::DictionaryBase(QStringLiteral("en_US"));
  THunspellChecker checker(base + QStringLiteral(".aff"), base + QStringLiteral(".dic"));
  if (!checker.IsValid()) {
    state.SkipWithError("no en_US dictionary");
    return;
  }
  for (auto _ : state) {
    TRichViewEdit edit;
    BuildPage(edit, int(state.range(0)));
    QElapsedTimer clock;
    clock.start();
    qint64 longestGap = 0, lastTick = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      longestGap = std::max(longestGap, clock.elapsed() - lastTick);
      lastTick = clock.elapsed();
    });
    ticker.start();
    TRichViewEditWidget widget(edit);
    TRVLiveSpelling spelling(widget, &checker);
    widget.resize(900, 700);
    widget.show();
    spelling.StartLiveSpelling();
    widget.viewport()->repaint();
    const qint64 shown = clock.elapsed();
    while (!LastParagraphMarked(widget.document()) && clock.elapsed() < 600000)
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 allMarked = clock.elapsed();
    longestGap = std::max(longestGap, allMarked - lastTick);
    state.SetIterationTime(double(allMarked) / 1000.0);
    state.counters["shown_ms"] = double(shown);
    state.counters["all_marked_ms"] = double(allMarked);
    state.counters["longest_gap_ms"] = double(longestGap);
  }
}
BENCHMARK(BM_OpenLargePageWithLiveSpelling)
    ->Arg(2000)->Arg(5000)->Arg(40000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zeruzi::bench::RunBenchmarksOffscreen<QApplication>(argc, argv); }
