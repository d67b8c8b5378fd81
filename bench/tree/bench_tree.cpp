// The code tree window on the full database: building the tree of the
// whole table ("A-") and of a chapter range into the view, against merely
// iterating the same statement; expanding and collapsing the largest tree.

#include "gui/imagebutton.h"
#include "bench/support/benchdatabase.h"
#include "tests/support/windowtestsupport.h"
#include "gui/language.h"
#include "bench/support/ratios.h"
#include "db/codedatabase.h"
#include "tree/codetree.h"
#include "tree/nodetreeview.h"
#include "tree/treebrowserwindow.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeWidgetItemIterator>
#include <memory>

namespace {

const QString fullDatabase = QStringLiteral(ICD_FULL_DATABASE);

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// One window for the whole run, opened on its chapter tree as a user sees
// it; closed before the application ends.
std::unique_ptr<TreeBrowserWindow> browser;

TreeBrowserWindow &window()
{
    if (!browser) {
        browser = std::make_unique<TreeBrowserWindow>(TestDatabase(), TestMessages());
        browser->show();
        browser->activateWindow();
        settle();
    }
    return *browser;
}

void BM_QueryIteration(benchmark::State &state, const char *typed)
{
    if (!OpenBenchDatabase(fullDatabase, state))
        return;
    const CodeTreeKey key = *CodeTreeKeyFrom(QString::fromUtf8(typed));
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery query(TestDatabase().connection());
        RunCodeTreeQuery(query, key);
        rows = 0;
        while (query.next()) {
            benchmark::DoNotOptimize(query.value(0).toString());
            benchmark::DoNotOptimize(query.value(1).toString());
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}

void BM_CodeTreeBuild(benchmark::State &state, const char *typed)
{
    if (!OpenBenchDatabase(fullDatabase, state))
        return;
    TreeBrowserWindow &browser = window();
    browser.codeField()->setText(QString::fromUtf8(typed));
    // A first build outside the timing, so that every timed one also
    // removes a tree of the same size.
    browser.buildCodeTree();
    settle();
    for (auto _ : state) {
        browser.buildCodeTree();
        settle();
    }
    int nodes = 0;
    for (QTreeWidgetItemIterator it(browser.codeTree()); *it; ++it)
        ++nodes;
    state.counters["nodes"] = double(nodes);
}

// Expand all and collapse all through the pictures, on the whole table.
void BM_ExpandAll(benchmark::State &state, bool expand)
{
    if (!OpenBenchDatabase(fullDatabase, state))
        return;
    TreeBrowserWindow &browser = window();
    browser.codeField()->setText(QStringLiteral("A-"));
    browser.buildCodeTree();
    settle();
    ImageButton *picture = expand ? browser.expandAllButton() : browser.collapseAllButton();
    ImageButton *undo = expand ? browser.collapseAllButton() : browser.expandAllButton();
    for (auto _ : state) {
        state.PauseTiming();
        emit undo->released(undo);
        settle();
        state.ResumeTiming();
        emit picture->released(picture);
        settle();
    }
}

BENCHMARK_CAPTURE(BM_QueryIteration, all, "A-")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CodeTreeBuild, all, "A-")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QueryIteration, injuries, "S00-T88")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CodeTreeBuild, injuries, "S00-T88")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpandAll, expand, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpandAll, collapse, false)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetUpFontsAndLanguage(application);
    const int result = RunBenchmarksWithRatios(argc, argv,
                                               {{"BM_CodeTreeBuild/all", "BM_QueryIteration/all"},
                                                {"BM_CodeTreeBuild/injuries", "BM_QueryIteration/injuries"}});
    browser.reset();
    return result;
}
