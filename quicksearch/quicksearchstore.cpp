/*
 * Writes the quick search into a stored index and reads it back, checking the shape of what it
 * took before the search is used. store writes the arrays that forEachStoredArray names, then the
 * term sources joined into one text with their ends, then the word table's text and ends. load
 * reads them back in exactly that order. It throws icd::StoredIndexUnusable on any mismatch that
 * would let later indexing without bounds checks run out of range. Only then does it split the
 * sources and rebuild the word index.
 */
#include "quicksearch/quicksearch.h"

#include "core/storedindex.h"
#include "db/codetexts.h"
#include "quicksearch/postinglists.h"

#include <algorithm>

// The quick search as stored by the data tool: its arrays as they are, and
// the words, terms' sources and their maps from the words' list.

namespace quick {

namespace {

// Texts one after another and where each ends.
template <class Text, class List>
std::pair<Text, std::vector<uint32_t>> joined(const List &texts)
{
    // For {"ab", "c"} this gives "abc" and ends {2, 3}; an empty list gives an empty text and no
    // ends.
    std::pair<Text, std::vector<uint32_t>> all;
    for (const Text &text : texts) {
        all.first += text;
        all.second.push_back(uint32_t(all.first.size()));
    }
    return all;
}

// Ends must never fall, and the last one must equal the text's size; with no ends, the text must
// be empty.
bool endsFit(const std::vector<uint32_t> &ends, qsizetype size)
{
    return std::is_sorted(ends.begin(), ends.end()) && (ends.empty() ? 0 : qsizetype(ends.back())) == size;
}

// count items need count + 1 starts, running from 0 up to size without falling: two rows sharing
// five terms need starts such as {0, 3, 5}.
bool startsFit(const std::vector<uint32_t> &starts, size_t count, size_t size)
{
    return !starts.empty() && starts.size() == count + 1 && starts.front() == 0 && starts.back() == size
           && std::is_sorted(starts.begin(), starts.end());
}

} // namespace

// The order of these adds is the order load reads in; changing one means changing the other.
void QuickSearch::store(icd::StoredIndexWriter &writer) const
{
    forEachStoredArray(*this, [&](const auto &array) { writer.add(array); });
    const auto [sources, sourceEnds] = joined<QString>(m_sources);
    writer.add(sources);
    writer.add(sourceEnds);
    writer.add(m_words.text());
    writer.add(m_words.ends());
}

std::shared_ptr<const QuickSearch> QuickSearch::load(icd::StoredIndexReader &reader,
                                                     const std::function<std::shared_ptr<const CodeTexts>()> &codes)
{
    std::shared_ptr<QuickSearch> search(new QuickSearch(nullptr));
    QuickSearch &s = *search;
    forEachStoredArray(s, [&](auto &array) { reader.read(array); });
    QString sources;
    std::vector<uint32_t> sourceEnds;
    reader.read(sources);
    reader.read(sourceEnds);
    QByteArray words;
    std::vector<uint32_t> wordEnds;
    reader.read(words);
    reader.read(wordEnds);
    reader.finish();
    s.m_codes = codes();
    // Entries come two per row, one per term, and one closing entry, so 10 rows and 4 terms need
    // 25. A row whose table row lies past the code texts, or whose code is longer than 7, also
    // rejects the stored search.
    if (!s.m_codes || s.m_entries.size() != s.m_rows.size() * 2 + s.m_terms.size() + 1 || !endsFit(sourceEnds, sources.size())
        || !s.m_words.assign(std::move(words), std::move(wordEnds)) || !s.wordsFit()
        || !startsFit(s.m_rowTermStart, s.m_rows.size(), s.m_rowTerms.size())
        || !std::all_of(s.m_rowTerms.begin(), s.m_rowTerms.end(), [&](uint32_t term) { return term < s.m_terms.size(); })
        || !startsFit(s.m_termRowStart, s.m_terms.size(), s.m_termRows.size())
        || !startsFit(s.m_termPlaceStart, s.m_terms.size(), s.m_termPlaces.size()) || !s.termPlacesFit()
        || !std::all_of(s.m_rows.begin(), s.m_rows.end(), [&](const Row &row) {
               return row.tableRow < s.m_codes->texts.rows() && row.codeLength <= 7;
           }))
        throw icd::StoredIndexUnusable{};
    // Sources are cut back apart at their ends: text "abc" with ends {2, 3} gives "ab" and "c".
    uint32_t from = 0;
    for (const uint32_t end : sourceEnds) {
        s.m_sources << sources.mid(from, end - from);
        from = end;
    }
    // The word index is rebuilt only after every check above has passed, so it never sees a
    // rejected array.
    s.indexWords();
    return search;
}

// Only one of the two word sequences may be in use, and the last entry's firstWord counts into
// that one. The char slot table must cover all 65536 UTF-16 units, with each slot either negative
// or below the number of char posting lists, which is m_charStart's size less one.
bool QuickSearch::wordsFit() const
{
    // Entries run from one start to the next; the lists and sequences they
    // point into are read without bounds checks.
    const size_t sequence = m_wideWordSequence.empty() ? m_wordSequence.size() : m_wideWordSequence.size();
    const auto words = uint32_t(m_words.size());
    const auto below = [](uint32_t limit) { return [limit](uint32_t id) { return id < limit; }; };
    const auto slotCount = uint32_t(m_charStart.size() - 1);
    return !m_entries.empty() && m_entries.front().firstChar == 0 && m_entries.front().firstWord == 0
           && m_entries.back().firstChar == m_chars.size() && m_entries.back().firstWord == sequence
           && std::adjacent_find(m_entries.begin(), m_entries.end(),
                                 [](const Entry &a, const Entry &b) { return b.firstChar < a.firstChar || b.firstWord < a.firstWord; })
                  == m_entries.end()
           && (m_wordSequence.empty() || m_wideWordSequence.empty())
           && std::all_of(m_wordSequence.begin(), m_wordSequence.end(), below(words))
           && std::all_of(m_wideWordSequence.begin(), m_wideWordSequence.end(), below(words))
           && m_charSlot.size() == 65536 && !m_charStart.empty()
           && std::all_of(m_charSlot.begin(), m_charSlot.end(), [&](int32_t slot) { return slot < 0 || uint32_t(slot) < slotCount; })
           && PostingListsFit(m_charPostings, m_charStart, entryCount())
           && m_wordStart.size() == size_t(words) + 1 && PostingListsFit(m_wordPostings, m_wordStart, entryCount())
           && m_charFrequency.size() == slotCount && m_wordFrequency.size() == words;
}

// Term rows are checked before the loop, so the per-term row counts it compares against belong to
// valid rows. A single term with no places, or with unsorted places, rejects the whole stored
// search.
bool QuickSearch::termPlacesFit() const
{
    // Each term names at least one code of its own, and no more than it
    // has rows; its places keep the order of the terms list.
    if (!std::all_of(m_termRows.begin(), m_termRows.end(), [&](uint32_t row) { return row < m_rows.size(); }))
        return false;
    for (uint32_t term = 0; term < m_terms.size(); ++term) {
        const uint32_t places = termPlaceCount(term);
        if (places == 0 || places > m_termRowStart[term + 1] - m_termRowStart[term]
            || !std::is_sorted(m_termPlaces.begin() + m_termPlaceStart[term],
                               m_termPlaces.begin() + m_termPlaceStart[term + 1]))
            return false;
    }
    return true;
}

// True only when the first row of the range is the code itself, not merely a longer code that
// begins with it.
bool QuickSearch::hasCode(const QString &code) const
{
    const auto [first, last] = rowsStartingWith(code, 1);
    return first != last && rowCode(first) == code;
}

} // namespace quick
