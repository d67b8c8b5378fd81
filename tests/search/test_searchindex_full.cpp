// The code index against the engine on the full database, where the
// reference data is present.

#include "db/codedatabase.h"
#include "tests/search/differentialsearch.h"
#include "tests/support/testsupport.h"

#include <QTest>

class TestSearchIndexFull final : public QObject {
    Q_OBJECT
private slots:
    void matchesTheEngine();
};

void TestSearchIndexFull::matchesTheEngine()
{
    const QString path = FullDatabasePath();
    if (path.isEmpty())
        QSKIP("the full database was not built (no reference data)");
    QVERIFY(OpenCodeDatabase(path).ok);
    CompareWithTheEngine(10000, 96802);
    CloseCodeDatabase();
}

QTEST_GUILESS_MAIN(TestSearchIndexFull)
#include "test_searchindex_full.moc"
