// Building the full database from the reference data, and reading Access
// tables through libmdb against the mdbtools export of the same tables.

#include "db/accessreader.h"
#include "tools/databasebuild.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Declared here for posix_spawnp, so that each child gets this process's environment.
extern char **environ;

namespace {

const QString sharedData = QStringLiteral(ICD_SHARED_DATA);

// The request for the full database at output, built from the three reference TSV files and an
// edition text.
BuildRequest fullRequest(const QString &output)
{
    return {output,
            {{BuildInput::Kind::Icd10, sharedData + "/icd10cm_tw.tsv"},
             {BuildInput::Kind::Icd9, sharedData + "/icd9cm_tw.tsv"},
             {BuildInput::Kind::Mapping, sharedData + "/icd9_to_icd10cm_nhia.tsv"}},
            QStringLiteral("2023年中文版")};
}

// Runs a program to its end; its peak resident memory in kB, or -1.
long runProgram(const std::vector<std::string> &arguments, bool quiet)
{
    // Pointers into the strings of arguments, which stay valid while arguments lives. The
    // const_cast is there only because posix_spawnp takes char *, and the trailing null ends the
    // list.
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        // In quiet mode the child's stdout and stderr go to /dev/null, so its output does not mix
        // with the benchmark table.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t child = 0;
    // posix_spawnp searches PATH for argv[0], which is how mdb-export is found by name alone.
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    // wait4 also gives the child's resource usage. A failed wait, an end by signal or a non-zero
    // exit all count as failure.
    if (wait4(child, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    // On Linux ru_maxrss is in kilobytes.
    return usage.ru_maxrss;
}

// The whole build in this process: read, check and write.
void BM_FullBuild(benchmark::State &state)
{
    if (!QFileInfo::exists(sharedData + "/icd10cm_tw.tsv"))
        return state.SkipWithError("reference data not there");
    // One folder for all iterations, so each build writes to the same path.
    QTemporaryDir dir;
    for (auto _ : state) {
        const ImportReport report = BuildCodeDatabase(fullRequest(dir.filePath("icd9.mdb")), {});
        benchmark::DoNotOptimize(report.icd10Rows);
    }
}
// Set to exactly three iterations instead of the count the library would choose.
BENCHMARK(BM_FullBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// The data tool as a user runs it, with its peak memory.
void BM_FullBuildTool(benchmark::State &state)
{
    if (!QFileInfo::exists(sharedData + "/icd10cm_tw.tsv"))
        return state.SkipWithError("reference data not there");
    QTemporaryDir dir;
    const std::string data = sharedData.toStdString();
    long peak = 0;
    for (auto _ : state) {
        // Each iteration spawns the tool, so process start and exit are timed. Only the last
        // iteration's peak is kept.
        peak = runProgram({ICD_BIN_DIR "/icd9db", "build", dir.filePath("icd9.mdb").toStdString(), "--icd10",
                           data + "/icd10cm_tw.tsv", "--icd9", data + "/icd9cm_tw.tsv", "--map",
                           data + "/icd9_to_icd10cm_nhia.tsv", "--edition", "2023年中文版"},
                          true);
        if (peak < 0)
            return state.SkipWithError("icd9db failed");
    }
    // From kB to MB: 204800 kB gives 200.
    state.counters["peak_MB"] = double(peak) / 1024.0;
}
BENCHMARK(BM_FullBuildTool)->Unit(benchmark::kMillisecond)->Iterations(3);

// Indexed by state.range(0); DenseRange(0, 1) registers one benchmark for each of the two files.
const char *const accessFiles[] = {"nwind.mdb", "DateTestDatabase.mdb"};

// Every user table of the file, read value by value.
void BM_AccessReader(benchmark::State &state)
{
    const QString path = sharedData + "/mdb/" + accessFiles[state.range(0)];
    if (!QFileInfo::exists(path))
        return state.SkipWithError("Access test files not there");
    state.SetLabel(accessFiles[state.range(0)]);
    for (auto _ : state) {
        // The file is opened anew in each iteration, so opening it is timed along with the
        // reading.
        AccessFile file(path);
        qint64 bytes = 0;
        for (const QString &table : file.tables()) {
            // Adds up the size of every value, so the reader's work cannot be optimized away.
            file.readRows(table, file.columns(table), [&](const AccessRow &row) {
                for (qsizetype i = 0; i < row.size(); ++i)
                    bytes += row.value(i).size();
            });
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_AccessReader)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The same tables through the mdbtools export, one run per table.
void BM_MdbExport(benchmark::State &state)
{
    const QString path = sharedData + "/mdb/" + accessFiles[state.range(0)];
    if (!QFileInfo::exists(path))
        return state.SkipWithError("Access test files not there");
    state.SetLabel(accessFiles[state.range(0)]);
    // The table list is read once, outside the timing, so only the exports are timed. Each table
    // is a separate mdb-export process, so each one pays a process start.
    const QStringList tables = AccessFile(path).tables();
    for (auto _ : state) {
        for (const QString &table : tables) {
            if (runProgram({"mdb-export", path.toStdString(), table.toStdString()}, true) < 0)
                return state.SkipWithError("mdb-export failed");
        }
    }
}
BENCHMARK(BM_MdbExport)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

// A QCoreApplication is enough here: the benchmarks use Qt classes but no widgets.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
