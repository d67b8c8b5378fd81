// The quick search measured on clinicians' own queries: every query of the
// shared query file runs through the search on the full database, and the
// first accepted code's rank gives found at rank 1, within 5, within 20
// and the mean reciprocal rank, overall and by tag; then each kind of
// query's time (p50, p95) and the index's build time and memory.
// Arguments: [--database FILE] [--queries FILE] [--misses] (print the
// queries not found at rank 1); by default the build's full database and
// the shared query file.

#include "core/codetext.h"
#include "quicksearch/quicksearchload.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// One line of the query file: the query text, its accepted codes, and an optional tag that groups
// the results.
struct Query {
    QString text;
    QStringList gold;
    QString tag;
};

// Counts queries by the rank of the first accepted hit; rank 0 means no accepted code among the
// hits, a miss in every column that adds 0 to the reciprocal sum.
struct Tally {
    int count = 0, first = 0, five = 0, twenty = 0;
    double reciprocal = 0;
    void add(int rank)
    {
        ++count;
        first += rank == 1;
        five += rank >= 1 && rank <= 5;
        twenty += rank >= 1 && rank <= 20;
        reciprocal += rank >= 1 ? 1.0 / rank : 0;
    }
    void print(const char *name) const
    {
        // All figures are over count; e.g. ranks 1, 3 and 0 give 33.3%, 66.7% and 66.7%, and a
        // mean reciprocal rank of (1 + 1/3) / 3 = 0.444.
        std::printf("%-12s %5d %7.1f%% %7.1f%% %7.1f%% %7.3f\n", name, count, 100.0 * first / count,
                    100.0 * five / count, 100.0 * twenty / count, reciprocal / count);
    }
};

bool accepted(const QString &code, const QStringList &gold)
{
    return std::any_of(gold.begin(), gold.end(), [&](const QString &g) {
        // A gold code ending in * accepts any code with that prefix, e.g. S72.* accepts S72.001A;
        // any other gold code must match exactly.
        return g.endsWith(u'*') ? code.startsWith(g.chopped(1)) : code == g;
    });
}

QString kindOf(const QString &query)
{
    bool chinese = false, latin = false;
    for (const QChar c : query) {
        // Any character from U+3400 upward counts as Chinese, emoji included; a query with neither
        // kind of letter counts as English.
        chinese = chinese || c.unicode() >= 0x3400;
        latin = latin || (c.unicode() < 0x80 && c.isLetter());
    }
    if (chinese && latin)
        return QStringLiteral("mixed");
    return chinese ? QStringLiteral("Chinese") : QStringLiteral("English");
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Nearest-rank pick on a sorted copy; e.g. p = 0.95 over five values gives index 0.95 × 4 +
    // 0.5 = 4.3, truncated to 4, the largest; an empty list gives 0.
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

// Processor time of this thread and wall-clock time since the last lap, ms.
class Clock {
public:
    // Taking a lap at construction makes the next lap measure from here.
    Clock() { lap(); }
    std::pair<double, double> lap()
    {
        timespec cpu;
        // The thread CPU clock leaves out time spent waiting; the steady clock beside it gives the
        // wall time.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        const double cpuNow = double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6;
        const auto wallNow = std::chrono::steady_clock::now();
        const std::pair<double, double> elapsed{cpuNow - m_cpu,
                                                std::chrono::duration<double, std::milli>(wallNow - m_wall).count()};
        m_cpu = cpuNow;
        m_wall = wallNow;
        return elapsed;
    }

private:
    double m_cpu = 0;
    std::chrono::steady_clock::time_point m_wall;
};

// The second field of /proc/self/statm is resident pages, counted here as 4096 bytes each; an
// unreadable file gives 0.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // A flag with no value; removing it first keeps it from being read as another option's value.
    const bool misses = args.removeAll(QStringLiteral("--misses")) > 0;
    auto option = [&](const QString &name, const QString &fallback) {
        const qsizetype at = args.indexOf(name);
        // An option given last, with no value after it, falls back to the default.
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    const QString queryFile = option(QStringLiteral("--queries"), QStringLiteral(ICD_SHARED_QUERIES));
    const QString database = option(QStringLiteral("--database"), QStringLiteral(ICD_FULL_DATABASE));
    // Missing inputs are not an error: the run says why and exits with 0.
    if (!QFileInfo::exists(database) || !QFileInfo::exists(queryFile)) {
        std::printf("No full database at %s or no query file at %s: nothing measured.\n", qPrintable(database),
                    qPrintable(queryFile));
        return 0;
    }
    QFile file(queryFile);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    std::vector<Query> queries;
    // The first line is a header and is skipped; lines with fewer than two tab-separated columns
    // or an empty query are dropped, and empty gold codes are ignored.
    for (const QByteArray &line : file.readAll().split('\n').mid(1)) {
        const QStringList columns = QString::fromUtf8(line).split(u'\t');
        if (columns.size() >= 2 && !columns[0].isEmpty())
            queries.push_back({columns[0], columns[1].split(u',', Qt::SkipEmptyParts), columns.value(2)});
    }

    // The index with and without the terms, from rows read once: what the
    // terms add. Times are the processor's, the wall clock's in brackets.
    const double before = residentMegabytes();
    Clock clock;
    const quick::QuickSearchData data = quick::ReadQuickSearchData(database);
    // Each lap measures from the previous one, so reading the rows, building the bare index and
    // building the full index are timed separately.
    const auto [readCpu, readWall] = clock.lap();
    // Built from the same rows without terms, so the differences printed below come from the terms
    // alone.
    const quick::QuickSearch bare(data.rows, {});
    const auto [bareCpu, bareWall] = clock.lap();
    const quick::QuickSearch search(data.rows, data.terms);
    const auto [fullCpu, fullWall] = clock.lap();
    const double megabyte = 1024.0 * 1024.0;
    std::printf("Quick-search index: %d rows, %d terms\n"
                "  read from the database  %6.0f ms (%.0f)\n"
                "  names only              %6.0f ms (%.0f), %.1f MB held\n"
                "  names and terms         %6.0f ms (%.0f), %.1f MB held\n"
                "  the terms add           %6.0f ms, %.1f MB\n"
                "  resident memory %.1f -> %.1f MB\n\n",
                search.rowCount(), search.termCount(), readCpu, readWall, bareCpu, bareWall,
                double(bare.memoryUse()) / megabyte, fullCpu, fullWall, double(search.memoryUse()) / megabyte,
                fullCpu - bareCpu, double(search.memoryUse() - bare.memoryUse()) / megabyte, before,
                residentMegabytes());

    Tally overall;
    std::map<QString, Tally> byTag;
    std::map<QString, std::vector<double>> times;     // processor time, ms
    std::map<QString, std::vector<double>> wallTimes; // wall-clock time, ms
    std::vector<double> every;
    for (const Query &query : queries) {
        QList<quick::QuickHit> hits;
        // Five runs per query give the timing samples; hits keeps the last run's result, which is
        // used for the rank.
        for (int run = 0; run < 5; ++run) {
            Clock clock;
            hits = search.find(query.text, 20);
            const auto [cpu, wall] = clock.lap();
            times[kindOf(query.text)].push_back(cpu);
            wallTimes[kindOf(query.text)].push_back(wall);
            every.push_back(cpu);
        }
        int rank = 0;
        // Stops at the first accepted hit among at most 20. Each hit's code gets its dot inserted
        // before it is compared with the gold codes. The rank is 1-based.
        for (qsizetype i = 0; i < hits.size() && !rank; ++i) {
            if (accepted(icd::InsertCodeDot(hits[i].code), query.gold))
                rank = int(i) + 1;
        }
        overall.add(rank);
        // Queries with no tag are grouped under (plain).
        byTag[query.tag.isEmpty() ? QStringLiteral("(plain)") : query.tag].add(rank);
        if (misses && rank != 1) {
            QStringList shown;
            // Shows up to three top hits for each query not found at rank 1.
            for (qsizetype i = 0; i < std::min<qsizetype>(3, hits.size()); ++i)
                shown << icd::InsertCodeDot(hits[i].code) + u' ' + hits[i].chineseName;
            std::printf("rank %2d  %s  [%s]  got: %s\n", rank, qPrintable(query.text), qPrintable(query.gold.join(u',')),
                        qPrintable(shown.join(QStringLiteral(" | "))));
        }
    }
    std::printf("%-12s %5s %8s %8s %8s %7s\n", "tag", "n", "rank 1", "top 5", "top 20", "MRR");
    overall.print("all");
    for (const auto &[tag, tally] : byTag)
        tally.print(qPrintable(tag));

    // Inputs that are not queries at all: each must answer, quickly.
    const QString stress[] = {QString(100000, u'痛'), QStringLiteral("%_%_%"), QString(50, QChar(0x0007)),
                              QStringLiteral("😀🩺"), QString(QChar(0xD800)) + QStringLiteral("abc"),
                              QStringLiteral("L40.0-L40.4"), QStringLiteral("S72.001A")};
    for (const QString &text : stress) {
        for (int run = 0; run < 5; ++run) {
            Clock clock;
            // The results are discarded; these times go under odd input and stay out of the
            // all-queries line.
            search.find(text, 20);
            const auto [cpu, wall] = clock.lap();
            times[QStringLiteral("odd input")].push_back(cpu);
            wallTimes[QStringLiteral("odd input")].push_back(wall);
        }
    }
    std::printf("\nTime of one search, ms: processor time (wall clock)\n%-12s %7s %15s %15s %9s\n", "kind", "runs",
                "p50", "p95", "max");
    // std::map prints kinds in sorted order; the max column is taken from processor times only.
    for (const auto &[kind, values] : times) {
        const auto &wall = wallTimes[kind];
        std::printf("%-12s %7zu %7.2f (%5.2f) %7.2f (%5.2f) %9.2f\n", qPrintable(kind), values.size(),
                    percentile(values, 0.5), percentile(wall, 0.5), percentile(values, 0.95), percentile(wall, 0.95),
                    *std::max_element(values.begin(), values.end()));
    }
    // Covers only the real queries, five runs each.
    std::printf("%-12s %7zu %9.2f %9.2f\n", "all queries", every.size(), percentile(every, 0.5), percentile(every, 0.95));
    return 0;
}
