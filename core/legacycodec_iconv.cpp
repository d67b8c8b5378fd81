#include "core/legacycodec.h"

#include "core/error.h"

#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace icd {

namespace {

// The C library's own converters, loaded when first used: code page 950 is
// Big5 as Windows writes it, and as the Windows build reads it.
const char *legacyName(LegacyEncoding legacy)
{
    return legacy == LegacyEncoding::Big5 ? "CP950" : "WINDOWS-1252";
}

const char *utf16Name()
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

// One conversion, closed whatever happens.
class Conversion final {
public:
    Conversion(const char *to, const char *from, LegacyEncoding legacy)
        : m_handle(iconv_open(to, from))
    {
        if (m_handle == iconv_t(-1))
            RaiseError(QStringLiteral("無法讀取 %1 編碼的文字:缺少這種編碼的轉換程式")
                           .arg(legacy == LegacyEncoding::Big5 ? QStringLiteral("Big5") : QStringLiteral("Windows-1252")));
    }
    ~Conversion() { iconv_close(m_handle); }
    Conversion(const Conversion &) = delete;
    Conversion &operator=(const Conversion &) = delete;

    // Converts all of in into out, which has room enough; an input unit
    // that cannot be converted is skipped (unitBytes of it) and replaced by
    // the bytes of replacement. Returns the bytes written.
    std::size_t run(const char *in, std::size_t inLeft, char *out, std::size_t outRoom, std::size_t unitBytes,
                    QByteArrayView replacement)
    {
        char *input = const_cast<char *>(in);
        char *output = out;
        std::size_t outLeft = outRoom;
        while (inLeft > 0) {
            if (iconv(m_handle, &input, &inLeft, &output, &outLeft) != std::size_t(-1))
                break;
            if (errno == E2BIG)
                break; // never with the room the callers make; what is there is kept
            // EILSEQ, or EINVAL for a character cut off at the end.
            const std::size_t skip = std::min(unitBytes, inLeft);
            input += skip;
            inLeft -= skip;
            if (outLeft < std::size_t(replacement.size()))
                break;
            std::memcpy(output, replacement.data(), std::size_t(replacement.size()));
            output += replacement.size();
            outLeft -= std::size_t(replacement.size());
            iconv(m_handle, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        }
        return std::size_t(output - out);
    }

private:
    iconv_t m_handle;
};

} // namespace

QString DecodeLegacy(QByteArrayView bytes, LegacyEncoding legacy)
{
    if (bytes.isEmpty())
        return {};
    Conversion conversion(utf16Name(), legacyName(legacy), legacy);
    // Every byte gives at most one UTF-16 unit: a character of one or two
    // bytes is one unit in the Basic Multilingual Plane, and a byte that
    // starts no character is one replacement character.
    QString text(bytes.size(), Qt::Uninitialized);
    const char16_t replacement = QChar::ReplacementCharacter;
    const std::size_t written =
        conversion.run(bytes.data(), std::size_t(bytes.size()), reinterpret_cast<char *>(text.data()),
                       std::size_t(text.size()) * sizeof(char16_t), 1,
                       QByteArrayView(reinterpret_cast<const char *>(&replacement), sizeof replacement));
    text.truncate(qsizetype(written / sizeof(char16_t)));
    return text;
}

QByteArray EncodeLegacy(QStringView text, LegacyEncoding legacy)
{
    if (text.isEmpty())
        return {};
    Conversion conversion(legacyName(legacy), utf16Name(), legacy);
    // At most two bytes for each UTF-16 unit; a character the encoding
    // lacks becomes '?', one for each unit of it.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    const std::size_t written =
        conversion.run(reinterpret_cast<const char *>(text.utf16()), std::size_t(text.size()) * sizeof(char16_t),
                       bytes.data(), std::size_t(bytes.size()), sizeof(char16_t), QByteArrayView("?"));
    bytes.truncate(qsizetype(written));
    return bytes;
}

} // namespace icd
