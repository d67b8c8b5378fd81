#pragma once

#include "core/buildcancel.h"
#include "quicksearch/entryterms.h"
#include "quicksearch/wordtable.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <memory>
#include <vector>

struct CodeTexts;
namespace icd {
class StoredIndexReader;
class StoredIndexWriter;
} // namespace icd

namespace quick {

// One row of the ICD-10-CM table as the quick search keeps it.
struct CodeRow {
    QString code; // without the dot
    QString chineseName;
    QString englishName;
    bool billable = false;
};

// A code found, with how it was found when not by its own code or name
// ("同義詞：五十肩").
struct QuickHit {
    QString code; // without the dot
    QString chineseName;
    QString englishName;
    bool billable = false;
    QString how;
    double score = 0;
};

// Rows in memory as the ICD10 texts the database gives.
std::shared_ptr<const CodeTexts> CodeTextsOf(const QList<CodeRow> &rows);

// The search in the clinician's own words: one line that takes a code in
// any form, a range of codes, Chinese or English words in any order,
// entry terms (lay words, abbreviations, older names), simplified
// characters and small typos, and ranks what it finds best first. Built
// once from the code rows and the terms; searching is read-only and may run
// on any thread. The rows' names stay in the ICD10 texts it is made from,
// which it shares with the code index.
class QuickSearch final {
public:
    // cancelled, when given, is looked at every few thousand rows: the
    // making then stops with BuildCancelled.
    QuickSearch(std::shared_ptr<const CodeTexts> codes, const QList<EntryTerm> &terms,
                const BuildCancelFlag *cancelled = nullptr);
    // The same from rows in memory, made into such texts first.
    QuickSearch(const QList<CodeRow> &rows, const QList<EntryTerm> &terms,
                const BuildCancelFlag *cancelled = nullptr);

    // The best hits for a query, at most limit of them; none for a query
    // without anything to look for.
    QList<QuickHit> find(const QString &query, int limit = 20) const;

    // The search as the constructor made it, written to and read back from
    // a stored index. codes gives, once the body is read, the ICD10 texts
    // it was made from, or nullptr when the texts now read are not those;
    // load throws icd::StoredIndexUnusable then and on a body of the wrong
    // shape.
    void store(icd::StoredIndexWriter &writer) const;
    static std::shared_ptr<const QuickSearch> load(icd::StoredIndexReader &reader,
                                                   const std::function<std::shared_ptr<const CodeTexts>()> &codes);

    // Whether a row has this code (upper case, without the dot).
    bool hasCode(const QString &code) const;

    int rowCount() const { return int(m_rows.size()); }
    int termCount() const { return int(m_terms.size()); }
    // Bytes the index holds, without the ICD10 texts it shares.
    qsizetype memoryUse() const;

private:
    // Each array the stored index holds as it is, in the order stored: the
    // one list that writing and reading follow.
    template <class Search, class Each>
    static void forEachStoredArray(Search &s, Each each)
    {
        each(s.m_rows);
        each(s.m_terms);
        each(s.m_termTexts);
        each(s.m_entries);
        each(s.m_chars);
        each(s.m_wordSequence);
        each(s.m_wideWordSequence);
        each(s.m_charSlot);
        each(s.m_charStart);
        each(s.m_charPostings);
        each(s.m_charFrequency);
        each(s.m_wordStart);
        each(s.m_wordPostings);
        each(s.m_wordFrequency);
        each(s.m_rowTermStart);
        each(s.m_rowTerms);
        each(s.m_termRowStart);
        each(s.m_termRows);
        each(s.m_termPlaceStart);
        each(s.m_termPlaces);
    }

    struct Row {
        uint32_t tableRow; // in m_codes
        uint8_t codeLength;
        uint8_t side;      // SideFlags of the name
        bool billable;
        char code[8];
    };
    struct Term {
        uint32_t text;       // offset in m_termTexts
        uint32_t textLength;
        uint32_t source;     // index in m_sources
        bool icd9;           // an ICD-9-CM name
    };
    // One searchable text: a row's Chinese or English name (entries 2 row
    // and 2 row + 1), or a term (entry 2 rows + term). Each runs up to the
    // next one's start; one more at the end holds where the last one ends.
    struct Entry {
        uint32_t firstChar;  // its meaningful Chinese characters in m_chars
        uint32_t firstWord;  // its meaningful words in the word sequence
    };
    struct Token;
    struct Scored;

    explicit QuickSearch(std::shared_ptr<const CodeTexts> codes);
    void addEntry(const QString &folded);
    void buildPostings(const BuildCancelFlag *cancelled);
    // Keeps the word sequence in two bytes an id when every id fits.
    void narrowWordSequence();
    // The ways of finding words other than by their text: by stem, by length.
    void indexWords();
    // Whether stored entries, word sequences and posting lists hold together.
    bool wordsFit() const;
    // Whether the stored terms' places fit their rows.
    bool termPlacesFit() const;
    uint32_t entryCount() const { return uint32_t(m_entries.size() - 1); }
    // The names and the term rows the entries stand for: what a key's
    // weight is measured against, as if every term row were its own entry.
    uint32_t textCount() const { return uint32_t(m_rows.size() * 2 + m_termPlaces.size()); }
    uint32_t termPlaceCount(uint32_t term) const { return m_termPlaceStart[term + 1] - m_termPlaceStart[term]; }
    uint32_t charCount(uint32_t e) const { return m_entries[e + 1].firstChar - m_entries[e].firstChar; }
    uint32_t wordCount(uint32_t e) const { return m_entries[e + 1].firstWord - m_entries[e].firstWord; }
    // Whether row is one of the codes the term names, not of their family.
    bool isOwnCode(uint32_t term, uint32_t row) const;
    // An entry's word ids, in scratch when they are kept narrower.
    const uint32_t *entryWords(uint32_t e, std::vector<uint32_t> &scratch) const;
    // How many names and term rows hold the word.
    uint32_t wordFrequency(uint32_t word) const;
    // Words of that length, the longest kept for every longer one.
    std::pair<const uint32_t *, const uint32_t *> wordsOfLength(size_t length) const;
    void buildTermRows(const QList<EntryTerm> &terms, const BuildCancelFlag *cancelled);
    // The sorted rows whose code starts with prefix, at most `most` of them.
    std::pair<uint32_t, uint32_t> rowsStartingWith(const QString &prefix, int most) const;
    QString rowCode(uint32_t row) const;
    QString chineseName(uint32_t row) const;
    QString englishName(uint32_t row) const;
    QList<QuickHit> findCodes(const QString &low, const QString &high, int limit) const;
    std::vector<Token> tokens(const QString &folded) const;
    // Scores the rows the tokens find, less offset, into best (a row keeps
    // its highest score).
    void score(const std::vector<Token> &tokens, int side, double offset, QHash<uint32_t, Scored> &best) const;
    QString traditional(const QString &folded) const;

    std::shared_ptr<const CodeTexts> m_codes;
    std::vector<Row> m_rows;                 // sorted by code
    std::vector<Term> m_terms;
    QString m_termTexts;                     // the terms, one after another
    QStringList m_sources;
    std::vector<Entry> m_entries;
    std::vector<char16_t> m_chars;           // folded, fillers left out
    // Word ids, fillers left out: in two bytes each while every id fits,
    // in the wide sequence otherwise (the narrow one then empty).
    std::vector<uint16_t> m_wordSequence;
    std::vector<uint32_t> m_wideWordSequence;
    // Chinese character → entries holding it (each once), as posting lists.
    std::vector<int32_t> m_charSlot;         // 65,536 slots, -1 for none
    std::vector<uint32_t> m_charStart;       // slot → its list's first byte; one more at the end
    std::vector<uint8_t> m_charPostings;
    std::vector<uint32_t> m_charFrequency;   // slot → the names and term rows holding it
    // Word → entries holding it, as posting lists by word id.
    WordTable m_words;
    std::vector<uint32_t> m_wordStart;
    std::vector<uint8_t> m_wordPostings;
    std::vector<uint32_t> m_wordFrequency;
    // Stem → the ids of its words, ascending.
    WordTable m_stems;
    std::vector<uint32_t> m_stemWordStart;
    std::vector<uint32_t> m_stemWords;
    // Length (the last for every longer word) → the ids of its words, ascending.
    static constexpr size_t longestWordLength = 63;
    std::vector<uint32_t> m_lengthStart;
    std::vector<uint32_t> m_wordsByLength;
    // Row → the terms that lead to it, after its two names.
    std::vector<uint32_t> m_rowTermStart;
    std::vector<uint32_t> m_rowTerms;
    // Term entry → the rows it leads to: its own codes first, one for each
    // of its places, then (a term with one place) its code's family.
    std::vector<uint32_t> m_termRowStart;   // by term index
    std::vector<uint32_t> m_termRows;
    // Term → where in the terms list it stood, once for each code it names:
    // one term stands for every row of the list with its text and source.
    std::vector<uint32_t> m_termPlaceStart;
    std::vector<uint32_t> m_termPlaces;
};

} // namespace quick
