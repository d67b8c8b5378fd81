#include "core/legacycodec.h"

#include "core/error.h"

#include <windows.h>

namespace icd {

namespace {

UINT codePage(LegacyEncoding legacy)
{
    return legacy == LegacyEncoding::Big5 ? 950 : 1252;
}

// The conversion functions count in int: longer text goes in pieces, cut
// here only where no character straddles the cut.
constexpr qsizetype pieceLimit = 1 << 28;

} // namespace

QString DecodeLegacy(QByteArrayView bytes, LegacyEncoding legacy)
{
    QString text;
    while (!bytes.isEmpty()) {
        qsizetype take = qMin(bytes.size(), pieceLimit);
        // A Big5 lead byte at the cut belongs with the byte after it.
        if (take < bytes.size() && legacy == LegacyEncoding::Big5) {
            qsizetype lead = 0;
            for (qsizetype i = 0; i < take; ++i)
                lead = (uchar(bytes[i]) >= 0x81 && lead == 0) ? 1 : 0;
            take -= lead;
        }
        const int size = int(take);
        const int length = MultiByteToWideChar(codePage(legacy), 0, bytes.data(), size, nullptr, 0);
        if (length <= 0)
            RaiseError(QStringLiteral("無法讀取 %1 編碼的文字:Windows 沒有這種編碼的轉換程式")
                           .arg(legacy == LegacyEncoding::Big5 ? QStringLiteral("Big5") : QStringLiteral("Windows-1252")));
        const qsizetype at = text.size();
        text.resize(at + length);
        MultiByteToWideChar(codePage(legacy), 0, bytes.data(), size, reinterpret_cast<wchar_t *>(text.data() + at),
                            length);
        bytes = bytes.sliced(take);
    }
    return text;
}

QByteArray EncodeLegacy(QStringView text, LegacyEncoding legacy)
{
    if (text.isEmpty())
        return {};
    const auto *units = reinterpret_cast<const wchar_t *>(text.utf16());
    const int size = int(qMin<qsizetype>(text.size(), INT_MAX));
    // No best fit: a character the encoding lacks is '?', not a look-alike.
    const int length =
        WideCharToMultiByte(codePage(legacy), WC_NO_BEST_FIT_CHARS, units, size, nullptr, 0, nullptr, nullptr);
    QByteArray bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(codePage(legacy), WC_NO_BEST_FIT_CHARS, units, size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

} // namespace icd
