// The code search end to end on the full database: composing the criteria,
// looking up the ICD-9 ones and finding the rows in the code index, and
// filling the result model, for the first screen of rows and for every row,
// side by side with the same conditions written as SQL and run on the
// engine (the lookups too). The
// engine side reads each value's text as the engine holds it, the first
// 256 rows or all of them; the program side finds every row and, as the
// grid does, makes strings of the cells of one screen: the first, or the
// last. Also the index's build time and memory.

#include "db/codedatabase.h"
#include "bench/support/benchdatabase.h"
#include "db/rowreader.h"
#include "search/codeindex.h"
#include "search/codeindexservice.h"
#include "search/searchcompose.h"
#include "search/searchresultmodel.h"
#include "tests/support/enginereference.h"
#include "tests/support/searchsql.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Rows a result model reads when it opens; the grid's first screen is
// among them.
constexpr int firstFetch = 256;
// Registers two Google Benchmark cases for every kind of criteria and each scope (first screen,
// every row): ours composes the search, opens it in a SearchResultModel on the code index and
// turns one screen of cells into strings, while reference runs the same conditions, rendered once
// as SQL, on the engine and reads three texts per row. Both time each iteration by hand and keep
// the milliseconds under their own key, so after the runs a table pairs the program's and the
// engine's p50 and p95 in registration order. Beforehand the index is built once and its time and
// memory printed.
constexpr int screenRows = 15;

struct Kind {
    std::string name;
    SearchCriteria criteria;
};

std::vector<Kind> kinds()
{
    // Takes a setter lambda and returns criteria left at their defaults except for what the setter
    // changes.
    auto with = [](auto set) {
        SearchCriteria c;
        set(c);
        return c;
    };
    return {
        {"code S52", with([](SearchCriteria &c) { c.codePrefix = "S52"; })},
        {"code of spaces (all codes)", with([](SearchCriteria &c) { c.codePrefix = " "; })},
        {"Chinese words", with([](SearchCriteria &c) { c.chineseWords = QStringLiteral("骨折 左"); })},
        {"English words", with([](SearchCriteria &c) { c.englishWords = "fracture radius"; })},
        {"ICD-9 code 813", with([](SearchCriteria &c) { c.icd9Code = "813"; })},
        {"ICD-9 code V58.89", with([](SearchCriteria &c) { c.icd9Code = "V58.89"; })},
        {"ICD-9 code of spaces", with([](SearchCriteria &c) { c.icd9Code = " "; })},
        {"ICD-9 name", with([](SearchCriteria &c) { c.icd9Words = "fracture"; })},
        {"male", with([](SearchCriteria &c) { c.sex = 1; })},
        {"female", with([](SearchCriteria &c) { c.sex = 2; })},
        {"left, dominant", with([](SearchCriteria &c) { c.side = 1; c.dominantSide = 1; })},
        {"both sides", with([](SearchCriteria &c) { c.side = 3; })},
        {"body part", with([](SearchCriteria &c) { c.bodyPart = 10; })},
        {"injury kind", with([](SearchCriteria &c) { c.injuryKind = 7; })},
        {"most specific", with([](SearchCriteria &c) { c.mostSpecific = 1; })},
        {"initial care", with([](SearchCriteria &c) { c.careEpisode = 1; })},
        {"扭傷", with([](SearchCriteria &c) { c.chineseWords = QStringLiteral("扭傷"); })},
        {"左手", with([](SearchCriteria &c) { c.chineseWords = QStringLiteral("左手"); })},
        {"落枕", with([](SearchCriteria &c) { c.chineseWords = QStringLiteral("落枕"); })},
        {"fracture", with([](SearchCriteria &c) { c.englishWords = "fracture"; })},
        {"sprain of ankle", with([](SearchCriteria &c) { c.englishWords = "sprain of ankle"; })},
        {"mix of five", with([](SearchCriteria &c) {
             c.chineseWords = QStringLiteral("骨折");
             c.side = 2;
             c.bodyPart = 12;
             c.mostSpecific = 1;
             c.careEpisode = 1;
         })},
    };
}

// Keyed by "ours " or "engine " plus the kind and scope; filled by record during the runs and read
// only after all benchmarks have finished.
std::map<std::string, std::vector<double>> samples; // milliseconds per run

// Reports the iteration's time to the benchmark, whose cases use manual time, and keeps the same
// time in milliseconds for the percentile table.
void record(benchmark::State &state, const std::string &key, std::chrono::steady_clock::time_point start)
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    samples[key].push_back(elapsed.count() * 1000.0);
}

void ours(benchmark::State &state, CodeIndexService *codeIndex, const SearchCriteria &criteria, bool everyRow,
          const std::string &key)
{
    // One model serves every search, as the window's does.
    SearchResultModel model;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Closing first makes each iteration open a fresh result, with the close inside the timed
        // span.
        model.close();
        model.open(codeIndex->index(CodeDatabaseAddress(), CodeDatabaseGeneration()), ComposeSearch(criteria));
        // The grid shows one screen: the first, or after every row the last.
        const int rows = model.rowCount();
        // Every row reads the last screen: with 1000 rows that is rows 985 to 999, and with fewer
        // than 15 rows it starts at 0; the first-screen scope reads rows 0 to 14.
        const int first = everyRow ? std::max(0, rows - screenRows) : 0;
        for (int row = first; row < std::min(rows, first + screenRows); ++row) {
            for (int column = 0; column < 3; ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
        }
        record(state, key, start);
        // The row count is reported beside the time so both sides' results can be compared by
        // size.
        state.counters["rows"] = model.rowCount();
    }
}

void reference(benchmark::State &state, const SearchStatement &statement, bool everyRow, const std::string &key)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int rows = 0;
        // A limit of -1 reads every row, otherwise the first 256; the callback runs once per row.
        RunOnEngine(statement, everyRow ? -1 : firstFetch, [&rows](RowReader &reader) {
            for (int column = 0; column < 3; ++column)
                benchmark::DoNotOptimize(reader.text(column));
            ++rows;
        });
        record(state, key, start);
        state.counters["rows"] = rows;
    }
}

// Resident memory of the process, in MB.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident size in pages, taken as 4096 bytes each: 25600
    // pages make 100 MB; an unreadable file or a short line gives 0.
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

double percentile(std::vector<double> values, double p)
{
    // Empty samples give 0, as for a case a benchmark filter left out.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: 40 samples with p 0.95 give index 37, and 20 samples give index
    // 18.
    const std::size_t index = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString path = QStringLiteral(ICD_FULL_DATABASE);
    if (!OpenBenchDatabase(path)) {
        std::printf("No full database at %s: nothing measured.\n", qPrintable(path));
        return 0;
    }
    // Resident memory before the index is built, printed beside the figure after it.
    const double before = residentMegabytes();
    const auto buildStart = std::chrono::steady_clock::now();
    const std::clock_t buildCpuStart = std::clock();
    CodeIndexService codeIndex;
    // The first index() call is what is timed as the build, both in wall time and in std::clock
    // processor time.
    const std::shared_ptr<const CodeIndex> index = codeIndex.index(CodeDatabaseAddress(), CodeDatabaseGeneration());
    const std::chrono::duration<double, std::milli> buildTime = std::chrono::steady_clock::now() - buildStart;
    const double buildCpu = double(std::clock() - buildCpuStart) * 1000.0 / CLOCKS_PER_SEC;
    std::printf("Code index: %d rows, built in %.0f ms (%.0f ms of processor time), %.1f MB held, resident memory "
                "%.1f -> %.1f MB\n",
                index->rowCount(), buildTime.count(), buildCpu, double(index->memoryUse()) / (1024.0 * 1024.0),
                before, residentMegabytes());

    const std::vector<Kind> all = kinds();
    std::vector<std::string> order;
    for (const Kind &kind : all) {
        // The SQL is rendered once per kind outside any timed loop, so the engine's times leave
        // out rendering while ours include composing.
        const SearchStatement statement = RenderSearch(ComposeSearch(kind.criteria), index);
        for (const bool everyRow : {false, true}) {
            const std::string scope = everyRow ? "every row" : "first screen";
            const std::string base = kind.name + " / " + scope;
            order.push_back(base);
            // Every-row cases run 20 iterations, first-screen cases 40.
            const int iterations = everyRow ? 20 : 40;
            benchmark::RegisterBenchmark(("search " + base).c_str(), ours, &codeIndex, kind.criteria, everyRow, "ours " + base)
                ->Iterations(iterations)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("engine " + base).c_str(), reference, statement, everyRow,
                                         "engine " + base)
                ->Iterations(iterations)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    // Initialize comes after registration and may take benchmark flags such as a filter from the
    // command line; cases it skips leave their samples empty.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-48s %9s %9s %9s %9s %7s\n", "kind", "idx p50", "idx p95", "eng p50", "eng p95", "ratio");
    // order keeps the registration order, since the map itself would list the keys alphabetically.
    for (const std::string &base : order) {
        const auto &mine = samples["ours " + base];
        const auto &theirs = samples["engine " + base];
        if (mine.empty() || theirs.empty())
            continue;
        const double p50 = percentile(mine, 0.5);
        const double e50 = percentile(theirs, 0.5);
        // The ratio is ours over the engine at p50, and 0 when the engine's median is 0.
        std::printf("%-48s %9.2f %9.2f %9.2f %9.2f %7.2f\n", base.c_str(), p50, percentile(mine, 0.95), e50,
                    percentile(theirs, 0.95), e50 > 0 ? p50 / e50 : 0.0);
    }
    CloseCodeDatabase();
    return 0;
}
