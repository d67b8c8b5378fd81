// The code search end to end on the full database: composing the statement
// (with the ICD-9 lookups), running it and filling the result model, for the
// first screen of rows and for every row, side by side with the same
// statements run through the sqlite3 C API. The engine side reads each
// value's text as the engine holds it; the program side reads every row
// from the engine and, as the grid does, makes strings of the cells of one
// screen: the first, or after every row the last.

#include "db/codedatabase.h"
#include "bench/support/benchdatabase.h"
#include "search/searchresultmodel.h"
#include "search/searchstatement.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Rows a result model reads when it opens; the grid's first screen is
// among them.
constexpr int firstFetch = 256;
constexpr int screenRows = 15;

struct Kind {
    std::string name;
    SearchCriteria criteria;
};

std::vector<Kind> kinds()
{
    auto with = [](auto set) {
        SearchCriteria c;
        set(c);
        return c;
    };
    return {
        {"code S52", with([](SearchCriteria &c) { c.Edit2 = "S52"; })},
        {"code of spaces (all codes)", with([](SearchCriteria &c) { c.Edit2 = " "; })},
        {"Chinese words", with([](SearchCriteria &c) { c.Edit3 = QStringLiteral("骨折 左"); })},
        {"English words", with([](SearchCriteria &c) { c.Edit4 = "fracture radius"; })},
        {"ICD-9 code 813", with([](SearchCriteria &c) { c.Edit1 = "813"; })},
        {"ICD-9 code V58.89", with([](SearchCriteria &c) { c.Edit1 = "V58.89"; })},
        {"ICD-9 code of spaces", with([](SearchCriteria &c) { c.Edit1 = " "; })},
        {"ICD-9 name", with([](SearchCriteria &c) { c.Edit5 = "fracture"; })},
        {"male", with([](SearchCriteria &c) { c.RadioGroup1 = 1; })},
        {"female", with([](SearchCriteria &c) { c.RadioGroup1 = 2; })},
        {"left, dominant", with([](SearchCriteria &c) { c.RadioGroup2 = 1; c.RadioGroup7 = 1; })},
        {"both sides", with([](SearchCriteria &c) { c.RadioGroup2 = 3; })},
        {"body part", with([](SearchCriteria &c) { c.RadioGroup4 = 10; })},
        {"injury kind", with([](SearchCriteria &c) { c.RadioGroup5 = 7; })},
        {"most specific", with([](SearchCriteria &c) { c.RadioGroup6 = 1; })},
        {"initial care", with([](SearchCriteria &c) { c.RadioGroup3 = 1; })},
        {"mix of five", with([](SearchCriteria &c) {
             c.Edit3 = QStringLiteral("骨折");
             c.RadioGroup2 = 2;
             c.RadioGroup4 = 12;
             c.RadioGroup6 = 1;
             c.RadioGroup3 = 1;
         })},
    };
}

std::map<std::string, std::vector<double>> samples; // milliseconds per run

sqlite3 *engine = nullptr;

// Runs one statement on the engine; stops after limit rows (all when < 0).
int runOnEngine(const QString &text, const QVariantList &values, int columns, int limit)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = text.toUtf8();
    if (sqlite3_prepare_v2(engine, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        return -1;
    std::vector<QByteArray> bound;
    bound.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) {
        bound.push_back(values.at(i).toString().toUtf8());
        sqlite3_bind_text(statement, i + 1, bound.back().constData(), int(bound.back().size()), SQLITE_STATIC);
    }
    int rows = 0;
    while ((limit < 0 || rows < limit) && sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

void record(benchmark::State &state, const std::string &key, std::chrono::steady_clock::time_point start)
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    samples[key].push_back(elapsed.count() * 1000.0);
}

void ours(benchmark::State &state, const SearchCriteria &criteria, bool everyRow, const std::string &key)
{
    // One model serves every search, as the window's does.
    SearchResultModel model;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        model.close();
        QSqlQuery ADOQuery2;
        const SearchStatement statement = ComposeSearch(criteria, ADOQuery2);
        model.open(statement);
        if (everyRow) {
            while (model.canFetchMore())
                model.fetchMore();
        }
        // The grid shows one screen: the first, or after every row the last.
        const int rows = model.rowCount();
        const int first = everyRow ? std::max(0, rows - screenRows) : 0;
        for (int row = first; row < std::min(rows, first + screenRows); ++row) {
            for (int column = 0; column < 3; ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
        }
        record(state, key, start);
        state.counters["rows"] = model.rowCount();
    }
}

void reference(benchmark::State &state, const SearchStatement &statement, bool everyRow, const std::string &key)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The lookups read every mapping row, as the composition does.
        for (const SqlCondition &lookup : statement.lookups)
            runOnEngine(lookup.text, lookup.values, 1, -1);
        const int rows = runOnEngine(statement.text(), statement.values, 3, everyRow ? -1 : firstFetch);
        record(state, key, start);
        state.counters["rows"] = rows;
    }
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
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
    if (sqlite3_open_v2(path.toUtf8().constData(), &engine, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;

    const std::vector<Kind> all = kinds();
    std::vector<std::string> order;
    for (const Kind &kind : all) {
        QSqlQuery ADOQuery2;
        const SearchStatement statement = ComposeSearch(kind.criteria, ADOQuery2);
        for (const bool everyRow : {false, true}) {
            const std::string scope = everyRow ? "every row" : "first screen";
            const std::string base = kind.name + " / " + scope;
            order.push_back(base);
            const int iterations = everyRow ? 10 : 30;
            benchmark::RegisterBenchmark(("search " + base).c_str(), ours, kind.criteria, everyRow, "ours " + base)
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-48s %9s %9s %9s %9s %7s\n", "kind", "p50 ms", "p95 ms", "eng p50", "eng p95", "ratio");
    for (const std::string &base : order) {
        const auto &mine = samples["ours " + base];
        const auto &theirs = samples["engine " + base];
        if (mine.empty() || theirs.empty())
            continue;
        const double p50 = percentile(mine, 0.5);
        const double e50 = percentile(theirs, 0.5);
        std::printf("%-48s %9.2f %9.2f %9.2f %9.2f %7.2f\n", base.c_str(), p50, percentile(mine, 0.95), e50,
                    percentile(theirs, 0.95), e50 > 0 ? p50 / e50 : 0.0);
    }
    sqlite3_close(engine);
    CloseCodeDatabase();
    return 0;
}
