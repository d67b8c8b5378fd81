#include "quicksearch/quicksearchload.h"

#include "core/codeflag.h"
#include "core/error.h"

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
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
            fail();
    }
    ~ReadOnlyDatabase() { sqlite3_close(m_db); }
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
};

} // namespace

QuickSearchData ReadQuickSearchData(const QString &address, const BuildCancelFlag *cancelled)
{
    QuickSearchData data;
    ReadOnlyDatabase db(address);
    QList<CodeRow> &rows = data.rows;
    db.forEachRow("SELECT ICD10_NO, ICD10_CNAME, ICD10_ENAME, ICD10_FLAG FROM ICD10", [&](sqlite3_stmt *row) {
        const auto *flag = reinterpret_cast<const char *>(sqlite3_column_text(row, 3));
        rows.append({columnText(row, 0).remove(u'.').toUpper(), columnText(row, 1), columnText(row, 2),
                     icd::IsMostSpecificFlag(QUtf8StringView(flag))});
    }, nullptr, cancelled);
    QList<EntryTerm> &terms = data.terms;
    if (db.hasTable("TERMS")) {
        db.forEachRow("SELECT TERM, ICD10_NO, SOURCE FROM TERMS", [&](sqlite3_stmt *row) {
            terms.append({columnText(row, 0), columnText(row, 1).remove(u'.').toUpper(), columnText(row, 2)});
        }, nullptr, cancelled);
    }
    return data;
}

LoadedQuickSearch LoadQuickSearch(const QString &address, const QString &clinicFile, const BuildCancelFlag *cancelled)
{
    auto [rows, terms] = ReadQuickSearchData(address, cancelled);
    LoadedQuickSearch loaded;
    if (!clinicFile.isEmpty() && QFile::exists(clinicFile)) {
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
