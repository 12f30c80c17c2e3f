// bench_main.h
//
// main() for the benchmarks that need a Qt application object: images, fonts
// and widgets want one, and the offscreen platform lets them run without a
// display so a bench runs the same on a build machine as on a desktop.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include "common/bench_project.h"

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

// main() of a bench over the generated project (bench_project.h): the
// application object (offscreen unless a platform is named), the private
// copy, whose path goes to projectPath, and the benchmarks. 1 when the
// project could not be made.
template <class TApplication>
int RunProjectBenchmarks(int argc, char** argv, const QString& fileName, const QStringList& makeArguments,
                         QString& projectPath) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  const TBenchProjectCopy project(BenchProjectSource(argc, argv, fileName, makeArguments));
  if (!project.IsValid()) return 1;
  projectPath = project.Path();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace zeruzi::bench
