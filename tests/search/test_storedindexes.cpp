// The indexes the data tool stores beside the rows: taken as they are only
// for the very rows they were made from, and then answering as the indexes
// made from the rows do; any change to the rows they were made from, another
// format or a damaged body leaves them unused.

#include "core/buildcancel.h"
#include "core/fileaddress.h"
#include "db/readerconnection.h"
#include "quicksearch/quicksearchload.h"
#include "search/codeindex.h"
#include "search/searchcompose.h"
#include "tests/search/differentialsearch.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

// A copy of the sample database with the statements run on it.
QString changedCopy(const QTemporaryDir &folder, const QString &name, const QStringList &statements)
{
    // Any earlier file at this path is removed first, as QFile::copy does not overwrite an
    // existing file.
    const QString path = folder.filePath(name);
    QFile::remove(path);
    // The copy keeps the sample's permissions, so owner write is granted before the statements
    // below change the file.
    if (!QFile::copy(SampleDatabasePath(), path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        return {};
    sqlite3 *db = nullptr;
    // A failed open or any failed statement gives an empty path; the && stops later statements
    // after the first failure, and sqlite3_close runs either way.
    bool ran = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
    for (const QString &statement : statements)
        ran = ran && sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ran ? path : QString();
}

std::shared_ptr<const CodeIndex> codeIndexOf(const QString &path)
{
    // The index is built on a file address with a cancel flag that is never set, so the build runs
    // to its end.
    const QString address = icd::ImmutableFileAddress(path);
    const ReaderConnection connection(address);
    const BuildCancelFlag never{false};
    return CodeIndex::build(connection.handle(), address, never);
}

quick::LoadedQuickSearch quickSearchOf(const QString &path)
{
    return quick::LoadQuickSearch(icd::ImmutableFileAddress(path), {});
}

QStringList codesFound(const CodeIndex &index, const SearchCriteria &criteria)
{
    QStringList codes;
    // A find that gives no value counts as no codes, so the comparison sees an empty list; column
    // 0 of each row found is its code.
    for (const quint32 row : index.find(ComposeSearch(criteria)).value_or(std::vector<quint32>{}))
        codes << QString::fromUtf8(index.cell(int(row), 0));
    return codes;
}

QStringList hitsOf(const quick::QuickSearch &search, const QString &query)
{
    QStringList hits;
    for (const quick::QuickHit &hit : search.find(query, 20))
        hits << QStringLiteral("%1 %2 %3").arg(hit.code, hit.how).arg(hit.score);
    return hits;
}

// Compares the indexes loaded from one file with those built from the same
// rows of another, on random criteria of the first file and on the probes,
// with the quick search given each criterion's texts as its query.
void compareAnswers(const QString &loaded, const QString &built, QList<SearchCriteria> criteria)
{
    // Opening the loaded file first makes a failure to open show as its message rather than later
    // as wrong answers.
    QCOMPARE(DatabaseOpenError(loaded), QString());
    // A fixed seed gives the same 400 random criteria on each run, added after the caller's
    // probes.
    RandomCriteria random(20261215);
    for (int i = 0; i < 400; ++i)
        criteria << random.next();
    const auto codes = codeIndexOf(loaded), builtCodes = codeIndexOf(built);
    const auto quick = quickSearchOf(loaded).search, builtQuick = quickSearchOf(built).search;
    for (const SearchCriteria &c : criteria) {
        QCOMPARE(codesFound(*codes, c), codesFound(*builtCodes, c));
        // Each criterion's four texts are also tried as quick search queries, empty ones included.
        for (const QString &query : {c.codePrefix, c.chineseWords, c.englishWords, c.icd9Words})
            QCOMPARE(hitsOf(*quick, query), hitsOf(*builtQuick, query));
    }
}

SearchCriteria probe(QString SearchCriteria::*field, const QString &text)
{
    SearchCriteria criteria;
    // The pointer to member lets one helper set any single text field, leaving the others at their
    // defaults.
    criteria.*field = text;
    return criteria;
}

// Criteria that find what the changes below touch.
QList<SearchCriteria> probes()
{
    return {probe(&SearchCriteria::chineseWords, QStringLiteral("測試改名")),
            probe(&SearchCriteria::englishWords, QStringLiteral("zebra")),
            probe(&SearchCriteria::icd9Code, QStringLiteral("001.1")),
            probe(&SearchCriteria::chineseWords, QStringLiteral("斑馬症")),
            probe(&SearchCriteria::codePrefix, QStringLiteral("A00"))};
}

} // namespace

class TestStoredIndexes final : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void storedIndexesAnswerAsBuiltOnes();
    void changedRowsLeaveThemUnused_data();
    void changedRowsLeaveThemUnused();
};

void TestStoredIndexes::cleanup()
{
    TestDatabase().close();
}

void TestStoredIndexes::storedIndexesAnswerAsBuiltOnes()
{
    QTemporaryDir folder;
    // The plain copy has no stored indexes table, so its indexes are built from its rows and serve
    // as the reference for the stored ones.
    const QString plain = changedCopy(folder, QStringLiteral("plain.mdb"), {QStringLiteral("DROP TABLE STORED_INDEXES")});
    QVERIFY(!plain.isEmpty());
    // wasStored tells whether an index was taken from the stored table rather than built from the
    // rows.
    QVERIFY(codeIndexOf(SampleDatabasePath())->wasStored());
    QVERIFY(quickSearchOf(SampleDatabasePath()).wasStored);
    QVERIFY(!codeIndexOf(plain)->wasStored());
    QVERIFY(!quickSearchOf(plain).wasStored);
    compareAnswers(SampleDatabasePath(), plain, probes());
}

void TestStoredIndexes::changedRowsLeaveThemUnused_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("codeIndexKept");
    QTest::addColumn<bool>("quickSearchKept");
    // The last two columns say whether the code index and the quick search still take their stored
    // form after the change; e.g. a removed mapping row keeps the quick search's stored form but
    // not the code index's.
    QTest::newRow("a name renamed") << "UPDATE ICD10 SET ICD10_CNAME = '測試改名', ICD10_ENAME = 'Zebra' "
                                       "WHERE ICD10_NO = 'A001'"
                                    << false << false;
    QTest::newRow("a flag changed") << "UPDATE ICD10 SET ICD10_FLAG = 'N' WHERE ICD10_NO = 'A001'" << false << false;
    QTest::newRow("a code added") << "INSERT INTO ICD10 VALUES ('A0011', '測試改名', 'Zebra', 'Y')" << false << false;
    QTest::newRow("a mapping removed") << "DELETE FROM CM WHERE ICD9_NO = '001.1'" << false << true;
    QTest::newRow("an ICD-9 name changed") << "UPDATE ICD9 SET ICD9_NAME2 = '測試改名' WHERE ICD9_NO = '001.1'" << false
                                           << true;
    QTest::newRow("a term added") << "INSERT INTO TERMS VALUES ('斑馬症', 'A001', '同義詞')" << true << false;
    QTest::newRow("another format") << "UPDATE STORED_INDEXES SET FORMAT = FORMAT + 1" << false << false;
    // Replaces the body's 100th byte with another while keeping its length: bytes 1 to 99, one new
    // byte, then the rest from byte 101.
    QTest::newRow("a damaged body") << "UPDATE STORED_INDEXES SET BODY = substr(BODY, 1, 99) || x'A5' || substr(BODY, 101)"
                                    << false << false;
    QTest::newRow("a cut body") << "UPDATE STORED_INDEXES SET BODY = substr(BODY, 1, length(BODY) - 8)" << false << false;
    QTest::newRow("an empty body") << "UPDATE STORED_INDEXES SET BODY = x''" << false << false;
}

void TestStoredIndexes::changedRowsLeaveThemUnused()
{
    QFETCH(QString, change);
    QFETCH(bool, codeIndexKept);
    QFETCH(bool, quickSearchKept);
    QTemporaryDir folder;
    const QString changed = changedCopy(folder, QStringLiteral("changed.mdb"), {change});
    // The plain copy gets the same change and then loses its stored table, so both files hold the
    // same rows and only the changed one can offer stored indexes.
    const QString plain = changedCopy(folder, QStringLiteral("plain.mdb"), {change, QStringLiteral("DROP TABLE STORED_INDEXES")});
    QVERIFY(!changed.isEmpty() && !plain.isEmpty());
    QCOMPARE(codeIndexOf(changed)->wasStored(), codeIndexKept);
    QCOMPARE(quickSearchOf(changed).wasStored, quickSearchKept);
    compareAnswers(changed, plain, probes());
}

QTEST_GUILESS_MAIN(TestStoredIndexes)
#include "test_storedindexes.moc"
