/*
 * Checks icd::InputFileProblem against each kind of path it may be given. Every row builds the
 * same set in a fresh temporary folder: a regular file, a folder and a link to the file. On
 * non-Windows systems it adds a named pipe, a link to that pipe and a link to itself. A usable
 * file must give an empty result. Every other path must give a message containing the row's
 * expected phrase.
 */
#include "core/inputfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

// What every reader checks before it opens a file: only a readable regular
// file passes, and nothing here may wait on what it is shown.
class TestInputFile final : public QObject {
    Q_OBJECT
private slots:
    void namesWhatIsThere_data();
    void namesWhatIsThere();
};

void TestInputFile::namesWhatIsThere_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    QTest::newRow("regular file") << "plain.mdb" << QString();
    QTest::newRow("link to a file") << "link.mdb" << QString();
    QTest::newRow("missing") << "missing.mdb" << "找不到檔案";
    QTest::newRow("folder") << "folder.mdb" << "是資料夾";
    QTest::newRow("empty path") << "" << "沒有指定檔案";
#ifndef Q_OS_WIN
    QTest::newRow("named pipe") << "fifo.mdb" << "具名管道";
    QTest::newRow("symbolic link loop") << "loop.mdb" << "循環的符號連結";
    QTest::newRow("device") << "/dev/zero" << "是裝置";
    QTest::newRow("link to a pipe") << "pipelink.mdb" << "具名管道";
#endif
}

void TestInputFile::namesWhatIsThere()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile plain(folder.filePath("plain.mdb"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("SQLite format 3");
    plain.close();
    QVERIFY(QDir(folder.path()).mkdir("folder.mdb"));
    QVERIFY(QFile::link(plain.fileName(), folder.filePath("link.mdb")));
#ifndef Q_OS_WIN
    // mkfifo returns 0 on success. 0600 allows reading and writing by the owner only.
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("fifo.mdb")).constData(), 0600), 0);
    QVERIFY(QFile::link(folder.filePath("fifo.mdb"), folder.filePath("pipelink.mdb")));
    // The link points at its own name, so following it loops.
    QVERIFY(QFile::link(folder.filePath("loop.mdb"), folder.filePath("loop.mdb")));
#endif

    // The empty path and absolute paths such as /dev/zero are passed through. Every other name is
    // looked up in the temporary folder.
    const QString path = name.isEmpty() || name.startsWith('/') ? name : folder.filePath(name);
    const QString found = icd::InputFileProblem(path);
    // Only containment is checked, so the message may carry more than the expected phrase.
    if (problem.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

QTEST_GUILESS_MAIN(TestInputFile)
#include "test_inputfile.moc"
