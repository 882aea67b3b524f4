// The main of a benchmark that builds widgets: a GUI application on the
// offscreen platform unless one is named, the benchmarks run (through the
// reporter, when given one), then `before_exit` lets go of the windows the
// benchmarks kept, before the application goes.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>

template <typename BEFORE_EXIT>
int wexa_bench_widget_main(int argc, char** argv, BEFORE_EXIT before_exit,
                           benchmark::BenchmarkReporter* reporter = nullptr)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  if (reporter != nullptr)
    benchmark::RunSpecifiedBenchmarks(reporter);
  else
    benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  before_exit();
  return 0;
}

inline int wexa_bench_widget_main(int argc, char** argv)
{
  return wexa_bench_widget_main(argc, argv, [] {});
}
