// The chapter browser's listings on the full database: a range listing (the
// categories of a leaf block) and prefix listings (the codes below a
// category, one of them through the four fallback lengths), each with its
// drawing and sibling highlight, against the bare statements and against the
// statements plus the drawing of 40 bars.

#include "bench/support/ratios.h"
#include "bench/support/benchdatabase.h"
#include "tests/support/windowtestsupport.h"
#include "chapters/chapterartwork.h"
#include "chapters/codebar.h"
#include "chapters/codeentries.h"
#include "outline/chapteroutline.h"
#include "db/codedatabase.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QWidget>
#include <memory>

namespace {

const QString fullDatabase = QStringLiteral(ICD_FULL_DATABASE);
const QSize barSize(280, 30);

struct Listing {
    const char *name;
    const char *code;
};
// A00-A09 would be short; C00-C14 lists 15 categories. S72 lists nine codes
// one character longer, W03 is found only at the fourth length.
const Listing listings[] = {{"range C00-C14", "C00-C14"}, {"prefix S72", "S72"}, {"prefix W03", "W03"}};

std::unique_ptr<QWidget> parent;
std::unique_ptr<CodeEntries> entries;

CodeEntries &pool()
{
    if (!entries) {
        parent = std::make_unique<QWidget>();
        entries = std::make_unique<CodeEntries>(parent.get(), TestDatabase(), TestMessages(), ChapterOutline(), BarPicture(BarStyle::Plain, barSize),
                                                BarPicture(BarStyle::MostSpecific, barSize));
    }
    return *entries;
}

void statements(benchmark::State &state, const char *code)
{
    if (!OpenBenchDatabase(fullDatabase, state))
        return;
    QSqlQuery query;
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryChildren(TestDatabase(), query, QString::fromLatin1(code), CodeEntries::PoolSize));
}

// The statements, then 40 bars drawn plainly on fresh backgrounds.
void statementsAnd40Bars(benchmark::State &state, const char *code)
{
    if (!OpenBenchDatabase(fullDatabase, state))
        return;
    QSqlQuery query;
    const QPixmap background = BarPicture(BarStyle::Plain, barSize);
    for (auto _ : state) {
        const QList<ChildRow> rows = QueryChildren(TestDatabase(), query, QString::fromLatin1(code), CodeEntries::PoolSize);
        const ChildRow row = rows.value(0);
        for (int n = 0; n < CodeEntries::PoolSize; ++n) {
            QPixmap bar = background.copy();
            DrawCodeBar(TestMessages(), bar, row.code, row.name, row.flag);
            benchmark::DoNotOptimize(bar);
        }
    }
}

void listChildren(benchmark::State &state, const char *code)
{
    if (!OpenBenchDatabase(fullDatabase, state))
        return;
    CodeEntries &list = pool();
    for (auto _ : state)
        benchmark::DoNotOptimize(list.ListChildren(QString::fromLatin1(code), 3));
    state.counters["entries"] = list.shownCount();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Listing &listing : listings) {
        const std::string name = listing.name;
        benchmark::RegisterBenchmark(("statements/" + name).c_str(), statements, listing.code)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("statements+40 bars/" + name).c_str(), statementsAnd40Bars, listing.code)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("ListChildren/" + name).c_str(), listChildren, listing.code)
            ->Unit(benchmark::kMicrosecond);
        pairs.emplace_back("ListChildren/" + name, "statements+40 bars/" + name);
        pairs.emplace_back("ListChildren/" + name, "statements/" + name);
    }
    const int result = RunBenchmarksWithRatios(argc, argv, pairs);
    entries.reset();
    parent.reset();
    TestDatabase().close();
    return result;
}
