#include "tools/textinput.h"

#include <QFile>
#include <QFileInfo>

namespace {

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw InputError{path, 0, QStringLiteral("cannot open the file: ") + file.errorString()};
    QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        throw InputError{path, 0, QStringLiteral("the file is empty")};
    return bytes;
}

} // namespace

TextInput::TextInput(const QString &path, icd::LegacyEncoding legacy)
    : m_path(path)
    , m_bytes(readWhole(path))
    , m_decoder(m_bytes, legacy)
{
}

QByteArrayView TextInput::bytes() const
{
    return QByteArrayView(m_bytes).sliced(m_decoder.textStart());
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
