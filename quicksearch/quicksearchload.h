#pragma once

#include "quicksearch/quicksearch.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace quick {

struct LoadedQuickSearch {
    std::shared_ptr<const QuickSearch> search;
    // The clinic file's lines that were left out, "file:line: what".
    QStringList problems;
};

// The rows and terms of a code database as the quick search takes them:
// its ICD10 rows and its TERMS, when it has them. Throws icd::Error when
// the database cannot be read.
struct QuickSearchData {
    QList<CodeRow> rows;
    QList<EntryTerm> terms;
};
QuickSearchData ReadQuickSearchData(const QString &address, const BuildCancelFlag *cancelled = nullptr);

// Builds the quick search from the code database at address (a file, or an
// SQLite URI such as the program's read-only address) — its ICD10 rows and
// its TERMS, when it has them — and from the clinic's term file at
// clinicFile, when there is one. Throws icd::Error when the database cannot
// be read.
// cancelled, when given, stops the reading and the making early (see
// QuickSearch).
LoadedQuickSearch LoadQuickSearch(const QString &address, const QString &clinicFile,
                                  const BuildCancelFlag *cancelled = nullptr);

} // namespace quick
