/*
 * Converts simplified Chinese to traditional through the Windows locale mapping for zh-TW. It
 * first asks for the output size, then maps into a buffer of that size. Any failure returns the
 * text unchanged.
 */
#include "quicksearch/traditionalchinese.h"

#include <windows.h>

namespace quick {

QString ConvertToTraditional(const QString &text)
{
    if (text.isEmpty())
        return text;
    const auto *source = reinterpret_cast<LPCWSTR>(text.utf16());
    // Lengths are in UTF-16 units, which QString holds as is, so no encoding conversion is needed.
    const int length = int(text.size());
    const int needed = LCMapStringEx(L"zh-TW", LCMAP_TRADITIONAL_CHINESE, source, length, nullptr, 0, nullptr,
                                     nullptr, 0);
    if (needed <= 0)
        return text;
    QString converted(needed, Qt::Uninitialized);
    if (LCMapStringEx(L"zh-TW", LCMAP_TRADITIONAL_CHINESE, source, length, reinterpret_cast<LPWSTR>(converted.data()),
                      needed, nullptr, nullptr, 0)
        <= 0)
        return text;
    return converted;
}

} // namespace quick
