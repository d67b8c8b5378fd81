#include "core/legacycodec.h"

#include "core/error.h"

#include <QTextCodec>

namespace icd {

namespace {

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

QString DecodeLegacy(QByteArrayView bytes, LegacyEncoding legacy)
{
    return legacyCodec(legacy)->toUnicode(bytes.data(), int(qMin<qsizetype>(bytes.size(), INT_MAX)));
}

QByteArray EncodeLegacy(QStringView text, LegacyEncoding legacy)
{
    return legacyCodec(legacy)->fromUnicode(text);
}

} // namespace icd
