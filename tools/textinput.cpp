/*
 * The constructor reads the whole file once through decoderOf, choosing the encoding and refusing
 * an unreadable or blank file. Each later pass opens the file again. forEachRawLine splits the
 * file into lines in 1 MiB chunks. forEachLine strips each line break and decodes the line through
 * decode, which counts undecodable lines in mutable members so that a const TextInput can record
 * them.
 */
#include "tools/textinput.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

constexpr qint64 chunkBytes = 1 << 20;
constexpr qsizetype undecodableExamples = 5;

QFile &openInput(QFile &file, const QString &path)
{
    if (!file.open(QIODevice::ReadOnly))
        throw InputError{path, 0, QStringLiteral("無法開啟檔案:") + file.errorString()};
    return file;
}

// One pass over the file: whether it holds more than white space, whether
// it starts with a byte-order mark and whether it is valid UTF-8.
icd::TextDecoder decoderOf(const QString &path, icd::LegacyEncoding legacy)
{
    QFile file(path);
    openInput(file, path);
    icd::EncodingDecision encoding(legacy);
    bool text = false;
    bool first = true;
    QByteArray chunk;
    while (!(chunk = file.read(chunkBytes)).isEmpty()) {
        encoding.feed(chunk);
        QByteArrayView piece(chunk);
        // Only the first chunk can hold a byte-order mark; it is skipped before the white-space
        // test, so a file of only a mark is empty.
        if (first)
            piece = piece.sliced(qMin(encoding.textStart(), piece.size()));
        first = false;
        if (!text)
            text = !piece.trimmed().isEmpty();
    }
    if (file.error() != QFileDevice::NoError)
        throw InputError{path, 0, QStringLiteral("無法讀取檔案:") + file.errorString()};
    if (!text)
        throw InputError{path, 0, QStringLiteral("檔案是空的")};
    return encoding.decoder();
}

// Whether the bytes are whole Big5 characters: ASCII, or a lead byte with
// a trail byte that can follow it (the codec drops a lead byte left alone
// at the end without a trace).
bool isWholeBig5(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto lead = uchar(bytes[i]);
        if (lead < 0x80)
            continue;
        // A lead byte with no byte after it, as at the end of a line, fails.
        if (lead == 0x80 || lead == 0xFF || i + 1 >= bytes.size())
            return false;
        const auto trail = uchar(bytes[++i]);
        if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE)))
            return false;
    }
    return true;
}

} // namespace

TextInput::TextInput(const QString &path, icd::LegacyEncoding legacy)
    : m_path(path)
    , m_legacy(legacy)
    , m_decoder(decoderOf(path, legacy))
{
}

QString TextInput::decode(QByteArrayView bytes, qint64 line) const
{
    const QString text = m_decoder.decode(bytes);
    // UTF-8 text is never checked. A line already counted, as when it is decoded in several
    // pieces, is not counted again; m_lastUndecodable starts at 0, below every line number.
    if (m_decoder.isUtf8() || line == m_lastUndecodable)
        return text;
    const bool replaced = text.contains(QChar::ReplacementCharacter);
    if (replaced || (m_legacy == icd::LegacyEncoding::Big5 && !isWholeBig5(bytes))) {
        ++m_undecodable;
        m_lastUndecodable = line;
        if (m_firstUndecodable.size() < undecodableExamples)
            m_firstUndecodable << line;
    }
    return text;
}

void TextInput::forEachRawLine(const std::function<void(QByteArrayView, qint64)> &line) const
{
    QFile file(m_path);
    openInput(file, m_path);
    file.skip(m_decoder.textStart());
    QByteArray pending;
    qint64 number = 0;
    bool atEnd = false;
    while (!atEnd) {
        const QByteArray chunk = file.read(chunkBytes);
        if (file.error() != QFileDevice::NoError)
            throw InputError{m_path, number, QStringLiteral("無法讀取檔案:") + file.errorString()};
        atEnd = chunk.isEmpty();
        pending += chunk;
        qsizetype start = 0;
        for (;;) {
            qsizetype end = pending.indexOf('\n', start);
            // A tail without a newline waits for the next chunk, except at end of file where it
            // becomes the last line. A file ending in a newline leaves nothing, so no empty last
            // line is reported.
            if (end < 0) {
                if (!atEnd || start >= pending.size())
                    break;
                end = pending.size() - 1;
            }
            line(QByteArrayView(pending).sliced(start, end + 1 - start), ++number);
            start = end + 1;
        }
        pending.remove(0, start);
        // Only the unfinished remainder is measured, so this catches a line still lacking its
        // newline past LineLimit bytes; the message gives 4 MB.
        if (pending.size() > LineLimit)
            throw InputError{m_path, number + 1,
                             QStringLiteral("這一行超過 %1 MB").arg(LineLimit >> 20)};
    }
}

void TextInput::forEachLine(const Progress &progress, const std::function<void(const QString &, qint64)> &line) const
{
    const QString name = QFileInfo(m_path).fileName();
    qint64 lines = 0;
    forEachRawLine([&](QByteArrayView piece, qint64 number) {
        // '\n' then '\r' are chopped, removing LF and CRLF endings; a lone '\r' does not end a
        // line.
        if (piece.endsWith('\n'))
            piece.chop(1);
        if (piece.endsWith('\r'))
            piece.chop(1);
        line(decode(piece, number), number);
        lines = number;
        if (progress && number % 10000 == 0)
            progress(name, number);
    });
    if (progress)
        progress(name, lines);
}
