// bench_report_preview.cpp
//
// bench_report_preview [--png FOLDER] [--shown-only] [pages...]: the Link Analyzer's report on a project
// of zeruzi-make-project --rich --doc-size 2000 (default 1,000 and 4,000
// pages), from the analysis to the first page of the report shown: the
// analysis and the report file, then what the preview does (the report read,
// laid out as far as its first pages, the first page drawn), then the time
// until all its pages are laid out. Prints each step and the peak memory; with --png, the first page drawn is kept there as
// report-<pages>.png for a look; with --shown-only the rest is not laid out. Targets: shown within 3 s at 1,000 pages and 10 s at 4,000, under
// 400 MB.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "common/bench_project.h"

#include <sys/resource.h>

#include <cstdio>
#include <limits>

#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "editing/link_analysis_report.h"
#include "editing/link_analyzer.h"
#include "platform/richview/print/rvprint.h"
#include "platform/richview/richviewedit.h"
#include "store/tq_dm.h"

using namespace zeruzi;

namespace {

// Processor time of this process so far, user and system, in milliseconds:
// on a loaded machine the figure that says what the work itself costs.
long long CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

long PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

bool ShowReport(int pages, const QString& pngFolder, bool shownOnly) {
  const QString source = bench::RealisticProjectSource(1, nullptr, pages, 2000);
  if (source.isEmpty()) return false;
  bench::TBenchProjectCopy copy(source);
  if (!copy.IsValid()) return false;
  Tdm module;
  module.Hooks.Sleep = [](int) {};
  dm = &module;
  if (!module.OpenProjectDatabase(copy.Path(), false)) return false;
  const QString report = LinkAnalysisReportFile(plIni.CurrentProjectDataPath);
  QElapsedTimer timer;
  timer.start();
  const long long cpuBefore = CpuMs();
  const TLinkAnalysis analysis = AnalyzeProjectLinks(module, {});
  const qint64 analysed = timer.elapsed();
  if (!WriteLinkAnalysisReport(analysis, report)) return false;
  const qint64 written = timer.elapsed();
  rv::TRichViewEdit document;
  QFile file(report);
  if (!file.open(QIODevice::ReadOnly) || !document.LoadFromStream(file)) return false;
  file.close();
  document.Format();
  const qint64 read = timer.elapsed();
  const long peakRead = PeakMegabytes();
  rv::TRVPrint print;
  print.AssignSource(&document);
  // What the preview does: the first pages laid out, the rest as they are asked for.
  const int reportPages = print.StartFormatting();
  const qint64 laidOut = timer.elapsed();
  QImage page(794, 1123, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    print.DrawPage(1, painter, QRectF(0, 0, page.width(), page.height()), true);
  }
  const qint64 shown = timer.elapsed();
  if (!pngFolder.isEmpty()) page.save(pngFolder + QStringLiteral("/report-%1.png").arg(pages));
  const long long cpuShown = CpuMs() - cpuBefore;
  const long peakShown = PeakMegabytes();
  // Told before the rest is laid out, which takes much longer.
  std::printf("%d pages: analysis %lld ms, report written %lld ms, read %lld ms (peak memory %ld MB), first %d report pages laid out %lld ms, "
              "first page drawn %lld ms: shown after %lld ms, processor %lld ms (peak memory %ld MB)\n",
              pages, analysed, written - analysed, read - written, peakRead, reportPages, laidOut - read, shown - laidOut, shown,
              cpuShown, peakShown);
  std::fflush(stdout);
  if (shownOnly) {
    module.CloseProjectDatabase();
    dm = nullptr;
    return true;
  }
  // The rest, as the preview lays it out after the first page is shown.
  const int allPages = print.FormatPagesUpTo(std::numeric_limits<int>::max());
  const qint64 complete = timer.elapsed();
  std::printf("%d pages: all %d report pages laid out after %lld ms (peak memory %ld MB)\n", pages, allPages, complete,
              PeakMegabytes());
  std::fflush(stdout);
  module.CloseProjectDatabase();
  dm = nullptr;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!SL_UI_TEXTS) CreateUITextTables();
  LoadEnglish();
  QList<int> sizes;
  QString pngFolder;
  bool shownOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--png" && i + 1 < argc) pngFolder = QString::fromLocal8Bit(argv[++i]);
    else if (QByteArray(argv[i]) == "--shown-only") shownOnly = true;
    else sizes << std::atoi(argv[i]);
  }
  if (sizes.isEmpty()) sizes = {1000, 4000};
  for (const int pages : sizes)
    if (!ShowReport(pages, pngFolder, shownOnly)) return 1;
  return 0;
}
