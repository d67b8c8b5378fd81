/*
 * Implements the folds the quick search applies alike to names and queries. FoldText evens out
 * width, case and character variants. EnglishWords splits a folded text into words, each passed
 * through AmericanSpelling. WordStem, EditDistance and the filler tests serve the matching of
 * those words. ToTraditional hands text to the platform converter only when it holds a Chinese
 * character. Apart from constant tables, these functions keep no state.
 */
#include "quicksearch/searchtext.h"

#include "core/textfold.h"
#include "quicksearch/traditionalchinese.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <cstring>
#include <vector>

namespace quick {

namespace {

// Variants of one character where the names hold the second.
constexpr std::pair<char16_t, char16_t> variants[] = {
    {u'皰', u'疱'}, {u'裏', u'裡'}, {u'痹', u'痺'}, {u'着', u'著'}, {u'綫', u'線'}, {u'麪', u'麵'},
    {u'臺', u'台'}, {u'爲', u'為'}, {u'粘', u'黏'}, {u'羣', u'群'}, {u'脣', u'唇'}, {u'衞', u'衛'},
    {u'峯', u'峰'}, {u'廔', u'瘻'},
};

} // namespace

bool IsChineseCharacter(char32_t c)
{
    // 0x3400–0x9FFF spans CJK Extension A and the unified block, 0xF900–0xFAFF the compatibility
    // ideographs, and 0x20000–0x3FFFF planes 2 and 3.
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

QString FoldText(const QString &text)
{
    QString folded = icd::FoldText(text);
    for (QChar &c : folded) {
        char16_t u = c.unicode();
        // Full-width forms U+FF01–U+FF5E map one to one onto ASCII 0x21–0x7E: Ａ (0xFF21) becomes
        // 0x41 'A', which is then lowered below. The ideographic space becomes a plain space.
        if (u >= 0xFF01 && u <= 0xFF5E)
            u = char16_t(u - 0xFF01 + 0x21);
        else if (u == 0x3000)
            u = u' ';
        // Case is lowered by arithmetic for ASCII and through QChar only for letters from 0xC0 to
        // 0x24F, so characters from 0x250 up are never case-mapped.
        if (u < 0x80) {
            if (u >= 'A' && u <= 'Z')
                u = char16_t(u + 32);
        } else {
            if (u >= 0x5000 && u <= 0x9F00) {
                for (const auto &[from, to] : variants) {
                    if (u == from) {
                        u = to;
                        break;
                    }
                }
            } else if (u >= 0xC0 && u < 0x250)
                u = QChar(u).toLower().unicode();
        }
        c = QChar(u);
    }
    return folded;
}

QString ToTraditional(const QString &text)
{
    // Text with no Chinese character skips the converter, so an English query never calls it.
    bool chinese = false;
    for (const QChar c : text)
        chinese = chinese || IsChineseCharacter(c.unicode());
    if (!chinese)
        return text;
    return ConvertToTraditional(text);
}

QList<QByteArray> EnglishWords(const QString &folded)
{
    QList<QByteArray> words;
    // A text with no letter or digit below U+0250 has no English word, so the scan is skipped.
    if (std::none_of(folded.begin(), folded.end(), [](QChar c) { return c.unicode() < 0x250 && c.isLetterOrNumber(); }))
        return words;
    QByteArray word;
    auto flush = [&] {
        if (!word.isEmpty())
            words << AmericanSpelling(word);
        word.clear();
    };
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar c = folded[i];
        const char16_t u = c.unicode();
        // ASCII letters and digits extend the word. An apostrophe inside a word is dropped, and
        // any other character ends the word.
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
            word += char(u);
        } else if (u == '\'' && !word.isEmpty()) {
            // athlete's → athlete; o'clock-like words stay one word
            if (i + 1 < folded.size() && folded[i + 1] == u's'
                && (i + 2 >= folded.size() || !folded[i + 2].isLetterOrNumber()))
                ++i;
        } else if (u >= 0xC0 && u < 0x250 && c.isLetter()) {
            // Accented letters go in as UTF-8 bytes, so the word's size counts bytes, not letters.
            word += QString(c).toUtf8();
        } else {
            flush();
        }
    }
    // The last word has nothing after it to end it, so it is flushed here.
    flush();
    return words;
}

QByteArray AmericanSpelling(const QByteArray &word)
{
    // Words under four letters, or with none of the patterns handled below, come back unchanged.
    if (word.size() < 4
        || !(word.contains("ae") || word.contains("oe") || word.endsWith("our") || word.endsWith("ours")
             || word.endsWith("tre") || word.endsWith("se")))
        return word;
    QByteArray w = word;
    // ae and oe between consonants or at the start: haem, oedema, foetal,
    // seborrhoeic, diarrhoea; never at the end (toe, aloe).
    auto isVowel = [](char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; };
    // The loop stops two letters before the end, so the ae of an ending such as "aloe"'s oe is
    // kept. After a removal, the letter now at i is 'e', which never starts a pair: oedema →
    // edema, diarrhoea → diarrhea.
    for (qsizetype i = 0; i + 2 < w.size(); ++i) {
        if ((w[i] == 'a' || w[i] == 'o') && w[i + 1] == 'e' && (i == 0 || !isVowel(w[i - 1]))) {
            w.remove(i, 1);
        }
    }
    // tumour (6 letters) → tumo + r → tumor, and tumours → tumors. hour and four are too short to
    // change.
    if (w.endsWith("our") && w.size() > 5)
        w.chop(2), w += 'r';
    else if (w.endsWith("ours") && w.size() > 6)
        w.chop(3), w += "rs";
    // centre (6 letters) → cent + er → center.
    if (w.endsWith("tre") && w.size() > 4)
        w.chop(2), w += "er";
    if (w.endsWith("yse") || w.endsWith("ise")) {
        // paralyse, catheterise → paralyze, catheterize (not "disease", "exercise")
        static const char *const keep[] = {"exercise", "otherwise", "noise", "raise", "praise", "concise",
                                           "precise", "premise", "promise", "expertise", "wise", "rise", "arise"};
        // The second-to-last letter becomes z: paralyse → paralyze. A word ending in any listed
        // word, such as sunrise, stays as it is.
        if (std::none_of(std::begin(keep), std::end(keep), [&](const char *k) { return w.endsWith(k); }))
            w[w.size() - 2] = 'z';
    }
    return w;
}

QByteArray WordStem(const QByteArray &word)
{
    // Endings are tried in list order, and the first that leaves at least three letters wins.
    // diabetic passes ically, ical, eal and ies before ic, and becomes diabet.
    static const char *const endings[] = {"ically", "ical", "eal", "ies", "ic", "ia", "es", "us", "um", "ae",
                                          "is",     "ix",   "ex",  "al",  "ar", "s",  "a",  "i",  "y",  "e"};
    if (word.size() <= 3)
        return word;
    // pharynx, pharyngeal → pharyng
    if (word.endsWith("ynx"))
        return word.chopped(1) + 'g';
    for (const char *ending : endings) {
        const qsizetype n = qsizetype(std::strlen(ending));
        if (word.size() - n >= 3 && word.endsWith(ending)) {
            // A final s after s, u or i is not taken as an ending, so the later endings are tried
            // instead; abscess comes back whole.
            if (n == 1 && ending[0] == 's' && (word.endsWith("ss") || word.endsWith("us") || word.endsWith("is")))
                continue;
            return word.left(word.size() - n);
        }
    }
    return word;
}

int EditDistance(const QByteArray &a, const QByteArray &b, int limit)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // Lengths further apart than limit need more than limit edits, so the table is not built.
    if (std::abs(n - m) > limit)
        return limit + 1;
    // Only three rows are kept: before, two rows back, for the swap of neighbours, plus the
    // previous and current rows.
    std::vector<int> before(m + 1), previous(m + 1), current(m + 1);
    for (qsizetype j = 0; j <= m; ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        current[0] = int(i);
        int best = current[0];
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int value = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // A swap of neighbours costs one edit: "ab" to "ba" gives 1, not the 2 of two
            // substitutions.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                value = std::min(value, before[j - 2] + 1);
            current[j] = value;
            best = std::min(best, value);
        }
        // No entry in a later row is smaller than this row's least value, so once that value
        // passes limit, the final distance must pass it too.
        if (best > limit)
            return limit + 1;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    // After the last swap, previous holds the final row.
    return std::min(previous[m], limit + 1);
}

bool IsFillerWord(const QByteArray &word)
{
    // Matched as whole words, so only the lower-case forms count.
    static const QList<QByteArray> fillers = {"of", "the", "a", "an", "and", "or", "in", "on", "to", "for",
                                              "by", "at", "as", "unspecified", "other", "nos", "site", "not", "specified", "elsewhere", "classified",
                                              "left", "right", "bilateral", "unilateral", "initial", "encounter"};
    return fillers.contains(word);
}

bool IsFillerCharacter(char32_t c)
{
    return c == U'之' || c == U'的' || c == U'性' || c == U'及' || c == U'或' || c == U'與' || c == U'和' || c == U'疼';
}

} // namespace quick
