// The ICD10 texts of one opened file, read once for the builds that ask
// together: a build that waits for another's reading gets what it read, and
// when that reading is cancelled or fails, the waiter reads itself and
// meets its own outcome, not the other build's.

#include "core/error.h"
#include "core/fileidentity.h"
#include "db/codetexts.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QTest>
#include <future>
#include <sqlite3.h>
#include <thread>

namespace {

enum class Outcome { Texts, Cancelled, Failed };

// Runs a reading on a thread of its own: what it gave, or how it ended.
struct Reading {
    std::shared_ptr<const CodeTexts> texts;
    Outcome outcome = Outcome::Failed;
};
std::future<Reading> startReading(const QString &address, sqlite3 *db, const BuildCancelFlag &cancelled)
{
    return std::async(std::launch::async, [=, &cancelled] {
        Reading reading;
        try {
            reading.texts = SharedCodeTexts(address, db, cancelled);
            reading.outcome = Outcome::Texts;
        } catch (const BuildCancelled &) {
            reading.outcome = Outcome::Cancelled;
        } catch (const icd::Error &) {
            reading.outcome = Outcome::Failed;
        }
        return reading;
    });
}

sqlite3 *open(const QByteArray &name, int flags)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_URI, nullptr);
    return db;
}

} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestSharedCodeTexts final : public QObject {
    Q_OBJECT
private slots:
    void waiterTakesTheReadingOrReadsItself_data();
    void waiterTakesTheReadingOrReadsItself();
};

void TestSharedCodeTexts::waiterTakesTheReadingOrReadsItself_data()
{
    QTest::addColumn<bool>("cancelFirst");
    QTest::addColumn<int>("firstWaitsMs"); // for the lock, before it gives up
    QTest::addColumn<bool>("cancelWaiter");
    QTest::addColumn<Outcome>("first");
    QTest::addColumn<Outcome>("waiter");
    QTest::addColumn<bool>("oneReading");
    QTest::newRow("shared") << false << 5000 << false << Outcome::Texts << Outcome::Texts << true;
    QTest::newRow("first cancelled") << true << 5000 << false << Outcome::Cancelled << Outcome::Texts << false;
    QTest::newRow("first fails") << false << 50 << false << Outcome::Failed << Outcome::Texts << false;
    QTest::newRow("waiter cancelled") << false << 5000 << true << Outcome::Texts << Outcome::Cancelled << false;
}

void TestSharedCodeTexts::waiterTakesTheReadingOrReadsItself()
{
    QFETCH(bool, cancelFirst);
    QFETCH(int, firstWaitsMs);
    QFETCH(bool, cancelWaiter);
    QFETCH(Outcome, first);
    QFETCH(Outcome, waiter);
    QFETCH(bool, oneReading);

    const QString path = FixtureDatabase("INSERT INTO ICD10 VALUES ('A000', '霍亂', 'Cholera', 'Y');\n"
                                         "INSERT INTO ICD10 VALUES ('A001', '傷寒', 'Typhoid', 'Y');\n");
    const std::optional<icd::FileIdentity> identity = icd::IdentityOfFileAt(path);
    QVERIFY(identity);
    const QString address = icd::IdentifiedFileAddress(path, *identity);
    // The first build reads through a connection that waits for a lock held
    // here; the waiter's connection reads the file immutable, past the lock.
    sqlite3 *locker = open(QFile::encodeName(path), SQLITE_OPEN_READWRITE);
    sqlite3 *firstDb = open(QFile::encodeName(path), SQLITE_OPEN_READONLY);
    sqlite3 *waiterDb = open(address.toUtf8(), SQLITE_OPEN_READONLY);
    auto closeAll = qScopeGuard([&] {
        for (sqlite3 *db : {locker, firstDb, waiterDb})
            sqlite3_close(db);
    });
    QCOMPARE(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(firstDb, firstWaitsMs);

    BuildCancelFlag firstCancelled{false}, waiterCancelled{false};
    std::future<Reading> firstReading = startReading(address, firstDb, firstCancelled);
    QTest::qWait(200);
    std::future<Reading> waiting = startReading(address, waiterDb, waiterCancelled);
    QTest::qWait(100);
    firstCancelled = cancelFirst;
    waiterCancelled = cancelWaiter;
    if (cancelWaiter)
        QCOMPARE(waiting.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);

    const Reading firstGot = firstReading.get();
    const Reading waiterGot = waiting.get();
    QCOMPARE(firstGot.outcome, first);
    QCOMPARE(waiterGot.outcome, waiter);
    for (const Reading *reading : {&firstGot, &waiterGot}) {
        if (reading->outcome == Outcome::Texts) {
            QCOMPARE(reading->texts->texts.rows(), qsizetype(2));
            QCOMPARE(reading->texts->texts.cell(1, CodeTexts::ChineseName).toByteArray(), QByteArray("傷寒"));
        }
    }
    if (oneReading)
        QCOMPARE(firstGot.texts.get(), waiterGot.texts.get());
    // A later build takes them while one holds them.
    const BuildCancelFlag never{false};
    const void *held = firstGot.texts ? firstGot.texts.get() : waiterGot.texts.get();
    QVERIFY(SharedCodeTexts(address, waiterDb, never).get() == held);
}

QTEST_GUILESS_MAIN(TestSharedCodeTexts)
#include "test_sharedcodetexts.moc"
