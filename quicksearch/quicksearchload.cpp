#include "quicksearch/quicksearchload.h"

#include "core/codeflag.h"
#include "core/contentdigest.h"
#include "core/error.h"
#include "core/storedindex.h"

#include <QFile>
#include <QSet>
#include <sqlite3.h>

namespace quick {

namespace {

QString columnText(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

class ReadOnlyDatabase {
public:
    explicit ReadOnlyDatabase(const QString &address)
    {
        const QByteArray name = address.startsWith(u"file:") ? address.toUtf8() : QFile::encodeName(address);
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            fail();
    }
    // A connection of the caller's, left open.
    explicit ReadOnlyDatabase(sqlite3 *db)
        : m_db(db)
        , m_owned(false)
    {
    }
    ~ReadOnlyDatabase()
    {
        if (m_owned)
            sqlite3_close(m_db);
    }
    sqlite3 *handle() const { return m_db; }
    ReadOnlyDatabase(const ReadOnlyDatabase &) = delete;
    ReadOnlyDatabase &operator=(const ReadOnlyDatabase &) = delete;

    bool hasTable(const char *name)
    {
        bool found = false;
        forEachRow("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                   [&](sqlite3_stmt *) { found = true; }, name);
        return found;
    }

    template <typename Row>
    void forEachRow(const char *sql, Row row, const char *parameter = nullptr, const BuildCancelFlag *cancelled = nullptr)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            fail();
        if (parameter)
            sqlite3_bind_text(statement, 1, parameter, -1, SQLITE_STATIC);
        int result;
        size_t rows = 0;
        while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
            if (cancelled && ++rows % 2048 == 0 && cancelled->load(std::memory_order_relaxed)) {
                sqlite3_finalize(statement);
                throw BuildCancelled{};
            }
            row(statement);
        }
        sqlite3_finalize(statement);
        if (result != SQLITE_DONE)
            fail();
    }

private:
    [[noreturn]] void fail()
    {
        icd::RaiseError(QStringLiteral("無法讀取代碼資料庫：%1").arg(QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "")));
    }
    sqlite3 *m_db = nullptr;
    bool m_owned = true;
};

const char icd10Rows[] = "SELECT ICD10_NO, ICD10_CNAME, ICD10_ENAME, ICD10_FLAG FROM ICD10";
const char termRows[] = "SELECT TERM, ICD10_NO, SOURCE FROM TERMS";

// The name of the quick search among the stored indexes, and the format of
// its body: change the format whenever what is stored or how the search is
// made changes, so that a database written before is not taken for one
// written after.
constexpr char storedName[] = "quick search";
constexpr quint32 storedFormat = 3;

// The digest of every text the search is made from, and of the Qt it is
// folded with, whose Unicode tables could fold them otherwise.
quint64 rowsDigest(ReadOnlyDatabase &db)
{
    icd::ContentDigest digest;
    const QByteArray qt(qVersion());
    digest.addText(qt.constData(), std::size_t(qt.size()));
    auto addRow = [&](int columns) {
        return [&digest, columns](sqlite3_stmt *row) {
            for (int column = 0; column < columns; ++column) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
                digest.addText(text, std::size_t(sqlite3_column_bytes(row, column)));
            }
        };
    };
    db.forEachRow(icd10Rows, addRow(4));
    digest.addValue(0);
    if (db.hasTable("TERMS"))
        db.forEachRow(termRows, addRow(3));
    return digest.value();
}

// The search the data tool stored for these rows, or none.
std::shared_ptr<const QuickSearch> storedSearch(ReadOnlyDatabase &db)
{
    if (!db.hasTable("STORED_INDEXES"))
        return nullptr;
    try {
        icd::StoredIndexReader reader(db.handle(), storedName, storedFormat, rowsDigest(db));
        return QuickSearch::load(reader);
    } catch (const icd::StoredIndexUnusable &) {
        return nullptr;
    }
}

QuickSearchData readData(ReadOnlyDatabase &db, const BuildCancelFlag *cancelled = nullptr)
{
    QuickSearchData data;
    QList<CodeRow> &rows = data.rows;
    db.forEachRow(icd10Rows, [&](sqlite3_stmt *row) {
        const auto *flag = reinterpret_cast<const char *>(sqlite3_column_text(row, 3));
        rows.append({columnText(row, 0).remove(u'.').toUpper(), columnText(row, 1), columnText(row, 2),
                     icd::IsMostSpecificFlag(QUtf8StringView(flag))});
    }, nullptr, cancelled);
    QList<EntryTerm> &terms = data.terms;
    if (db.hasTable("TERMS")) {
        db.forEachRow(termRows, [&](sqlite3_stmt *row) {
            terms.append({columnText(row, 0), columnText(row, 1).remove(u'.').toUpper(), columnText(row, 2)});
        }, nullptr, cancelled);
    }
    return data;
}

} // namespace

QuickSearchData ReadQuickSearchData(const QString &address, const BuildCancelFlag *cancelled)
{
    ReadOnlyDatabase db(address);
    return readData(db, cancelled);
}

QuickSearchData ReadQuickSearchData(sqlite3 *handle)
{
    ReadOnlyDatabase db(handle);
    return readData(db);
}

void StoreQuickSearch(sqlite3 *handle)
{
    ReadOnlyDatabase db(handle);
    const QuickSearchData data = readData(db);
    icd::StoredIndexWriter writer;
    QuickSearch(data.rows, data.terms).store(writer);
    icd::WriteStoredIndex(handle, storedName, storedFormat, rowsDigest(db), writer.body());
}

LoadedQuickSearch LoadQuickSearch(const QString &address, const QString &clinicFile, const BuildCancelFlag *cancelled)
{
    ReadOnlyDatabase db(address);
    const bool hasClinicFile = !clinicFile.isEmpty() && QFile::exists(clinicFile);
    LoadedQuickSearch loaded;
    if (std::shared_ptr<const QuickSearch> stored = storedSearch(db)) {
        const TermFile clinicTerms =
            hasClinicFile ? ReadTermFile(clinicFile, ClinicSource, [&](const QString &code) { return stored->hasCode(code); })
                   : TermFile();
        if (clinicTerms.terms.isEmpty()) {
            loaded.search = std::move(stored);
            loaded.problems = clinicTerms.problems;
            loaded.wasStored = true;
            return loaded;
        }
    }
    auto [rows, terms] = readData(db, cancelled);
    if (hasClinicFile) {
        QSet<QString> codes;
        for (const CodeRow &row : rows)
            codes.insert(row.code);
        TermFile clinic = ReadTermFile(clinicFile, ClinicSource, [&](const QString &code) { return codes.contains(code); });
        // The clinic's words come first, so that its own code for a term wins.
        terms = clinic.terms + terms;
        loaded.problems = clinic.problems;
    }
    loaded.search = std::make_shared<const QuickSearch>(rows, terms, cancelled);
    return loaded;
}

} // namespace quick
