/*
 * Looks up one code in the ICD10 table by its form without a dot, and gives its code and name
 * trimmed, with whether its flag marks it most specific. A missing database, a code empty once
 * stripped, a failed query or no matching row all give none.
 */
#include "desk/codefacts.h"

#include "core/codeflag.h"
#include "core/codetext.h"
#include "db/codedatabase.h"

#include <QSqlQuery>

namespace {
const QString factsOfCode = QStringLiteral("SELECT ICD10_NO, ICD10_CNAME, ICD10_FLAG FROM ICD10 WHERE ICD10_NO = ?");
} // namespace

std::optional<CodeFacts> LookUpCode(const CodeDatabase *database, const QString &code)
{
    const QString stored = icd::StripCodeDot(code);
    if (!database || stored.isEmpty())
        return std::nullopt;
    QSqlQuery query(database->connection());
    query.setForwardOnly(true);
    query.prepare(factsOfCode);
    query.addBindValue(stored);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return CodeFacts{query.value(0).toString().trimmed(), query.value(1).toString().trimmed(),
                     icd::IsMostSpecificFlag(query.value(2).toString())};
}
