// The rules of code text: code forms, ranges, words, Big5 lengths and cuts,
// LIKE patterns and legacy text decoding, on any text.

#include "fuzz/fuzzsupport.h"
#include "core/big5text.h"
#include "core/codetext.h"
#include "core/error.h"
#include "core/likepattern.h"
#include "core/textdecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int a = data[0];
    const int b = data[1];
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const QString text = QString::fromUtf8(bytes);
    // UTF-16 from the raw bytes too, so lone surrogates come in.
    const QString utf16(reinterpret_cast<const QChar *>(bytes.data()), bytes.size() / 2);

    for (const QString &t : {text, utf16}) {
        icd::StripCodeDot(t);
        icd::InsertCodeDot(t);
        icd::TextBeforeColon(t);
        const icd::CodeRange range = icd::SplitRange(t);
        icd::RangeTop(range.high);
        int position = 1 + a % 64;
        QString word;
        for (int n = 0; n < 64 && icd::NextWord(t, QChar(u' '), position, word); ++n) {
        }
        icd::FirstWord(t);
        icd::TrimControl(t);

        const int length = icd::Big5Length(t);
        const QString left = icd::LeftBig5(t, a);
        if (icd::Big5Length(left) > a)
            __builtin_trap();
        const QString mid = icd::Big5Mid(t, a, b);
        if (icd::Big5Length(mid) > b)
            __builtin_trap();
        icd::Big5CharAt(t, a);
        icd::Big5CharAt(t, length - 1);

        icd::EngineLikePattern(t);
        icd::PrefixLikePattern(t);
    }
    try {
        icd::DecodeText(bytes, icd::LegacyEncoding::Big5);
        icd::DecodeText(bytes, icd::LegacyEncoding::Windows1252);
    } catch (const icd::Error &) {
    }
    return 0;
}
