/*
 * Builds the code index with a never-set cancel flag, stores it, then stores the quick search,
 * turning any icd::Error into InputError.
 */
#include "tools/storedindexes.h"

#include "tools/importreport.h"

#include "core/error.h"
#include "quicksearch/quicksearchload.h"
#include "search/codeindex.h"

void WriteStoredIndexes(sqlite3 *db)
{
    try {
        const BuildCancelFlag never{false};
        CodeIndex::build(db, {}, never)->store(db);
        quick::StoreQuickSearch(db);
    } catch (const icd::Error &error) {
        throw InputError(QString(), 0, QStringLiteral("無法寫入搜尋索引：") + error.message());
    }
}
