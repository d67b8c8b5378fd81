#include "core/textdecoding.h"

#include "core/error.h"

#include <QStringDecoder>
#include <QTextCodec>

namespace icd {

namespace {

const QByteArrayView byteOrderMark("\xEF\xBB\xBF");

bool isValidUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return !utf8.hasError();
}

// Qt's compatibility module carries the legacy codecs; without it installed
// no legacy file can be read.
QTextCodec *legacyCodec(LegacyEncoding legacy)
{
    static QTextCodec *const big5 = QTextCodec::codecForName("Big5");
    static QTextCodec *const windows1252 = QTextCodec::codecForName("windows-1252");
    QTextCodec *codec = legacy == LegacyEncoding::Big5 ? big5 : windows1252;
    if (!codec)
        RaiseError(QStringLiteral("無法讀取 %1 編碼的文字:缺少這種編碼的轉換程式")
                       .arg(legacy == LegacyEncoding::Big5 ? QStringLiteral("Big5") : QStringLiteral("Windows-1252")));
    return codec;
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
    return legacyCodec(m_legacy)->toUnicode(piece.data(), int(qMin<qsizetype>(piece.size(), INT_MAX)));
}

QString DecodeText(QByteArrayView bytes, LegacyEncoding legacy)
{
    const TextDecoder decoder(bytes, legacy);
    return decoder.decode(bytes.sliced(decoder.textStart()));
}

} // namespace icd
