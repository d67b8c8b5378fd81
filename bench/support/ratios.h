#pragma once

#include <benchmark/benchmark.h>

#include <QMap>
#include <QString>
#include <utility>
#include <vector>

// Runs the registered benchmarks with the console reporter, then prints,
// for each pair (program, reference), the ratio of their mean real times.
int RunBenchmarksWithRatios(int argc, char **argv,
                            const std::vector<std::pair<std::string, std::string>> &pairs);
