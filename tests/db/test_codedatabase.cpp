/*
 * Tests opening the code database through DatabaseOpenError, which returns an empty string on
 * success and a message otherwise. A SQLite fixture opens read-only, answers queries and is left
 * byte-for-byte unchanged. Empty files, text files, folders, Access headers, damaged files and
 * files with missing tables or columns are refused; the shared TestDatabase() connection stays
 * closed and the file stays unchanged. After a successful open, replacing the file or rewriting it
 * in place must make every reader, and the started file check, report the change. Each test closes
 * the shared connection when it is done.
 */
#include "core/error.h"
#include "db/codedatabase.h"
#include "db/databasefilecheck.h"
#include "db/readerconnection.h"
#include "quicksearch/quicksearchservice.h"
#include "search/codeindexservice.h"
#include "tests/support/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>

namespace {

// One row in each of the three tables; the CM row links 001.0 to A000.
const QByteArray sampleRows = R"sql(
INSERT INTO ICD10 VALUES ('A000', '霍亂', 'Cholera', 'Y');
INSERT INTO ICD9 VALUES ('001.0', 'Cholera', '霍亂');
INSERT INTO CM VALUES ('001.0', 'A000');
)sql";

// Returns SHA-256 of the whole file, or an empty value when the file cannot be opened.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// QFile closes and flushes the file when it leaves scope, before the caller opens the path.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestCodeDatabase final : public QObject {
    Q_OBJECT
private slots:
    void opensAUsableDatabaseReadOnly();
    void rejectsWhatIsNoCodeDatabase_data();
    void rejectsWhatIsNoCodeDatabase();
    void opensInAFolderWithChineseAndSpaces();
    void everyReaderReadsTheFileThatWasOpened_data();
    void everyReaderReadsTheFileThatWasOpened();
};

void TestCodeDatabase::opensAUsableDatabaseReadOnly()
{
    const QString path = FixtureDatabase(sampleRows);
    // Hashing before the open lets the last comparison prove that opening, querying and closing
    // wrote nothing.
    const QByteArray before = fileHash(path);
    QCOMPARE(DatabaseOpenError(path), QString());

    QSqlQuery query(TestDatabase().connection());
    // The lowercase 'a000' finds 'A000', so this lookup ignores case.
    QVERIFY(query.exec("SELECT ICD10_CNAME FROM ICD10 WHERE ICD10_NO = 'a000'"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("霍亂"));
    // Both writes must fail on the read-only connection.
    QVERIFY(!query.exec("DELETE FROM ICD10"));
    QVERIFY(!query.exec("CREATE TABLE X (Y TEXT)"));
    // Releases the statement so the connection closes with nothing pending.
    query.finish();
    TestDatabase().close();
    QCOMPARE(fileHash(path), before);
}

void TestCodeDatabase::rejectsWhatIsNoCodeDatabase_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    // expected only has to appear within the message. The "damaged" row expects "", which every
    // message contains, so that row checks only that the file is refused.
    QTest::newRow("empty file") << "empty" << "不是 SQLite 或 Access";
    QTest::newRow("text file") << "text" << "不是 SQLite 或 Access";
    QTest::newRow("folder") << "folder" << "是資料夾";
    QTest::newRow("access file") << "access" << "Access";
    QTest::newRow("damaged sqlite") << "damaged" << "";
    QTest::newRow("no ICD10 table") << "noicd10" << "資料表 ICD10";
    QTest::newRow("no ICD9 table") << "noicd9" << "資料表 ICD9";
    QTest::newRow("no CM table") << "nocm" << "資料表 CM";
    QTest::newRow("column missing") << "nocolumn" << "ICD10_FLAG";
}

void TestCodeDatabase::rejectsWhatIsNoCodeDatabase()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("icd9.mdb");
    if (kind == "empty") {
        writeFile(path, {});
    } else if (kind == "text") {
        writeFile(path, "ICD10_NO,ICD10_CNAME\nA000,霍亂\n");
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("icd9.mdb"));
    } else if (kind == "access") {
        // 4096 zero bytes carrying "Standard Jet DB" at offset 4 look like an Access header, so
        // the message is expected to mention Access.
        QByteArray jet(4096, '\0');
        jet.replace(4, 15, "Standard Jet DB");
        writeFile(path, jet);
    } else if (kind == "damaged") {
        QFile::copy(FixtureDatabase(sampleRows), path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Keeps the first 100 bytes, the size of the SQLite header, and overwrites everything
        // after them with 0xAB.
        file.seek(100);
        file.write(QByteArray(int(file.size()) - 100, '\xAB'));
    } else {
        QByteArray sql;
        if (kind == "noicd10")
            sql = "DROP TABLE ICD10;";
        else if (kind == "noicd9")
            sql = "DROP TABLE ICD9;";
        else if (kind == "nocm")
            sql = "DROP TABLE CM;";
        else
            sql = "DROP TABLE ICD10; CREATE TABLE ICD10 (ICD10_NO TEXT, ICD10_CNAME TEXT, ICD10_ENAME TEXT);";
        QFile::copy(FixtureDatabase(sql), path);
    }
    const QByteArray before = fileHash(path);
    const QString error = DatabaseOpenError(path);
    QVERIFY(!error.isEmpty());
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(expected), qPrintable(error));
    QVERIFY(!TestDatabase().connection().isOpen());
    // Even a refused file must not be written to.
    QCOMPARE(fileHash(path), before);
}

void TestCodeDatabase::opensInAFolderWithChineseAndSpaces()
{
    QTemporaryDir dir;
    // Nested folders whose names hold both Chinese and spaces.
    const QString folder = dir.filePath(QStringLiteral("中醫 診所/資料 夾"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/icd9.mdb";
    QVERIFY(QFile::copy(FixtureDatabase(sampleRows), path));
    QCOMPARE(DatabaseOpenError(path), QString());
    TestDatabase().close();
}

void TestCodeDatabase::everyReaderReadsTheFileThatWasOpened_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("left alone") << "none";
    QTest::newRow("replaced by another file") << "replace";
    QTest::newRow("rewritten in place") << "rewrite";
}

void TestCodeDatabase::everyReaderReadsTheFileThatWasOpened()
{
    QFETCH(QString, change);
    QTemporaryDir dir;
    const QString path = dir.filePath("icd9.mdb");
    QVERIFY(QFile::copy(FixtureDatabase(sampleRows), path));
    QCOMPARE(DatabaseOpenError(path), QString());
    // Right after the program opened it, before any reader of its own did.
    if (change == "replace") {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps an open file from being replaced");
#endif
        const QString other = dir.filePath("other.mdb");
        QVERIFY(QFile::copy(FixtureDatabase("INSERT INTO ICD10 VALUES ('B000', '別的', 'Other', 'Y');"), other));
        // POSIX rename puts another file under the same name while the program still holds the
        // original open.
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    } else if (change == "rewrite") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        // Appending 4096 zero bytes changes the file's size but keeps its name.
        file.write(QByteArray(4096, '\0'));
    }
    const QString replaced = QStringLiteral("已被更換或修改");
    // Returns the message of the icd::Error that read throws, or an empty string when it throws
    // none.
    const auto said = [&](const std::function<void()> &read) {
        try {
            read();
        } catch (const icd::Error &error) {
            return error.message();
        }
        return QString();
    };
    // Taken once from the opened connection, so all three readers get the same address and
    // generation.
    const QString address = TestDatabase().address();
    const quint64 generation = TestDatabase().generation();
    QStringList messages;
    messages << said([&] { ReaderConnection connection(address); });
    messages << said([&] { CodeIndexService().index(address, generation); });
    messages << said([&] { QuickSearchService().search(address, generation); });
    QObject context;
    QStringList checked;
    const std::unique_ptr<DatabaseFileCheck> check
        = StartCodeDatabaseCheck(TestDatabase(), &context, [&](const QString &problem) { checked << problem; });
    if (change == "none") {
        // An untouched file: all three readers succeed, and the check reports nothing within 100
        // ms.
        QCOMPARE(messages, QStringList(3, QString()));
        QTest::qWait(100);
        QCOMPARE(checked, QStringList());
    } else {
        for (const QString &message : messages)
            QVERIFY2(message.contains(replaced), qPrintable(message));
        // Keeps processing events until exactly one problem has arrived.
        QTRY_COMPARE(checked.size(), 1);
        QVERIFY2(checked.first().contains(replaced), qPrintable(checked.first()));
    }
    TestDatabase().close();
}

QTEST_GUILESS_MAIN(TestCodeDatabase)
#include "test_codedatabase.moc"
