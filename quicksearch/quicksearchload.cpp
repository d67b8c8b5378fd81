#include "quicksearch/quicksearchload.h"

#include "core/codeflag.h"
#include "core/contentdigest.h"
#include "core/error.h"
#include "core/storedindex.h"
#include "db/codetexts.h"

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
constexpr quint32 storedFormat = 5;

// The digest of the terms the search is made from, and of the Qt they are
// folded with, whose Unicode tables could fold them otherwise; the ICD10
// texts' own digest joins it (see rowsDigest).
icd::ContentDigest termsDigest(ReadOnlyDatabase &db)
{
    icd::ContentDigest digest;
    const QByteArray qt(qVersion());
    digest.addText(qt.constData(), std::size_t(qt.size()));
    if (db.hasTable("TERMS")) {
        db.forEachRow(termRows, [&digest](sqlite3_stmt *row) {
            for (int column = 0; column < 3; ++column) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
                digest.addText(text, std::size_t(sqlite3_column_bytes(row, column)));
            }
        });
    }
    return digest;
}

// The digest a stored search is made for: its terms' and the ICD10 texts'.
quint64 rowsDigest(icd::ContentDigest terms, const CodeTexts &codes)
{
    terms.addValue(codes.digest);
    return terms.value();
}

QList<EntryTerm> readTerms(ReadOnlyDatabase &db, const BuildCancelFlag *cancelled)
{
    QList<EntryTerm> terms;
    if (db.hasTable("TERMS")) {
        db.forEachRow(termRows, [&](sqlite3_stmt *row) {
            terms.append({columnText(row, 0), columnText(row, 1).remove(u'.').toUpper(), columnText(row, 2)});
        }, nullptr, cancelled);
    }
    return terms;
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
    data.terms = readTerms(db, cancelled);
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
    const BuildCancelFlag never{false};
    const std::shared_ptr<const CodeTexts> codes = ReadCodeTexts(handle, never);
    icd::StoredIndexWriter writer;
    QuickSearch(codes, readTerms(db, nullptr)).store(writer);
    icd::WriteStoredIndex(handle, storedName, storedFormat, rowsDigest(termsDigest(db), *codes), writer.body());
}

LoadedQuickSearch LoadQuickSearch(const QString &address, const QString &clinicFile, const BuildCancelFlag *cancelled)
{
    ReadOnlyDatabase db(address);
    const BuildCancelFlag never{false};
    const BuildCancelFlag &stop = cancelled ? *cancelled : never;
    const bool hasClinicFile = !clinicFile.isEmpty() && QFile::exists(clinicFile);
    LoadedQuickSearch loaded;
    // The terms are digested and the stored body read while the code index
    // may still be reading the ICD10 texts this search shares; the texts'
    // digest is compared once they are there.
    std::shared_ptr<const CodeTexts> codes;
    auto takeCodes = [&] {
        if (!codes)
            codes = SharedCodeTexts(address, db.handle(), stop);
        return codes;
    };
    if (db.hasTable("STORED_INDEXES")) {
        std::shared_ptr<const QuickSearch> stored;
        try {
            const icd::ContentDigest digested = termsDigest(db);
            icd::StoredIndexReader reader(db.handle(), storedName, storedFormat);
            stored = QuickSearch::load(reader, [&]() -> std::shared_ptr<const CodeTexts> {
                return reader.rowsDigest() == rowsDigest(digested, *takeCodes()) ? codes : nullptr;
            });
        } catch (const icd::StoredIndexUnusable &) {
        }
        const TermFile clinicTerms =
            stored && hasClinicFile
                ? ReadTermFile(clinicFile, ClinicSource, [&](const QString &code) { return stored->hasCode(code); })
                : TermFile();
        if (stored && clinicTerms.terms.isEmpty()) {
            loaded.search = std::move(stored);
            loaded.problems = clinicTerms.problems;
            loaded.wasStored = true;
            return loaded;
        }
    }
    takeCodes();
    QList<EntryTerm> terms = readTerms(db, cancelled);
    if (hasClinicFile) {
        QSet<QString> codeSet;
        for (qsizetype row = 0; row < codes->texts.rows(); ++row)
            codeSet.insert(QString::fromUtf8(codes->texts.cell(row, CodeTexts::Code)).remove(u'.').toUpper());
        TermFile clinic =
            ReadTermFile(clinicFile, ClinicSource, [&](const QString &code) { return codeSet.contains(code); });
        // The clinic's words come first, so that its own code for a term wins.
        terms = clinic.terms + terms;
        loaded.problems = clinic.problems;
    }
    loaded.search = std::make_shared<const QuickSearch>(codes, terms, cancelled);
    return loaded;
}

} // namespace quick
