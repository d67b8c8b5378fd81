/*
 * Builds an SQL statement for a search and, beside it, the same conditions in the form the code
 * index evaluates. Each criterion appends its lines with one bound-value list a line, pushes a
 * SearchCondition, and ends with an AND line. The last AND is dropped and ORDER BY is appended.
 * ICD-9 criteria are looked up in the code index while composing. Each becomes an IN line over a
 * JSON array, and its own query is kept in lookups. Composer holds references to the statement and
 * index, so it must not outlive either.
 */
#include "search/searchstatement.h"

#include "core/error.h"
#include "db/codedatabase.h"
#include "db/enginefailure.h"
#include "core/codeflag.h"
#include "core/codetext.h"
#include "db/rowreader.h"
#include "core/textfold.h"
#include "search/codeindex.h"
#include "search/codelists.h"
#include "core/likepattern.h"

namespace {

// The end of ComposeSearch compares the last line against this text to remove the trailing AND.
const QString andLine = QStringLiteral("AND");

const QString mappingByCode = QStringLiteral("SELECT ICD10_NO FROM CM WHERE ICD9_NO LIKE ? ORDER BY ICD10_NO");
// %1 and %2 take the English and Chinese word groups, so either name may match.
const QString icd9ByName = QStringLiteral("SELECT ICD9_NO FROM ICD9 WHERE %1 OR %2");
// A code list can run to hundreds of thousands of codes: it travels as one
// JSON array, as the engine binds at most 32,766 values in one statement.
const QString inCodeList = QStringLiteral("(ICD10_NO IN (SELECT value FROM json_each(?)))");

// Only the six listed names may be passed; Q_UNREACHABLE marks any other as impossible.
SearchColumn columnOf(const QString &field)
{
    static const std::pair<const char *, SearchColumn> columns[] = {
        {"ICD10_NO", SearchColumn::Code},      {"ICD10_CNAME", SearchColumn::ChineseName},
        {"ICD10_ENAME", SearchColumn::EnglishName}, {"ICD10_FLAG", SearchColumn::Flag},
        {"ICD9_NAME", SearchColumn::Icd9Name}, {"ICD9_NAME2", SearchColumn::Icd9Name2},
    };
    for (const auto &[name, column] : columns) {
        if (field == QLatin1String(name))
            return column;
    }
    Q_UNREACHABLE();
}

SearchTest test(SearchTest::Kind kind, SearchColumn column, const QString &value)
{
    return {kind, column, value.toUtf8(), nullptr};
}

// "field LIKE ?" for the pattern, or a condition that holds for no row when
// the engine cannot take the pattern (it could match no stored text).
SqlCondition likeCondition(const QString &field, const QString &pattern)
{
    const std::optional<QString> enginePattern = icd::EngineLikePattern(pattern);
    if (!enginePattern)
        return {QStringLiteral("0"), {}, {{SearchTest::Kind::Never, columnOf(field), {}, nullptr}}};
    // The same engine pattern is bound in the SQL and stored in the test, so both sides compare
    // the same text.
    return {field + QStringLiteral(" LIKE ?"), {*enginePattern},
            {test(SearchTest::Kind::Like, columnOf(field), *enginePattern)}};
}

class Composer final {
public:
    Composer(SearchStatement &statement, const CodeIndex &index)
        : m_statement(statement)
        , m_index(index)
    {
    }

    // lines and values grow together, one value list a line even when it is empty. So values[i]
    // always belongs to lines[i].
    void line(const QString &text, const QVariantList &values = {})
    {
        m_statement.lines << text;
        m_statement.values << values;
    }
    // Every criterion ends with this line; ComposeSearch removes the final one.
    void closeCriterion() { line(andLine); }
    // A criterion of one line whose condition is a single clause.
    void criterion(const QString &text, const QVariantList &values, SearchClause clause)
    {
        line(text, values);
        closeCriterion();
        m_statement.conditions.push_back({std::move(clause)});
    }

    // Entries A and B give the lines "(", then A's test followed by " OR ", then B's test followed
    // by two spaces, then ")". The condition gets one clause an entry, in the same order.
    void codeList(const std::vector<CodeListEntry> &entries)
    {
        SearchCondition condition;
        line(QStringLiteral("("));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const CodeListEntry &entry = entries[i];
            const QString joint = i + 1 < entries.size() ? QStringLiteral(" OR ") : QStringLiteral("  ");
            if (entry.isRange()) {
                const QString high = icd::RangeTop(entry.high);
                line(QStringLiteral("(ICD10_NO >= ? AND ICD10_NO <= ?)") + joint, {entry.low, high});
                condition.push_back({test(SearchTest::Kind::AtLeast, SearchColumn::Code, entry.low),
                                     test(SearchTest::Kind::AtMost, SearchColumn::Code, high)});
            } else {
                line(QStringLiteral("(ICD10_NO LIKE ?)") + joint, {entry.low + u'%'});
                condition.push_back({test(SearchTest::Kind::Like, SearchColumn::Code, entry.low + u'%')});
            }
        }
        line(QStringLiteral(")"));
        closeCriterion();
        m_statement.conditions.push_back(std::move(condition));
    }

    void nameContains(const QString &word)
    {
        const QString pattern = u'%' + word + u'%';
        criterion(QStringLiteral("(ICD10_CNAME LIKE ?)"), {pattern},
                  {test(SearchTest::Kind::Like, SearchColumn::ChineseName, pattern)});
    }

    // The IN line of an ICD-9 lookup, when it found mapping rows.
    void codeIn(Icd9Lookup lookup, std::optional<RowBits> mapped)
    {
        // Without mapped rows, no IN line and no condition are added, but the lookup is still
        // recorded.
        if (mapped) {
            // The next line's value list is the empty QVariant placeholder, and valueIndex records
            // its place.
            lookup.valueIndex = m_statement.values.size();
            criterion(inCodeList, {QVariant()},
                      {{SearchTest::Kind::InMapped, SearchColumn::Code, {},
                        std::make_shared<const RowBits>(std::move(*mapped))}});
        }
        m_statement.lookups.push_back(std::move(lookup));
    }

    // The ICD-10 codes mapped from the ICD-9 codes that begin with the typed code.
    void mappedFromCode(const QString &text)
    {
        const std::optional<QString> pattern = icd::EngineLikePattern(icd::InsertCodeDot(text) + u'%');
        // A pattern the engine cannot take adds neither a criterion nor a lookup.
        if (!pattern)
            return;
        codeIn({{mappingByCode, {*pattern}, {}}, false}, m_index.mappedFromCode(pattern->toUtf8()));
    }

    // The ICD-10 codes mapped from the ICD-9 codes whose English or Chinese
    // name holds every typed word.
    void mappedFromName(const QString &text)
    {
        const std::optional<SqlCondition> english = WordsCondition(QStringLiteral("ICD9_NAME"), text);
        const std::optional<SqlCondition> chinese = WordsCondition(QStringLiteral("ICD9_NAME2"), text);
        // Both come from the same words, so both are empty together. Too many words throws from
        // the first call.
        if (!english || !chinese)
            return;
        // This gives "SELECT ICD9_NO FROM ICD9 WHERE (…) OR (…)". The English values come first,
        // in the order of their placeholders.
        const SqlCondition first{icd9ByName.arg(english->text, chinese->text), english->values + chinese->values,
                                 {}};
        codeIn({first, true}, m_index.mappedFromNames(english->clause, chinese->clause));
    }

private:
    SearchStatement &m_statement;
    const CodeIndex &m_index;
};

QString itemText(const QStringList &items, int index)
{
    return index > 0 && index < items.size() ? items.at(index) : QString();
}

} // namespace

TooManySearchWords::TooManySearchWords(qsizetype words)
    : icd::Error(QStringLiteral("每一欄最多可輸入 %1 個詞(以空白分開),這一欄有 %2 個。請減少詞數後再查詢。")
                     .arg(SearchWordLimit)
                     .arg(words))
{
}

// "foot pain" on ICD10_ENAME gives "(ICD10_ENAME LIKE ? AND ICD10_ENAME LIKE ?)" with values
// "%foot%" and "%pain%", plus two Like tests. A word the engine cannot take contributes "0" and a
// Never test.
std::optional<SqlCondition> WordsCondition(const QString &field, const QString &text)
{
    SqlCondition group;
    QStringList parts;
    int position = 1;
    QString word;
    while (icd::NextWord(text, u' ', position, word)) {
        const SqlCondition one = likeCondition(field, u'%' + word + u'%');
        parts << one.text;
        group.values << one.values;
        group.clause.insert(group.clause.end(), one.clause.begin(), one.clause.end());
    }
    if (parts.isEmpty())
        return std::nullopt;
    // The count is checked only after every word is converted.
    if (parts.size() > SearchWordLimit)
        throw TooManySearchWords(parts.size());
    group.text = u'(' + parts.join(QStringLiteral(" AND ")) + u')';
    return group;
}

SearchStatement ComposeSearch(const CodeDatabase &database, const SearchCriteria &typed)
{
    SearchCriteria c = typed;
    for (QString *text : {&c.icd9Code, &c.codePrefix, &c.chineseWords, &c.englishWords, &c.icd9Words})
        *text = icd::FoldText(*text);

    SearchStatement statement;
    // The index stored in the statement is the one the Composer's ICD-9 lookups use.
    statement.index = CurrentCodeIndex(database);
    Composer compose(statement, *statement.index);
    compose.line(SearchFirstLine);

    if (!c.codePrefix.isEmpty()) {
        const SqlCondition code = likeCondition(QStringLiteral("ICD10_NO"), icd::StripCodeDot(c.codePrefix) + u'%');
        compose.criterion(u'(' + code.text + u')', code.values, code.clause);
    }
    const std::pair<const QString *, QString> nameFields[] = {
        {&c.chineseWords, QStringLiteral("ICD10_CNAME")},
        {&c.englishWords, QStringLiteral("ICD10_ENAME")},
    };
    // Chinese is composed before English, which fixes the order of their conditions.
    for (const auto &[text, field] : nameFields) {
        // Text of only spaces gets past this check, but WordsCondition then returns nothing.
        if (text->isEmpty())
            continue;
        if (const std::optional<SqlCondition> words = WordsCondition(field, *text))
            compose.criterion(u'(' + words->text + u')', words->values, words->clause);
    }
    if (!c.icd9Code.isEmpty())
        compose.mappedFromCode(c.icd9Code);
    if (!c.icd9Words.isEmpty())
        compose.mappedFromName(c.icd9Words);

    if (c.sex == 1)
        compose.codeList(MaleCodeList());
    else if (c.sex == 2)
        compose.codeList(FemaleCodeList());

    if (c.side == 1)
        compose.nameContains(QStringLiteral("左"));
    else if (c.side == 2)
        compose.nameContains(QStringLiteral("右"));

    const auto cname = SearchColumn::ChineseName;
    using Kind = SearchTest::Kind;
    // The side asked for is the dominant one when it is the dominant hand's.
    if ((c.side == 1 || c.side == 2) && (c.dominantSide == 1 || c.dominantSide == 2)) {
        const QString dominant = QStringLiteral("%優勢側%");
        const QString other = QStringLiteral("%非優勢側%");
        // The NOT LIKE is there because the dominant pattern also matches 非優勢側.
        if (c.side == c.dominantSide)
            compose.criterion(QStringLiteral("(ICD10_CNAME LIKE ? AND ICD10_CNAME NOT LIKE ?)"), {dominant, other},
                              {test(Kind::Like, cname, dominant), test(Kind::NotLike, cname, other)});
        else
            compose.criterion(QStringLiteral("(ICD10_CNAME LIKE ? )"), {other}, {test(Kind::Like, cname, other)});
    }

    if (c.side == 3) {
        const QString both = QStringLiteral("%雙側%");
        const QString twoSides = QStringLiteral("%兩側%");
        // Both sides is built inline because criterion() takes a single clause, and this condition
        // needs two alternatives.
        compose.line(QStringLiteral("(ICD10_CNAME LIKE ? OR ICD10_CNAME LIKE ?)"), {both, twoSides});
        compose.closeCriterion();
        statement.conditions.push_back({{test(Kind::Like, cname, both)}, {test(Kind::Like, cname, twoSides)}});
    }

    if (const QString part = itemText(BodyPartItems, c.bodyPart); !part.isEmpty())
        compose.nameContains(part);
    if (const QString kind = itemText(InjuryKindItems, c.injuryKind); !kind.isEmpty())
        compose.nameContains(kind);

    if (c.mostSpecific == 1)
        compose.criterion(QStringLiteral("(ICD10_FLAG=?)"), {icd::MostSpecificFlag},
                          {test(Kind::Equals, SearchColumn::Flag, icd::MostSpecificFlag)});

    // The name ends with the episode's word and the code with its letter.
    static const std::pair<const char16_t *, const char16_t *> episodes[] = {
        {u"%初期照護", u"%A"}, {u"%後續照護", u"%D"}, {u"%後遺症", u"%S"}};
    if (c.careEpisode >= 1 && c.careEpisode <= 3) {
        const QString name = QString::fromUtf16(episodes[c.careEpisode - 1].first);
        const QString code = QString::fromUtf16(episodes[c.careEpisode - 1].second);
        compose.criterion(QStringLiteral("(ICD10_CNAME LIKE ? AND ICD10_NO LIKE ?)"), {name, code},
                          {test(Kind::Like, cname, name), test(Kind::Like, SearchColumn::Code, code)});
    }

    // This removes the AND left by the last criterion. With no criterion at all, the last line is
    // still SearchFirstLine.
    if (statement.lines.last() == andLine)
        statement.lines.removeLast();
    if (!statement.isEmpty())
        statement.lines << QStringLiteral("ORDER BY ICD10_NO");
    return statement;
}
