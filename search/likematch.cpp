/*
 * Matches LIKE patterns the way the database engine does, ignoring case in ASCII only. The
 * constructor sorts the pattern into a shape. A literal with % at most at its ends becomes a
 * simple shape tested with byte comparisons, and the Anywhere shape gets a Horspool Searcher. Any
 * other pattern stays General and goes through compare, which reads characters as the engine does
 * and backtracks at each %. matches chooses the path by shape, while matchesAsEngine always uses
 * compare, for texts where bytes and characters could disagree.
 */
#include "search/likematch.h"

#include <algorithm>
#include <cstring>

namespace {

// NoWildcardMatch tells the enclosing % loops that no later start can match, so they stop instead
// of retrying.
enum Outcome { Match, NoMatch, NoWildcardMatch };

constexpr unsigned char utf8Lead[] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
};

// Reads one character as the engine does, malformed sequences included.
unsigned readChar(const unsigned char *&z)
{
    // Bytes below 0xc0, stray continuation bytes included, are returned as they are.
    unsigned c = *z++;
    if (c < 0xc0)
        return c;
    c = utf8Lead[c - 0xc0];
    // Continuation bytes are taken six bits at a time for as long as they follow, with no limit on
    // their count.
    while ((*z & 0xc0) == 0x80)
        c = (c << 6) + (0x3f & *z++);
    // Overlong values, surrogates and the code points FFFE and FFFF all become the replacement
    // character.
    if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
        c = 0xFFFD;
    return c;
}

unsigned lower(unsigned c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

unsigned upper(unsigned c)
{
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

// The engine's pattern comparison, on NUL-terminated texts.
Outcome compare(const unsigned char *pattern, const unsigned char *text)
{
    unsigned c;
    while ((c = readChar(pattern)) != 0) {
        if (c == '%') {
            // A run of % and _ after a % is consumed at once. Each _ uses up one text character,
            // and a text that ends first cannot match at any later start.
            while ((c = readChar(pattern)) == '%' || c == '_') {
                if (c == '_' && readChar(text) == 0)
                    return NoWildcardMatch;
            }
            if (c == 0)
                return Match;
            // After a %, an ASCII character is found in either case by strcspn, which also stops
            // at the NUL. The rest of the pattern is then tried from the byte after it.
            if (c < 0x80) {
                const char stop[3] = {char(upper(c)), char(lower(c)), 0};
                while (true) {
                    text += std::strcspn(reinterpret_cast<const char *>(text), stop);
                    if (*text == 0)
                        break;
                    ++text;
                    const Outcome outcome = compare(pattern, text);
                    if (outcome != NoMatch)
                        return outcome;
                }
            } else {
                // A non-ASCII character is found by decoding the text character by character and
                // comparing exactly.
                unsigned c2;
                while ((c2 = readChar(text)) != 0) {
                    if (c2 != c)
                        continue;
                    const Outcome outcome = compare(pattern, text);
                    if (outcome != NoMatch)
                        return outcome;
                }
            }
            // The text ran out with no match, so the enclosing % loops give up as well.
            return NoWildcardMatch;
        }
        const unsigned c2 = readChar(text);
        if (c == c2)
            continue;
        // Case is ignored for ASCII only. For example, "É" and "é" differ here.
        if (c < 0x80 && c2 < 0x80 && lower(c) == lower(c2))
            continue;
        // _ matches any one character, but not the end of the text.
        if (c == '_' && c2 != 0)
            continue;
        return NoMatch;
    }
    // The pattern is used up, and it matches only if the text is too.
    return *text == 0 ? Match : NoMatch;
}

unsigned char lowerByte(char c)
{
    return (unsigned char)lower((unsigned char)c);
}

bool equalIgnoringAsciiCase(const char *a, const char *b, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (lowerByte(a[i]) != lowerByte(b[i]))
            return false;
    }
    return true;
}

bool hasLetters(const QByteArray &text)
{
    // A byte is a letter exactly when lowering and raising it give different results, which holds
    // only for A-Z and a-z.
    return std::any_of(text.cbegin(), text.cend(), [](char c) { return lowerByte(c) != (unsigned char)upper((unsigned char)c); });
}

} // namespace

// A substring search that ignores ASCII letter case: Horspool's shifts
// over lower-cased bytes, over the bytes as they are when the text looked
// for has no letters.
struct LikeMatcher::Searcher {
    explicit Searcher(const QByteArray &literal)
        : lowered(literal)
        , letters(hasLetters(literal))
    {
        for (char &c : lowered)
            c = char(lowerByte(c));
        const qsizetype n = lowered.size();
        // Horspool's table gives n to a byte absent from the first n-1 needle bytes. Otherwise the
        // shift is its distance from the end, and the rightmost occurrence wins. For "abc", the
        // shift for 'a' is 2, for 'b' is 1, and for any other byte is 3. n is at least 1, because
        // an empty literal with % becomes Everything.
        std::fill(std::begin(shift), std::end(shift), n);
        for (qsizetype i = 0; i + 1 < n; ++i)
            shift[(unsigned char)lowered[i]] = n - 1 - i;
    }

    bool found(const char *text, qsizetype size) const
    {
        const qsizetype n = lowered.size();
        const char *needle = lowered.constData();
        for (qsizetype at = 0; at + n <= size;) {
            // The shift is looked up with the byte lowered as the needle was, so 'B' in the text
            // shifts like 'b'.
            const unsigned char last = letters ? lowerByte(text[at + n - 1]) : (unsigned char)text[at + n - 1];
            if (last == (unsigned char)needle[n - 1]
                && (letters ? equalIgnoringAsciiCase(text + at, needle, n - 1)
                            : std::memcmp(text + at, needle, std::size_t(n - 1)) == 0))
                return true;
            at += shift[last];
        }
        return false;
    }

    QByteArray lowered; // ASCII letters lowered; other bytes as they are
    bool letters;
    qsizetype shift[256];
};

LikeMatcher::LikeMatcher(QByteArray pattern)
    : m_pattern(std::move(pattern))
{
    // Everything after a NUL is not part of the pattern for the engine.
    const qsizetype nul = m_pattern.indexOf('\0');
    if (nul >= 0)
        m_pattern.truncate(nul);
    const bool leading = m_pattern.startsWith('%');
    // A single "%" counts as leading only, so its literal is empty and it becomes Everything
    // instead of taking off two characters.
    const bool trailing = m_pattern.size() > int(leading) && m_pattern.endsWith('%');
    QByteArray literal = m_pattern.mid(int(leading), m_pattern.size() - int(leading) - int(trailing));
    // A wildcard inside the literal leaves the shape General.
    if (literal.contains('%') || literal.contains('_'))
        return; // General
    m_literal = literal;
    m_letters = hasLetters(m_literal);
    if (m_literal.isEmpty() && (leading || trailing))
        m_shape = Shape::Everything;
    else if (leading && trailing)
        m_shape = Shape::Anywhere;
    else if (trailing)
        m_shape = Shape::Start;
    else if (leading)
        m_shape = Shape::End;
    else
        m_shape = Shape::Exact;
    if (m_shape == Shape::Anywhere)
        m_searcher = std::make_unique<Searcher>(m_literal);
}

LikeMatcher::~LikeMatcher() = default;
LikeMatcher::LikeMatcher(LikeMatcher &&) noexcept = default;
LikeMatcher &LikeMatcher::operator=(LikeMatcher &&) noexcept = default;

// Compares the literal's length of bytes at text, and the callers check first that the text is
// long enough.
bool LikeMatcher::equal(const char *text) const
{
    const qsizetype n = m_literal.size();
    return m_letters ? equalIgnoringAsciiCase(text, m_literal.constData(), n)
                     : std::memcmp(text, m_literal.constData(), std::size_t(n)) == 0;
}

bool LikeMatcher::matches(QByteArrayView text) const
{
    // The simple shapes compare bytes; a plain UTF-8 text found in UTF-8
    // text starts and ends on character boundaries, so that is the
    // engine's character comparison. A text with a NUL or malformed bytes
    // goes the engine's way.
    const char *begin = text.data();
    const qsizetype size = text.size();
    const qsizetype n = m_literal.size();
    switch (m_shape) {
    case Shape::General:
        return matchesAsEngine(text);
    case Shape::Everything:
        return true;
    case Shape::Anywhere:
        return m_searcher->found(begin, size);
    case Shape::Start:
        return size >= n && equal(begin);
    case Shape::End:
        return size >= n && equal(begin + size - n);
    case Shape::Exact:
        return size == n && equal(begin);
    }
    return false;
}

QByteArray LikeMatcher::prefix() const
{
    // Exact also has a prefix: a text equal to the literal is the tightest prefix range.
    return m_shape == Shape::Start || m_shape == Shape::Exact ? m_literal : QByteArray();
}

QByteArray LikeMatcher::suffix() const
{
    return m_shape == Shape::End ? m_literal : QByteArray();
}

bool LikeMatcher::matchesAsEngine(QByteArrayView text) const
{
    return compare(reinterpret_cast<const unsigned char *>(m_pattern.constData()),
                   reinterpret_cast<const unsigned char *>(text.data()))
           == Match;
}
