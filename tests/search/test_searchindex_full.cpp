// The code index against the engine on the full database, where the
// reference data is present.

#include "db/codedatabase.h"
#include "tests/search/differentialsearch.h"
#include "tests/support/testsupport.h"

#include <QSqlQuery>
#include <QTest>

class TestSearchIndexFull final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { TestDatabase().close(); }
    void matchesTheEngine_data();
    void matchesTheEngine();
};

void TestSearchIndexFull::initTestCase()
{
    const QString path = FullDatabasePath();
    if (path.isEmpty())
        QSKIP("the full database was not built (no reference data beside the project, or the Windows build, which leaves it to Linux)");
    QCOMPARE(DatabaseOpenError(path), QString());
    // The engine reads the file through memory, not a read call a page.
    QSqlQuery(TestDatabase().connection()).exec(QStringLiteral("PRAGMA mmap_size = 268435456"));
}

// 10,000 criteria, in parts that report as they go.
void TestSearchIndexFull::matchesTheEngine_data()
{
    QTest::addColumn<unsigned>("seed");
    for (unsigned part = 1; part <= 10; ++part)
        QTest::addRow("part %u", part) << 96802u + part;
}

void TestSearchIndexFull::matchesTheEngine()
{
    QFETCH(unsigned, seed);
    CompareWithTheEngine(1000, seed);
}

QTEST_GUILESS_MAIN(TestSearchIndexFull)
#include "test_searchindex_full.moc"
