#include "core/textdecoding.h"

#include "core/legacycodec.h"

#include <QStringDecoder>

namespace icd {

namespace {

const QByteArrayView byteOrderMark("\xEF\xBB\xBF");

bool isValidUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return !utf8.hasError();
}

} // namespace

TextDecoder::TextDecoder(QByteArrayView bytes, LegacyEncoding legacy)
    : m_legacy(legacy)
{
    if (bytes.startsWith(byteOrderMark)) {
        m_start = byteOrderMark.size();
        return;
    }
    m_utf8 = isValidUtf8(bytes);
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
    return decoder.decode(bytes.sliced(decoder.textStart()));
}

} // namespace icd
