#pragma once

#include "quicksearch/quicksearch.h"

#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;

namespace quick {

struct LoadedQuickSearch {
    std::shared_ptr<const QuickSearch> search;
    // The clinic file's lines that were left out, "file:line: what".
    QStringList problems;
    // Taken as the data tool stored it, not made from the rows.
    bool wasStored = false;
};

// The rows and terms of a code database as the quick search takes them:
// its ICD10 rows and its TERMS, when it has them. Throws icd::Error when
// the database cannot be read.
struct QuickSearchData {
    QList<CodeRow> rows;
    QList<EntryTerm> terms;
};
QuickSearchData ReadQuickSearchData(const QString &address, const BuildCancelFlag *cancelled = nullptr);
QuickSearchData ReadQuickSearchData(sqlite3 *db);

// Makes the quick search from the rows and terms of the database and
// stores it there, for LoadQuickSearch to take it as it is while the rows
// and terms stay as they are (the data tool, on the database it writes).
// Throws icd::Error when it cannot.
void StoreQuickSearch(sqlite3 *db);

// Builds the quick search from the code database at address (a file, or an
// SQLite URI such as the program's read-only address) — its ICD10 rows and
// its TERMS, when it has them — and from the clinic's term file at
// clinicFile, when there is one. A search the data tool stored for these
// very rows and terms is taken as it is, unless the clinic's file adds
// terms. Throws icd::Error when the database cannot be read.
// cancelled, when given, stops the reading and the making early (see
// QuickSearch).
LoadedQuickSearch LoadQuickSearch(const QString &address, const QString &clinicFile,
                                  const BuildCancelFlag *cancelled = nullptr);

} // namespace quick
