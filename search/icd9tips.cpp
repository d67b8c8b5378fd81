/*
 * Builds the two ICD-9 tip texts from the database. The helper run prepares and executes a
 * statement with positional values and turns any prepare or exec error into a message, which the
 * tips return in place of their text. Icd9CodeTip looks up one ICD-9 code by its dotless form and
 * lists the code with its non-blank names. MappedIcd9Tip asks the mapping for both spellings of an
 * ICD-10 code and hands the sorted rows to MappedIcd9Lines, which de-duplicates them, caps them
 * and filters them through a keep test the caller supplies.
 */
#include "search/icd9tips.h"

#include "db/codedatabase.h"
#include "core/codetext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <optional>

namespace {

// Both sides are compared without dots and without case, so a typed "250.00" (sent as "25000")
// finds a stored "250.00". ORDER BY with LIMIT 1 picks the lowest stored spelling when several
// compare equal.
const QString icd9ByCode = QStringLiteral(
    "SELECT ICD9_NO, ICD9_NAME, ICD9_NAME2 FROM ICD9 WHERE replace(ICD9_NO, '.', '') = ? COLLATE NOCASE"
    " ORDER BY ICD9_NO LIMIT 1");

// The mapping may hold the ICD-10 code with or without its dot. The "+"
// keeps the engine from walking the whole mapping in ICD-9 order to sort a
// few rows: no index serves the ICD-10 side.
const QString icd9MappedTo = QStringLiteral(
    "SELECT CM.ICD9_NO, ICD9.ICD9_NAME, ICD9.ICD9_NAME2 FROM CM"
    " LEFT JOIN ICD9 ON ICD9.ICD9_NO = CM.ICD9_NO"
    " WHERE CM.ICD10_NO IN (?, ?) ORDER BY +CM.ICD9_NO");

// A tip stays on the screen: the rest of a long list is counted.
constexpr int mostLines = 15;

// The query, run; nullopt after writing into failure why it failed.
std::optional<QSqlQuery> run(const CodeDatabase &database, const QString &statement, const QVariantList &values,
                             QString &failure)
{
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    bool ok = query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    // exec is skipped when prepare failed, and either failure is reported with the driver's text
    // from lastError.
    ok = ok && query.exec();
    if (!ok) {
        failure = QStringLiteral("無法讀取 ICD9 資料：") + query.lastError().text();
        return std::nullopt;
    }
    return query;
}

} // namespace

QString Icd9CodeTip(const CodeDatabase &database, const QString &typed)
{
    // The dot is removed to match the dotless comparison in icd9ByCode. A text that is empty after
    // trimming and dot removal gives an empty tip without a query.
    const QString code = icd::TrimControl(typed).remove(u'.');
    if (code.isEmpty())
        return {};
    QString failure;
    std::optional<QSqlQuery> found = run(database, icd9ByCode, {code}, failure);
    if (!found)
        return failure;
    QSqlQuery &query = *found;
    // No row means the text names no ICD-9 code, and the tip stays empty instead of saying so.
    if (!query.next())
        return {};
    QStringList lines{QStringLiteral("ICD9碼 ") + query.value(0).toString().trimmed()};
    // Columns 1 and 2 hold the two names, and a blank one adds no line.
    for (int column : {1, 2}) {
        const QString name = query.value(column).toString().trimmed();
        if (!name.isEmpty())
            lines << name;
    }
    return lines.join(u'\n');
}

QStringList MappedIcd9Lines(QSqlQuery &query, int mostLines, const std::function<bool(const QString &icd9)> &keep)
{
    QStringList lines;
    int count = 0;
    QString previous;
    // Duplicates are dropped only when adjacent, so the rows must come sorted by ICD-9 code, as
    // the ORDER BY of icd9MappedTo gives them.
    while (query.next()) {
        const QString icd9 = query.value(0).toString().trimmed();
        if (icd9 == previous || (keep && !keep(icd9)))
            continue;
        previous = icd9;
        // count keeps rising past mostLines so that the closing line can give the total. For
        // example, with mostLines 15 and 20 distinct kept codes, 15 lines are written, followed by
        // one that counts 20.
        if (++count > mostLines)
            continue;
        const QString chinese = query.value(2).toString().trimmed();
        // The Chinese name in column 2 is preferred, and the English one stands in when it is
        // blank. A code with neither, as when the LEFT JOIN finds no ICD9 row, shows alone once
        // trimmed drops the trailing space.
        const QString name = chinese.isEmpty() ? query.value(1).toString().trimmed() : chinese;
        lines << (icd9 + u' ' + name).trimmed();
    }
    if (count > mostLines)
        lines << QStringLiteral("…共 %1 個").arg(count);
    return lines;
}

QString MappedIcd9Tip(const CodeDatabase &database, const QString &icd10)
{
    const QString code = icd::TrimControl(icd10);
    if (code.isEmpty())
        return {};
    QString failure;
    // The code is bound both as given and with its dot inserted, because the mapping may store
    // either form.
    std::optional<QSqlQuery> found = run(database, icd9MappedTo, {code, icd::InsertCodeDot(code)}, failure);
    if (!found)
        return failure;
    // An empty keep lets every code through.
    QStringList lines = MappedIcd9Lines(*found, mostLines, {});
    // An empty list here means no mapping row leads to the code, and this is reported rather than
    // left blank.
    if (lines.isEmpty())
        return QStringLiteral("沒有 ICD9 碼對應到 %1").arg(code);
    lines.prepend(QStringLiteral("對應到 %1 的 ICD9 碼：").arg(code));
    return lines.join(u'\n');
}
