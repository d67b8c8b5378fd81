/*
 * Chooses between UTF-8 and a legacy encoding for a file's bytes. EncodingDecision takes the
 * pieces in order: it looks for a UTF-8 byte-order mark at the start of the first piece only, and
 * otherwise runs one stateful UTF-8 decoder over every piece while they stay valid. decoder()
 * turns the verdict into a TextDecoder, which then decodes each piece on its own.
 */
#include "core/textdecoding.h"

#include "core/legacycodec.h"

#include <QStringDecoder>

namespace icd {

qsizetype ByteOrderMarkLength(QByteArrayView bytes)
{
    const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    return bytes.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
}

EncodingDecision::EncodingDecision(LegacyEncoding legacy)
    : m_legacy(legacy)
{
}

void EncodingDecision::feed(QByteArrayView piece)
{
    // Only the first piece can start with the mark. Once a mark is found, validity is never
    // checked, since UTF-8 is chosen anyway.
    if (m_first)
        m_start = ByteOrderMarkLength(piece);
    m_first = false;
    if (m_start == 0 && m_valid) {
        const QString decoded = m_utf8(piece);
        m_valid = !m_utf8.hasError();
    }
}

TextDecoder EncodingDecision::decoder()
{
    // A character cut at the very end is no valid UTF-8 either: the line
    // break fed after it shows it.
    if (m_start == 0 && m_valid) {
        const QString end = m_utf8(QByteArrayView("\n"));
        m_valid = !m_utf8.hasError() && end == u"\n";
    }
    return TextDecoder(m_start > 0 || m_valid, m_start, m_legacy);
}

TextDecoder::TextDecoder(QByteArrayView bytes, LegacyEncoding legacy)
    : m_legacy(legacy)
{
    EncodingDecision decision(legacy);
    decision.feed(bytes);
    *this = decision.decoder();
}

QString TextDecoder::decode(QByteArrayView piece) const
{
    if (m_utf8)
        return QString::fromUtf8(piece);
    return DecodeLegacy(piece, m_legacy);
}

QString DecodeText(QByteArrayView bytes, LegacyEncoding legacy)
{
    const TextDecoder decoder(bytes, legacy);
    // For example, bytes EF BB BF 41 give textStart 3 and UTF-8, so only the byte 41 is decoded,
    // giving "A"; legacy text always starts at 0.
    return decoder.decode(bytes.sliced(decoder.textStart()));
}

} // namespace icd
