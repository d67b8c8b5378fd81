#pragma once

#include <QString>

namespace quick {

// A query that is an ICD-10-CM code or a range of codes, in any of the
// forms people type them: L400, l40.0, S72.001A, E11, L40.0-L40.4.
struct CodeQuery {
    QString low;  // upper case, without the dot
    QString high; // empty unless a range
    bool isRange() const { return !high.isEmpty(); }
};

// The code or range a folded query names; low is empty when the query is
// not one.
CodeQuery ParseCodeQuery(const QString &folded);

} // namespace quick
