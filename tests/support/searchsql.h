#pragma once

#include "search/searchconditions.h"
#include "search/searchcriteria.h"

#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

class CodeIndex;

// The SQL the database engine runs for a composed search: the reference the
// code index is measured against. The same conditions, written as one
// statement with ? placeholders and the values bound to them in order.

// A piece of SQL and the values of its placeholders.
struct SqlText {
    QString text;
    QVariantList values;
};

// An ICD-9 criterion as the engine runs it. By code: the mapping rows of
// the ICD-9 codes that begin with the typed code. By name: the ICD-9 codes
// whose names hold the typed words, then their mapping rows
// (MappingByIcd9Codes). The ICD-10 side of the rows found is the code list
// of the statement's IN line.
struct Icd9Lookup {
    SqlText first;
    bool byName = false;
    // Where the IN line's list goes in the statement's values; -1 when the
    // index found no mapping row and the criterion added no line.
    qsizetype valueIndex = -1;
};

inline const QString MappingByIcd9Codes =
    QStringLiteral("SELECT ICD10_NO FROM CM WHERE ICD9_NO IN (SELECT value FROM json_each(?)) ORDER BY ICD10_NO");

inline const QString SearchFirstLine =
    QStringLiteral("SELECT ICD10_NO,ICD10_CNAME,ICD10_ENAME FROM ICD10 WHERE ");

// A composed search with its statement as lines (joined with line breaks)
// and values, and the ICD-9 lookups of its IN lines, whose values stay null
// here: nothing but the engine reads a list's text. The IN line of an
// ICD-9 criterion is there when the index found mapping rows for it.
struct SearchStatement {
    ComposedSearch search;
    std::shared_ptr<const CodeIndex> index;
    QStringList lines;
    QVariantList values;
    std::vector<Icd9Lookup> lookups;

    // True when no criterion applied: such a statement is not run.
    bool isEmpty() const { return lines.size() <= 1; }
    QString text() const { return lines.join(u'\n'); }
};

// Renders the search as the engine's statement, its ICD-9 criteria looked
// up in the index.
SearchStatement RenderSearch(const ComposedSearch &search, std::shared_ptr<const CodeIndex> index);

// Composes the criteria and renders them, with the index of the open
// database (built once for each database that opens).
SearchStatement ComposeStatement(const SearchCriteria &criteria);

// The index of the open database, built on first need.
std::shared_ptr<const CodeIndex> OpenDatabaseIndex();
