/*
 * Checks how a Program starts from the icd9.mdb in its folder. A missing or unusable file ends the
 * program at construction with exactly one message and no window, module or open database; an
 * Access file is handed to an outside reader after start and fails or succeeds later. A usable
 * database opens at once, and start shows the 700 by 500 main window. The module windows 2 to 5
 * are made one by one after the main window paints, each once, or at once and in order when one is
 * asked for early. Cancelling or destroying the program while a reader runs ends the reader and
 * removes its temporary folder.
 */
#include "program/program.h"
#include "mainmenu/mainwindow.h"
#include "db/codedatabase.h"
#include "tests/program/dummymodules.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

// One ICD10 row, enough for FixtureDatabase to build a database the program accepts.
const QByteArray usableRows = "INSERT INTO ICD10 VALUES ('A000', '霍亂', 'Cholera', 'Y');";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestStartup final : public QObject {
    Q_OBJECT
private slots:
    void failureEndsTheProgram_data();
    void failureEndsTheProgram();
    void opensTheMainWindowOnAUsableDatabase_data();
    void opensTheMainWindowOnAUsableDatabase();
    void modulesAreMadeInOrderOnceTheMainWindowHasPainted();
    void aModuleAskedForEarlyIsMadeAtOnce();
    void anAccessFileIsReadWhileTheWindowShows();
};

void TestStartup::failureEndsTheProgram_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("detail");
    // Each row gives how icd9.mdb is spoiled, the prefix the single message must start with and a
    // text it must contain; an empty detail, as in the Access row, leaves only the prefix checked.
    QTest::newRow("no file") << "none" << "找不到檔案:" << "icd9.mdb";
    QTest::newRow("empty file") << "empty" << "無法開啟資料庫:" << "不是 SQLite 或 Access";
    QTest::newRow("folder of that name") << "folder" << "無法開啟資料庫:" << "資料夾";
    QTest::newRow("text file") << "text" << "無法開啟資料庫:" << "不是 SQLite 或 Access";
    QTest::newRow("table missing") << "noicd10" << "無法開啟資料庫:" << "ICD10";
    QTest::newRow("access file without the tables") << "access" << "無法開啟資料庫:" << "";
#ifndef Q_OS_WIN
    QTest::newRow("named pipe") << "fifo" << "無法開啟資料庫:" << "具名管道";
    QTest::newRow("link to itself") << "loop" << "無法開啟資料庫:" << "循環的符號連結";
#endif
}

void TestStartup::failureEndsTheProgram()
{
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    // A folder name with Chinese and a space, so the path in the message must come through
    // unchanged.
    const QString programDir = dir.filePath(QStringLiteral("診所 程式"));
    QVERIFY(QDir().mkpath(programDir));
    const QString path = programDir + "/icd9.mdb";
    if (kind == "empty")
        writeFile(path, {});
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else if (kind == "text")
        writeFile(path, "not a database\n");
    else if (kind == "noicd10")
        QVERIFY(QFile::copy(FixtureDatabase("DROP TABLE ICD10;"), path));
#ifndef Q_OS_WIN
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "loop")
        QVERIFY(QFile::link(path, path));
#endif
    else if (kind == "access")
        QVERIFY(QFile::copy(QStringLiteral(ICD_SHARED_DATA "/mdb/DateTestDatabase.mdb"), path) || !QFile::exists(QStringLiteral(ICD_SHARED_DATA)));
    // The copy may fail only when the shared data folder is absent altogether; then the file is
    // missing and the row is skipped rather than failed.
    if (kind == "access" && !QFile::exists(path))
        QSKIP("the reference Access files are not here");

    CapturedMessages boxes;
    std::vector<int> made;
    // BuiltProgramPath fills the fourth argument, the one the Access test below fills with its
    // reader script.
    Program program(programDir, RecordedModules(made), boxes.receiver(), BuiltProgramPath());
    // An Access file is read while the window shows; its failure ends the
    // program as any other does.
    if (kind == "access") {
        program.start();
        // An Access failure comes from the reader after start, so the flag is polled until it is
        // set.
        QTRY_VERIFY(program.terminationRequested());
    }
    // Every other kind has already failed in the constructor, before start.
    QVERIFY(program.terminationRequested());
    QCOMPARE(boxes.messages.size(), 1);
    const QString message = boxes.messages.first();
    QVERIFY2(message.startsWith(prefix), qPrintable(message));
    QVERIFY2(message.contains(detail), qPrintable(message));
    // A missing file gives the bare prefix followed by the path in native separators, and nothing
    // more.
    if (kind == "none")
        QCOMPARE(message, prefix + QDir::toNativeSeparators(path));
    // No window is ever shown, and no module is made for nothing.
    program.start();
    QVERIFY(!program.mainWindow().isVisible());
    // Lets any deferred work run, so an empty list means no module was made at all, not merely not
    // yet.
    QCoreApplication::processEvents();
    QVERIFY(made.empty());
    QVERIFY(!program.context().database.isOpen());
}

void TestStartup::opensTheMainWindowOnAUsableDatabase_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain folder") << "program";
    // Nested folders with Chinese and spaces in both parts.
    QTest::newRow("Chinese and spaces") << "中醫 診所/編碼 工具";
}

void TestStartup::opensTheMainWindowOnAUsableDatabase()
{
    QFETCH(QString, folder);
    QTemporaryDir dir;
    const QString programDir = dir.filePath(folder);
    QVERIFY(QDir().mkpath(programDir));
    QVERIFY(QFile::copy(FixtureDatabase(usableRows), programDir + "/icd9.mdb"));

    CapturedMessages boxes;
    Program program(programDir, DummyModules(), boxes.receiver());
    QVERIFY(!program.terminationRequested());
    QVERIFY(boxes.messages.isEmpty());
    // The stored path joins folder and file with a forward slash on every platform.
    QCOMPARE(program.context().databasePath(), programDir + "/icd9.mdb");
    QVERIFY(program.context().database.isOpen());
    program.start();
    QVERIFY(program.mainWindow().isVisible());
    QCOMPARE(program.mainWindow().size(), QSize(700, 500));
    // Asking for each module window here makes it if needed; none of them is shown by start.
    for (int number = 2; number <= 5; ++number)
        QVERIFY(!program.moduleWindow(ModuleNumbered(number))->isVisible());
}

void TestStartup::modulesAreMadeInOrderOnceTheMainWindowHasPainted()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(FixtureDatabase(usableRows), dir.filePath("icd9.mdb")));
    std::vector<int> made;
    // No message receiver is given; this test reads only the order of creation.
    Program program(dir.path(), RecordedModules(made));
    program.start();
    QVERIFY(made.empty()); // the main window goes up first
    // QTRY_COMPARE keeps the event loop running until all four are made in number order or the
    // wait runs out.
    QTRY_COMPARE(made, (std::vector<int>{2, 3, 4, 5}));
    for (int number = 2; number <= 5; ++number)
        QVERIFY(!program.moduleWindow(ModuleNumbered(number))->isVisible());
    // The moduleWindow calls above must not have made any window a second time.
    QCOMPARE(made.size(), size_t(4)); // each once
}

void TestStartup::aModuleAskedForEarlyIsMadeAtOnce()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(FixtureDatabase(usableRows), dir.filePath("icd9.mdb")));
    std::vector<int> made;
    Program program(dir.path(), RecordedModules(made));
    QVERIFY(program.moduleWindow(ModuleNumbered(4)));
    // Asking for 4 before start makes 2 and 3 first, in order, then 4.
    QCOMPARE(made, (std::vector<int>{2, 3, 4}));
    // Numbers 1 and 6, outside the module windows 2 to 5, give no window.
    QVERIFY(!program.moduleWindow(ModuleNumbered(1)));
    QVERIFY(!program.moduleWindow(ModuleNumbered(6)));
    program.start();
    // After start only 5 remains to be made; 2, 3 and 4 are not made again.
    QTRY_COMPARE(made, (std::vector<int>{2, 3, 4, 5}));
}

void TestStartup::anAccessFileIsReadWhileTheWindowShows()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no Access reader: Access files are refused");
#endif
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QStringLiteral(ICD_SHARED_DATA "/mdb/DateTestDatabase.mdb"), dir.filePath("icd9.mdb"))
            || !QFile::exists(QStringLiteral(ICD_SHARED_DATA)));
    if (!QFile::exists(dir.filePath("icd9.mdb")))
        QSKIP("the reference Access files are not here");
    // A reader that never ends, as libmdb on a damaged file may not; its
    // folder goes where the test sees it.
    const QString reader = dir.filePath("reader.sh");
    // exec makes the shell become sleep, so ending the reader process also ends the sleep.
    writeFile(reader, "#!/bin/sh\nexec sleep 60\n");
    // Owner read and execute only, enough to run the script.
    QFile::setPermissions(reader, QFile::ReadOwner | QFile::ExeOwner);
    QTemporaryDir temporary;
    // The old value is kept so the end of the test can restore TMPDIR, or unset it if it was
    // empty.
    const QByteArray previousTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    // Counts the reader folders under the redirected temporary folder: 1 while a reader runs, 0
    // once it is gone.
    const auto readerFolders = [&] {
        return QDir(temporary.path()).entryList({QStringLiteral("icd-access-*")}, QDir::Dirs).size();
    };

    CapturedMessages boxes;
    std::vector<int> made;
    {
        // The script is given as the reader to run on the Access file.
        Program program(dir.path(), RecordedModules(made), boxes.receiver(), reader);
        QVERIFY(!program.terminationRequested());
        program.start();
        // The window is up, the event loop runs, the notice offers to cancel
        // and the modules wait for the database.
        QVERIFY(program.mainWindow().isVisible());
        QVERIFY(program.openingNotice() && program.openingNotice()->isVisible());
        // Two hundred milliseconds of event loop would let deferred modules be made, yet none is,
        // and module 5 gives no window while the database is read.
        QTest::qWait(200);
        QVERIFY(made.empty());
        QVERIFY(!program.moduleWindow(ModuleNumbered(5)));
        QCOMPARE(readerFolders(), 1);

        auto *cancel = program.openingNotice()->findChild<QPushButton *>();
        QVERIFY(cancel);
        // The checks that follow run as soon as the click returns: the message, the end of the
        // program and the removal of the folder must already be in place.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(boxes.messages.size(), 1);
        QVERIFY2(boxes.messages.first().startsWith(QStringLiteral("無法開啟資料庫:已取消")), qPrintable(boxes.messages.first()));
        QVERIFY(program.terminationRequested());
        QVERIFY(!program.mainWindow().isVisible());
        QVERIFY(!program.context().database.isOpen());
        // The reader is gone, with its folder.
        QCOMPARE(readerFolders(), 0);
        // A later wait still makes no module, so no creation stays queued after the cancel.
        QTest::qWait(100);
        QVERIFY(made.empty());

        // Ending the program while a reader works ends it too.
        Program again(dir.path(), RecordedModules(made), boxes.receiver(), reader);
        // A second program on the same file starts its own reader; leaving the block destroys it
        // and must end that reader.
        again.start();
        QCOMPARE(readerFolders(), 1);
    }
    // Both programs are gone here: no folder is left, and destroying them added no message.
    QCOMPARE(readerFolders(), 0);
    QCOMPARE(boxes.messages.size(), 1);
    // An empty previous value is treated as unset.
    if (previousTemporary.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previousTemporary);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
