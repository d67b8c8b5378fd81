// A damaged, locked or journalled database file: every reader tells a
// failed read from the end of the rows and says what is wrong in Chinese;
// the program neither writes beside the file nor waits for a lock.

#include "chapters/codeentries.h"
#include "core/error.h"
#include "core/fileaddress.h"
#include "db/codedatabase.h"
#include "db/databasefilecheck.h"
#include "db/enginefailure.h"
#include "db/rowreader.h"
#include "quicksearch/quicksearchservice.h"
#include "search/codeindexservice.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"
#include "tree/treebrowserwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

const QString damagedSentence = QStringLiteral("資料庫檔案已損壞");

// Codes under T36 with names long enough that the table spans many pages,
// in an order of their own.
QByteArray manyCodes()
{
    QByteArray sql;
    const QByteArray name(1200, 'x');
    for (int i = 0; i < 400; ++i) {
        // T360 to T369 lie in the middle of the table, where the damage is.
        const bool child = i >= 195 && i < 205;
        const QByteArray code = "T36" + QByteArray::number(child ? i - 195 : 1000 + i);
        sql += "INSERT INTO ICD10 VALUES ('" + code + "', '中毒" + name + "', 'Poisoning', 'Y');\n";
    }
    return sql + "INSERT INTO ICD9 VALUES ('001.0', 'Cholera', '霍亂');\nINSERT INTO CM VALUES ('001.0', 'T360');\n";
}

int scalar(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// A copy of the fixture with one leaf page of ICD10, from the middle of the
// table, overwritten with zeros.
QString damagedDatabase()
{
    const QString path = FixtureDatabase(manyCodes());
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const int pageSize = scalar(db, "PRAGMA page_size");
    const int leaves = scalar(db, "SELECT count(*) FROM dbstat WHERE name = 'ICD10' AND pagetype = 'leaf'");
    const QByteArray middle = "SELECT pageno FROM dbstat WHERE name = 'ICD10' AND pagetype = 'leaf' ORDER BY pageno "
                              "LIMIT 1 OFFSET "
                              + QByteArray::number(leaves / 2);
    const int page = scalar(db, middle.constData());
    sqlite3_close(db);
    if (leaves < 10 || page < 2)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(qint64(page - 1) * pageSize))
        return {};
    file.write(QByteArray(pageSize, '\0'));
    return path;
}

// Runs read and returns the message of the icd::Error it threw; a marker
// when it threw none.
template <typename Read>
QString errorOf(Read read)
{
    try {
        read();
    } catch (const icd::Error &error) {
        return error.message();
    }
    return QStringLiteral("(no error: the rows simply ended)");
}

} // namespace

class TestDamagedDatabase final : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { TestDatabase().close(); }
    void everyReaderTellsAFailedReadFromTheEnd_data();
    void everyReaderTellsAFailedReadFromTheEnd();
    void fileCheckFindsTheDamage();
    void neverWritesBesideAJournalledFile();
    void neverWaitsForALock();
    void engineFailuresAreSaidInChinese_data();
    void engineFailuresAreSaidInChinese();
};

void TestDamagedDatabase::everyReaderTellsAFailedReadFromTheEnd_data()
{
    QTest::addColumn<int>("reader");
    QTest::newRow("row reader") << 0;
    QTest::newRow("query rows") << 1;
    QTest::newRow("chapter listing") << 2;
    QTest::newRow("code tree") << 3;
    QTest::newRow("code index") << 4;
    QTest::newRow("both indexes at once") << 5;
}

void TestDamagedDatabase::everyReaderTellsAFailedReadFromTheEnd()
{
    QFETCH(int, reader);
    const QString path = damagedDatabase();
    QVERIFY2(!path.isEmpty(), "no leaf page to damage");
    // The header and the first rows are sound: the file opens.
    QCOMPARE(DatabaseOpenError(path), QString());

    QString message;
    int rows = 0;
    switch (reader) {
    case 0:
        message = errorOf([&] {
            RowReader rowReader(TestDatabase(), QStringLiteral("SELECT ICD10_NO, ICD10_CNAME FROM ICD10 ORDER BY ICD10_NO"), {});
            while (rowReader.next())
                ++rows;
        });
        break;
    case 1:
        message = errorOf([&] {
            QSqlQuery query(TestDatabase().connection());
            query.setForwardOnly(true);
            QVERIFY(query.exec(QStringLiteral("SELECT ICD10_NO, ICD10_CNAME FROM ICD10 ORDER BY ICD10_NO")));
            while (NextRow(query))
                ++rows;
        });
        break;
    case 2:
        message = errorOf([&] {
            QSqlQuery query;
            rows = int(QueryChildren(TestDatabase(), query, QStringLiteral("T36"), 1000).size());
        });
        break;
    case 3:
        message = errorOf([&] {
            TreeBrowserWindow window(TestDatabase(), TestMessages());
            window.goHome(); // reads the outline
            window.codeField()->setText(QStringLiteral("T36"));
            window.buildCodeTree();
        });
        break;
    case 4:
        message = errorOf([&] { CodeIndexService().index(TestDatabase().address(), TestDatabase().generation()); });
        // Every search needs the index: the message says what still works.
        QVERIFY2(message.contains(QStringLiteral("章節瀏覽與樹狀瀏覽仍可")), qPrintable(message));
        break;
    case 5: {
        // They share one reading of the codes: each still meets the damage.
        CodeIndexService codes;
        QuickSearchService quick;
        const QString address = TestDatabase().address();
        codes.prepare(address, TestDatabase().generation());
        quick.prepare(address, TestDatabase().generation());
        const QString codesMessage = errorOf([&] { codes.index(address, TestDatabase().generation()); });
        QVERIFY2(codesMessage.contains(QStringLiteral("章節瀏覽與樹狀瀏覽仍可")), qPrintable(codesMessage));
        message = errorOf([&] { quick.search(address, TestDatabase().generation()); });
        break;
    }
    }
    QVERIFY2(message.startsWith(damagedSentence), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("malformed")), "the engine's own text follows");
    QVERIFY(rows < 400);
}

void TestDamagedDatabase::fileCheckFindsTheDamage()
{
    const QString damaged = damagedDatabase();
    const QString sound = FixtureDatabase(manyCodes());
    // Off the caller's thread, answered once through the event loop: the
    // damage named, nothing for a sound file.
    QObject context;
    QStringList problems;
    DatabaseFileCheck check(icd::ImmutableFileAddress(damaged), &context, [&](const QString &p) { problems << p; });
    QTRY_COMPARE(problems.size(), 1);
    QVERIFY(problems.first().startsWith(damagedSentence));
    QStringList soundProblems;
    DatabaseFileCheck soundCheck(icd::ImmutableFileAddress(sound), &context,
                                 [&](const QString &p) { soundProblems << p; });
    QTRY_COMPARE(soundProblems, QStringList{QString()});

    // The program's check reads the file the shared connection reads and
    // says nothing of a sound one.
    QCOMPARE(DatabaseOpenError(sound), QString());
    QStringList said;
    {
        const std::unique_ptr<DatabaseFileCheck> started = StartCodeDatabaseCheck(TestDatabase(), &context, [&](const QString &p) {
            said << p;
        });
        QVERIFY(started);
        QTest::qWait(200);
    }
    QCOMPARE(said, QStringList());
}

void TestDamagedDatabase::neverWritesBesideAJournalledFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("icd9.mdb");
    QVERIFY(QFile::copy(FixtureDatabase(manyCodes()), path));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"icd9.mdb"});
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);

    QCOMPARE(DatabaseOpenError(path), QString());
    QSqlQuery query(TestDatabase().connection());
    QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM ICD10")));
    QVERIFY(NextRow(query));
    QCOMPARE(query.value(0).toInt(), 400);
    query.finish();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"icd9.mdb"});
    TestDatabase().close();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"icd9.mdb"});
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestDamagedDatabase::neverWaitsForALock()
{
    const QString path = FixtureDatabase(manyCodes());
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE; DELETE FROM ICD9;", nullptr, nullptr, nullptr), SQLITE_OK);

    // Another program holds the file: it is read as it is, at once.
    QCOMPARE(DatabaseOpenError(path), QString());
    RowReader reader(TestDatabase(), QStringLiteral("SELECT count(*) FROM ICD10"), {});
    QVERIFY(reader.next());
    QCOMPARE(reader.text(0), QByteArrayView("400"));
    reader.finish();

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

void TestDamagedDatabase::engineFailuresAreSaidInChinese_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("engineText");
    QByteArray header("SQLite format 3\0", 16);
    QTest::newRow("garbage after the header") << header + QByteArray(4000, '\x7f') << QStringLiteral("這個檔案不是資料庫")
                                              << QStringLiteral("file is not a database");
    QByteArray shortPages = header + QByteArray("\x02\x00", 2) + QByteArray(4096 * 2 - 18, '\0');
    QTest::newRow("empty pages") << shortPages << QString() << QString();
}

void TestDamagedDatabase::engineFailuresAreSaidInChinese()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, sentence);
    QFETCH(QString, engineText);
    QTemporaryDir dir;
    const QString path = dir.filePath("icd9.mdb");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QString message = DatabaseOpenError(path);
    QVERIFY2(!message.isEmpty(), "the file is refused");
    // The first character is Chinese; the engine's English, if any, follows.
    QVERIFY2(message.at(0).unicode() >= 0x3000, qPrintable(message));
    if (!sentence.isEmpty())
        QVERIFY2(message.startsWith(sentence) && message.contains(engineText), qPrintable(message));
}

QTEST_MAIN(TestDamagedDatabase)
#include "test_damageddatabase.moc"
