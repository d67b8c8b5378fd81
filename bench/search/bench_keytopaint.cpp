// A key to painted results in the search window on the full database: from
// a key (or a committed input-method text, or a radio click) reaching the
// window until the result grid has finished painting the new results, for
// each kind of search (the criteria and the quick-search line), beside the
// 50 ms target, with the search alone as the reference. Run under an X
// server (xvfb-run).

#include "bench/support/benchdatabase.h"
#include "bench/support/targetline.h"
#include "tests/support/windowtestsupport.h"
#include "db/codedatabase.h"
#include "gui/radiogroup.h"
#include "quicksearch/quicksearch.h"
#include "quicksearch/quicksearchservice.h"
#include "search/codeindex.h"
#include "search/codeindexservice.h"
#include "search/quickhitmodel.h"
#include "search/quicksearchline.h"
#include "search/searchcompose.h"
#include "search/searchcriteria.h"
#include "search/searchresultmodel.h"
#include "search/searchwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Measures, in a shown SearchWindow, the time from sending one key, committed input-method text or
// radio click until the affected result grid has painted after its model was reset. For each Kind,
// setUp clears the window and enters the criteria short of the last step, a pause lets that search
// settle, then key is sent and events are processed until a PaintWatch on the right grid sees a
// reset followed by a finished paint. Twenty samples per kind give p50, p95 and max, and the
// slowest p95 is set beside the slowest p95 of the bare searches.
constexpr double targetMs = 50;
// Used for each window kind and for each bare search; with 20 samples the p95 is the second
// slowest value (see percentile).
constexpr int samplesPerKind = 20;

// Notes when the watched widget last finished a paint, and when the results
// were last reset.
class PaintWatch final : public QObject {
public:
    // Times come from the shared clock, which must outlive the watch; any reset of the watched
    // model updates lastReset, whatever caused it.
    PaintWatch(QWidget *viewport, QAbstractItemModel *results, const QElapsedTimer &clock)
        : m_clock(clock)
    {
        viewport->installEventFilter(this);
        connect(results, &QAbstractItemModel::modelReset, this, [this] { lastReset = m_clock.nsecsElapsed(); });
    }
    // Both stay -1 until the first paint or reset, so neither compares as later than a start read
    // from the clock.
    qint64 lastPaintEnd = -1;
    qint64 lastReset = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        // Paint now, so that the time taken is the end of the paint.
        watched->removeEventFilter(this);
        // Delivering the paint directly while the filter is removed keeps this call from
        // re-entering eventFilter; the filter is put back for the next paint.
        static_cast<QObject *>(watched)->event(event);
        watched->installEventFilter(this);
        lastPaintEnd = m_clock.nsecsElapsed();
        // Returning true stops Qt from delivering the same paint event a second time.
        return true;
    }

private:
    const QElapsedTimer &m_clock;
};

// One measured interaction; quickLine picks which grid, and so which watch, decides when the
// results are painted.
struct Kind {
    const char *name;
    std::function<void(SearchWindow &)> setUp; // the criteria before the key
    std::function<void(SearchWindow &)> key;   // the key that completes them
    bool quickLine = false;                     // the quick-search line's grid shows the results
};

void typeKey(QLineEdit *field, char key)
{
    QTest::keyClick(field, key);
}

// Delivers text as an input method does when it commits composed text, with no key event at all.
void commitText(QLineEdit *field, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

// Empties every text field and sets every radio group to its first item, so each sample starts
// from the same criteria and only setUp and key differ.
void clearAll(SearchWindow &w)
{
    w.quickSearchLine()->field()->clear();
    for (QLineEdit *field : {w.codePrefixField(), w.icd9CodeField(), w.chineseWordsField(), w.icd9WordsField(),
                             w.englishWordsField()})
        field->clear();
    for (RadioGroup *group : {w.sexGroup(), w.sideGroup(), w.dominantSideGroup(), w.bodyPartGroup(),
                              w.injuryKindGroup(), w.mostSpecificGroup(), w.careEpisodeGroup()})
        group->setItemIndex(0);
}

std::vector<Kind> kinds()
{
    // The helpers take member-function pointers to the window's getters so each Kind names its
    // field or group: field and quick clear the window before setting text, key sends one
    // character to a field, click presses the item-th button of a group.
    auto field = [](QLineEdit *(SearchWindow::*which)() const, const char *text) {
        return [which, text](SearchWindow &w) {
            clearAll(w);
            (w.*which)()->setText(QString::fromUtf8(text));
        };
    };
    auto key = [](QLineEdit *(SearchWindow::*which)() const, char k) {
        return [which, k](SearchWindow &w) { typeKey((w.*which)(), k); };
    };
    auto click = [](RadioGroup *(SearchWindow::*which)() const, int item) {
        return [which, item](SearchWindow &w) {
            QTest::mouseClick((w.*which)()->buttons().at(item), Qt::LeftButton);
        };
    };
    auto quick = [](const char *text) {
        return [text](SearchWindow &w) {
            clearAll(w);
            w.quickSearchLine()->field()->setText(QString::fromUtf8(text));
        };
    };
    // Each last step completes what setUp left: S5 becomes S52, fractur becomes fracture, 五十
    // becomes 五十肩; the radio kinds start from item 0 after clearAll and click item 1.
    return {
        {"code S5 + 2", field(&SearchWindow::codePrefixField, "S5"), key(&SearchWindow::codePrefixField, '2')},
        {"code space (all codes)", field(&SearchWindow::codePrefixField, ""),
         key(&SearchWindow::codePrefixField, ' ')},
        {"Chinese 骨 + committed 折", field(&SearchWindow::chineseWordsField, "骨"),
         [](SearchWindow &w) { commitText(w.chineseWordsField(), QStringLiteral("折")); }},
        {"English fractur + e", field(&SearchWindow::englishWordsField, "fractur"),
         key(&SearchWindow::englishWordsField, 'e')},
        {"ICD-9 code 81 + 3", field(&SearchWindow::icd9CodeField, "81"), key(&SearchWindow::icd9CodeField, '3')},
        {"ICD-9 name fractur + e", field(&SearchWindow::icd9WordsField, "fractur"),
         key(&SearchWindow::icd9WordsField, 'e')},
        {"radio most specific (73k rows)", [](SearchWindow &w) { clearAll(w); },
         click(&SearchWindow::mostSpecificGroup, 1)},
        {"radio male", [](SearchWindow &w) { clearAll(w); }, click(&SearchWindow::sexGroup, 1)},
        {"quick line 五十 + committed 肩", quick("五十"),
         [](SearchWindow &w) { commitText(w.quickSearchLine()->field(), QStringLiteral("肩")); }, true},
        {"quick line fractur + e", quick("fractur"),
         [](SearchWindow &w) { typeKey(w.quickSearchLine()->field(), 'e'); }, true},
        {"quick line S5 + 2", quick("S5"), [](SearchWindow &w) { typeKey(w.quickSearchLine()->field(), '2'); },
         true},
    };
}

// Nearest rank rounded to the closest index: with 20 values, p 0.5 gives index 10, 0.95 gives
// index 18 (the second largest) and 1.0 the largest; every caller here passes 20 values.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

// The search alone, without the window: the slowest of the criteria's
// searches above and of the quick search's, in ms (the reference).
double searchAloneMs(const CodeIndex &index, const quick::QuickSearch &quick)
{
    double slowest = 0;
    auto time = [&](const std::function<void()> &search) {
        std::vector<double> samples;
        for (int i = 0; i < samplesPerKind; ++i) {
            QElapsedTimer clock;
            clock.start();
            search();
            samples.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        // Each search counts by its own p95, and the reference is the largest of those.
        slowest = std::max(slowest, percentile(samples, 0.95));
    };
    // The same final texts the window kinds reach (S52, a single space, then 五十肩, fracture and S52
    // on the quick side), so the reference times the search work without the window.
    for (const char *prefix : {"S52", " "}) {
        SearchCriteria criteria;
        criteria.codePrefix = QString::fromUtf8(prefix);
        // Composing the criteria is inside the timed call, as it is for a key in the window.
        time([&] { index.find(ComposeSearch(criteria)); });
    }
    for (const char *words : {"五十肩", "fracture", "S52"})
        time([&] { quick.find(QString::fromUtf8(words), QuickSearchLine::ShownHits); });
    return slowest;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString path = QStringLiteral(ICD_FULL_DATABASE);
    if (!OpenBenchDatabase(path)) {
        std::printf("No full database at %s: nothing measured.\n", qPrintable(path));
        return 0;
    }
    CodeIndexService codeIndex;
    QuickSearchService quickSearch(QString{});
    SearchWindow window(TestDatabase(), codeIndex, TestMessages(), quickSearch);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::printf("The window was not shown: nothing measured.\n");
        return 0;
    }
    // Both builds waited for.
    const auto index = codeIndex.index(TestDatabase().address(), TestDatabase().generation());
    const auto quick = quickSearch.search(TestDatabase().address(), TestDatabase().generation());
    QElapsedTimer clock;
    clock.start();
    PaintWatch criteriaWatch(window.resultGrid()->viewport(), window.resultModel(), clock);
    PaintWatch quickWatch(window.quickSearchLine()->grid()->viewport(), window.quickSearchLine()->model(), clock);

    std::printf("%-34s %8s %8s %8s %8s\n", "key to painted results", "p50 ms", "p95 ms", "max ms", "target");
    double worstP95 = 0;
    const char *worstKind = "";
    for (const Kind &kind : kinds()) {
        // Criteria kinds wait on the main result grid, quick-line kinds on the quick search line's
        // own grid.
        PaintWatch &watch = kind.quickLine ? quickWatch : criteriaWatch;
        std::vector<double> samples;
        for (int i = 0; i < samplesPerKind; ++i) {
            kind.setUp(window);
            QTest::qWait(250); // the set-up's own search and paint are over
            // Focus moves before the start is read, so a focus change and its repaint fall outside
            // the measured interval.
            if (kind.quickLine)
                window.quickSearchLine()->field()->setFocus();
            else
                window.codePrefixField()->setFocus();
            const qint64 start = clock.nsecsElapsed();
            kind.key(window);
            // A sample ends only when the model was reset after the key and a paint finished after
            // that reset, so an earlier paint of the old rows does not count; the wait gives up
            // after 3 s.
            while (!(watch.lastReset > start && watch.lastPaintEnd > watch.lastReset)
                   && clock.nsecsElapsed() - start < 3'000'000'000LL)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            samples.push_back(double(watch.lastPaintEnd - start) / 1e6);
        }
        const double p95 = percentile(samples, 0.95);
        std::printf("%-34s %8.1f %8.1f %8.1f %8.0f %s\n", kind.name, percentile(samples, 0.5), p95,
                    percentile(samples, 1.0), targetMs, p95 <= targetMs ? "met" : "missed");
        // Strictly greater, so among kinds with equal p95 the first listed is the one named.
        if (p95 > worstP95) {
            worstP95 = p95;
            worstKind = kind.name;
        }
    }
    // Runs after all window samples, on the indexes fetched before the clock started.
    const double alone = searchAloneMs(*index, *quick);
    PrintTargetLine("key to painted results, slowest p95", QByteArray::number(worstP95, 'f', 1) + " ms (" + worstKind + ")",
                    "50 ms", "the search alone " + QByteArray::number(alone, 'f', 2) + " ms", worstP95 <= targetMs);
    TestDatabase().close();
    return 0;
}
