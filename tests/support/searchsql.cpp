/*
 * Writes a composed search as one SQL statement for the engine, with the same conditions the code
 * index tests. testSql turns one test into a piece of SQL with its bound value, clauseSql joins a
 * clause's tests with AND, and Renderer appends text and values to the SearchStatement in step,
 * each criterion followed by an AND line. RenderSearch walks the parts in order, giving each ICD-9
 * part a lookup and, when the index found mapping rows, an IN line whose value stays null for
 * EngineValues to fill. OpenDatabaseIndex keeps one index for each generation of the test
 * database.
 */
#include "tests/support/searchsql.h"

#include "db/codedatabase.h"
#include "db/readerconnection.h"
#include "search/codeindex.h"
#include "search/searchcompose.h"
#include "tests/support/testsupport.h"

namespace {

using Criterion = SearchPart::Criterion;

const QString andLine = QStringLiteral("AND");
const QString mappingByCode = QStringLiteral("SELECT ICD10_NO FROM CM WHERE ICD9_NO LIKE ? ORDER BY ICD10_NO");
const QString icd9ByName = QStringLiteral("SELECT ICD9_NO FROM ICD9 WHERE %1 OR %2");
// A code list can run to hundreds of thousands of codes: it travels as one
// JSON array, as the engine binds at most 32,766 values in one statement.
const QString inCodeList = QStringLiteral("ICD10_NO IN (SELECT value FROM json_each(?))");

QString columnName(SearchColumn column)
{
    switch (column) {
    case SearchColumn::Code: return QStringLiteral("ICD10_NO");
    case SearchColumn::ChineseName: return QStringLiteral("ICD10_CNAME");
    case SearchColumn::EnglishName: return QStringLiteral("ICD10_ENAME");
    case SearchColumn::Flag: return QStringLiteral("ICD10_FLAG");
    case SearchColumn::Icd9Code: return QStringLiteral("ICD9_NO");
    case SearchColumn::Icd9Name: return QStringLiteral("ICD9_NAME");
    case SearchColumn::Icd9Name2: return QStringLiteral("ICD9_NAME2");
    }
    return {};
}

SqlText testSql(const SearchTest &test)
{
    using Kind = SearchTest::Kind;
    const QString column = columnName(test.column);
    // The test's UTF-8 value becomes the one value bound to the placeholder of each comparing
    // test.
    const QVariantList value{QString::fromUtf8(test.value)};
    switch (test.kind) {
    case Kind::Like: return {column + QStringLiteral(" LIKE ?"), value};
    case Kind::NotLike: return {column + QStringLiteral(" NOT LIKE ?"), value};
    case Kind::AtLeast: return {column + QStringLiteral(" >= ?"), value};
    case Kind::AtMost: return {column + QStringLiteral(" <= ?"), value};
    case Kind::Equals: return {column + QStringLiteral("=?"), value};
    // The IN line binds a null for now; its list is put in that place later, by the lookup's
    // valueIndex.
    case Kind::InMapped: return {inCodeList, {QVariant()}};
    // A test that can never match becomes the constant 0, which SQL reads as false, and binds
    // nothing.
    case Kind::Never: return {QStringLiteral("0"), {}};
    }
    return {};
}

// The tests of a clause joined with AND, or the clauses of a condition
// joined with OR, in parentheses when asked.
SqlText clauseSql(const SearchClause &clause)
{
    SqlText sql;
    QStringList parts;
    for (const SearchTest &test : clause) {
        const SqlText one = testSql(test);
        parts << one.text;
        // Values are appended in the same order as the texts, so placeholders and values stay
        // aligned, e.g. two Like tests give "X LIKE ? AND Y LIKE ?" with their two values in that
        // order.
        sql.values << one.values;
    }
    sql.text = parts.join(QStringLiteral(" AND "));
    return sql;
}

SqlText enclosed(const SqlText &sql, const QString &before = QStringLiteral("("),
                 const QString &after = QStringLiteral(")"))
{
    return {before + sql.text + after, sql.values};
}

class Renderer final {
public:
    explicit Renderer(SearchStatement &statement)
        : m_statement(statement)
    {
    }

    void line(const SqlText &sql)
    {
        // Text and values always go in together, which keeps the statement's values in placeholder
        // order.
        m_statement.lines << sql.text;
        m_statement.values << sql.values;
    }
    void criterion(const SqlText &sql)
    {
        line(sql);
        // Each criterion ends with an AND line so the next can follow; RenderSearch removes the
        // last one.
        line({andLine, {}});
    }

    void part(const SearchPart &part)
    {
        const SearchCondition &condition = part.condition;
        switch (part.criterion) {
        case Criterion::ChineseWords:
        case Criterion::EnglishWords:
            // Word criteria use only the first clause, in double parentheses.
            criterion(enclosed(clauseSql(condition.at(0)), QStringLiteral("(("), QStringLiteral("))")));
            return;
        case Criterion::Sex:
            line({QStringLiteral("("), {}});
            for (std::size_t i = 0; i < condition.size(); ++i) {
                // Each clause gets its own line, with " OR " after all but the last; e.g. two
                // clauses give the lines "(", "(a) OR ", "(b)  ", ")" and "AND".
                const QString joint = i + 1 < condition.size() ? QStringLiteral(" OR ") : QStringLiteral("  ");
                line(enclosed(clauseSql(condition[i]), QStringLiteral("("), u')' + joint));
            }
            criterion({QStringLiteral(")"), {}});
            return;
        case Criterion::DominantSide:
            // A one-test first clause is closed with " )"; any other dominant side condition falls
            // through to the common form at the end.
            if (condition.at(0).size() == 1) {
                criterion(enclosed(clauseSql(condition.at(0)), QStringLiteral("("), QStringLiteral(" )")));
                return;
            }
            break;
        case Criterion::BothSides: {
            const SqlText either = clauseSql(condition.at(0));
            const SqlText or_ = clauseSql(condition.at(1));
            // The first two clauses are joined with OR in one pair of parentheses, the first
            // clause's values before the second's.
            criterion({u'(' + either.text + QStringLiteral(" OR ") + or_.text + u')', either.values + or_.values});
            return;
        }
        default:
            break;
        }
        criterion(enclosed(clauseSql(condition.at(0))));
    }

    // The lookup of an ICD-9 criterion, and its IN line when the index
    // found mapping rows for it.
    void icd9Part(const SearchPart &part, const SearchPart *lookedUp)
    {
        Icd9Lookup lookup;
        if (part.criterion == Criterion::Icd9Code) {
            // By code, the value of the criterion's first test is bound to the LIKE of
            // mappingByCode.
            lookup.first = {mappingByCode, testSql(part.condition.at(0).at(0)).values};
        } else {
            const SqlText english = enclosed(clauseSql(part.condition.at(0)));
            const SqlText chinese = enclosed(clauseSql(part.condition.at(1)));
            // By name, the first two clauses fill the %1 and %2 slots of icd9ByName, with their
            // values in the same order.
            lookup.first = {icd9ByName.arg(english.text, chinese.text), english.values + chinese.values};
            lookup.byName = true;
        }
        if (lookedUp) {
            // Taken before the line is added, so it is the position of the first value that line
            // binds, where EngineValues writes the code list.
            lookup.valueIndex = m_statement.values.size();
            criterion(enclosed(clauseSql(lookedUp->condition.at(0))));
        }
        m_statement.lookups.push_back(std::move(lookup));
    }

private:
    SearchStatement &m_statement;
};

} // namespace

SearchStatement RenderSearch(const ComposedSearch &search, std::shared_ptr<const CodeIndex> index)
{
    SearchStatement statement;
    statement.search = search;
    statement.index = std::move(index);
    // The index gives the ICD-9 parts it found mapping rows for; a part absent from lookedUp gets
    // a lookup but no IN line.
    const ComposedSearch lookedUp = statement.index->lookUpIcd9(search);
    Renderer render(statement);
    render.line({SearchFirstLine, {}});
    for (const SearchPart &part : search.parts) {
        if (!part.isIcd9()) {
            render.part(part);
            continue;
        }
        const SearchPart *found = nullptr;
        for (const SearchPart &each : lookedUp.parts) {
            // If lookedUp holds more than one part of this criterion, the last one is used.
            if (each.criterion == part.criterion)
                found = &each;
        }
        render.icd9Part(part, found);
    }
    // The trailing AND of the last criterion is dropped; with no criterion the last line is the
    // first line and stays.
    if (statement.lines.last() == andLine)
        statement.lines.removeLast();
    // An empty statement gets no ORDER BY, so isEmpty still sees only the first line.
    if (!statement.isEmpty())
        statement.lines << QStringLiteral("ORDER BY ICD10_NO");
    return statement;
}

SearchStatement ComposeStatement(const SearchCriteria &criteria)
{
    return RenderSearch(ComposeSearch(criteria), OpenDatabaseIndex());
}

std::shared_ptr<const CodeIndex> OpenDatabaseIndex()
{
    // The index is rebuilt whenever the test database's generation changes, so a newly opened
    // database never gets the previous one's index.
    static quint64 generation = 0;
    static std::shared_ptr<const CodeIndex> index;
    if (!index || generation != TestDatabase().generation()) {
        const ReaderConnection connection(TestDatabase().address());
        const BuildCancelFlag never{false};
        index = CodeIndex::build(connection.handle(), TestDatabase().address(), never);
        generation = TestDatabase().generation();
    }
    return index;
}
