#include "quicksearch/quicksearch.h"

#include "core/codeflag.h"
#include "db/codetexts.h"

#include "quicksearch/codequery.h"
#include "quicksearch/searchtext.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string_view>

namespace quick {

namespace {

// Looks at the flag every few thousand steps of a loop: often enough that a
// cancelled build ends within milliseconds, seldom enough to cost nothing.
void stopEvery(const BuildCancelFlag *cancelled, size_t step)
{
    if (cancelled && step % 2048 == 0)
        StopIfCancelled(*cancelled);
}

enum SideFlag : uint8_t { Right = 1, Left = 2, Both = 4, UnspecifiedSide = 8 };

// Longest query text looked at; anything longer is cut.
constexpr qsizetype queryLimit = 200;
constexpr int tokenLimit = 48;
// Rows of a term's family that share its match (its code's siblings or
// children), so that a side or site among the words can pick one of them.
constexpr int familyLimit = 40;
constexpr int candidateLimit = 3000;

// Phrases that say nothing of a disease in a Chinese name.
// Sides are not words either: a query's side narrows by the rows' sides.
constexpr QStringView fillerPhrases[] = {u"未明示部位", u"未明示側", u"未明示", u"未特定", u"其他",
                                         u"右側",       u"左側",     u"雙側",   u"單側",   u"初期照護"};

// The side a Chinese name gives (右側, 左側, 雙側, 未明示側).
uint8_t sideOf(QStringView chinese)
{
    uint8_t side = 0;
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
    if (folded.contains(u"雙側") || folded.contains(u"兩側") || words.contains("bilateral"))
        side = Both;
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
constexpr double rewritePenalty = 5;

// Side words, taken out of a query: the side narrows, it is not a word to find.
const char16_t *const sidePhrases[] = {u"右側", u"左側", u"雙側", u"兩側", u"右邊", u"左邊", u"右", u"左"};

} // namespace

struct QuickSearch::Token {
    bool chinese = false;
    char16_t character = 0;
    std::vector<std::pair<uint32_t, float>> words; // word id, how well it fits
    float weight = 0;
};

struct QuickSearch::Scored {
    double score = 0;
    uint32_t term = UINT32_MAX; // the term it was found by
};

namespace {

// Rows in memory as the ICD10 texts the database gives.
std::shared_ptr<const CodeTexts> textsOf(const QList<CodeRow> &rows)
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

} // namespace

QuickSearch::QuickSearch(std::shared_ptr<const CodeTexts> codes)
    : m_codes(std::move(codes))
{
}

QuickSearch::QuickSearch(const QList<CodeRow> &rows, const QList<EntryTerm> &terms, const BuildCancelFlag *cancelled)
    : QuickSearch(textsOf(rows), terms, cancelled)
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
        input.emplace_back(QString::fromUtf8(table.cell(row, CodeTexts::Code)).remove(u'.').toUpper(), uint32_t(row));
    }
    auto byCode = [](const auto &a, const auto &b) { return a.first < b.first; };
    if (!std::is_sorted(input.begin(), input.end(), byCode))
        std::stable_sort(input.begin(), input.end(), byCode);
    m_rows.reserve(input.size());
    m_wordsByLength.resize(64);
    for (const auto &[code, tableRow] : input) {
        stopEvery(cancelled, m_rows.size());
        if (code.isEmpty() || code.size() > 7 || (!m_rows.empty() && code == rowCode(uint32_t(m_rows.size() - 1))))
            continue;
        Row row{};
        row.tableRow = tableRow;
        for (qsizetype i = 0; i < code.size(); ++i)
            row.code[i] = char(code[i].unicode());
        row.codeLength = uint8_t(code.size());
        row.billable = icd::IsMostSpecificFlag(QUtf8StringView(table.cell(tableRow, CodeTexts::Flag)));
        m_rows.push_back(row);
        m_rows.back().side = sideOf(chineseName(uint32_t(m_rows.size() - 1)));
    }
    m_entries.reserve(m_rows.size() * 2 + size_t(terms.size()));
    for (uint32_t row = 0; row < m_rows.size(); ++row) {
        stopEvery(cancelled, row);
        addEntry(FoldText(chineseName(row)));
        addEntry(FoldText(englishName(row)));
    }
    buildTermRows(terms, cancelled);
    buildPostings(cancelled);
}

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
    return QString::fromUtf8(m_codes->texts.cell(m_rows[row].tableRow, CodeTexts::ChineseName)).left(chineseNameLimit);
}

QString QuickSearch::englishName(uint32_t row) const
{
    const QByteArrayView name = m_codes->texts.cell(m_rows[row].tableRow, CodeTexts::EnglishName);
    return QString::fromUtf8(name.first(std::min(name.size(), englishNameLimit)));
}

int QuickSearch::wordId(const QByteArray &word, bool add)
{
    const auto found = m_wordIds.find(std::string_view(word.constData(), size_t(word.size())));
    if (found != m_wordIds.end())
        return found->second;
    return add ? addWord(word) : -1;
}

int QuickSearch::addWord(const QByteArray &word)
{
    const int id = int(m_words.size());
    m_words.push_back(word);
    m_wordIds.emplace(word.toStdString(), id);
    m_stems[WordStem(word).toStdString()].push_back(id);
    m_wordsByLength[std::min<qsizetype>(word.size(), 63)].push_back(id);
    return id;
}

void QuickSearch::addEntry(const QString &folded)
{
    Entry entry{};
    entry.firstChar = uint32_t(m_chars.size());
    entry.firstWord = uint32_t(m_wordSequence.size());
    const QStringView text(folded);
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool filler = false;
        for (const QStringView p : fillerPhrases) {
            if (text[i] == p[0] && text.sliced(i).startsWith(p)) {
                i += p.size() - 1;
                filler = true;
                break;
            }
        }
        const char16_t c = text[i].unicode();
        if (!filler && (IsChineseCharacter(c) || QChar::isSurrogate(c)) && !IsFillerCharacter(c)
            && entry.charCount < 1000) {
            m_chars.push_back(c);
            ++entry.charCount;
        }
    }
    for (const QByteArray &word : EnglishWords(folded)) {
        if (!IsFillerWord(word) && entry.wordCount < 1000) {
            m_wordSequence.push_back(uint32_t(wordId(word, true)));
            ++entry.wordCount;
        }
    }
    m_entries.push_back(entry);
}

void QuickSearch::buildTermRows(const QList<EntryTerm> &terms, const BuildCancelFlag *cancelled)
{
    // A term of a list that leads to one code leads to that code's family
    // too (its siblings under the same category, or its children); one that
    // leads to several codes, and an ICD-9-CM name, names each itself.
    std::unordered_map<std::u16string_view, int> codesOfTerm;
    for (const EntryTerm &term : terms)
        ++codesOfTerm[std::u16string_view(reinterpret_cast<const char16_t *>(term.term.utf16()), size_t(term.term.size()))];
    QHash<QString, uint32_t> sourceIndex;
    m_termRowStart.push_back(0);
    for (const EntryTerm &term : terms) {
        stopEvery(cancelled, m_terms.size());
        const auto [target, end] = rowsStartingWith(term.code, 1);
        if (target == end || rowCode(target) != term.code)
            continue;
        const QString folded = FoldText(term.term);
        auto source = sourceIndex.constFind(term.source);
        if (source == sourceIndex.cend()) {
            source = sourceIndex.insert(term.source, uint32_t(m_sources.size()));
            m_sources << term.source;
        }
        m_terms.push_back({uint32_t(m_termTexts.size()), uint32_t(term.term.size()), source.value(),
                           IsIcd9Source(term.source)});
        m_termTexts += term.term;
        addEntry(folded);
        m_termRows.push_back(target);
        if (!IsIcd9Source(term.source)
            && codesOfTerm[std::u16string_view(reinterpret_cast<const char16_t *>(term.term.utf16()), size_t(term.term.size()))] == 1) {
            const QString &code = term.code;
            const auto [first, last] = rowsStartingWith(code.size() > 3 ? code.chopped(1) : code, familyLimit);
            for (uint32_t r = first; r < last; ++r) {
                if (r != target)
                    m_termRows.push_back(r);
            }
        }
        m_termRowStart.push_back(uint32_t(m_termRows.size()));
    }
}

void QuickSearch::buildPostings(const BuildCancelFlag *cancelled)
{
    // Characters and words, each counted once an entry, then laid out.
    m_charSlot.assign(65536, -1);
    std::vector<uint32_t> charCount;
    std::vector<uint32_t> lastEntry;
    std::vector<uint32_t> wordCount(m_words.size(), 0);
    std::vector<uint32_t> lastWordEntry(m_words.size(), UINT32_MAX);
    for (uint32_t e = 0; e < m_entries.size(); ++e) {
        stopEvery(cancelled, e);
        const Entry &entry = m_entries[e];
        for (uint32_t i = 0; i < entry.charCount; ++i) {
            const char16_t c = m_chars[entry.firstChar + i];
            int32_t &slot = m_charSlot[c];
            if (slot < 0) {
                slot = int32_t(charCount.size());
                charCount.push_back(0);
                lastEntry.push_back(UINT32_MAX);
            }
            if (lastEntry[size_t(slot)] != e) {
                lastEntry[size_t(slot)] = e;
                ++charCount[size_t(slot)];
            }
        }
        for (uint32_t i = 0; i < entry.wordCount; ++i) {
            const uint32_t w = m_wordSequence[entry.firstWord + i];
            if (lastWordEntry[w] != e) {
                lastWordEntry[w] = e;
                ++wordCount[w];
            }
        }
    }
    auto layOut = [](const std::vector<uint32_t> &counts, std::vector<uint32_t> &start) {
        start.assign(counts.size() + 1, 0);
        for (size_t i = 0; i < counts.size(); ++i)
            start[i + 1] = start[i] + counts[i];
    };
    layOut(charCount, m_charStart);
    layOut(wordCount, m_wordStart);
    m_charPostings.resize(m_charStart.back());
    m_wordPostings.resize(m_wordStart.back());
    std::vector<uint32_t> charFill(m_charStart.begin(), m_charStart.end() - 1);
    std::vector<uint32_t> wordFill(m_wordStart.begin(), m_wordStart.end() - 1);
    std::fill(lastEntry.begin(), lastEntry.end(), UINT32_MAX);
    std::fill(lastWordEntry.begin(), lastWordEntry.end(), UINT32_MAX);
    for (uint32_t e = 0; e < m_entries.size(); ++e) {
        const Entry &entry = m_entries[e];
        for (uint32_t i = 0; i < entry.charCount; ++i) {
            const auto slot = size_t(m_charSlot[m_chars[entry.firstChar + i]]);
            if (lastEntry[slot] != e) {
                lastEntry[slot] = e;
                m_charPostings[charFill[slot]++] = e;
            }
        }
        for (uint32_t i = 0; i < entry.wordCount; ++i) {
            const uint32_t w = m_wordSequence[entry.firstWord + i];
            if (lastWordEntry[w] != e) {
                lastWordEntry[w] = e;
                m_wordPostings[wordFill[w]++] = e;
            }
        }
    }
    // Every row's entries: its two names, then the terms that lead to it.
    std::vector<uint32_t> perRow(m_rows.size(), 2);
    for (const uint32_t row : m_termRows)
        ++perRow[row];
    layOut(perRow, m_rowEntryStart);
    m_rowEntries.resize(m_rowEntryStart.back());
    std::vector<uint32_t> fill(m_rowEntryStart.begin(), m_rowEntryStart.end() - 1);
    for (uint32_t row = 0; row < m_rows.size(); ++row) {
        m_rowEntries[fill[row]++] = row * 2;
        m_rowEntries[fill[row]++] = row * 2 + 1;
    }
    const uint32_t firstTermEntry = uint32_t(m_rows.size() * 2);
    for (uint32_t term = 0; term < m_terms.size(); ++term) {
        for (uint32_t i = m_termRowStart[term]; i < m_termRowStart[term + 1]; ++i)
            m_rowEntries[fill[m_termRows[i]]++] = firstTermEntry + term;
    }
}

qsizetype QuickSearch::memoryUse() const
{
    qsizetype bytes = qsizetype(m_rows.capacity() * sizeof(Row)) + qsizetype(m_entries.capacity() * sizeof(Entry))
                      + qsizetype(m_chars.capacity() * 2) + qsizetype(m_wordSequence.capacity() * 4)
                      + qsizetype(m_charSlot.capacity() * 4 + m_charStart.capacity() * 4 + m_charPostings.capacity() * 4)
                      + qsizetype(m_wordStart.capacity() * 4 + m_wordPostings.capacity() * 4)
                      + qsizetype(m_rowEntryStart.capacity() * 4 + m_rowEntries.capacity() * 4)
                      + qsizetype(m_termRowStart.capacity() * 4 + m_termRows.capacity() * 4);
    for (const QByteArray &word : m_words)
        bytes += word.capacity() + 48; // the word, its hash node and its stem's
    bytes += qsizetype(m_terms.capacity() * sizeof(Term)) + m_termTexts.capacity() * 2;
    for (const QString &source : m_sources)
        bytes += source.capacity() * 2 + 24;
    return bytes;
}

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
    const QString converted = ToTraditional(folded);
    if (converted.size() != folded.size())
        return converted;
    // A character the names use stays as typed: it is already traditional.
    QString result = folded;
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const char16_t c = folded[i].unicode();
        if (converted[i] != folded[i] && m_charSlot[c] < 0)
            result[i] = converted[i];
    }
    return result;
}

std::vector<QuickSearch::Token> QuickSearch::tokens(const QString &folded) const
{
    std::vector<Token> tokens;
    const double entries = double(m_entries.size()) + 1;
    auto weight = [&](double frequency) { return float(std::log(1.0 + entries / (1.0 + frequency))); };
    for (qsizetype i = 0; i < folded.size() && tokens.size() < tokenLimit; ++i) {
        const char16_t c = folded[i].unicode();
        if (!(IsChineseCharacter(c) || QChar::isSurrogate(c)) || IsFillerCharacter(c))
            continue;
        if (std::any_of(tokens.begin(), tokens.end(), [&](const Token &t) { return t.character == c; }))
            continue;
        Token token;
        token.chinese = true;
        token.character = c;
        const int32_t slot = m_charSlot[c];
        token.weight = weight(slot < 0 ? 0 : m_charStart[size_t(slot) + 1] - m_charStart[size_t(slot)]);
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
        auto add = [&](int id, float fit) {
            if (std::none_of(token.words.begin(), token.words.end(), [&](const auto &w) { return w.first == uint32_t(id); }))
                token.words.emplace_back(uint32_t(id), fit);
        };
        const auto found = m_wordIds.find(word.toStdString());
        const int exact = found == m_wordIds.end() ? -1 : found->second;
        if (exact >= 0)
            add(exact, 1.0f);
        if (word.size() > 3) {
            const auto stem = m_stems.find(WordStem(word).toStdString());
            if (stem != m_stems.end()) {
                for (const int id : stem->second)
                    add(id, 0.9f);
            }
        }
        if (exact < 0 && word.size() >= 3) {
            // Typing on: the words that start with it, the commonest first.
            std::vector<std::pair<uint32_t, int>> started;
            for (size_t length = size_t(word.size()) + 1; length < m_wordsByLength.size(); ++length) {
                for (const int id : m_wordsByLength[length]) {
                    if (m_words[size_t(id)].startsWith(word))
                        started.emplace_back(m_wordStart[size_t(id) + 1] - m_wordStart[size_t(id)], id);
                }
            }
            std::sort(started.rbegin(), started.rend());
            for (size_t i = 0; i < started.size() && i < 30; ++i)
                add(started[i].second, 0.75f);
        }
        if (word.size() >= 7) {
            // Other forms of the word: the words that share all but its last
            // few letters (anaphylaxis, anaphylactic; psoriasis, psoriatic).
            const qsizetype shared = std::max<qsizetype>(6, word.size() - 3);
            const QByteArray stem = word.left(shared);
            int forms = 0;
            for (size_t length = size_t(shared); length < m_wordsByLength.size() && forms < 20; ++length) {
                for (const int id : m_wordsByLength[length]) {
                    if (m_words[size_t(id)].startsWith(stem) && ++forms <= 20)
                        add(id, 0.7f);
                }
            }
        }
        if (token.words.empty() && word.size() >= 7) {
            // Two words written as one (gastroesophageal): two tokens.
            for (qsizetype cut = 3; cut + 3 <= word.size(); ++cut) {
                const auto head = m_wordIds.find(word.left(cut).toStdString());
                const auto tail = m_wordIds.find(word.mid(cut).toStdString());
                if (head != m_wordIds.end() && tail != m_wordIds.end()) {
                    token.words.emplace_back(uint32_t(head->second), 1.0f);
                    token.weight = weight(m_wordStart[size_t(head->second) + 1] - m_wordStart[size_t(head->second)]);
                    tokens.push_back(token);
                    token.words.assign(1, {uint32_t(tail->second), 1.0f});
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
                if (length < 1 || size_t(length) >= m_wordsByLength.size())
                    continue;
                for (const int id : m_wordsByLength[size_t(length)]) {
                    const QByteArray &candidate = m_words[size_t(id)];
                    if (candidate[0] != word[0] && candidate[1] != word[1])
                        continue;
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
        double frequency = 0;
        for (const auto &[id, fit] : token.words)
            frequency += m_wordStart[id + 1] - m_wordStart[id];
        token.weight = weight(frequency);
        tokens.push_back(std::move(token));
    }
    return tokens;
}

void QuickSearch::score(const std::vector<Token> &tokens, int side, double offset, QHash<uint32_t, Scored> &best) const
{
    const size_t n = tokens.size();
    if (n == 0)
        return;
    const uint64_t all = n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
    float total = 0;
    for (const Token &token : tokens)
        total += token.weight;
    // Scratch of this thread, all zero between searches: only what a search
    // touched is cleared after it.
    thread_local std::vector<uint64_t> entryMask;
    thread_local std::vector<uint64_t> rowMask;
    if (entryMask.size() < m_entries.size())
        entryMask.resize(m_entries.size(), 0);
    if (rowMask.size() < m_rows.size())
        rowMask.resize(m_rows.size(), 0);
    std::vector<uint32_t> touched;
    std::vector<uint32_t> rows;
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
    auto mark = [&](const uint32_t *begin, const uint32_t *end, uint64_t bit) {
        for (const uint32_t *e = begin; e != end; ++e) {
            if (!entryMask[*e])
                touched.push_back(*e);
            entryMask[*e] |= bit;
        }
    };
    for (size_t t = 0; t < n; ++t) {
        const uint64_t bit = uint64_t(1) << t;
        if (tokens[t].chinese) {
            const int32_t slot = m_charSlot[tokens[t].character];
            if (slot >= 0)
                mark(m_charPostings.data() + m_charStart[size_t(slot)],
                     m_charPostings.data() + m_charStart[size_t(slot) + 1], bit);
        } else {
            for (const auto &[id, fit] : tokens[t].words)
                mark(m_wordPostings.data() + m_wordStart[id], m_wordPostings.data() + m_wordStart[id + 1], bit);
        }
    }
    const uint32_t firstTermEntry = uint32_t(m_rows.size() * 2);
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
    std::erase_if(candidates, [&](const auto &c) { return c.first < top * 0.5f; });
    if (candidates.size() > candidateLimit) {
        std::nth_element(candidates.begin(), candidates.begin() + candidateLimit, candidates.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        candidates.resize(candidateLimit);
    }

    std::vector<float> titleFit(n);
    std::vector<float> entryFit(n);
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
        for (uint32_t i = m_rowEntryStart[row]; i < m_rowEntryStart[row + 1]; ++i) {
            const uint32_t e = m_rowEntries[i];
            const uint64_t mask = entryMask[e];
            if (i == m_rowEntryStart[row] + 2)
                rowCoverage = fitCoverage(titleFit, nullptr);
            if (!mask)
                continue;
            const Entry &entry = m_entries[e];
            const bool isTerm = e >= firstTermEntry;
            const uint32_t owner = isTerm ? e - firstTermEntry : e / 2; // the term, or the row
            const char16_t *chars = m_chars.data() + entry.firstChar;
            const uint32_t *words = m_wordSequence.data() + entry.firstWord;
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
                        if (quality > entryFit[t] && std::find(words, words + entry.wordCount, id) != words + entry.wordCount)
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
            int held = 0;
            int adjacent = 0;
            int pairs = 0;
            int previousToken = -1;
            for (uint32_t i = 0; i < entry.charCount; ++i) {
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
            for (uint32_t i = 0; i < entry.wordCount; ++i) {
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
            for (size_t t = 1; t < n; ++t)
                pairs += tokens[t].chinese == tokens[t - 1].chinese;
            const int units = entry.charCount + entry.wordCount;
            const double precision = units ? double(held) / units : 0;
            const double order = pairs ? std::min(1.0, double(adjacent) / pairs) : 1.0;
            // A name without the side asked for is not the answer itself.
            const bool exact = mask == all && held == units && (!side || (m_rows[row].side & side));
            // An older name fits several codes as well as each: a code's
            // own name or a listed term says more.
            const double exactBonus = isTerm && m_terms[owner].icd9 ? 12 : 30;
            double value = fit * (25 * precision + 10 * order) + (exact ? exactBonus : 0);
            if (isTerm && exact && m_termRows[m_termRowStart[owner]] == row)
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
        Scored &kept = best[row];
        if (value > kept.score)
            kept = {value, bestTerm};
    }
}

QList<QuickHit> QuickSearch::find(const QString &query, int limit) const
{
    if (limit <= 0 || m_rows.empty())
        return {};
    const QString folded = FoldText(query.left(queryLimit)).simplified();
    if (folded.isEmpty())
        return {};
    const CodeQuery code = ParseCodeQuery(folded);
    if (!code.low.isEmpty()) {
        const QList<QuickHit> hits = findCodes(code.low, code.high, limit);
        if (!hits.isEmpty())
            return hits;
    }
    QString text = traditional(folded);
    const uint8_t side = querySide(text, EnglishWords(text));
    if (side) {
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
    static const auto wordPatterns = [] {
        std::vector<std::pair<QRegularExpression, QString>> patterns;
        for (const auto &[from, to] : wordRewrites)
            patterns.emplace_back(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(from))), QLatin1String(to));
        return patterns;
    }();
    for (const auto &[pattern, to] : wordPatterns)
        rewritten.replace(pattern, to);
    if (rewritten != text)
        score(tokens(rewritten), side, rewritePenalty, best);

    std::vector<std::pair<double, uint32_t>> order;
    order.reserve(size_t(best.size()));
    for (auto it = best.cbegin(); it != best.cend(); ++it)
        order.emplace_back(it.value().score, it.key());
    const size_t count = std::min(order.size(), size_t(limit));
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
            how = m_sources[term.source] + QStringLiteral("：") + m_termTexts.mid(term.text, term.textLength);
        }
        hits.append({rowCode(row), chineseName(row), englishName(row), m_rows[row].billable, how, scored.score});
    }
    return hits;
}

} // namespace quick
