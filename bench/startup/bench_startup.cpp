// Start-up to the main window shown, on the full database, against a bare
// Qt window; and a search-shaped statement through the program's database
// layer against the same statement through the sqlite3 C API.

#include "gui/language.h"
#include "bench/support/benchdatabase.h"
#include "program/program.h"
#include "mainmenu/mainwindow.h"
#include "program/modulewindows.h"
#include "bench/support/ratios.h"
#include "db/codedatabase.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

const QString fullDatabase = QStringLiteral(ICD_FULL_DATABASE);

// One temporary folder for the whole run, holding only a link named icd9.mdb to the full database.
// Both statics are made on the first call, so the link is made once, and the folder goes away when
// the static QTemporaryDir is destroyed at exit.
QTemporaryDir &programFolder()
{
    static QTemporaryDir dir;
    // The result of QFile::link is kept in a static only so that the link runs once; it is never
    // checked.
    static const bool linked = QFile::link(fullDatabase, dir.filePath(QStringLiteral("icd9.mdb")));
    Q_UNUSED(linked);
    return dir;
}

// Runs the pending events, then delivers the posted ones, so that work the timed code queues
// through events happens inside the iteration rather than after it.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// The reference for BM_ProgramStartUp: a plain 700×500 widget is made, shown and settled in each
// iteration. It is destroyed at the end of the loop body, so its teardown is timed too.
void BM_BareQtWindow(benchmark::State &state)
{
    for (auto _ : state) {
        QWidget window;
        window.resize(700, 500);
        window.show();
        settle();
    }
}

// Each iteration builds a Program on the folder, starts it and settles. The Program is destroyed
// at the end of the loop body, so shutting down counts as well.
void BM_ProgramStartUp(benchmark::State &state)
{
    if (!QFile::exists(fullDatabase))
        return state.SkipWithError("the full database was not built");
    // Taken before the loop, so that the folder and its link are made outside the timing.
    const QString dir = programFolder().path();
    for (auto _ : state) {
        Program program(dir, CreateModuleWindow);
        // Checked before start(): a Program that asks to end has nothing to show, and the run is
        // skipped rather than timed.
        if (program.terminationRequested())
            return state.SkipWithError("the full database did not open");
        program.start();
        settle();
    }
}

// A prefix, a contained Chinese word and the most-specific flag.
const char *searchStatement =
    "SELECT ICD10_NO, ICD10_CNAME, ICD10_ENAME FROM ICD10 "
    "WHERE ICD10_NO LIKE ? AND ICD10_CNAME LIKE ? AND ICD10_FLAG = 'Y' ORDER BY ICD10_NO";
// The first bound value: a LIKE pattern for codes that begin with S52.
const char *searchPrefix = "S52%";
const char *searchWord = "%骨折%";

// Each iteration makes, prepares, binds and runs a new query on CodeDatabase() and turns every
// column of every row into a QString, so preparing and converting are all timed. The rows counter
// keeps the count from the last iteration only.
void BM_SearchThroughQtSql(benchmark::State &state)
{
    if (!OpenBenchDatabase(fullDatabase, state))
        return;
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery query(CodeDatabase());
        // Forward-only, so the query can only move on with next() and does not keep rows for
        // scrolling back.
        query.setForwardOnly(true);
        query.prepare(QString::fromUtf8(searchStatement));
        query.addBindValue(QString::fromUtf8(searchPrefix));
        query.addBindValue(QString::fromUtf8(searchWord));
        query.exec();
        rows = 0;
        while (query.next()) {
            benchmark::DoNotOptimize(query.value(0).toString());
            benchmark::DoNotOptimize(query.value(1).toString());
            benchmark::DoNotOptimize(query.value(2).toString());
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
    CloseCodeDatabase();
}

// The same statement through the sqlite3 C API. A read-only connection is opened once, outside the
// timing; each iteration prepares, binds, steps and finalizes. The column text is read in place
// and never copied into a string.
void BM_SearchThroughSqliteApi(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(fullDatabase).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return state.SkipWithError("the full database did not open");
    qint64 rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, searchStatement, -1, &statement, nullptr);
        // SQLITE_STATIC: the literals outlive the statement, so sqlite3 may use them without
        // copying.
        sqlite3_bind_text(statement, 1, searchPrefix, -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, searchWord, -1, SQLITE_STATIC);
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < 3; ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            ++rows;
        }
        sqlite3_finalize(statement);
    }
    // Reported beside the Qt figure, so the two can be seen to have found the same number of rows.
    state.counters["rows"] = double(rows);
    sqlite3_close(db);
}

BENCHMARK(BM_BareQtWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramStartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchThroughQtSql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchThroughSqliteApi)->Unit(benchmark::kMillisecond);

} // namespace

// Uses the offscreen platform unless the caller has chosen one, so no display is needed.
// QApplication is needed because the benchmarks make widgets.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetUpFontsAndLanguage(application);
    // Each pair is (program, reference), and its ratio is program time divided by reference time.
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_ProgramStartUp", "BM_BareQtWindow"},
                                    {"BM_SearchThroughQtSql", "BM_SearchThroughSqliteApi"}});
}
