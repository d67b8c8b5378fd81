/*
 * Turns the user's criteria into a ComposedSearch: one SearchPart for each criterion set, in a
 * fixed order. Each part is a condition made of alternative clauses, and each clause is a set of
 * tests that must all hold, with values in UTF-8. Typed text is folded first. Word fields become
 * one LIKE "%word%" test a word. Radio choices become fixed name patterns or code lists. ICD-9
 * parts stay on ICD-9 columns for the index to resolve later.
 */
#include "search/searchcompose.h"

#include "core/codetext.h"
#include "core/likepattern.h"
#include "core/textfold.h"
#include "search/codelists.h"

namespace {

using Kind = SearchTest::Kind;
using Criterion = SearchPart::Criterion;

SearchTest test(Kind kind, SearchColumn column, const QString &value)
{
    // Only InMapped tests carry rows, so mapped stays null here.
    return {kind, column, value.toUtf8(), nullptr};
}

// column LIKE pattern, or a test that holds for no row when the engine
// cannot take the pattern (it could match no stored text).
SearchTest likeTest(SearchColumn column, const QString &pattern)
{
    const std::optional<QString> enginePattern = icd::EngineLikePattern(pattern);
    // A Never test still adds the criterion. The search then finds nothing rather than silently
    // dropping what the user typed.
    if (!enginePattern)
        return {Kind::Never, column, {}, nullptr};
    return test(Kind::Like, column, *enginePattern);
}

// Each entry of a code list: a range of codes, or the codes that begin
// with its code.
SearchCondition codeList(const std::vector<CodeListEntry> &entries)
{
    // Each entry gets its own clause, so a row passes when any entry matches. A range clause needs
    // both of its bounds to hold.
    SearchCondition condition;
    for (const CodeListEntry &entry : entries) {
        if (entry.isRange())
            condition.push_back({test(Kind::AtLeast, SearchColumn::Code, entry.low),
                                 test(Kind::AtMost, SearchColumn::Code, icd::RangeTop(entry.high))});
        else
            condition.push_back({test(Kind::Like, SearchColumn::Code, entry.low + u'%')});
    }
    return condition;
}

SearchCondition nameContains(const QString &word)
{
    // Fixed item words go in as typed, without EngineLikePattern.
    return {{test(Kind::Like, SearchColumn::ChineseName, u'%' + word + u'%')}};
}

} // namespace

TooManySearchWords::TooManySearchWords(qsizetype words)
    : icd::Error(QStringLiteral("每一欄最多可輸入 %1 個詞(以空白分開),這一欄有 %2 個。請減少詞數後再查詢。")
                     .arg(SearchWordLimit)
                     .arg(words))
{
}

std::optional<SearchClause> WordsClause(SearchColumn column, const QString &text)
{
    const QStringList words = SearchWordsOf(text);
    // Empty text, or text that is only spaces, adds no part.
    if (words.isEmpty())
        return std::nullopt;
    // The limit is checked after splitting, so a field of 201 words throws.
    if (words.size() > SearchWordLimit)
        throw TooManySearchWords(words.size());
    SearchClause clause;
    for (const QString &word : words)
        clause.push_back(likeTest(column, u'%' + word + u'%'));
    return clause;
}

ComposedSearch ComposeSearch(const SearchCriteria &typed)
{
    // The caller's criteria stay unfolded, because only this copy is folded.
    SearchCriteria c = typed;
    for (QString *text : {&c.icd9Code, &c.codePrefix, &c.chineseWords, &c.englishWords, &c.icd9Words})
        *text = icd::FoldText(*text);

    ComposedSearch search;
    auto add = [&search](Criterion criterion, SearchCondition condition) {
        search.parts.push_back({criterion, std::move(condition)});
    };

    if (!c.codePrefix.isEmpty())
        add(Criterion::CodePrefix, {{likeTest(SearchColumn::Code, icd::StripCodeDot(c.codePrefix) + u'%')}});
    if (std::optional<SearchClause> words = WordsClause(SearchColumn::ChineseName, c.chineseWords))
        add(Criterion::ChineseWords, {std::move(*words)});
    if (std::optional<SearchClause> words = WordsClause(SearchColumn::EnglishName, c.englishWords))
        add(Criterion::EnglishWords, {std::move(*words)});
    // The mapping rows of the ICD-9 codes that begin with the typed code.
    if (!c.icd9Code.isEmpty()) {
        // Unlike likeTest, a pattern the engine cannot take adds no ICD-9 code part at all.
        if (const std::optional<QString> pattern = icd::EngineLikePattern(icd::InsertCodeDot(c.icd9Code) + u'%'))
            add(Criterion::Icd9Code, {{test(Kind::Like, SearchColumn::Icd9Code, *pattern)}});
    }
    // The ICD-9 codes whose English or Chinese name holds every typed word.
    {
        // Both calls read the same words, so both are empty or both hold words. Too many words
        // throws from the first call. The two clauses are alternatives, one for the English name
        // and one for the Chinese name.
        std::optional<SearchClause> english = WordsClause(SearchColumn::Icd9Name, c.icd9Words);
        std::optional<SearchClause> chinese = WordsClause(SearchColumn::Icd9Name2, c.icd9Words);
        if (english && chinese)
            add(Criterion::Icd9Words, {std::move(*english), std::move(*chinese)});
    }

    // 1 and 2 are the 男 and 女 items; any other value adds nothing.
    if (c.sex == 1)
        add(Criterion::Sex, codeList(MaleCodeList()));
    else if (c.sex == 2)
        add(Criterion::Sex, codeList(FemaleCodeList()));

    if (c.side == 1)
        add(Criterion::Side, nameContains(QStringLiteral("左")));
    else if (c.side == 2)
        add(Criterion::Side, nameContains(QStringLiteral("右")));

    const auto cname = SearchColumn::ChineseName;
    // The side asked for is the dominant one when it is the dominant hand's.
    if ((c.side == 1 || c.side == 2) && (c.dominantSide == 1 || c.dominantSide == 2)) {
        const QString dominant = QStringLiteral("%優勢側%");
        const QString other = QStringLiteral("%非優勢側%");
        if (c.side == c.dominantSide)
            add(Criterion::DominantSide, {{test(Kind::Like, cname, dominant), test(Kind::NotLike, cname, other)}});
        else
            add(Criterion::DominantSide, {{test(Kind::Like, cname, other)}});
    }

    // Item 3 is 雙側. Either wording passes, because each is its own clause.
    if (c.side == 3)
        add(Criterion::BothSides,
            {{test(Kind::Like, cname, QStringLiteral("%雙側%"))}, {test(Kind::Like, cname, QStringLiteral("%兩側%"))}});

    // ChosenItem returns empty for 不分, so no part is added.
    if (const QString part = ChosenItem(BodyPartItems, c.bodyPart); !part.isEmpty())
        add(Criterion::BodyPart, nameContains(part));
    if (const QString kind = ChosenItem(InjuryKindItems, c.injuryKind); !kind.isEmpty())
        add(Criterion::InjuryKind, nameContains(kind));

    if (c.mostSpecific == 1)
        add(Criterion::MostSpecific, {{test(Kind::Equals, SearchColumn::Flag, QStringLiteral("Y"))}});

    // The name ends with the episode's word and the code with its letter.
    static const std::pair<const char16_t *, const char16_t *> episodes[] = {
        {u"%初期照護", u"%A"}, {u"%後續照護", u"%D"}, {u"%後遺症", u"%S"}};
    // Example: careEpisode 2 requires a name ending in 後續照護 and a code ending in D. The leading %
    // makes both tests match ends only.
    if (c.careEpisode >= 1 && c.careEpisode <= 3) {
        const auto &[name, code] = episodes[c.careEpisode - 1];
        add(Criterion::CareEpisode, {{test(Kind::Like, cname, QString::fromUtf16(name)),
                                      test(Kind::Like, SearchColumn::Code, QString::fromUtf16(code))}});
    }
    return search;
}
