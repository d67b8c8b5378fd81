/*
 * Checks CodeShelf, which keeps recent and starred codes in an INI file through QSettings. Each
 * case works on its own file. A fresh CodeShelf built over the same file stands for the next run
 * of the program. The cases cover order and limits of the recent list, toggling and the cap on
 * stars, and how `loaded()` classes untrusted content. Untrusted content leaves the lists empty
 * and yields a message, and a newer file is not rewritten. A damaged file gives way on the next
 * change.
 */
#include "desk/codeshelf.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The recent and starred codes in the user's settings: kept across runs,
// and a file that cannot be trusted is left unread with one message.
class TestCodeShelf final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keptFromOneRunToTheNext();
    void recentAreNewestFirstAndLimited();
    void starredCodesToggleAndHaveALimit();
    void untrustedFilesAreNotRead_data();
    void untrustedFilesAreNotRead();
    void newerFileIsLeftAsItWas();
    void damagedFileIsReplacedByTheNextChange();
    void userSettingsLieInTheUsersFolder();

private:
    // A file of its own for every case: QSettings keeps what it read of a
    // file, and a rewrite of the same size within a second looks unchanged.
    QString path() const
    {
        // The name joins the test function and data tag, e.g. 'untrustedFilesAreNotRead-too
        // many.ini'; a case without data gets 'keptFromOneRunToTheNext-.ini'.
        return m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + u'-'
                              + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".ini"));
    }
    std::unique_ptr<QSettings> settings() const
    {
        // A new QSettings for each shelf, so each one reads the file afresh instead of sharing
        // cached values.
        return std::make_unique<QSettings>(path(), QSettings::IniFormat);
    }
    void write(const QByteArray &content) const
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // The temporary folder and every case file in it go away when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestCodeShelf::initTestCase()
{
    // Test mode moves standard locations to test folders, so nothing here touches the user's real
    // settings.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestCodeShelf::keptFromOneRunToTheNext()
{
    // Starting without a file gives Missing, which still carries a message.
    QFile::remove(path());
    {
        // The block ends this shelf before the next one reads the file, standing for a program
        // exit.
        CodeShelf shelf(settings());
        QCOMPARE(shelf.loaded(), CodeShelf::Loaded::Missing);
        QVERIFY(!shelf.loadMessage().isEmpty());
        shelf.noteUsed("M5450");
        shelf.noteUsed("G4700");
        QVERIFY(shelf.toggleFavourite("S93402A"));
    }
    CodeShelf again(settings());
    QCOMPARE(again.loaded(), CodeShelf::Loaded::Read);
    QCOMPARE(again.loadMessage(), QString());
    // Newest first: G4700 was used after M5450.
    QCOMPARE(again.recent(), (QStringList{"G4700", "M5450"}));
    QCOMPARE(again.favourites(), QStringList{"S93402A"});
    again.clearRecent();
    again.clearFavourites();
    // A third shelf confirms that the clearing was kept, not just applied in memory.
    CodeShelf cleared(settings());
    QCOMPARE(cleared.loaded(), CodeShelf::Loaded::Read);
    QVERIFY(cleared.recent().isEmpty());
    QVERIFY(cleared.favourites().isEmpty());
}

void TestCodeShelf::recentAreNewestFirstAndLimited()
{
    QFile::remove(path());
    CodeShelf shelf(settings());
    QSignalSpy changed(&shelf, &CodeShelf::changed);
    // With 15 codes used ('M540' to 'M5414'), only MaxRecent remain, newest first.
    for (int n = 0; n < CodeShelf::MaxRecent + 3; ++n)
        shelf.noteUsed(QStringLiteral("M54%1").arg(n));
    QCOMPARE(shelf.recent().size(), CodeShelf::MaxRecent);
    QCOMPARE(shelf.recent().first(), QStringLiteral("M5414"));
    // Using a listed code again moves it to the front without duplicating it, and the size stays
    // at the limit.
    shelf.noteUsed("M545");
    QCOMPARE(shelf.recent().first(), QStringLiteral("M545"));
    QCOMPARE(shelf.recent().count("M545"), 1);
    QCOMPARE(shelf.recent().size(), CodeShelf::MaxRecent);
    const qsizetype before = changed.size();
    // When a code is already first, `changed` must not fire.
    shelf.noteUsed("M545"); // already first: nothing to write
    QCOMPARE(changed.size(), before);
}

void TestCodeShelf::starredCodesToggleAndHaveALimit()
{
    QFile::remove(path());
    CodeShelf shelf(settings());
    // The toggle returns whether the code is starred afterwards.
    QVERIFY(shelf.toggleFavourite("G4700"));
    QVERIFY(!shelf.toggleFavourite("G4700"));
    QVERIFY(!shelf.isFavourite("G4700"));
    for (int n = 0; n < CodeShelf::MaxFavourites; ++n)
        QVERIFY(shelf.toggleFavourite(QStringLiteral("M5%1").arg(n, 2, 10, QLatin1Char('0'))));
    QVERIFY(!shelf.toggleFavourite("G4700"));
    QCOMPARE(shelf.favourites().size(), CodeShelf::MaxFavourites);
}

void TestCodeShelf::untrustedFilesAreNotRead_data()
{
    QTest::addColumn<QByteArray>("content");
    // The expected state is stored as an int and compared as one.
    QTest::addColumn<int>("loaded");
    QTest::newRow("not an ini file") << QByteArray("\x00\x01\xff[desk\nversion=1\x00", 19)
                                     << int(CodeShelf::Loaded::Damaged);
    QTest::newRow("version not a number") << QByteArray("[desk]\nversion=abc\nrecent=M5450\n")
                                          << int(CodeShelf::Loaded::Damaged);
    // The list is split on commas, and 'rm -rf' is not a code, so the whole file is refused.
    QTest::newRow("not codes") << QByteArray("[desk]\nversion=1\nrecent=M5450, rm -rf, G4700\n")
                               << int(CodeShelf::Loaded::Damaged);
    QTest::newRow("dotted code") << QByteArray("[desk]\nversion=1\nfavourites=M54.50\n")
                                 << int(CodeShelf::Loaded::Damaged);
    QTest::newRow("a code twice") << QByteArray("[desk]\nversion=1\nrecent=M5450, M5450\n")
                                  << int(CodeShelf::Loaded::Damaged);
    QTest::newRow("not a list") << QByteArray("[desk]\nversion=1\nrecent=@Rect(1 2 3 4)\n")
                                << int(CodeShelf::Loaded::Damaged);
    // Fourteen entries, above the limit of the recent list.
    QTest::newRow("too many") << QByteArray("[desk]\nversion=1\nrecent=" + QByteArray("A000, ").repeated(13)
                                            + "B000\n")
                              << int(CodeShelf::Loaded::Damaged);
    // A missing or lower version counts as Older, a higher one as Newer, and a file without a desk
    // group as Missing.
    QTest::newRow("no version") << QByteArray("[desk]\nrecent=M5450\n") << int(CodeShelf::Loaded::Older);
    QTest::newRow("older version") << QByteArray("[desk]\nversion=0\nrecent=M5450\n")
                                   << int(CodeShelf::Loaded::Older);
    QTest::newRow("newer version") << QByteArray("[desk]\nversion=2\nrecent=M5450\n")
                                   << int(CodeShelf::Loaded::Newer);
    QTest::newRow("other groups only") << QByteArray("[window]\nx=1\n") << int(CodeShelf::Loaded::Missing);
}

void TestCodeShelf::untrustedFilesAreNotRead()
{
    QFETCH(QByteArray, content);
    QFETCH(int, loaded);
    write(content);
    CodeShelf shelf(settings());
    QCOMPARE(int(shelf.loaded()), loaded);
    // Every untrusted case gives a message and no codes.
    QVERIFY(!shelf.loadMessage().isEmpty());
    QVERIFY(shelf.recent().isEmpty());
    QVERIFY(shelf.favourites().isEmpty());
    // Reading alone leaves the file as it was.
    QFile file(path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

void TestCodeShelf::newerFileIsLeftAsItWas()
{
    // The unknown key stands for content from a later version.
    const QByteArray newer("[desk]\nversion=2\nrecent=M5450\nshelves=3\n");
    write(newer);
    {
        CodeShelf shelf(settings());
        shelf.noteUsed("G4700");
        QVERIFY(shelf.toggleFavourite("G4700"));
        // Changes stay in memory for this run only.
        QCOMPARE(shelf.recent(), QStringList{"G4700"}); // in use for this run
    }
    QFile file(path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file must match byte for byte after the shelf has gone.
    QCOMPARE(file.readAll(), newer);
}

void TestCodeShelf::damagedFileIsReplacedByTheNextChange()
{
    write("[desk]\nversion=1\nrecent=not a code\n");
    {
        CodeShelf shelf(settings());
        QCOMPARE(shelf.loaded(), CodeShelf::Loaded::Damaged);
        // A change after a Damaged load makes the next shelf read only what was written since.
        shelf.noteUsed("G4700");
    }
    CodeShelf again(settings());
    QCOMPARE(again.loaded(), CodeShelf::Loaded::Read);
    QCOMPARE(again.recent(), QStringList{"G4700"});
}

void TestCodeShelf::userSettingsLieInTheUsersFolder()
{
    // The real location, outside the test folders, must lie under the home folder and not beside
    // the program.
    const QString file = UserDeskSettings()->fileName();
    // ~/.config on Linux, the roaming application data on Windows: the user's own folder either way.
    QVERIFY2(file.startsWith(QDir::homePath()), qPrintable(file));
    QVERIFY(!file.startsWith(QCoreApplication::applicationDirPath()));
}

QTEST_GUILESS_MAIN(TestCodeShelf)
#include "test_codeshelf.moc"
