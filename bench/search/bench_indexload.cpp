// The indexes ready for the first key on the full database: from the moment
// the program starts both builds (the code index and the quick search, its
// terms included) until both are usable, in processor and wall-clock time,
// beside the 200 ms target. Measured on the database as the data tool wrote
// it (indexes stored beside the rows) and on a copy without them, which is
// how a database made elsewhere loads; the engine reading the same rows is
// the reference. Then the memory the indexes hold and the peak resident
// memory of this process after each kind of load.
// Arguments: [--database FILE] [--rounds N]; by default the build's full
// database and 5 rounds.

#include "core/fileaddress.h"
#include "core/fileidentity.h"
#include "quicksearch/quicksearchload.h"
#include "quicksearch/quicksearchservice.h"
#include "search/codeindex.h"
#include "search/codeindexservice.h"

#include "bench/support/machinestatus.h"
#include "bench/support/targetline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace {

// Times the two index builds the program starts together, running them through the same services
// in a local event loop until both report finished, over several rounds on the database as given
// and on a scratch copy with its STORED_INDEXES table dropped. Each round's processor time (all
// threads, from getrusage) and wall time go into a Times, whose medians are printed against the
// 200 ms target; a plain SQLite read of the same four tables is the reference. The last stored
// round's indexes report their memory, and the kernel's peak resident figure is read after each
// set of rounds.
constexpr double targetMs = 200;
// Only printed beside the peaks; nothing here checks the memory figures against it.
constexpr double memoryTargetMb = 100;

// User plus system processor time of the whole process, so work on any thread counts; for example
// 1 s and 250000 µs of user time with no system time gives 1250 ms.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Takes a copy so the caller's samples keep their order; for an even count it returns the upper of
// the two middle values (four samples give the third smallest), and 0 when there are none.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Times {
    std::vector<double> cpu, wall;
    // Prints the processor and wall medians; the target counts as met only when both are within
    // it.
    void print(const char *what, bool withTarget) const
    {
        std::printf("  %-44s %7.0f ms %7.0f ms", what, median(cpu), median(wall));
        if (withTarget)
            std::printf("   target %.0f: %s", targetMs,
                        median(cpu) <= targetMs && median(wall) <= targetMs ? "met" : "NOT met");
        std::printf("\n");
    }
};

// Both services started together, as the program starts them after its
// first paint, until both have finished.
struct Loaded {
    std::shared_ptr<const CodeIndex> index;
    std::shared_ptr<const quick::QuickSearch> search;
};
// Both services are local and destroyed on return, so the returned pointers are what keeps the
// built indexes held; the same generation, 1, is used to prepare and to fetch.
Loaded loadBoth(const QString &address, Times &times)
{
    CodeIndexService codes;
    QuickSearchService quick;
    int finished = 0;
    QEventLoop loop;
    // Counts finished signals from either service and quits the loop on the second, whichever
    // order they arrive in.
    auto done = [&] {
        if (++finished == 2)
            loop.quit();
    };
    QObject::connect(&codes, &CodeIndexService::finished, &loop, done);
    QObject::connect(&quick, &QuickSearchService::finished, &loop, done);
    // The clocks start before either prepare call, so any work done inside prepare itself is
    // counted.
    const double cpu = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    codes.prepare(address, 1);
    quick.prepare(address, 1);
    loop.exec();
    times.wall.push_back(double(wall.nsecsElapsed()) / 1e6);
    times.cpu.push_back(processCpuMs() - cpu);
    return {codes.index(address, 1), quick.search(address, 1)};
}

// The engine alone reading every row the two indexes read.
void engineReads(const QString &address, Times &times)
{
    const double cpu = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    sqlite3 *db = nullptr;
    // Read-only, with URI parsing on, so an address written as a file: URI opens as well as a
    // plain path.
    sqlite3_open_v2(address.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    qint64 bytes = 0;
    for (const char *sql : {"SELECT ICD10_NO, ICD10_CNAME, ICD10_ENAME, ICD10_FLAG FROM ICD10",
                            "SELECT ICD9_NO, ICD9_NAME, ICD9_NAME2 FROM ICD9", "SELECT ICD9_NO, ICD10_NO FROM CM",
                            "SELECT TERM, ICD10_NO, SOURCE FROM TERMS"}) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // Asking for the text makes the engine convert each value to UTF-8 as a reader
                // would; the byte count is taken afterwards so it is the length of that text.
                sqlite3_column_text(statement, column);
                bytes += sqlite3_column_bytes(statement, column);
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    times.wall.push_back(double(wall.nsecsElapsed()) / 1e6);
    times.cpu.push_back(processCpuMs() - cpu);
}

// Gives the copy the shape of a database made elsewhere; returns false if the copy fails
// (QFile::copy does not overwrite an existing file) or the drop fails, while a table that is
// already absent still succeeds because of IF EXISTS.
bool withoutStoredIndexes(const QString &from, const QString &to)
{
    if (!QFile::copy(from, to))
        return false;
    sqlite3 *db = nullptr;
    // The drop runs only if the open succeeded; the handle is closed either way, since a failed
    // open can still hand one back.
    const bool dropped = sqlite3_open(QFile::encodeName(to).constData(), &db) == SQLITE_OK
                         && sqlite3_exec(db, "DROP TABLE IF EXISTS STORED_INDEXES", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return dropped;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Returns the argument after the named flag, or the fallback when the flag is absent or is the
    // last argument.
    auto option = [&](const QString &name, const QString &fallback) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    const QString database = option(QStringLiteral("--database"), QStringLiteral(ICD_FULL_DATABASE));
    // A count that is not a number parses as 0 and is raised to 1, so at least one round runs and
    // the first-round figures printed below exist.
    const int rounds = std::max(1, option(QStringLiteral("--rounds"), QStringLiteral("5")).toInt());
    if (!QFileInfo::exists(database)) {
        std::printf("No full database at %s: nothing measured.\n", qPrintable(database));
        // A missing database is not an error: the benchmark reports it and exits with 0.
        return 0;
    }
    QTemporaryDir scratch;
    const QString plain = scratch.filePath(QStringLiteral("plain.mdb"));
    if (!scratch.isValid() || !withoutStoredIndexes(database, plain)) {
        std::printf("Cannot copy %s without its stored indexes.\n", qPrintable(database));
        return 1;
    }
    // Addresses that name the files, as the program's do.
    const auto address = [](const QString &path) {
        const std::optional<icd::FileIdentity> identity = icd::IdentityOfFileAt(path);
        // Falls back to an address without identity when the file's identity cannot be read.
        return identity ? icd::IdentifiedFileAddress(path, *identity) : icd::ImmutableFileAddress(path);
    };
    const QString storedAddress = address(database);
    const QString plainAddress = address(plain);

    std::printf("Machine load (1, 5, 15 min): %s\n", MachineLoad().constData());
    std::printf("Both indexes from the start of their builds to usable, median of %d (processor, wall clock):\n", rounds);
    // Resident memory before any index exists, printed as the baseline for the peaks.
    const double baseline = ProcessStatusMb("VmRSS:");
    Times stored, plainTimes, engine;
    Loaded kept;
    for (int round = 0; round < rounds; ++round) {
        // Dropping the previous round's pointers first lets those indexes be freed before the next
        // build, so this process does not hold two sets at once during it.
        kept = {};
        kept = loadBoth(storedAddress, stored);
    }
    const double storedPeak = ProcessStatusMb("VmHWM:");
    // Whether the stored index was taken, and both memory figures, come from the last stored
    // round, read before kept is cleared.
    const bool codeStored = kept.index->wasStored();
    const std::size_t codeBytes = kept.index->memoryUse();
    const qsizetype quickBytes = kept.search->memoryUse();
    kept = {};
    for (int round = 0; round < rounds; ++round) {
        kept = {};
        kept = loadBoth(plainAddress, plainTimes);
    }
    // VmHWM is the peak since the process started and never falls, so this figure also covers the
    // stored rounds and can only equal or exceed storedPeak.
    const double plainPeak = ProcessStatusMb("VmHWM:");
    kept = {};
    for (int round = 0; round < rounds; ++round)
        engineReads(storedAddress, engine);
    stored.print(codeStored ? "stored indexes (the data tool's database)" : "stored indexes NOT TAKEN", true);
    plainTimes.print("built from the rows (a database made elsewhere)", true);
    engine.print("reference: the engine reading those rows", false);
    const QByteArray engineCpu = QByteArray::number(median(engine.cpu), 'f', 0);
    const QByteArray engineWall = QByteArray::number(median(engine.wall), 'f', 0);
    // The target lines count as met only if the stored index was actually taken, since otherwise
    // the stored rounds measured a build from the rows.
    PrintTargetLine("index ready, processor", QByteArray::number(median(stored.cpu), 'f', 0) + " ms", "200 ms",
                    "engine reading the rows " + engineCpu + " ms", codeStored && median(stored.cpu) <= targetMs);
    PrintTargetLine("index ready, wall clock", QByteArray::number(median(stored.wall), 'f', 0) + " ms", "200 ms",
                    "engine reading the rows " + engineWall + " ms", codeStored && median(stored.wall) <= targetMs);
    // front() always has a value because rounds is at least 1; it shows a single load as one
    // start-up would see it, not the median.
    std::printf("  one start-up load in ms for either (the first round): stored %.0f / %.0f, built %.0f / %.0f\n",
                stored.cpu.front(), stored.wall.front(), plainTimes.cpu.front(), plainTimes.wall.front());
    const double megabyte = 1024.0 * 1024.0;
    std::printf("\nMemory: the code index holds %.1f MB, the quick search %.1f MB\n", double(codeBytes) / megabyte,
                double(quickBytes) / megabyte);
    std::printf("  peak resident memory of this process: %.1f MB before, %.1f MB after the stored loads, "
                "%.1f MB after the built ones (the program's own peak is measured with every window open, "
                "target %.0f MB)\n",
                baseline, storedPeak, plainPeak, memoryTargetMb);
    std::printf("Machine load (1, 5, 15 min): %s\n", MachineLoad().constData());
    return 0;
}
