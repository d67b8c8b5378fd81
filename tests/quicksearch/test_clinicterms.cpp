// The clinic's own term file: read at start beside the program, its bad
// lines named once (file and line) and the rest used; a file that is
// missing, empty, binary or huge never stops the search.
#include "quicksearch/quicksearchload.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace quick;

namespace {

// Only these two codes pass as known to the parser, so every other code is reported as missing
// from the database.
bool known(const QString &code)
{
    return code == u"M7500" || code == u"J449";
}

// A code database with the ICD10 and TERMS tables the search reads.
QString writeDatabase(const QString &folder)
{
    // The file is SQLite despite the .mdb name; M7500 and J449 are its only codes, and COPD, under
    // J449, its only term.
    const QString path = folder + QStringLiteral("/icd9.mdb");
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE ICD10 (ICD10_NO TEXT, ICD10_CNAME TEXT, ICD10_ENAME TEXT, ICD10_FLAG TEXT);"
                 "INSERT INTO ICD10 VALUES ('M7500', '未明示側性肩部粘連性囊炎', 'Adhesive capsulitis of unspecified shoulder', 'Y');"
                 "INSERT INTO ICD10 VALUES ('J449', '慢性阻塞性肺病', 'Chronic obstructive pulmonary disease, unspecified', 'Y');"
                 "CREATE TABLE TERMS (TERM TEXT, ICD10_NO TEXT, SOURCE TEXT);"
                 "INSERT INTO TERMS VALUES ('COPD', 'J449', '縮寫');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// WriteOnly replaces any earlier content, so one path can be reused for each case.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestClinicTerms final : public QObject {
    Q_OBJECT
private slots:
    void badLinesAreNamedAndSkipped_data();
    void badLinesAreNamedAndSkipped();
    void manyBadLinesAreNamedOnce();
    void missingEmptyOrHugeFileStillStarts();
    void clinicTermsAreSearched();
    void aCancelledBuildStops();
};

void TestClinicTerms::badLinesAreNamedAndSkipped_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("problem"); // empty: the line is used
    // The code may carry its dot: M75.00 is read as M7500, which known accepts.
    QTest::newRow("term and code") << QByteArray("凍結肩\tM75.00") << QString();
    QTest::newRow("with its source") << QByteArray("肺阻塞\tJ44.9\tDr. Lin") << QString();
    // A trailing carriage return is dropped before the code is checked.
    QTest::newRow("Windows line end") << QByteArray("凍結肩\tM7500\r") << QString();
    // A comment line is neither a term nor a problem, so only the last line adds a term.
    QTest::newRow("comment") << QByteArray("# our words") << QString();
    QTest::newRow("no tab") << QByteArray("凍結肩 M75.00") << QStringLiteral("clinic-terms.tsv:2: needs a term, a tab and a code");
    QTest::newRow("empty term") << QByteArray("\tM75.00") << QStringLiteral("clinic-terms.tsv:2: the term is empty");
    QTest::newRow("not a code") << QByteArray("凍結肩\t五十肩") << QStringLiteral("clinic-terms.tsv:2: '五十肩' is not an ICD-10-CM code");
    QTest::newRow("code not in the database") << QByteArray("凍結肩\tM75.01") << QStringLiteral("clinic-terms.tsv:2: the database has no code M7501");
    // Bytes that are not valid UTF-8 make the whole line refused.
    QTest::newRow("not UTF-8") << QByteArray("\xa4\xad\xa4\x51\xaa\xd3\tM75.00") << QStringLiteral("clinic-terms.tsv:2: not UTF-8 text");
    // The length 12 keeps the NUL byte and everything after it in the line.
    QTest::newRow("binary") << QByteArray("ab\0cd\tM75.00", 12) << QStringLiteral("clinic-terms.tsv:2: not UTF-8 text");
    // 300 bytes is past the 100-character limit for a term.
    QTest::newRow("term too long") << QByteArray(300, 'a') + "\tM75.00"
                                   << QStringLiteral("clinic-terms.tsv:2: the term is not one line of up to 100 characters");
}

void TestClinicTerms::badLinesAreNamedAndSkipped()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, problem);
    const QByteArray content = "term\tcode\tsource\n" + line + "\n五十肩\tM75.00\n";
    const TermFile file = ParseTermList(QStringLiteral("clinic-terms.tsv"), content, ClinicSource, known);
    QCOMPARE(file.problems, problem.isEmpty() ? QStringList() : QStringList{problem});
    // The good line after a bad one is kept.
    QCOMPARE(file.terms.last().term, QStringLiteral("五十肩"));
    QCOMPARE(file.terms.last().code, QStringLiteral("M7500"));
    // A used line adds a term before the last one, giving two; a comment or a refused line leaves
    // one.
    QCOMPARE(file.terms.size(), problem.isEmpty() && !line.startsWith('#') ? 2 : 1);
}

void TestClinicTerms::manyBadLinesAreNamedOnce()
{
    QByteArray content;
    for (int i = 0; i < 1000; ++i)
        content += "no tab here\n";
    content += "五十肩\tM75.00\n";
    const TermFile file = ParseTermList(QStringLiteral("c.tsv"), content, ClinicSource, known);
    // 1,000 bad lines give 20 named problems and one summary, 21 in all; the summary counts the
    // 1,000 − 20 = 980 not named.
    QCOMPARE(file.problems.size(), 21);
    QCOMPARE(file.problems.first(), QStringLiteral("c.tsv:1: needs a term, a tab and a code"));
    QCOMPARE(file.problems.last(), QStringLiteral("c.tsv: 980 more lines like these were left out"));
    QCOMPARE(file.terms.size(), 1);
}

void TestClinicTerms::missingEmptyOrHugeFileStillStarts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(ClinicTermFileName());
    // A missing file is no problem at all: nothing is read and nothing is said.
    TermFile missing = ReadTermFile(path, ClinicSource, known);
    QVERIFY(missing.terms.isEmpty() && missing.problems.isEmpty());

    writeFile(path, QByteArray());
    TermFile empty = ReadTermFile(path, ClinicSource, known);
    QVERIFY(empty.terms.isEmpty() && empty.problems.isEmpty());

    QByteArray huge = "五十肩\tM75.00\n";
    // 6 << 20 bytes is 6 MiB of lines, past the 4 MB the reader takes.
    while (huge.size() < (6 << 20))
        huge += "凍結肩\tM75.00\n";
    writeFile(path, huge);
    TermFile cut = ReadTermFile(path, ClinicSource, known);
    QCOMPARE(cut.problems, QStringList{QStringLiteral("clinic-terms.tsv: larger than 4 MB; only its first 4 MB were read")});
    // The lines before the cut are still used.
    QCOMPARE(cut.terms.first().term, QStringLiteral("五十肩"));

#ifndef Q_OS_WIN
    // A pipe of that name is named, never opened: it would hold the build.
    QFile::remove(path);
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // No terms come from the pipe, and its one problem carries the named-pipe message.
    TermFile pipe = ReadTermFile(path, ClinicSource, known);
    QVERIFY(pipe.terms.isEmpty());
    QCOMPARE(pipe.problems.size(), 1);
    QVERIFY2(pipe.problems.first().contains(QStringLiteral("具名管道")), qPrintable(pipe.problems.first()));
#endif
}

void TestClinicTerms::clinicTermsAreSearched()
{
    QTemporaryDir dir;
    const QString database = writeDatabase(dir.path());
    const QString clinic = dir.filePath(ClinicTermFileName());
    writeFile(clinic, "term\tcode\tsource\n冰凍肩\tM75.00\tDr. Lin\n壞行\tM99\n");
    const LoadedQuickSearch loaded = LoadQuickSearch(database, clinic);
    QCOMPARE(loaded.problems, QStringList{QStringLiteral("clinic-terms.tsv:3: the database has no code M99")});
    const QList<QuickHit> clinicHit = loaded.search->find(QStringLiteral("冰凍肩"));
    QCOMPARE(clinicHit.first().code, QStringLiteral("M7500"));
    // The hit's how gives the clinic source label followed by the term it matched.
    QCOMPARE(clinicHit.first().how, QStringLiteral("診所詞彙：冰凍肩"));
    // The database's own terms are there too.
    QCOMPARE(loaded.search->find(QStringLiteral("copd")).first().code, QStringLiteral("J449"));
}

void TestClinicTerms::aCancelledBuildStops()
{
    // The flag is looked at from the first rows on: a build asked to stop
    // gives up instead of running to its end (the program's exit waits
    // for it).
    QTemporaryDir dir;
    const QString database = writeDatabase(dir.path());
    // The flag is set before the build begins, so the first check of it already throws.
    const BuildCancelFlag cancelled{true};
    QVERIFY_THROWS_EXCEPTION(BuildCancelled, LoadQuickSearch(database, {}, &cancelled));
    // The constructor from rows takes the same flag and stops the same way.
    QVERIFY_THROWS_EXCEPTION(BuildCancelled, QuickSearch({{"L400", "尋常性乾癬", "Psoriasis vulgaris", true}}, {}, &cancelled));
    const BuildCancelFlag going{false};
    // An unset flag changes nothing: the row count matches a build given no flag.
    QCOMPARE(LoadQuickSearch(database, {}, &going).search->rowCount(), LoadQuickSearch(database, {}).search->rowCount());
}

QTEST_GUILESS_MAIN(TestClinicTerms)
#include "test_clinicterms.moc"
