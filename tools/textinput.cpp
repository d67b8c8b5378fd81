#include "tools/textinput.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextCodec>

TextInput::TextInput(const QString &path, Legacy legacy)
    : m_path(path)
    , m_legacy(legacy)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw InputError{path, 0, QStringLiteral("cannot open the file: ") + file.errorString()};
    m_bytes = file.readAll();
    if (m_bytes.trimmed().isEmpty())
        throw InputError{path, 0, QStringLiteral("the file is empty")};
    if (m_bytes.startsWith("\xEF\xBB\xBF")) {
        m_start = 3;
        return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(m_bytes);
    m_utf8 = !utf8.hasError();
}

QByteArrayView TextInput::bytes() const
{
    return QByteArrayView(m_bytes).sliced(m_start);
}

QString TextInput::decode(QByteArrayView bytes) const
{
    if (m_utf8)
        return QString::fromUtf8(bytes);
    // Big5 as Windows writes it (code page 950), through the codec of Qt's
    // compatibility module.
    static QTextCodec *const big5 = QTextCodec::codecForName("Big5");
    static QTextCodec *const windows1252 = QTextCodec::codecForName("windows-1252");
    QTextCodec *codec = m_legacy == Legacy::Big5 ? big5 : windows1252;
    return codec->toUnicode(bytes.data(), int(bytes.size()));
}

void TextInput::forEachLine(const Progress &progress, const std::function<void(const QString &, qint64)> &line) const
{
    const QString name = QFileInfo(m_path).fileName();
    const QByteArrayView all = bytes();
    qint64 number = 0;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        QByteArrayView piece = all.sliced(start, end - start);
        if (piece.endsWith('\r'))
            piece.chop(1);
        ++number;
        line(decode(piece), number);
        if (progress && number % 10000 == 0)
            progress(name, number);
        start = end + 1;
    }
    if (progress)
        progress(name, number);
}
