/*
 * Checks the quick search line of SearchWindow: its results against the find command's, its place
 * in focus and Tab order, and how Enter, Down and the offer shown after an empty criteria search
 * move between its grid and the criteria grid. init builds a database from the search fixture plus
 * a TERMS table of entry terms, opens a window on the test database and waits until the window is
 * active. cleanup destroys the window before closing the database. windowAndFindCommandRankAlike
 * runs the same queries through RunFind, using temporary files as its input and output, and
 * compares each answer with the codes the line's model shows.
 */
#include "core/codetext.h"
#include "db/codedatabase.h"
#include "quicksearch/quicksearchservice.h"
#include "search/codeindexservice.h"
#include "search/quickhitmodel.h"
#include "search/quicksearchline.h"
#include "search/resultstatus.h"
#include "search/searchresultmodel.h"
#include "search/searchsummary.h"
#include "search/searchwindow.h"
#include "tests/search/searchfixture.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"
#include "tools/findcommand.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <cstdio>

namespace {

// The search fixture with a few entry terms.
const QByteArray quickFixture = SearchFixture + R"sql(
CREATE TABLE TERMS (TERM TEXT, ICD10_NO TEXT, SOURCE TEXT);
INSERT INTO TERMS VALUES ('攝護腺肥大', 'N40', '同義詞');
INSERT INTO TERMS VALUES ('BPH', 'N40', '縮寫');
INSERT INTO TERMS VALUES ('腮腺炎', 'B260', '俗名');
)sql";

// What `icd9db find` answers for each query, one line each.
QStringList findCommandLines(const QString &database, const QStringList &queries)
{
    // Both streams are anonymous temporary files that fclose removes.
    std::FILE *input = std::tmpfile();
    std::FILE *output = std::tmpfile();
    // One query per line, ending with a newline so the last query is also terminated.
    const QByteArray text = (queries.join(u'\n') + u'\n').toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), input);
    // Rewinding before RunFind lets it read from the start. The output is rewound before it is
    // read back.
    std::rewind(input);
    RunFind(database, {}, true, input, output);
    std::rewind(output);
    QByteArray answer;
    char buffer[4096];
    // Reads the output to its end in 4096-byte pieces.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, output)) > 0;)
        answer.append(buffer, qsizetype(n));
    std::fclose(input);
    std::fclose(output);
    // The final newline leaves an empty item after the split, so only one line per query is kept.
    // If fewer lines come back, the size comparison in the test fails.
    return QString::fromUtf8(answer).split(u'\n').mid(0, queries.size());
}

QStringList shownCodes(const QuickHitModel &model, int most)
{
    QStringList codes;
    for (int row = 0; row < model.rowCount() && row < most; ++row)
        codes << icd::InsertCodeDot(model.index(row, QuickHitModel::Code).data().toString());
    return codes;
}

} // namespace

class TestQuickSearchLine final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowAndFindCommandRankAlike();
    void ctrlFPutsTheFocusInTheLine();
    void enterOrDownMovesIntoTheGrid_data();
    void enterOrDownMovesIntoTheGrid();
    void criteriaFindingNothingOfferTheQuickHits();

private:
    QString m_database;
    // Declared before m_window, so the window is destroyed before the two services it was built
    // with.
    CodeIndexService m_codeIndex;
    QuickSearchService m_quickSearch;
    std::unique_ptr<SearchWindow> m_window;
    QuickSearchLine *m_line = nullptr;
};

void TestQuickSearchLine::init()
{
    m_database = FixtureDatabase(quickFixture);
    // An empty error means the fixture database opened; otherwise the compare shows the message.
    QCOMPARE(DatabaseOpenError(m_database), QString());
    m_window = std::make_unique<SearchWindow>(TestDatabase(), m_codeIndex, TestMessages(), m_quickSearch);
    m_line = m_window->quickSearchLine();
    QVERIFY(m_line);
    m_window->show();
    m_window->activateWindow();
    // The focus checks below need the window active before each test starts.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestQuickSearchLine::cleanup()
{
    // The window goes first, before the database it reads is closed.
    m_window.reset();
    TestDatabase().close();
}

void TestQuickSearchLine::windowAndFindCommandRankAlike()
{
    const QStringList queries{QStringLiteral("攝護腺"), QStringLiteral("BPH"), QStringLiteral("malignant neoplasm"),
                              QStringLiteral("S52"), QStringLiteral("右側 骨折"), QStringLiteral("腮腺炎"),
                              QStringLiteral("qxqxqxqx")};
    const QStringList command = findCommandLines(m_database, queries);
    QCOMPARE(command.size(), queries.size());
    for (int i = 0; i < queries.size(); ++i) {
        m_line->field()->setText(queries.at(i));
        // Return runs the quick search on the field's text.
        QTest::keyClick(m_line->field(), Qt::Key_Return);
        const QStringList shown = shownCodes(*m_line->model(), 20);
        QCOMPARE(shown.join(u' '), command.at(i));
    }
    // The first query must find codes and the nonsense last one none, so both a filled line and an
    // empty one are compared.
    QVERIFY(!command.first().isEmpty());
    QVERIFY(command.last().isEmpty());
}

void TestQuickSearchLine::ctrlFPutsTheFocusInTheLine()
{
    SearchWindow &window = *m_window;
    // The criteria keep the first focus and the line stays out of the Tab order.
    QCOMPARE(QApplication::focusWidget(), window.codePrefixField());
    QCOMPARE(m_line->field()->focusPolicy(), Qt::ClickFocus);
    QVERIFY(m_line->field()->placeholderText().contains(QStringLiteral("Ctrl+F")));

    QTest::keyClick(window.englishWordsField(), Qt::Key_F, Qt::ControlModifier);
    // QTRY_COMPARE polls, because focus may move only after queued events are processed.
    QTRY_COMPARE(QApplication::focusWidget(), m_line->field());
}

void TestQuickSearchLine::enterOrDownMovesIntoTheGrid_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("typed"); // typed key by key, or set and searched at once
    QTest::newRow("enter") << int(Qt::Key_Return) << false;
    QTest::newRow("down after typing") << int(Qt::Key_Down) << true;
}

void TestQuickSearchLine::enterOrDownMovesIntoTheGrid()
{
    QFETCH(int, key);
    QFETCH(bool, typed);
    SearchWindow &window = *m_window;
    m_line->field()->setFocus();
    if (typed)
        QTest::keyClicks(m_line->field(), QStringLiteral("BPH"));
    else
        m_line->field()->setText(QStringLiteral("BPH"));
    // Either way, the search finds N40, which TERMS lists under the abbreviation BPH.
    QTest::keyClick(m_line->field(), Qt::Key(key));

    QCOMPARE(QApplication::focusWidget(), m_line->grid());
    QVERIFY(m_line->grid()->isVisible());
    QVERIFY(!window.resultGrid()->isVisible());
    const QuickHitModel &model = *m_line->model();
    QVERIFY(model.rowCount() > 0);
    QCOMPARE(m_line->grid()->currentIndex().row(), 0);
    QCOMPARE(model.index(0, QuickHitModel::Code).data().toString(), QStringLiteral("N40"));
    // How the row was found, in its column and as the tip.
    const QString how = model.index(0, QuickHitModel::How).data().toString();
    QVERIFY2(how.contains(QStringLiteral("BPH")), qPrintable(how));
    QCOMPARE(model.index(0, QuickHitModel::ChineseName).data(Qt::ToolTipRole).toString(), how);
    // The window title ends with the row count of the quick hits.
    QVERIFY(window.windowTitle().endsWith(RowCountText(model.rowCount())));
    QCOMPARE(window.footerCode()->text(), QStringLiteral("N40"));

    // Typing in a criterion brings the criteria's grid back.
    window.codePrefixField()->setText(QStringLiteral("A00"));
    window.runSearch();
    QVERIFY(window.resultGrid()->isVisible());
    QVERIFY(!m_line->grid()->isVisible());
}

void TestQuickSearchLine::criteriaFindingNothingOfferTheQuickHits()
{
    SearchWindow &window = *m_window;
    const auto *status = window.findChild<ResultStatus *>();
    QVERIFY(status);
    // This name exists only as an entry term in TERMS, not as an ICD10 Chinese name, so the
    // criteria find no rows.
    window.chineseWordsField()->setText(QStringLiteral("攝護腺肥大"));
    window.runSearch();

    QCOMPARE(window.resultModel()->rowCount(), 0);
    QVERIFY(status->message()->isVisible()); // the message stays as it was
    QCOMPARE(status->message()->text(), NothingFoundText(window.criteria()));
    QVERIFY(m_line->offer()->isVisible());
    QVERIFY(m_line->offer()->text().contains(QStringLiteral("N40")));

    // Clicking the offer copies the criterion text into the line, searches it and moves focus to
    // the line's grid.
    QTest::mouseClick(m_line->offer(), Qt::LeftButton);
    QVERIFY(m_line->grid()->isVisible());
    QCOMPARE(m_line->field()->text(), QStringLiteral("攝護腺肥大"));
    QCOMPARE(m_line->model()->index(0, QuickHitModel::Code).data().toString(), QStringLiteral("N40"));
    QCOMPARE(QApplication::focusWidget(), m_line->grid());

    // Criteria that find rows offer nothing.
    window.chineseWordsField()->setText(QStringLiteral("霍亂"));
    window.runSearch();
    QVERIFY(window.resultModel()->rowCount() > 0);
    QVERIFY(!m_line->offer()->isVisible());
}

// QTEST_MAIN supplies main with an application object and runs the private slots, calling init and
// cleanup around each.
QTEST_MAIN(TestQuickSearchLine)
#include "test_quicksearchline.moc"
