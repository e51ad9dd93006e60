#pragma once
// The start the benchmark programs share: Google Benchmark's arguments, then the application object, on the
// offscreen platform unless the environment names another.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

// Runs what the arguments select; `beforeRuns` runs once the application object exists.
inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& beforeRuns = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (beforeRuns) beforeRuns();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
