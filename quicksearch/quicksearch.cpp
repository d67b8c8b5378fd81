/*
 * Builds and queries an in-memory index over diagnosis code rows and their listed terms.
 * Construction sorts rows by normalized code, makes entries of Chinese characters and word ids
 * (two names per row, then one entry per distinct term, then a sentinel), links terms to the rows
 * they reach, and codes per-key entry lists in the varint posting format. find tries the query as
 * a code range first, else tokenizes it, marks each token's entries in thread-local bit masks,
 * folds them into rows, and ranks rows by weighted coverage, precision, order and code bonuses,
 * with a penalized second pass over a rewritten query.
 */
#include "quicksearch/quicksearch.h"

#include "core/codeflag.h"
#include "db/codetexts.h"

#include "quicksearch/codequery.h"
#include "quicksearch/postinglists.h"
#include "quicksearch/searchtext.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quick {

namespace {

// Looks at the flag every few thousand steps of a loop: often enough that a
// cancelled build ends within milliseconds, seldom enough to cost nothing.
void stopEvery(const BuildCancelFlag *cancelled, size_t step)
{
    // step is the loop index, so step 0 checks too; a null flag means the loop is never stopped.
    if (cancelled && step % 2048 == 0)
        StopIfCancelled(*cancelled);
}

// Bits of a row's or a query's side; a row may hold several, as every 側 in its name is read.
enum SideFlag : uint8_t { Right = 1, Left = 2, Both = 4, UnspecifiedSide = 8 };

// Longest query text looked at; anything longer is cut.
constexpr qsizetype queryLimit = 200;
// Each token takes one bit of a 64-bit mask in score, so a query's tokens are capped well below
// 64, with room for the extra token a split word adds.
constexpr int tokenLimit = 48;
// Rows of a term's family that share its match (its code's siblings or
// children), so that a side or site among the words can pick one of them.
constexpr int familyLimit = 40;
// Most rows that score weighs in full in one pass; beyond it rows are cut by their rough coverage.
constexpr int candidateLimit = 3000;

// Phrases that say nothing of a disease in a Chinese name.
// Sides are not words either: a query's side narrows by the rows' sides.
constexpr QStringView fillerPhrases[] = {u"未明示部位", u"未明示側", u"未明示", u"未特定", u"其他",
                                         u"右側",       u"左側",     u"雙側",   u"單側",   u"初期照護"};

// The side a Chinese name gives (右側, 左側, 雙側, 未明示側).
uint8_t sideOf(QStringView chinese)
{
    uint8_t side = 0;
    // Each 側 is read by the character before it; e.g. a name holding both 右側 and 左側 gets Right |
    // Left.
    for (qsizetype at = chinese.indexOf(u'側'); at > 0; at = chinese.indexOf(u'側', at + 1)) {
        const char16_t before = chinese[at - 1].unicode();
        side |= before == u'右' ? Right : before == u'左' ? Left : before == u'雙' ? Both : before == u'示' ? UnspecifiedSide : 0;
    }
    return side;
}

// The side a query asks for, or 0.
uint8_t querySide(const QString &folded, const QList<QByteArray> &words)
{
    uint8_t side = 0;
    if (folded.contains(u'右') || words.contains("right"))
        side |= Right;
    if (folded.contains(u'左') || words.contains("left"))
        side |= Left;
    // 雙側, 兩側 or bilateral replaces whatever was found with Both.
    if (folded.contains(u"雙側") || folded.contains(u"兩側") || words.contains("bilateral"))
        side = Both;
    // Right and left both asked, without a word for both sides, cancel out to no side.
    return side == (Right | Left) ? 0 : side;
}

// Word forms the names use for what people write. A query is also tried
// in these forms, a little behind its own.
const std::pair<const char16_t *, const char16_t *> rewrites[] = {
    {u"癌", u"惡性腫瘤"}, {u"肉瘤", u"惡性腫瘤"}, {u"發炎", u"炎"}, {u"低下", u"減少"},
    {u"手臂", u"上肢"},   {u"大腿", u"下肢"},     {u"腿", u"下肢"}, {u"手肘", u"肘"},
};
const std::pair<const char *, const char *> wordRewrites[] = {
    {"cancer", "malignant neoplasm"}, {"carcinoma", "malignant neoplasm"}, {"sarcoma", "malignant neoplasm"},
    {"tumor", "neoplasm"},            {"stones", "calculus"},              {"stone", "calculus"},
    {"kidney", "renal"},              {"distal", "lower end"},             {"proximal", "upper end"},
    {"femoral", "femur"},             {"leg", "lower limb"},               {"thigh", "lower limb"},
    {"foot", "lower limb"},           {"arm", "upper limb"},               {"forearm", "upper limb"},
    {"pulmonary", "lung"},
};
// Added to the offset that score subtracts from every value found through the rewritten query.
constexpr double rewritePenalty = 5;

// Side words, taken out of a query: the side narrows, it is not a word to find.
const char16_t *const sidePhrases[] = {u"右側", u"左側", u"雙側", u"兩側", u"右邊", u"左邊", u"右", u"左"};

} // namespace

// One query unit: a Chinese character, or a word with the index word ids it may stand for and how
// well each fits; weight grows as the unit gets rarer.
struct QuickSearch::Token {
    bool chinese = false;
    char16_t character = 0;
    std::vector<std::pair<uint32_t, float>> words; // word id, how well it fits
    float weight = 0;
};

// A row's best value over the passes of a search, with the term that gave it, or UINT32_MAX when
// one of the row's names did.
struct QuickSearch::Scored {
    double score = 0;
    uint32_t term = UINT32_MAX; // the term it was found by
};

// Packs each row into four cells: code, Chinese name, English name, and the most-specific flag for
// a billable row or "N" otherwise; no cell is null, and the two name columns are passed as the
// indexed ones.
std::shared_ptr<const CodeTexts> CodeTextsOf(const QList<CodeRow> &rows)
{
    IndexTexts texts(CodeTexts::columns);
    const bool nulls[CodeTexts::columns] = {};
    for (const CodeRow &row : rows) {
        const QByteArray cells[] = {row.code.toUtf8(), row.chineseName.toUtf8(), row.englishName.toUtf8(),
                                    row.billable ? icd::MostSpecificFlag.toUtf8() : QByteArray("N")};
        const QByteArrayView views[] = {cells[0], cells[1], cells[2], cells[3]};
        texts.append(views, nulls, {CodeTexts::ChineseName, CodeTexts::EnglishName});
    }
    return DigestCodeTexts(std::move(texts));
}

// Only holds the texts: no rows or entries are built, so find returns no hits.
QuickSearch::QuickSearch(std::shared_ptr<const CodeTexts> codes)
    : m_codes(std::move(codes))
{
}

QuickSearch::QuickSearch(const QList<CodeRow> &rows, const QList<EntryTerm> &terms, const BuildCancelFlag *cancelled)
    : QuickSearch(CodeTextsOf(rows), terms, cancelled)
{
}

QuickSearch::QuickSearch(std::shared_ptr<const CodeTexts> codes, const QList<EntryTerm> &terms,
                         const BuildCancelFlag *cancelled)
    : m_codes(std::move(codes))
{
    const IndexTexts &table = m_codes->texts;
    // The rows by their codes, without the dot, in upper case; of rows with
    // the same code the first read is kept.
    std::vector<std::pair<QString, uint32_t>> input;
    input.reserve(size_t(table.rows()));
    for (qsizetype row = 0; row < table.rows(); ++row) {
        stopEvery(cancelled, size_t(row));
        // Codes are normalized before sorting so that lookups by a typed code compare byte for
        // byte.
        input.emplace_back(QString::fromUtf8(table.cell(row, CodeTexts::Code)).remove(u'.').toUpper(), uint32_t(row));
    }
    auto byCode = [](const auto &a, const auto &b) { return a.first < b.first; };
    // stable_sort keeps table order among equal codes, which is what makes the first read win
    // below.
    if (!std::is_sorted(input.begin(), input.end(), byCode))
        std::stable_sort(input.begin(), input.end(), byCode);
    m_rows.reserve(input.size());
    for (const auto &[code, tableRow] : input) {
        stopEvery(cancelled, m_rows.size());
        // A code that is empty, longer than 7 characters, or equal to the last kept code is
        // skipped, so m_rows ends up sorted by code with no repeats.
        if (code.isEmpty() || code.size() > 7 || (!m_rows.empty() && code == rowCode(uint32_t(m_rows.size() - 1))))
            continue;
        Row row{};
        row.tableRow = tableRow;
        for (qsizetype i = 0; i < code.size(); ++i)
            row.code[i] = char(code[i].unicode());
        row.codeLength = uint8_t(code.size());
        row.billable = icd::IsMostSpecificFlag(QUtf8StringView(table.cell(tableRow, CodeTexts::Flag)));
        m_rows.push_back(row);
        // The side is read after push_back because chineseName looks the row up by its index in
        // m_rows.
        m_rows.back().side = sideOf(chineseName(uint32_t(m_rows.size() - 1)));
    }
    // Two entries a row, at most one a term, and the closing sentinel.
    m_entries.reserve(m_rows.size() * 2 + size_t(terms.size()) + 1);
    for (uint32_t row = 0; row < m_rows.size(); ++row) {
        stopEvery(cancelled, row);
        // Entry 2 * row is the row's Chinese name and 2 * row + 1 its English name; score relies
        // on e / 2 giving the row back.
        addEntry(FoldText(chineseName(row)));
        addEntry(FoldText(englishName(row)));
    }
    buildTermRows(terms, cancelled);
    // Sentinel: an entry's characters and words end where the next entry's begin, so the last real
    // entry needs one entry after it.
    m_entries.push_back({uint32_t(m_chars.size()), uint32_t(m_wideWordSequence.size())});
    // The order matters: postings need every entry and the term places, narrowing moves the wide
    // word ids that postings read, and indexWords needs the finished word table.
    buildPostings(cancelled);
    narrowWordSequence();
    indexWords();
    // What grew while building is held for as long as the program runs.
    m_chars.shrink_to_fit();
    m_termRowStart.shrink_to_fit();
    m_termRows.shrink_to_fit();
}

// A term with a family has one place, and a term with several places has no family, so its first
// termPlaceCount rows are exactly the codes it names.
bool QuickSearch::isOwnCode(uint32_t term, uint32_t row) const
{
    const auto first = m_termRows.begin() + m_termRowStart[term];
    return std::find(first, first + termPlaceCount(term), row) != first + termPlaceCount(term);
}

// Binary search for the first code not below prefix, then a walk while codes still start with it,
// stopping after most rows; e.g. prefix A01 with most 40 gives at most 40 rows from A01 on. No
// match gives first == last.
std::pair<uint32_t, uint32_t> QuickSearch::rowsStartingWith(const QString &prefix, int most) const
{
    QByteArray key = prefix.toLatin1();
    const std::string_view p(key.constData(), size_t(key.size()));
    const auto first = std::lower_bound(m_rows.begin(), m_rows.end(), p, [](const Row &row, std::string_view k) {
        return std::string_view(row.code, row.codeLength) < k;
    });
    auto last = first;
    while (last != m_rows.end() && last - first < most && std::string_view(last->code, last->codeLength).starts_with(p))
        ++last;
    return {uint32_t(first - m_rows.begin()), uint32_t(last - m_rows.begin())};
}

QString QuickSearch::rowCode(uint32_t row) const
{
    return QString::fromLatin1(m_rows[row].code, m_rows[row].codeLength);
}

// The names as far as a search looks at them.
constexpr qsizetype chineseNameLimit = 4000; // UTF-16 units
constexpr qsizetype englishNameLimit = 8000; // UTF-8 bytes

QString QuickSearch::chineseName(uint32_t row) const
{
    // Cut to chineseNameLimit UTF-16 units after decoding.
    return QString::fromUtf8(m_codes->texts.cell(m_rows[row].tableRow, CodeTexts::ChineseName)).left(chineseNameLimit);
}

QString QuickSearch::englishName(uint32_t row) const
{
    const QByteArrayView name = m_codes->texts.cell(m_rows[row].tableRow, CodeTexts::EnglishName);
    return QString::fromUtf8(name.first(std::min(name.size(), englishNameLimit)));
}

// Wide ids are stored in one run and returned in place; narrow ids are copied into scratch and
// widened, so the pointer holds only until scratch is next used.
const uint32_t *QuickSearch::entryWords(uint32_t e, std::vector<uint32_t> &scratch) const
{
    const uint32_t first = m_entries[e].firstWord;
    if (!m_wideWordSequence.empty())
        return m_wideWordSequence.data() + first;
    scratch.assign(m_wordSequence.begin() + first, m_wordSequence.begin() + m_entries[e + 1].firstWord);
    return scratch.data();
}

uint32_t QuickSearch::wordFrequency(uint32_t word) const
{
    return m_wordFrequency[word];
}

// length must be at most longestWordLength, as m_lengthStart has one slot more than there are
// lengths.
std::pair<const uint32_t *, const uint32_t *> QuickSearch::wordsOfLength(size_t length) const
{
    return {m_wordsByLength.data() + m_lengthStart[length], m_wordsByLength.data() + m_lengthStart[length + 1]};
}

void QuickSearch::narrowWordSequence()
{
    // More than 65536 words cannot fit 16-bit ids, so the wide sequence stays and the narrow one
    // is left empty.
    if (m_words.size() > 65536) {
        m_wideWordSequence.shrink_to_fit();
        return;
    }
    m_wordSequence.assign(m_wideWordSequence.begin(), m_wideWordSequence.end());
    // An empty wide sequence is what entryWords checks to read the narrow one.
    m_wideWordSequence = {};
}

void QuickSearch::indexWords()
{
    // Both by counting: each list keeps its words in the order of their ids.
    const auto words = size_t(m_words.size());
    std::vector<uint32_t> stemOf(words);
    m_stems = {};
    for (size_t id = 0; id < words; ++id) {
        const QByteArray stem = WordStem(m_words.bytes(int(id)));
        stemOf[id] = uint32_t(m_stems.add(std::string_view(stem.constData(), size_t(stem.size()))));
    }
    // Counting sort: counts each key into start[key + 1], sums to offsets, then fills ids in
    // ascending id; e.g. keys {1, 0, 1} give start {0, 1, 3} and ids {1, 0, 2}.
    auto group = [words](const std::vector<uint32_t> &keyOf, size_t keys, std::vector<uint32_t> &start,
                         std::vector<uint32_t> &ids) {
        start.assign(keys + 1, 0);
        for (const uint32_t key : keyOf)
            ++start[key + 1];
        for (size_t k = 0; k < keys; ++k)
            start[k + 1] += start[k];
        ids.resize(words);
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t id = 0; id < words; ++id)
            ids[fill[keyOf[id]]++] = uint32_t(id);
    };
    group(stemOf, size_t(m_stems.size()), m_stemWordStart, m_stemWords);
    std::vector<uint32_t> lengthOf(words);
    // Words longer than longestWordLength share the last bucket, so
    // wordsOfLength(longestWordLength) also yields them.
    for (size_t id = 0; id < words; ++id)
        lengthOf[id] = uint32_t(std::min(m_words.at(int(id)).size(), longestWordLength));
    group(lengthOf, longestWordLength + 1, m_lengthStart, m_wordsByLength);
}

// Appends one entry: its Chinese characters and surrogate halves without filler phrases or
// characters, then its English word ids without filler words, each part capped at 1000.
void QuickSearch::addEntry(const QString &folded)
{
    Entry entry{};
    entry.firstChar = uint32_t(m_chars.size());
    entry.firstWord = uint32_t(m_wideWordSequence.size());
    uint32_t charCount = 0;
    uint32_t wordCount = 0;
    const QStringView text(folded);
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool filler = false;
        for (const QStringView p : fillerPhrases) {
            // A filler phrase is skipped whole: i lands on its last unit, and that unit is not
            // kept because filler is set.
            if (text[i] == p[0] && text.sliced(i).startsWith(p)) {
                i += p.size() - 1;
                filler = true;
                break;
            }
        }
        const char16_t c = text[i].unicode();
        // Surrogate halves are kept one by one, so a character beyond the BMP becomes two char16_t
        // keys.
        if (!filler && (IsChineseCharacter(c) || QChar::isSurrogate(c)) && !IsFillerCharacter(c)
            && charCount < 1000) {
            m_chars.push_back(c);
            ++charCount;
        }
    }
    for (const QByteArray &word : EnglishWords(folded)) {
        if (!IsFillerWord(word) && wordCount < 1000) {
            m_wideWordSequence.push_back(uint32_t(m_words.add(std::string_view(word.constData(), size_t(word.size())))));
            ++wordCount;
        }
    }
    m_entries.push_back(entry);
}

void QuickSearch::buildTermRows(const QList<EntryTerm> &terms, const BuildCancelFlag *cancelled)
{
    // A term of a list that leads to one code leads to that code's family
    // too (its siblings under the same category, or its children); one that
    // leads to several codes, and an ICD-9-CM name, names each itself.
    auto view = [](const QString &text) {
        return std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
    };
    // How many list rows share each text, over every source; only a text listed once earns a
    // family below. The views point into terms, which outlives this function's maps.
    std::unordered_map<std::u16string_view, int> codesOfTerm;
    for (const EntryTerm &term : terms)
        ++codesOfTerm[view(term.term)];
    // The rows with the same text and source (an ICD-9-CM name for each
    // code it maps to) are one term, so its text, words and postings are
    // held once.
    QHash<QString, uint32_t> sourceIndex;
    std::unordered_map<std::u16string_view, std::vector<uint32_t>> termsOfText; // by source
    // One link from a term to a row it reaches: its target, or a row of its family.
    struct Reach {
        uint32_t term;
        uint32_t row;
    };
    std::vector<Reach> reaches;      // in the order of the terms list
    std::vector<uint32_t> placeTerm; // the term of each place
    std::vector<bool> firstReach;    // not a row the term reached before
    std::unordered_set<uint64_t> ownRows; // term << 32 | row
    for (const EntryTerm &term : terms) {
        stopEvery(cancelled, placeTerm.size());
        // Only the first row at or after the code is looked at, and the list row is dropped unless
        // that row's code is exactly the term's code.
        const auto [target, end] = rowsStartingWith(term.code, 1);
        if (target == end || rowCode(target) != term.code)
            continue;
        auto source = sourceIndex.constFind(term.source);
        if (source == sourceIndex.cend()) {
            source = sourceIndex.insert(term.source, uint32_t(m_sources.size()));
            m_sources << term.source;
        }
        std::vector<uint32_t> &sameText = termsOfText[view(term.term)];
        const auto same = std::find_if(sameText.begin(), sameText.end(),
                                       [&](uint32_t t) { return m_terms[t].source == source.value(); });
        if (same != sameText.end()) {
            // Only a text listed once has a family, so this term has none:
            // its rows are its own codes.
            placeTerm.push_back(*same);
            reaches.push_back({*same, target});
            // A term that names the same code again still gains a place, but the row is not added
            // twice to the row's term list.
            firstReach.push_back(ownRows.insert(uint64_t(*same) << 32 | target).second);
            continue;
        }
        const auto index = uint32_t(m_terms.size());
        sameText.push_back(index);
        // Text offset and length in m_termTexts, source id, and whether the source is an ICD-9-CM
        // one.
        m_terms.push_back({uint32_t(m_termTexts.size()), uint32_t(term.term.size()), source.value(),
                           IsIcd9Source(term.source)});
        m_termTexts += term.term;
        // Terms get entries in the order m_terms grows, so term index i is entry firstTermEntry +
        // i.
        addEntry(FoldText(term.term));
        placeTerm.push_back(index);
        reaches.push_back({index, target});
        firstReach.push_back(true);
        ownRows.insert(uint64_t(index) << 32 | target);
        if (!IsIcd9Source(term.source) && codesOfTerm[view(term.term)] == 1) {
            const QString &code = term.code;
            // Codes longer than 3 characters take the rows sharing all but their last character,
            // others the rows starting with them; e.g. A011 gives up to 40 rows starting with A01,
            // its own row among them and skipped below.
            const auto [first, last] = rowsStartingWith(code.size() > 3 ? code.chopped(1) : code, familyLimit);
            for (uint32_t r = first; r < last; ++r) {
                if (r != target) {
                    reaches.push_back({index, r});
                    firstReach.push_back(true);
                }
            }
        }
    }
    // Laid out by counting, each list in the order of the terms list.
    const auto termCount = m_terms.size();
    // Counting sort of the kept items by key, stable within a key: start gets keys + 1 offsets,
    // and key k's values are values[start[k]] up to values[start[k + 1]].
    auto layOut = [](size_t keys, const auto &items, auto keyOf, std::vector<uint32_t> &start,
                     std::vector<uint32_t> &values, auto valueOf, auto keep) {
        start.assign(keys + 1, 0);
        for (size_t i = 0; i < items.size(); ++i) {
            if (keep(i))
                ++start[keyOf(items[i]) + 1];
        }
        for (size_t k = 0; k < keys; ++k)
            start[k + 1] += start[k];
        values.resize(start.back());
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < items.size(); ++i) {
            if (keep(i))
                values[fill[keyOf(items[i])]++] = valueOf(items[i], i);
        }
    };
    const auto all = [](size_t) { return true; };
    // Each term's rows: its target first, then its family, then the targets of its later places.
    layOut(termCount, reaches, [](const Reach &r) { return r.term; }, m_termRowStart, m_termRows,
           [](const Reach &r, size_t) { return r.row; }, all);
    // Each term's places, as their positions in placeTerm, one per accepted list row; score reads
    // them to order rows tied at the cut.
    layOut(termCount, placeTerm, [](uint32_t t) { return t; }, m_termPlaceStart, m_termPlaces,
           [](uint32_t, size_t place) { return uint32_t(place); }, all);
    // Every row's terms, each once, in the order the list first leads there.
    layOut(m_rows.size(), reaches, [](const Reach &r) { return r.row; }, m_rowTermStart, m_rowTerms,
           [](const Reach &r, size_t) { return r.term; }, [&](size_t i) { return bool(firstReach[i]); });
}

void QuickSearch::buildPostings(const BuildCancelFlag *cancelled)
{
    // Characters and words, each counted once an entry, laid out as plain
    // ids and then coded list by list.
    m_charSlot.assign(65536, -1);
    const auto words = size_t(m_words.size());
    std::vector<uint32_t> charCount;
    std::vector<uint32_t> lastEntry;
    std::vector<uint32_t> wordCount(words, 0);
    std::vector<uint32_t> lastWordEntry(words, UINT32_MAX);
    // A key's frequency counts a term once for each term row it stands for.
    m_charFrequency.clear();
    m_wordFrequency.assign(words, 0);
    const uint32_t entries = entryCount();
    const auto firstTermEntry = uint32_t(m_rows.size() * 2);
    for (uint32_t e = 0; e < entries; ++e) {
        stopEvery(cancelled, e);
        // A term entry stands for each of its places, so it adds termPlaceCount to a key's
        // frequency but only 1 to the key's list length.
        const uint32_t texts = e < firstTermEntry ? 1 : termPlaceCount(e - firstTermEntry);
        for (uint32_t i = m_entries[e].firstChar; i < m_entries[e + 1].firstChar; ++i) {
            int32_t &slot = m_charSlot[m_chars[i]];
            if (slot < 0) {
                slot = int32_t(charCount.size());
                charCount.push_back(0);
                m_charFrequency.push_back(0);
                lastEntry.push_back(UINT32_MAX);
            }
            // lastEntry makes a key count once an entry even when the entry repeats it.
            if (lastEntry[size_t(slot)] != e) {
                lastEntry[size_t(slot)] = e;
                ++charCount[size_t(slot)];
                m_charFrequency[size_t(slot)] += texts;
            }
        }
        for (uint32_t i = m_entries[e].firstWord; i < m_entries[e + 1].firstWord; ++i) {
            const uint32_t w = m_wideWordSequence[i];
            if (lastWordEntry[w] != e) {
                lastWordEntry[w] = e;
                ++wordCount[w];
                m_wordFrequency[w] += texts;
            }
        }
    }
    m_charFrequency.shrink_to_fit();
    auto layOut = [](const std::vector<uint32_t> &counts, std::vector<uint32_t> &start) {
        start.assign(counts.size() + 1, 0);
        for (size_t i = 0; i < counts.size(); ++i)
            start[i + 1] = start[i] + counts[i];
    };
    std::vector<uint32_t> charStart, wordStart;
    layOut(charCount, charStart);
    layOut(wordCount, wordStart);
    std::vector<uint32_t> charPostings(charStart.back());
    std::vector<uint32_t> wordPostings(wordStart.back());
    std::vector<uint32_t> charFill(charStart.begin(), charStart.end() - 1);
    std::vector<uint32_t> wordFill(wordStart.begin(), wordStart.end() - 1);
    // The second pass writes entry ids in ascending order with no repeats, as AppendPostings
    // needs.
    std::fill(lastEntry.begin(), lastEntry.end(), UINT32_MAX);
    std::fill(lastWordEntry.begin(), lastWordEntry.end(), UINT32_MAX);
    for (uint32_t e = 0; e < entries; ++e) {
        for (uint32_t i = m_entries[e].firstChar; i < m_entries[e + 1].firstChar; ++i) {
            const auto slot = size_t(m_charSlot[m_chars[i]]);
            if (lastEntry[slot] != e) {
                lastEntry[slot] = e;
                charPostings[charFill[slot]++] = e;
            }
        }
        for (uint32_t i = m_entries[e].firstWord; i < m_entries[e + 1].firstWord; ++i) {
            const uint32_t w = m_wideWordSequence[i];
            if (lastWordEntry[w] != e) {
                lastWordEntry[w] = e;
                wordPostings[wordFill[w]++] = e;
            }
        }
    }
    // Each key's ids become one coded list: codedStart[k] is where list k begins, with a final
    // offset at the buffer's end.
    auto code = [](const std::vector<uint32_t> &start, const std::vector<uint32_t> &ids,
                   std::vector<uint32_t> &codedStart, std::vector<uint8_t> &coded) {
        coded.clear();
        coded.reserve(ids.size() * 2);
        codedStart.assign(1, 0);
        for (size_t k = 0; k + 1 < start.size(); ++k) {
            AppendPostings(coded, ids.data() + start[k], start[k + 1] - start[k]);
            codedStart.push_back(uint32_t(coded.size()));
        }
        coded.shrink_to_fit();
    };
    code(charStart, charPostings, m_charStart, m_charPostings);
    code(wordStart, wordPostings, m_wordStart, m_wordPostings);
}

// An estimate from capacities rather than sizes; each source string adds its characters plus a
// fixed 24 bytes.
qsizetype QuickSearch::memoryUse() const
{
    qsizetype bytes = qsizetype(m_rows.capacity() * sizeof(Row)) + qsizetype(m_entries.capacity() * sizeof(Entry))
                      + qsizetype(m_chars.capacity() * 2)
                      + qsizetype(m_wordSequence.capacity() * 2 + m_wideWordSequence.capacity() * 4)
                      + qsizetype(m_charSlot.capacity() * 4 + m_charStart.capacity() * 4 + m_charPostings.capacity())
                      + qsizetype(m_wordStart.capacity() * 4 + m_wordPostings.capacity())
                      + m_words.memoryUse() + m_stems.memoryUse()
                      + qsizetype((m_stemWordStart.capacity() + m_stemWords.capacity()) * 4)
                      + qsizetype((m_lengthStart.capacity() + m_wordsByLength.capacity()) * 4)
                      + qsizetype(m_rowTermStart.capacity() * 4 + m_rowTerms.capacity() * 4)
                      + qsizetype(m_termRowStart.capacity() * 4 + m_termRows.capacity() * 4)
                      + qsizetype((m_termPlaceStart.capacity() + m_termPlaces.capacity()) * 4)
                      + qsizetype((m_charFrequency.capacity() + m_wordFrequency.capacity()) * 4);
    bytes += qsizetype(m_terms.capacity() * sizeof(Term)) + m_termTexts.capacity() * 2;
    for (const QString &source : m_sources)
        bytes += source.capacity() * 2 + 24;
    return bytes;
}

// Lists rows from the first code not below low; with high empty it keeps codes that start with
// low, otherwise codes up to high or starting with it, so high A09 still takes A091. It stops at
// limit or the first code outside.
QList<QuickHit> QuickSearch::findCodes(const QString &low, const QString &high, int limit) const
{
    const QByteArray from = low.toLatin1();
    const QByteArray to = high.toLatin1();
    auto key = [](const Row &row) { return std::string_view(row.code, row.codeLength); };
    const auto first = std::lower_bound(m_rows.begin(), m_rows.end(), std::string_view(from.constData()),
                                        [&](const Row &row, std::string_view k) { return key(row) < k; });
    QList<QuickHit> hits;
    for (auto row = first; row != m_rows.end() && hits.size() < limit; ++row) {
        const std::string_view code = key(*row);
        const bool inside = to.isEmpty() ? code.starts_with(std::string_view(from.constData()))
                                         : (code <= std::string_view(to.constData())
                                            || code.starts_with(std::string_view(to.constData())));
        if (!inside)
            break;
        const auto r = uint32_t(row - m_rows.begin());
        hits.append({rowCode(r), chineseName(r), englishName(r), row->billable, QString(), 0});
    }
    return hits;
}

QString QuickSearch::traditional(const QString &folded) const
{
    // When conversion changes the length it is taken whole, since the units can no longer be
    // matched one to one.
    const QString converted = ToTraditional(folded);
    if (converted.size() != folded.size())
        return converted;
    // A character the names use stays as typed: it is already traditional.
    QString result = folded;
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const char16_t c = folded[i].unicode();
        // A unit changes only when the index has no slot for it as typed.
        if (converted[i] != folded[i] && m_charSlot[c] < 0)
            result[i] = converted[i];
    }
    return result;
}

std::vector<QuickSearch::Token> QuickSearch::tokens(const QString &folded) const
{
    std::vector<Token> tokens;
    const double entries = double(textCount()) + 1;
    // weight is log(1 + N / (1 + f)), N one more than textCount(); e.g. with N = 1000, a key in 9
    // texts weighs log 101 ≈ 4.6 and one in none log 1001 ≈ 6.9.
    auto weight = [&](double frequency) { return float(std::log(1.0 + entries / (1.0 + frequency))); };
    for (qsizetype i = 0; i < folded.size() && tokens.size() < tokenLimit; ++i) {
        const char16_t c = folded[i].unicode();
        if (!(IsChineseCharacter(c) || QChar::isSurrogate(c)) || IsFillerCharacter(c))
            continue;
        // A repeated character becomes no second token.
        if (std::any_of(tokens.begin(), tokens.end(), [&](const Token &t) { return t.character == c; }))
            continue;
        Token token;
        token.chinese = true;
        token.character = c;
        const int32_t slot = m_charSlot[c];
        token.weight = weight(slot < 0 ? 0 : m_charFrequency[size_t(slot)]);
        tokens.push_back(std::move(token));
    }
    QList<QByteArray> seen;
    for (const QByteArray &word : EnglishWords(folded)) {
        if (tokens.size() >= tokenLimit)
            break;
        if (IsFillerWord(word) || seen.contains(word))
            continue;
        seen << word;
        Token token;
        // add keeps the first fit given to an id; the cases run from exact to loosest, so an id
        // keeps its best fit.
        auto add = [&](int id, float fit) {
            if (std::none_of(token.words.begin(), token.words.end(), [&](const auto &w) { return w.first == uint32_t(id); }))
                token.words.emplace_back(uint32_t(id), fit);
        };
        auto view = [](const QByteArray &text) { return std::string_view(text.constData(), size_t(text.size())); };
        const int exact = m_words.find(view(word));
        if (exact >= 0)
            add(exact, 1.0f);
        if (word.size() > 3) {
            const int stem = m_stems.find(view(WordStem(word)));
            if (stem >= 0) {
                for (uint32_t i = m_stemWordStart[size_t(stem)]; i < m_stemWordStart[size_t(stem) + 1]; ++i)
                    add(int(m_stemWords[i]), 0.9f);
            }
        }
        if (exact < 0 && word.size() >= 3) {
            // Typing on: the words that start with it, the commonest first.
            std::vector<std::pair<uint32_t, int>> started;
            // Only longer words are tried: an equal-length word starting with it would be the word
            // itself, which missed.
            for (size_t length = size_t(word.size()) + 1; length <= longestWordLength; ++length) {
                for (auto [id, end] = wordsOfLength(length); id != end; ++id) {
                    if (m_words.at(int(*id)).starts_with(view(word)))
                        started.emplace_back(wordFrequency(*id), int(*id));
                }
            }
            // Sorting in reverse puts the higher frequency first, and among ties the higher id.
            std::sort(started.rbegin(), started.rend());
            for (size_t i = 0; i < started.size() && i < 30; ++i)
                add(started[i].second, 0.75f);
        }
        if (word.size() >= 7) {
            // Other forms of the word: the words that share all but its last
            // few letters (anaphylaxis, anaphylactic; psoriasis, psoriatic).
            const qsizetype shared = std::max<qsizetype>(6, word.size() - 3);
            const std::string_view stem = view(word).substr(0, size_t(shared));
            int forms = 0;
            // forms counts every match, so past 20 the outer loop stops, though the inner loop
            // finishes its length.
            for (size_t length = size_t(shared); length <= longestWordLength && forms < 20; ++length) {
                for (auto [id, end] = wordsOfLength(length); id != end; ++id) {
                    if (m_words.at(int(*id)).starts_with(stem) && ++forms <= 20)
                        add(int(*id), 0.7f);
                }
            }
        }
        if (token.words.empty() && word.size() >= 7) {
            // Two words written as one (gastroesophageal): two tokens.
            for (qsizetype cut = 3; cut + 3 <= word.size(); ++cut) {
                const int head = m_words.find(view(word).substr(0, size_t(cut)));
                const int tail = m_words.find(view(word).substr(size_t(cut)));
                if (head >= 0 && tail >= 0) {
                    token.words.emplace_back(uint32_t(head), 1.0f);
                    token.weight = weight(wordFrequency(uint32_t(head)));
                    tokens.push_back(token);
                    token.words.assign(1, {uint32_t(tail), 1.0f});
                    break;
                }
            }
        }
        if (token.words.empty() && word.size() >= 4) {
            // A typo: the words of the names nearest to it.
            const int limit = word.size() >= 8 ? 2 : 1;
            int nearest = limit + 1;
            std::vector<int> found;
            for (qsizetype length = word.size() - limit; length <= word.size() + limit; ++length) {
                if (length < 1 || size_t(length) > longestWordLength)
                    continue;
                for (auto [at, end] = wordsOfLength(size_t(length)); at != end; ++at) {
                    const int id = int(*at);
                    const QByteArray candidate = m_words.bytes(id);
                    // A candidate is compared only if it shares the word's first or second letter.
                    if (candidate[0] != word[0] && candidate[1] != word[1])
                        continue;
                    // The nearest distance so far bounds EditDistance; every word at the smallest
                    // distance is kept, and a nearer one clears the list.
                    const int distance = EditDistance(word, candidate, nearest);
                    if (distance < nearest) {
                        nearest = distance;
                        found.clear();
                    }
                    if (distance == nearest)
                        found.push_back(id);
                }
            }
            for (const int id : found)
                add(id, nearest == 1 ? 0.8f : 0.7f);
        }
        // The weight uses the summed frequency of every word the token may be, so a broad token
        // weighs less; a word with no match weighs most yet marks no entry, which lowers every
        // row's coverage.
        double frequency = 0;
        for (const auto &[id, fit] : token.words)
            frequency += wordFrequency(id);
        token.weight = weight(frequency);
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Scores every row a token reaches and keeps each row's best value less offset in best, which both
// passes of find share.
void QuickSearch::score(const std::vector<Token> &tokens, int side, double offset, QHash<uint32_t, Scored> &best) const
{
    const size_t n = tokens.size();
    if (n == 0)
        return;
    // The mask of a row that holds every token.
    const uint64_t all = n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
    float total = 0;
    for (const Token &token : tokens)
        total += token.weight;
    // Scratch of this thread, all zero between searches: only what a search
    // touched is cleared after it.
    thread_local std::vector<uint64_t> entryMask;
    thread_local std::vector<uint64_t> rowMask;
    if (entryMask.size() < entryCount())
        entryMask.resize(entryCount(), 0);
    if (rowMask.size() < m_rows.size())
        rowMask.resize(m_rows.size(), 0);
    std::vector<uint32_t> touched;
    std::vector<uint32_t> rows;
    // Clears what was marked on every way out, so the scratch is all zero again for the thread's
    // next search.
    struct Clear {
        std::vector<uint32_t> &entries, &rows;
        ~Clear()
        {
            for (const uint32_t e : entries)
                entryMask[e] = 0;
            for (const uint32_t r : rows)
                rowMask[r] = 0;
        }
    } clear{touched, rows};
    std::vector<uint32_t> listEnds; // where each list's new entries end in touched
    // Ors the token's bit into each entry of a list; touched gets each entry once, on its first
    // mark, and listEnds records how long touched was after each list.
    auto mark = [&](const uint8_t *list, uint64_t bit) {
        ForEachPosting(list, [&](uint32_t e) {
            if (!entryMask[e])
                touched.push_back(e);
            entryMask[e] |= bit;
        });
        listEnds.push_back(uint32_t(touched.size()));
    };
    for (size_t t = 0; t < n; ++t) {
        const uint64_t bit = uint64_t(1) << t;
        if (tokens[t].chinese) {
            const int32_t slot = m_charSlot[tokens[t].character];
            if (slot >= 0)
                mark(m_charPostings.data() + m_charStart[size_t(slot)], bit);
        } else {
            for (const auto &[id, fit] : tokens[t].words)
                mark(m_wordPostings.data() + m_wordStart[id], bit);
        }
    }
    const uint32_t firstTermEntry = uint32_t(m_rows.size() * 2);
    // A name entry joins row e / 2 and a term entry every row it reaches, so a row's mask is the
    // union of its entries' masks.
    for (const uint32_t e : touched) {
        auto join = [&](uint32_t row) {
            if (!rowMask[row])
                rows.push_back(row);
            rowMask[row] |= entryMask[e];
        };
        if (e < firstTermEntry) {
            join(e / 2);
        } else {
            const uint32_t term = e - firstTermEntry;
            for (uint32_t i = m_termRowStart[term]; i < m_termRowStart[term + 1]; ++i)
                join(m_termRows[i]);
        }
    }
    // Share of the total weight whose bits are set; e.g. weights 4 and 1 with only the first set
    // give 0.8.
    auto coverage = [&](uint64_t mask) {
        float sum = 0;
        for (size_t t = 0; t < n; ++t) {
            if (mask & (uint64_t(1) << t))
                sum += tokens[t].weight;
        }
        return sum / total;
    };
    std::vector<std::pair<float, uint32_t>> candidates;
    candidates.reserve(rows.size());
    float top = 0;
    for (const uint32_t row : rows) {
        const float c = coverage(rowMask[row]);
        top = std::max(top, c);
        candidates.emplace_back(c, row);
    }
    // Rows below half the best rough coverage are dropped.
    std::erase_if(candidates, [&](const auto &c) { return c.first < top * 0.5f; });
    if (candidates.size() > candidateLimit) {
        // Which of the rows tied at the cut stay depends on their order: the
        // order they would be reached in were every term row its own entry.
        // The rows' masks have been read; they now hold where each row is
        // first reached.
        for (const uint32_t row : rows)
            rowMask[row] = UINT64_MAX;
        size_t list = 0;
        for (size_t i = 0; i < touched.size(); ++i) {
            // Finds the list whose span of touched holds i: an entry belongs to the first list
            // that marked it.
            while (listEnds[list] <= i)
                ++list;
            const uint32_t e = touched[i];
            auto reach = [&](uint32_t row, uint64_t text, uint64_t position) {
                // Key: list in bits 40 and up, then the entry the place would have had in bits 8
                // to 39, then the family position; a row keeps its smallest key, its first reach.
                rowMask[row] = std::min(rowMask[row], uint64_t(list) << 40 | text << 8 | position);
            };
            if (e < firstTermEntry) {
                reach(e / 2, e, 0);
                continue;
            }
            const uint32_t term = e - firstTermEntry;
            const uint32_t lastPlace = termPlaceCount(term) - 1;
            for (uint32_t j = 0; j < m_termRowStart[term + 1] - m_termRowStart[term]; ++j) {
                // Rows past the term's places are family rows: they take the last place, with
                // positions 1, 2 and on after it.
                const uint32_t place = std::min(j, lastPlace);
                reach(m_termRows[m_termRowStart[term] + j], firstTermEntry + m_termPlaces[m_termPlaceStart[term] + place],
                      j - place);
            }
        }
        // Rows are put in first-reach order before nth_element keeps the candidateLimit best by
        // rough coverage.
        std::sort(candidates.begin(), candidates.end(),
                  [&](const auto &a, const auto &b) { return rowMask[a.second] < rowMask[b.second]; });
        std::nth_element(candidates.begin(), candidates.begin() + candidateLimit, candidates.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        candidates.resize(candidateLimit);
    }

    std::vector<float> titleFit(n);
    std::vector<float> entryFit(n);
    std::vector<uint32_t> wordScratch;
    // Weighted share of the tokens as fitted; with other, each token takes the better of the two
    // fits, so a term is credited with what the names already cover.
    auto fitCoverage = [&](const std::vector<float> &fit, const std::vector<float> *other) {
        float sum = 0;
        for (size_t t = 0; t < n; ++t)
            sum += tokens[t].weight * (other ? std::max(fit[t], (*other)[t]) : fit[t]);
        return sum / total;
    };
    for (const auto &[rough, row] : candidates) {
        std::fill(titleFit.begin(), titleFit.end(), 0.0f);
        double bestEntry = 0;
        uint32_t bestTerm = UINT32_MAX;
        float rowCoverage = 0;
        // The row's two names come first; each term then adds to what they
        // cover (a term and a side in the name), but terms never add up.
        const uint32_t entriesOfRow = 2 + m_rowTermStart[row + 1] - m_rowTermStart[row];
        for (uint32_t i = 0; i < entriesOfRow; ++i) {
            // Entries 0 and 1 are the row's names, the rest its terms in m_rowTerms order.
            const uint32_t e = i < 2 ? row * 2 + i : firstTermEntry + m_rowTerms[m_rowTermStart[row] + i - 2];
            const uint64_t mask = entryMask[e];
            // After both names titleFit holds their best fits, which become the floor that terms
            // can only raise.
            if (i == 2)
                rowCoverage = fitCoverage(titleFit, nullptr);
            if (!mask)
                continue;
            const bool isTerm = e >= firstTermEntry;
            const uint32_t owner = isTerm ? e - firstTermEntry : e / 2; // the term, or the row
            const char16_t *chars = m_chars.data() + m_entries[e].firstChar;
            const uint32_t *words = entryWords(e, wordScratch);
            const uint32_t charsOfEntry = charCount(e);
            const uint32_t wordsOfEntry = wordCount(e);
            // How well each token fits this entry, and the entry's own
            // characters and words that the query holds.
            float fit = 0;
            for (size_t t = 0; t < n; ++t) {
                entryFit[t] = 0;
                if (!(mask & (uint64_t(1) << t)))
                    continue;
                if (tokens[t].chinese) {
                    entryFit[t] = 1;
                } else {
                    for (const auto &[id, quality] : tokens[t].words) {
                        // A word token fits by the best quality among its word ids that the entry
                        // holds.
                        if (quality > entryFit[t] && std::find(words, words + wordsOfEntry, id) != words + wordsOfEntry)
                            entryFit[t] = quality;
                    }
                }
                fit += tokens[t].weight * entryFit[t];
            }
            fit /= total;
            if (isTerm) {
                rowCoverage = std::max(rowCoverage, fitCoverage(entryFit, &titleFit));
            } else {
                for (size_t t = 0; t < n; ++t)
                    titleFit[t] = std::max(titleFit[t], entryFit[t]);
            }
            // held counts the entry's characters and words that some token matches; adjacent
            // counts those whose token follows the previous unit's token in the query.
            int held = 0;
            int adjacent = 0;
            int pairs = 0;
            int previousToken = -1;
            for (uint32_t i = 0; i < charsOfEntry; ++i) {
                int matched = -1;
                for (size_t t = 0; t < n && matched < 0; ++t) {
                    if (tokens[t].chinese && tokens[t].character == chars[i])
                        matched = int(t);
                }
                if (matched >= 0) {
                    ++held;
                    // Neighbours in the name that are neighbours in the query.
                    if (previousToken >= 0 && matched == previousToken + 1)
                        ++adjacent;
                }
                previousToken = matched;
            }
            previousToken = -1;
            for (uint32_t i = 0; i < wordsOfEntry; ++i) {
                int matched = -1;
                for (size_t t = 0; t < n && matched < 0; ++t) {
                    if (tokens[t].chinese)
                        continue;
                    for (const auto &[id, quality] : tokens[t].words) {
                        if (id == words[i]) {
                            matched = int(t);
                            break;
                        }
                    }
                }
                if (matched >= 0) {
                    ++held;
                    if (previousToken >= 0 && matched == previousToken + 1)
                        ++adjacent;
                }
                previousToken = matched;
            }
            // pairs counts neighbouring tokens of one kind, the most adjacencies an in-order name
            // can show; e.g. three Chinese tokens then one word give 2.
            for (size_t t = 1; t < n; ++t)
                pairs += tokens[t].chinese == tokens[t - 1].chinese;
            const int units = int(charsOfEntry + wordsOfEntry);
            const double precision = units ? double(held) / units : 0;
            const double order = pairs ? std::min(1.0, double(adjacent) / pairs) : 1.0;
            // A name without the side asked for is not the answer itself.
            const bool exact = mask == all && held == units && (!side || (m_rows[row].side & side));
            // An older name fits several codes as well as each: a code's
            // own name or a listed term says more.
            const double exactBonus = isTerm && m_terms[owner].icd9 ? 12 : 30;
            // e.g. fit 0.8, precision 0.5 and order 1 give 0.8 * (12.5 + 10) = 18, plus the bonus
            // when exact.
            double value = fit * (25 * precision + 10 * order) + (exact ? exactBonus : 0);
            if (isTerm && exact && isOwnCode(owner, row))
                value += 6; // the term's own code before its family
            if (value > bestEntry) {
                bestEntry = value;
                bestTerm = isTerm ? owner : UINT32_MAX;
            }
        }
        rowCoverage = std::max(rowCoverage, fitCoverage(titleFit, nullptr));
        const Row &r = m_rows[row];
        // A code that can be billed before its category when words fit both.
        double value = 100.0 * rowCoverage + bestEntry + (r.billable ? 3 : -5) - offset;
        // Pregnancy, newborn and encounter codes only when the words ask
        // for them; an injury's first encounter before later ones.
        if (r.code[0] == 'O' || r.code[0] == 'P' || r.code[0] == 'Z')
            value -= 8;
        if (r.codeLength == 7 && r.code[6] == 'A')
            value += 2;
        // With a side asked: +12 for a row holding it, -20 for a row with only other sides, -6 for
        // an unspecified-side row, nothing for a row with no side.
        if (side) {
            if (r.side & side)
                value += 12;
            else if (r.side & (Right | Left | Both))
                value -= 20;
            else if (r.side & UnspecifiedSide)
                value -= 6;
        } else if (r.side & (Right | Left | Both)) {
            value -= 3; // no side asked: the unspecified side first
        }
        // best[row] starts at score 0, so a value of 0 or below still lists the row, with score 0
        // and no term.
        Scored &kept = best[row];
        if (value > kept.score)
            kept = {value, bestTerm};
    }
}

QList<QuickHit> QuickSearch::find(const QString &query, int limit) const
{
    if (limit <= 0 || m_rows.empty())
        return {};
    // Only the first queryLimit units are folded; simplified trims the ends and joins runs of
    // whitespace.
    const QString folded = FoldText(query.left(queryLimit)).simplified();
    if (folded.isEmpty())
        return {};
    const CodeQuery code = ParseCodeQuery(folded);
    // A query read as a code searches code ranges first; with no hits it goes on as text.
    if (!code.low.isEmpty()) {
        const QList<QuickHit> hits = findCodes(code.low, code.high, limit);
        if (!hits.isEmpty())
            return hits;
    }
    QString text = traditional(folded);
    const uint8_t side = querySide(text, EnglishWords(text));
    if (side) {
        // Side words become spaces, so they are neither tokens nor glue between their neighbours;
        // the two-character phrases come first, so 右側 goes out whole.
        for (const char16_t *phrase : sidePhrases)
            text.replace(QString::fromUtf16(phrase), QStringLiteral(" "));
        static const QRegularExpression sideWords(QStringLiteral("\\b(right|left|bilateral)\\b"));
        text.replace(sideWords, QStringLiteral(" "));
    }
    QHash<uint32_t, Scored> best;
    score(tokens(text), side, 0, best);
    // The same words in the forms the names use (癌 → 惡性腫瘤).
    QString rewritten = text;
    for (const auto &[from, to] : rewrites)
        rewritten.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    // Built once for the process and shared by every later search.
    static const auto wordPatterns = [] {
        std::vector<std::pair<QRegularExpression, QString>> patterns;
        for (const auto &[from, to] : wordRewrites)
            patterns.emplace_back(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(from))), QLatin1String(to));
        return patterns;
    }();
    for (const auto &[pattern, to] : wordPatterns)
        rewritten.replace(pattern, to);
    // The second pass runs only when some rewrite changed the text; a row keeps the better of its
    // two scores.
    if (rewritten != text)
        score(tokens(rewritten), side, rewritePenalty, best);

    std::vector<std::pair<double, uint32_t>> order;
    order.reserve(size_t(best.size()));
    for (auto it = best.cbegin(); it != best.cend(); ++it)
        order.emplace_back(it.value().score, it.key());
    const size_t count = std::min(order.size(), size_t(limit));
    // Equal scores go to the lower row, which, as rows are sorted, is the lower code.
    std::partial_sort(order.begin(), order.begin() + qsizetype(count), order.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QList<QuickHit> hits;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t row = order[i].second;
        const Scored &scored = best[row];
        QString how;
        if (scored.term != UINT32_MAX) {
            const Term &term = m_terms[scored.term];
            // The source and the term's text, joined by a full-width colon.
            how = m_sources[term.source] + QStringLiteral("：") + m_termTexts.mid(term.text, term.textLength);
        }
        hits.append({rowCode(row), chineseName(row), englishName(row), m_rows[row].billable, how, scored.score});
    }
    return hits;
}

} // namespace quick
