/*
 * Checks what the chapter browser can reach on the full code database, and is skipped when no full
 * database was built. One test finds outline leaf blocks whose query lists nothing and expects
 * exactly the U80-U89 block. The other walks every chapter the way the browser does: through
 * outline blocks first, then through database children cut to the entry pool. It counts the
 * most-specific codes reached and records cut lists and dead ends.
 */
#include "outline/chapteroutline.h"
#include "chapters/codeentries.h"
#include "db/codedatabase.h"
#include "core/codetext.h"
#include "tests/support/testsupport.h"

#include <QSqlQuery>
#include <QTest>

// The chapter browser on the full code database: what a user can reach.
class TestChaptersFull final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyLeafBlockListsCategories();
    void everyPathReachesMostSpecificCodes();

private:
    // Walks down from code as the browser does; returns the most-specific
    // codes reached.
    int walk(const QString &code, const QString &path);

    QSqlQuery m_query;
    QStringList m_deadEnds;
    QStringList m_cutLists;
};

void TestChaptersFull::initTestCase()
{
    const QString path = FullDatabasePath();
    if (path.isEmpty())
        QSKIP("the full database was not built (no reference data beside the project, or the Windows build, which leaves it to Linux)");
    // An empty error string means the database opened.
    QCOMPARE(DatabaseOpenError(path), QString());
}

void TestChaptersFull::everyLeafBlockListsCategories()
{
    // A leaf block is an outline line with no outline children. A query limit of 1 is enough to
    // tell whether it lists anything.
    const QStringList &lines = ChapterOutline();
    QStringList empty;
    int leaves = 0;
    for (const QString &line : lines) {
        const QString range = icd::TextBeforeColon(line);
        if (!OutlineChildren(lines, range).isEmpty())
            continue;
        ++leaves;
        if (QueryChildren(TestDatabase(), m_query, range, 1).isEmpty())
            empty << icd::TrimControl(line);
    }
    for (const QString &line : std::as_const(empty))
        qInfo("outline block that lists nothing: %s", qPrintable(line));
    QVERIFY(leaves > 200);
    // ICD-10-CM has no codes in U80-U89: resistance to antimicrobial drugs is
    // coded in Z16.
    QCOMPARE(empty, QStringList{QStringLiteral("U80-U89:抵抗抗生素的細菌因子")});
}

// Outline blocks take precedence: only a leaf block or a code goes to the database. Rows flagged
// 'Y' are counted and not opened; any other row is walked further.
int TestChaptersFull::walk(const QString &code, const QString &path)
{
    int reached = 0;
    const QList<OutlineNode> blocks = OutlineChildren(ChapterOutline(), code);
    if (!blocks.isEmpty()) {
        for (const OutlineNode &block : blocks)
            reached += walk(block.range, path + QLatin1Char('/') + block.range);
        return reached;
    }
    // One row more than the list shows tells a cut list.
    QList<ChildRow> rows = QueryChildren(TestDatabase(), m_query, code, CodeEntries::PoolSize + 1);
    if (rows.size() > CodeEntries::PoolSize) {
        m_cutLists << path;
        rows.resize(CodeEntries::PoolSize);
    }
    // U80-U89 is the one block known to list nothing, so it is not recorded as a dead end.
    if (rows.isEmpty() && !path.endsWith(QLatin1String("U80-U89")))
        m_deadEnds << path;
    for (const ChildRow &row : std::as_const(rows)) {
        if (row.flag == QLatin1String("Y")) {
            ++reached;
            continue;
        }
        reached += walk(row.code, path + QLatin1Char('/') + row.code);
    }
    return reached;
}

void TestChaptersFull::everyPathReachesMostSpecificCodes()
{
    // Every chapter must reach at least one most-specific code. Cut lists are only reported, but
    // any dead end fails the test, and the message shows the first 20.
    for (const OutlineNode &chapter : ChapterList(ChapterOutline())) {
        const int reached = walk(chapter.range, chapter.range);
        qInfo("%s: %d most-specific codes reached", qPrintable(chapter.range), reached);
        QVERIFY2(reached > 0, qPrintable(chapter.range));
    }
    for (const QString &path : std::as_const(m_cutLists))
        qInfo("more than %d children, the rest out of reach: %s", CodeEntries::PoolSize, qPrintable(path));
    for (const QString &path : std::as_const(m_deadEnds))
        qInfo("a node that is not most-specific and lists nothing: %s", qPrintable(path));
    QVERIFY2(m_deadEnds.isEmpty(), qPrintable(m_deadEnds.mid(0, 20).join(QStringLiteral(", "))));
}

QTEST_MAIN(TestChaptersFull)
#include "test_chapters_full.moc"
