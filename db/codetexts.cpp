#include "db/codetexts.h"

#include "core/contentdigest.h"
#include "core/storedindex.h"
#include "db/codedatabase.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

const QString rowsStatement =
    QStringLiteral("SELECT ICD10_NO, ICD10_CNAME, ICD10_ENAME, ICD10_FLAG FROM ICD10 ORDER BY ICD10_NO");
const QString sizeStatement = TableSizeStatement("ICD10", {"ICD10_NO", "ICD10_CNAME", "ICD10_ENAME", "ICD10_FLAG"});

// The stored size's name among the stored indexes, and its format.
constexpr char storedSizeName[] = "code texts size";
constexpr quint32 storedSizeFormat = 1;
// More than the table holds: a stored size beyond it is not believed.
constexpr qint64 maxTableBytes = qint64(1) << 30;

// The size stored with the texts spares measuring the table, a read of
// every row; it need not fit, as it only makes room.
TableSize sizeOf(sqlite3 *db)
{
    try {
        icd::StoredIndexReader reader(db, storedSizeName, storedSizeFormat, 0);
        TableSize size;
        reader.read(size);
        reader.finish();
        if (size.size() == std::size_t(CodeTexts::columns) + 1
            && std::none_of(size.begin(), size.end(), [](qint64 n) { return n < 0 || n > maxTableBytes; }))
            return size;
    } catch (const icd::StoredIndexUnusable &) {
    }
    return MeasureTable(db, sizeStatement);
}

// The texts being read or held, by the address they were read from. A
// slot's texts live while a build holds them; the slot goes with them.
struct Sharing {
    struct Slot {
        std::weak_ptr<const CodeTexts> texts;
        bool reading = false;
    };
    std::mutex mutex;
    std::condition_variable readingEnded;
    std::map<QString, Slot> byAddress;
};

Sharing &sharing()
{
    static Sharing shared;
    return shared;
}

} // namespace

std::shared_ptr<const CodeTexts> ReadCodeTexts(sqlite3 *db, const BuildCancelFlag &cancelled)
{
    IndexTexts read(CodeTexts::columns);
    read.read(db, rowsStatement, {CodeTexts::ChineseName, CodeTexts::EnglishName}, sizeOf(db), cancelled);
    StopIfCancelled(cancelled);
    return DigestCodeTexts(std::move(read));
}

std::shared_ptr<const CodeTexts> DigestCodeTexts(IndexTexts read)
{
    // Not made together with its count: the memory goes when the last
    // build lets go, though the shared slot still points at it.
    std::shared_ptr<CodeTexts> texts(new CodeTexts{std::move(read)});
    icd::ContentDigest digest;
    texts->texts.addTo(digest);
    texts->digest = digest.value();
    return texts;
}

std::shared_ptr<const CodeTexts> SharedCodeTexts(const QString &address, sqlite3 *db, const BuildCancelFlag &cancelled)
{
    if (!CodeDatabase::NamesFixedContent(address))
        return ReadCodeTexts(db, cancelled);
    Sharing &shared = sharing();
    std::unique_lock lock(shared.mutex);
    for (;;) {
        std::erase_if(shared.byAddress, [](const auto &slot) { return !slot.second.reading && slot.second.texts.expired(); });
        Sharing::Slot &slot = shared.byAddress[address];
        if (std::shared_ptr<const CodeTexts> texts = slot.texts.lock())
            return texts;
        if (!slot.reading) {
            slot.reading = true;
            break;
        }
        // Looks at its own flag now and then while it waits.
        shared.readingEnded.wait_for(lock, std::chrono::milliseconds(20));
        StopIfCancelled(cancelled);
    }
    lock.unlock();
    std::shared_ptr<const CodeTexts> texts;
    try {
        texts = ReadCodeTexts(db, cancelled);
    } catch (...) {
        lock.lock();
        shared.byAddress[address].reading = false;
        shared.readingEnded.notify_all();
        throw;
    }
    lock.lock();
    Sharing::Slot &slot = shared.byAddress[address];
    slot.reading = false;
    slot.texts = texts;
    shared.readingEnded.notify_all();
    return texts;
}

void StoreCodeTextsSize(sqlite3 *db, const CodeTexts &texts)
{
    icd::StoredIndexWriter writer;
    writer.add(texts.texts.size());
    icd::WriteStoredIndex(db, storedSizeName, storedSizeFormat, 0, writer.body());
}
