#include "core/textfold.h"

#include <cstring>

namespace icd {

namespace {

// Only a text with a compatibility ideograph or a mark that may combine
// can change under NFC; most names have neither, and normalising is slow.
// Below U+0300, CJK punctuation (but its tone marks, U+302A to U+302F),
// unified ideographs and full-width forms never change.
bool mayChangeUnderNfc(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x300 && !(u >= 0x3000 && u <= 0x303F && !(u >= 0x302A && u <= 0x302F))
            && !(u >= 0x3400 && u <= 0x9FFF) && !(u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

} // namespace

QString FoldText(const QString &text)
{
    return mayChangeUnderNfc(text) ? text.normalized(QString::NormalizationForm_C) : text;
}

QByteArray FoldUtf8(QByteArrayView utf8)
{
    for (const char c : utf8) {
        if (uchar(c) >= 0x80)
            return FoldText(QString::fromUtf8(utf8)).toUtf8();
    }
    return utf8.toByteArray();
}

bool HoldsCompatibilityIdeographs(QByteArrayView utf8)
{
    const auto *bytes = reinterpret_cast<const uchar *>(utf8.data());
    const qsizetype size = utf8.size();
    // Every such character starts with a byte from 0xEF up: skip eight
    // bytes at a time while none is.
    qsizetype start = 0;
    for (; start + 8 <= size; start += 8) {
        quint64 word;
        std::memcpy(&word, bytes + start, sizeof word);
        if (word & ((word & 0x7F7F7F7F7F7F7F7Full) + 0x1111111111111111ull) & 0x8080808080808080ull)
            break;
    }
    for (qsizetype i = start; i + 2 < size; ++i) {
        // U+F900..U+FAFF: EF A4 80 .. EF AB BF
        if (bytes[i] == 0xEF && bytes[i + 1] >= 0xA4 && bytes[i + 1] <= 0xAB)
            return true;
        // U+2F800..U+2FA1F: F0 AF A0 80 .. F0 AF A8 9F
        if (bytes[i] == 0xF0 && i + 3 < size && bytes[i + 1] == 0xAF
            && ((bytes[i + 2] >= 0xA0 && bytes[i + 2] <= 0xA7) || (bytes[i + 2] == 0xA8 && bytes[i + 3] <= 0x9F)))
            return true;
    }
    return false;
}

} // namespace icd
