#include "search/searchstatement.h"

#include "core/error.h"
#include "db/codedatabase.h"
#include "db/enginefailure.h"
#include "core/codetext.h"
#include "db/rowreader.h"
#include "search/codelists.h"
#include "core/likepattern.h"

#include <QSqlError>

namespace {

const QString andLine = QStringLiteral("AND");

// Only the ICD-10 side of a mapping row is read.
const QString mappingByCode = QStringLiteral("SELECT ICD10_NO FROM CM WHERE ICD9_NO LIKE ? ORDER BY ICD10_NO");
const QString icd9ByName = QStringLiteral("SELECT ICD9_NO FROM ICD9 WHERE %1 OR %2");
// A code list can run to hundreds of thousands of codes: it travels as one
// JSON array, as the engine binds at most 32,766 values in one statement.
const QString mappingByCodes =
    QStringLiteral("SELECT ICD10_NO FROM CM WHERE ICD9_NO IN (SELECT value FROM json_each(?)) ORDER BY ICD10_NO");
const QString inCodeList = QStringLiteral("(ICD10_NO IN (SELECT value FROM json_each(?)))");

// "field LIKE ?" for the pattern, or a condition that holds for no row when
// the engine cannot take the pattern (it could match no stored text).
SqlCondition likeCondition(const QString &field, const QString &pattern)
{
    const std::optional<QString> enginePattern = icd::EngineLikePattern(pattern);
    if (!enginePattern)
        return {QStringLiteral("0"), {}};
    return {field + QStringLiteral(" LIKE ?"), {*enginePattern}};
}

// Runs a lookup through the engine's handle, reading column 0 of every row
// into codes (each code expanded as a mapping target when mapped is set).
void lookUp(const SqlCondition &statement, bool mapped, JsonCodeList &codes, SearchStatement &record)
{
    record.lookups.push_back(statement);
    RowReader reader(statement.text, statement.values);
    while (reader.next()) {
        if (mapped)
            codes.addMapped(reader.text(0));
        else
            codes.add(reader.text(0));
    }
    if (!reader.error().isEmpty())
        icd::RaiseError(reader.error());
}

// The ICD-10 codes mapped from the ICD-9 codes that begin with the typed code.
JsonCodeList mappedFromCode(const QString &text, SearchStatement &record)
{
    JsonCodeList codes;
    const std::optional<QString> pattern = icd::EngineLikePattern(icd::InsertCodeDot(text) + u'%');
    if (pattern)
        lookUp({mappingByCode, {*pattern}}, true, codes, record);
    return codes;
}

// The ICD-10 codes mapped from the ICD-9 codes whose English or Chinese
// name holds every typed word.
JsonCodeList mappedFromName(const QString &text, SearchStatement &record)
{
    JsonCodeList codes;
    const std::optional<SqlCondition> english = WordsCondition(QStringLiteral("ICD9_NAME"), text);
    const std::optional<SqlCondition> chinese = WordsCondition(QStringLiteral("ICD9_NAME2"), text);
    if (!english || !chinese)
        return codes;
    JsonCodeList icd9Codes;
    lookUp({icd9ByName.arg(english->text, chinese->text), english->values + chinese->values}, false, icd9Codes,
           record);
    if (!icd9Codes.isEmpty())
        lookUp({mappingByCodes, {icd9Codes.text()}}, true, codes, record);
    return codes;
}

class Composer final {
public:
    explicit Composer(SearchStatement &statement)
        : m_statement(statement)
    {
    }

    void line(const QString &text, const QVariantList &values = {})
    {
        m_statement.lines << text;
        m_statement.values << values;
    }
    void condition(const SqlCondition &c) { line(c.text, c.values); }
    void closeCriterion() { line(andLine); }

    void codeList(const std::vector<CodeListEntry> &entries)
    {
        line(QStringLiteral("("));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const CodeListEntry &entry = entries[i];
            const QString joint = i + 1 < entries.size() ? QStringLiteral(" OR ") : QStringLiteral("  ");
            if (entry.isRange())
                line(QStringLiteral("(ICD10_NO >= ? AND ICD10_NO <= ?)") + joint,
                     {entry.low, entry.high + QStringLiteral("ZZZZZ")});
            else
                line(QStringLiteral("(ICD10_NO LIKE ?)") + joint, {entry.low + u'%'});
        }
        line(QStringLiteral(")"));
        closeCriterion();
    }

    void nameContains(const QString &word)
    {
        line(QStringLiteral("(ICD10_CNAME LIKE ?)"), {u'%' + word + u'%'});
        closeCriterion();
    }

    void codeIn(const JsonCodeList &codes)
    {
        if (codes.isEmpty())
            return;
        line(inCodeList, {codes.text()});
        closeCriterion();
    }

private:
    SearchStatement &m_statement;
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
    }
    if (parts.isEmpty())
        return std::nullopt;
    if (parts.size() > SearchWordLimit)
        throw TooManySearchWords(parts.size());
    group.text = u'(' + parts.join(QStringLiteral(" AND ")) + u')';
    return group;
}

SearchStatement ComposeSearch(const SearchCriteria &c, QSqlQuery &ADOQuery2)
{
    SearchStatement statement;
    Composer compose(statement);
    compose.line(SearchFirstLine);

    if (!c.Edit2.isEmpty()) {
        const SqlCondition code = likeCondition(QStringLiteral("ICD10_NO"), icd::StripCodeDot(c.Edit2) + u'%');
        compose.line(u'(' + code.text + u')', code.values);
        compose.closeCriterion();
    }
    const std::pair<const QString *, QString> nameFields[] = {
        {&c.Edit3, QStringLiteral("ICD10_CNAME")},
        {&c.Edit4, QStringLiteral("ICD10_ENAME")},
    };
    for (const auto &[text, field] : nameFields) {
        if (text->isEmpty())
            continue;
        if (const std::optional<SqlCondition> words = WordsCondition(field, *text)) {
            compose.line(u'(' + words->text + u')', words->values);
            compose.closeCriterion();
        }
    }
    // The lookups read through the engine's handle; ADOQuery2 holds no
    // rows of an earlier search.
    ADOQuery2.finish();
    if (!c.Edit1.isEmpty())
        compose.codeIn(mappedFromCode(c.Edit1, statement));
    if (!c.Edit5.isEmpty())
        compose.codeIn(mappedFromName(c.Edit5, statement));

    if (c.RadioGroup1 == 1)
        compose.codeList(MaleCodeList());
    else if (c.RadioGroup1 == 2)
        compose.codeList(FemaleCodeList());

    if (c.RadioGroup2 == 1)
        compose.nameContains(QStringLiteral("左"));
    else if (c.RadioGroup2 == 2)
        compose.nameContains(QStringLiteral("右"));

    // The side asked for is the dominant one when it is the dominant hand's.
    if ((c.RadioGroup2 == 1 || c.RadioGroup2 == 2) && (c.RadioGroup7 == 1 || c.RadioGroup7 == 2)) {
        if (c.RadioGroup2 == c.RadioGroup7)
            compose.line(QStringLiteral("(ICD10_CNAME LIKE ? AND ICD10_CNAME NOT LIKE ?)"),
                         {QStringLiteral("%優勢側%"), QStringLiteral("%非優勢側%")});
        else
            compose.line(QStringLiteral("(ICD10_CNAME LIKE ? )"), {QStringLiteral("%非優勢側%")});
        compose.closeCriterion();
    }

    if (c.RadioGroup2 == 3) {
        compose.line(QStringLiteral("(ICD10_CNAME LIKE ? OR ICD10_CNAME LIKE ?)"),
                     {QStringLiteral("%雙側%"), QStringLiteral("%兩側%")});
        compose.closeCriterion();
    }

    if (const QString part = itemText(BodyPartItems, c.RadioGroup4); !part.isEmpty())
        compose.nameContains(part);
    if (const QString kind = itemText(InjuryKindItems, c.RadioGroup5); !kind.isEmpty())
        compose.nameContains(kind);

    if (c.RadioGroup6 == 1) {
        compose.line(QStringLiteral("(ICD10_FLAG=?)"), {QStringLiteral("Y")});
        compose.closeCriterion();
    }

    // The name ends with the episode's word and the code with its letter.
    static const std::pair<const char16_t *, const char16_t *> episodes[] = {
        {u"%初期照護", u"%A"}, {u"%後續照護", u"%D"}, {u"%後遺症", u"%S"}};
    if (c.RadioGroup3 >= 1 && c.RadioGroup3 <= 3) {
        const auto &[name, code] = episodes[c.RadioGroup3 - 1];
        compose.line(QStringLiteral("(ICD10_CNAME LIKE ? AND ICD10_NO LIKE ?)"),
                     {QString::fromUtf16(name), QString::fromUtf16(code)});
        compose.closeCriterion();
    }

    if (statement.lines.last() == andLine)
        statement.lines.removeLast();
    if (!statement.isEmpty())
        statement.lines << QStringLiteral("ORDER BY ICD10_NO");
    return statement;
}

QSqlQuery ExecuteSearch(const SearchStatement &statement)
{
    QSqlQuery query(CodeDatabase());
    if (!query.prepare(statement.text()))
        RaiseEngineFailure(query.lastError());
    for (const QVariant &value : statement.values)
        query.addBindValue(value);
    if (!query.exec())
        RaiseEngineFailure(query.lastError());
    return query;
}
