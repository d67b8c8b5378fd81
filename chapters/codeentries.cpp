/*
 * Lists a node's children into a fixed pool of 40 bar pictures. ListChildren first takes the
 * outline's sub-blocks; only when there are none does QueryChildren read the database, through a
 * bound range statement or a prefix statement. Each child fills the next pool entry in order: its
 * code, name and flag are stored, its bar is drawn on a template copy, and it is placed below the
 * path bars. m_shown counts the filled entries. HighlightSiblingDifferences then redraws the bars
 * with the names' differing middles overlaid. Statement failures are raised through
 * RaiseEngineFailure.
 */
#include "chapters/codeentries.h"

#include "gui/imagebutton.h"
#include "core/error.h"
#include "core/likepattern.h"
#include "db/enginefailure.h"
#include "outline/chapteroutline.h"
#include "gui/picturetips.h"
#include "chapters/codebar.h"
#include "db/codedatabase.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QWidget>

namespace {

const QString rangeStatement = QStringLiteral(R"sql(
SELECT ICD10_NO, ICD10_CNAME, ICD10_FLAG FROM ICD10
WHERE ICD10_NO >= ? AND ICD10_NO <= ? AND LENGTH(ICD10_NO) = ?
ORDER BY ICD10_NO)sql");

const QString prefixStatement = QStringLiteral(R"sql(
SELECT ICD10_NO, ICD10_CNAME, ICD10_FLAG FROM ICD10
WHERE ICD10_NO LIKE ? ESCAPE '\' AND LENGTH(ICD10_NO) = ?
ORDER BY ICD10_NO)sql");

// Subdivisions may skip code lengths: a category whose codes carry the
// placeholder X (W03 to W03XXXA) skips three.
constexpr int longestLengthStep = 4;

void execute(QSqlQuery &query)
{
    if (!query.exec())
        RaiseEngineFailure(query.lastError());
}

} // namespace

void PrepareRangeStatement(QSqlQuery &query, const QString &low, const QString &high, int length)
{
    if (!query.prepare(rangeStatement))
        RaiseEngineFailure(query.lastError());
    query.addBindValue(low);
    query.addBindValue(high);
    query.addBindValue(length);
}

void PreparePrefixStatement(QSqlQuery &query, const QString &prefix, int length)
{
    if (!query.prepare(prefixStatement))
        RaiseEngineFailure(query.lastError());
    query.addBindValue(icd::PrefixLikePattern(prefix));
    query.addBindValue(length);
}

QList<ChildRow> QueryChildren(QSqlQuery &query, const QString &code, int limit)
{
    query = QSqlQuery(CodeDatabase());
    // Rows are read once, in order, so the query is forward-only.
    query.setForwardOnly(true);
    bool row = false;
    // A code containing '-' is a range: "A00-A09" gives low "A00", high "A09" and length 3, so
    // only three-character codes between them are listed.
    if (code.contains(QLatin1Char('-'))) {
        const QString low = code.left(3);
        PrepareRangeStatement(query, low, code.mid(4, 3), int(low.size()));
        execute(query);
        row = NextRow(query);
    } else {
        // Tries lengths from one to four longer than code and stops at the first statement that
        // yields a row. The query is left on the last statement executed.
        for (int k = 1; k <= longestLengthStep && !row; ++k) {
            PreparePrefixStatement(query, code, int(code.size()) + k);
            execute(query);
            row = NextRow(query);
        }
    }
    // The field indexes are looked up once, from the statement that produced the rows.
    const QSqlRecord record = query.record();
    const int codeField = record.indexOf(QStringLiteral("ICD10_NO"));
    const int nameField = record.indexOf(QStringLiteral("ICD10_CNAME"));
    const int flagField = record.indexOf(QStringLiteral("ICD10_FLAG"));
    QList<ChildRow> rows;
    // row already holds the first result, so it is stored before the query advances.
    while (row) {
        rows << ChildRow{query.value(codeField).toString(), query.value(nameField).toString(),
                         query.value(flagField).toString()};
        // The row after the last one wanted is never read.
        row = rows.size() < limit && NextRow(query);
    }
    return rows;
}

CodeEntries::CodeEntries(QWidget *parent, const QStringList &outline, const QPixmap &plain,
                         const QPixmap &mostSpecific)
    : m_outline(outline)
    , m_plain(plain)
    , m_mostSpecific(mostSpecific)
{
    // Each picture starts hidden on its own row n − 1, at the plain template's logical size.
    for (int n = 1; n <= PoolSize; ++n) {
        Entry &entry = m_entries[size_t(n - 1)];
        entry.picture = new ImageButton(parent);
        entry.bar = plain;
        entry.picture->setPicture(entry.bar);
        entry.picture->setGeometry(Left, (n - 1) * RowPitch, plain.deviceIndependentSize().toSize().width(),
                                   plain.deviceIndependentSize().toSize().height());
        entry.picture->hide();
    }
}

void CodeEntries::HideAll()
{
    for (Entry &entry : m_entries)
        entry.picture->hide();
    // With m_shown at 0, a highlight pass sees no names.
    m_shown = 0;
}

int CodeEntries::indexOf(const QWidget *picture) const
{
    for (int n = 1; n <= PoolSize; ++n)
        if (m_entries[size_t(n - 1)].picture == picture)
            return n;
    // The indexes are 1-based, so 0 can only mean "not in the pool".
    return 0;
}

void CodeEntries::fill(int n, int depth, const QString &code, const QString &name, const QString &flag)
{
    Entry &entry = m_entries[size_t(n - 1)];
    entry.code = code;
    entry.name = name;
    entry.flag = flag;
    // Flag "Y" picks the most-specific template and the select tip. Any other flag, including the
    // empty one outline children get, draws plain and opens a level.
    entry.bar = (flag == QLatin1String("Y") ? m_mostSpecific : m_plain).copy();
    DrawCodeBar(entry.bar, code, name, flag);
    entry.picture->setPicture(entry.bar);
    entry.picture->setToolTip(flag == QLatin1String("Y") ? PictureTip::Select : PictureTip::OpenLevel);
    // With depth path bars above, entry n goes on row depth + n − 1; at depth 2, entry 1 is at 2 ×
    // 32 = 64.
    entry.picture->move(Left, (depth + n - 1) * RowPitch);
    entry.picture->show();
    // fill is called with n rising from 1, so m_shown ends equal to the count.
    m_shown = n;
}

CodeEntries::Listing CodeEntries::ListChildren(const QString &code, int depth)
{
    HideAll();
    int n = 0;
    for (const OutlineNode &child : OutlineChildren(m_outline, code)) {
        if (n == PoolSize)
            break;
        fill(++n, depth, child.range, child.title, QString());
    }
    // Outline children take precedence; the database is queried only when the outline has none.
    if (n > 0) {
        HighlightSiblingDifferences();
        return {Source::Outline, n};
    }

    // Reading at most PoolSize rows keeps fill inside the pool.
    const QList<ChildRow> rows = QueryChildren(m_childRows, code, PoolSize);
    for (const ChildRow &row : rows)
        fill(++n, depth, row.code, row.name, row.flag);
    // This also runs for zero or one rows; CommonAffixes then changes nothing, so no bar is
    // redrawn.
    HighlightSiblingDifferences();
    return {Source::Database, n};
}

void CodeEntries::HighlightSiblingDifferences()
{
    QStringList names;
    for (int n = 1; n <= m_shown; ++n)
        names << entry(n).name;
    // CommonAffixes rewrites its argument, so it works on a copy, and names keeps the full names
    // to compare against.
    QStringList middles = names;
    const AffixCounts counts = CommonAffixes(middles);
    for (int n = 1; n <= m_shown; ++n) {
        // When the names share no prefix or suffix, each middle equals its name and no bar is
        // redrawn.
        if (middles[n - 1] == names[n - 1])
            continue;
        Entry &shown = m_entries[size_t(n - 1)];
        // Drawn over the existing bar: the code and name land on identical text, and the fuchsia
        // overlay covers the middle.
        DrawCodeBar(shown.bar, shown.code, shown.name, shown.flag, middles[n - 1], counts.prefix, counts.suffix);
        shown.picture->setPicture(shown.bar);
    }
}
