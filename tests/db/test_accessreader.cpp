/*
 * Checks the Access reader against the mdb-export tool. For each sample table, both sides are
 * turned into lists of byte strings with the same NULL marker and compared row by row. Other tests
 * check that tables and columns are listed with system tables hidden and names matched regardless
 * of case, that errors name the missing table or column, and that bytes that are not Access are
 * refused. The last test checks that DatabaseOpenError refuses a real Access file that lacks the
 * code tables and leaves the shared connection closed.
 */
#include "db/accessreader.h"
#include "db/codedatabase.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString mdbFolder = QStringLiteral(ICD_SHARED_DATA "/mdb");
// Marks a NULL in both row builders: the export prints a NULL as an empty field, while quoted text
// that is empty keeps its quotes until they are stripped.
const QByteArray nullValue = "<NULL>";

// Rows of the export with control characters as separators and quotes, so
// that commas, quotes and line breaks inside values need no unescaping.
QList<QByteArrayList> exportedRows(const QString &file, const QString &table)
{
    QProcess exporter;
    // -H leaves out the header row; -d, -R and -q set the field separator, row separator and quote
    // character to control characters that sample text does not contain.
    exporter.start(QStringLiteral("mdb-export"),
                   {QStringLiteral("-H"), QStringLiteral("-d"), QStringLiteral("\x1f"), QStringLiteral("-R"),
                    QStringLiteral("\x1e"), QStringLiteral("-q"), QStringLiteral("\x1d"), file, table});
    // A timeout after 60 s or a failing exit returns no rows, and the caller's isEmpty check turns
    // that into a failure.
    if (!exporter.waitForFinished(60000) || exporter.exitCode() != 0)
        return {};
    QList<QByteArrayList> rows;
    for (const QByteArray &line : exporter.readAllStandardOutput().split('\x1e')) {
        // An empty piece, such as the one after a trailing row separator, is not a row.
        if (line.isEmpty())
            continue;
        QByteArrayList values;
        for (QByteArray value : line.split('\x1f')) {
            if (value.isEmpty())
                value = nullValue;
            else if (value.startsWith('\x1d') && value.endsWith('\x1d'))
                value = value.mid(1, value.size() - 2);
            values << value;
        }
        rows << values;
    }
    return rows;
}

QList<QByteArrayList> readerRows(const QString &file, const QString &table)
{
    AccessFile access(file);
    QList<QByteArrayList> rows;
    // Asks for every column the reader lists, in that order, so each row lines up with the
    // export's columns.
    const bool ok = access.readRows(table, access.columns(table), [&](const AccessRow &row) {
        QByteArrayList values;
        for (qsizetype i = 0; i < row.size(); ++i)
            values << (row.isNull(i) ? nullValue : row.value(i).toByteArray());
        rows << values;
    });
    // A failed read still returns the rows gathered so far; the warning shows why the comparison
    // then differs.
    if (!ok)
        qWarning() << access.error();
    return rows;
}

} // namespace

class TestAccessReader final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readsTheRowsTheExportPrints_data();
    void readsTheRowsTheExportPrints();
    void listsTablesAndColumns();
    void reportsWhatIsMissing();
    void accessFileWithoutCodeTablesIsRefused_data();
    void accessFileWithoutCodeTablesIsRefused();
};

void TestAccessReader::init()
{
    // init runs before each test function and each data row, so a missing nwind.mdb skips them
    // all.
    if (!QFileInfo::exists(mdbFolder + "/nwind.mdb"))
        QSKIP("the Access test files are not there");
}

void TestAccessReader::readsTheRowsTheExportPrints_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    // Jet 3 with Western text, money, dates, a non-ASCII table name; Jet 4
    // with dates out of the usual range and memo text.
    QTest::newRow("Jet 3 Customers") << "nwind.mdb" << "Customers";
    QTest::newRow("Jet 3 Orders") << "nwind.mdb" << "Orders";
    QTest::newRow("Jet 3 Order Details") << "nwind.mdb" << "Order Details";
    QTest::newRow("Jet 3 Suppliers") << "nwind.mdb" << "Suppliers";
    QTest::newRow("Jet 3 Umsätze") << "nwind.mdb" << QStringLiteral("Umsätze");
    QTest::newRow("Jet 4 DateTest") << "DateTestDatabase.mdb" << "DateTest";
}

void TestAccessReader::readsTheRowsTheExportPrints()
{
    if (QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty())
        QSKIP("mdb-export is not installed");
    QFETCH(QString, file);
    QFETCH(QString, table);
    const QString path = mdbFolder + u'/' + file;
    const QList<QByteArrayList> expected = exportedRows(path, table);
    QVERIFY(!expected.isEmpty());
    const QList<QByteArrayList> read = readerRows(path, table);
    // Comparing the counts first reports a count mismatch as such, not as a missing row.
    QCOMPARE(read.size(), expected.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        QCOMPARE(read[i], expected[i]);
}

void TestAccessReader::listsTablesAndColumns()
{
    AccessFile file(mdbFolder + "/nwind.mdb");
    QVERIFY(file.isOpen());
    QVERIFY(file.tables().contains("Customers"));
    QVERIFY(!file.tables().contains("MSysObjects"));
    // Lowercase "shippers" still finds the table; the columns come back in table order.
    QCOMPARE(file.columns("shippers"), (QStringList{"ShipperID", "CompanyName", "Phone"}));
    QVERIFY(file.columns("ICD10").isEmpty());

    QStringList names;
    // "companyname" matches CompanyName; text(0) is the first requested column, not the first
    // column of the table.
    QVERIFY(file.readRows("Shippers", {"companyname"}, [&](const AccessRow &row) { names << row.text(0); }));
    QCOMPARE(names.size(), 3);
    QCOMPARE(names.first(), QStringLiteral("Speedy Express"));
}

void TestAccessReader::reportsWhatIsMissing()
{
    AccessFile file(mdbFolder + "/nwind.mdb");
    QVERIFY(!file.readRows("ICD10", {"ICD10_NO"}, [](const AccessRow &) {}));
    QVERIFY2(file.error().contains("ICD10"), qPrintable(file.error()));
    // One unknown column fails the whole read, even when the other column exists.
    QVERIFY(!file.readRows("Shippers", {"ShipperID", "ICD10_NO"}, [](const AccessRow &) {}));
    QVERIFY2(file.error().contains("ICD10_NO"), qPrintable(file.error()));

    QTemporaryDir dir;
    const QString notAccess = dir.filePath("x.mdb");
    QFile bytes(notAccess);
    QVERIFY(bytes.open(QIODevice::WriteOnly));
    // Has no Access header, so the file does not open and lists no tables.
    bytes.write(QByteArray(8192, 'x'));
    bytes.close();
    AccessFile broken(notAccess);
    QVERIFY(!broken.isOpen());
    QVERIFY(broken.tables().isEmpty());
}

void TestAccessReader::accessFileWithoutCodeTablesIsRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Jet 3") << "nwind.mdb";
    QTest::newRow("Jet 4") << "DateTestDatabase.mdb";
}

void TestAccessReader::accessFileWithoutCodeTablesIsRefused()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString path = dir.filePath("icd9.mdb");
    QVERIFY(QFile::copy(mdbFolder + u'/' + file, path));
    // The copy has no code tables, so the message names all three of them.
    const QString error = DatabaseOpenError(path);
    QVERIFY(!error.isEmpty());
    QCOMPARE(error, QStringLiteral("Access 資料庫中沒有資料表 ICD10、ICD9、CM"));
    QVERIFY(!TestDatabase().connection().isOpen());
}

QTEST_GUILESS_MAIN(TestAccessReader)
#include "test_accessreader.moc"
