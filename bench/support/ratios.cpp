/*
 * Runs the registered benchmarks through a console reporter that also remembers each benchmark's
 * adjusted real time by name, then prints a table of program/reference ratios for the given pairs.
 * A pair is left out when either name was never run or the reference time is not positive.
 */
#include "bench/support/ratios.h"

#include <cstdio>
#include <map>

namespace {

class RecordingReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Only plain iteration runs with at least one iteration are kept, so aggregates such
            // as means are not recorded; a later run of the same name replaces an earlier one.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int RunBenchmarksWithRatios(int argc, char **argv,
                            const std::vector<std::pair<std::string, std::string>> &pairs)
{
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%-48s %-40s %8s\n", "program", "reference", "ratio");
    for (const auto &[program, reference] : pairs) {
        const auto a = reporter.times.find(program);
        const auto b = reporter.times.find(reference);
        if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0)
            continue;
        std::printf("%-48s %-40s %8.2f\n", program.c_str(), reference.c_str(), a->second / b->second);
    }
    return 0;
}
