// bench_main.h
//
// main() for the benchmarks that need a Qt application object: images, fonts
// and widgets want one, and the offscreen platform lets them run without a
// display so a bench runs the same on a build machine as on a desktop.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

namespace zeruzi::bench {

// TApplication is QGuiApplication, or QApplication for the widget benches.
template <class TApplication>
int RunBenchmarksOffscreen(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace zeruzi::bench
