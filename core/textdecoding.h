#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace icd {

// The encoding a file's publisher used before UTF-8: Big5 as Windows
// writes it (code page 950) for Taiwanese files, Windows-1252 for the US
// files.
enum class LegacyEncoding { Big5, Windows1252 };

// How to read a file's bytes, as EncodingDecision decides.
class TextDecoder final {
public:
    // Decides on the whole bytes.
    TextDecoder(QByteArrayView bytes, LegacyEncoding legacy);
    // The decision of an EncodingDecision.
    TextDecoder(bool utf8, qsizetype textStart, LegacyEncoding legacy)
        : m_start(textStart)
        , m_utf8(utf8)
        , m_legacy(legacy)
    {
    }

    // Bytes of the byte-order mark, where the text starts.
    qsizetype textStart() const { return m_start; }
    bool isUtf8() const { return m_utf8; }
    // Any piece of the bytes, cut between characters (at a line break, say).
    QString decode(QByteArrayView piece) const;

private:
    qsizetype m_start = 0;
    bool m_utf8 = true;
    LegacyEncoding m_legacy;
};

// The one choice of a text's encoding, for a whole buffer or for a file
// read in pieces: UTF-8 when the bytes start with a byte-order mark or are
// valid UTF-8 throughout, otherwise the legacy encoding. Give it every
// piece, in order, then ask for the decoder.
class EncodingDecision final {
public:
    explicit EncodingDecision(LegacyEncoding legacy);
    void feed(QByteArrayView piece);
    // Bytes of the byte-order mark, known once the first piece is fed.
    qsizetype textStart() const { return m_start; }
    TextDecoder decoder();

private:
    QStringDecoder m_utf8{QStringDecoder::Utf8}; // stateful: a character may be cut between pieces
    LegacyEncoding m_legacy;
    qsizetype m_start = 0;
    bool m_first = true;
    bool m_valid = true;
};

// The bytes of a UTF-8 byte-order mark at the start, or 0.
qsizetype ByteOrderMarkLength(QByteArrayView bytes);

// The whole text of the bytes, read as TextDecoder decides.
QString DecodeText(QByteArrayView bytes, LegacyEncoding legacy);

} // namespace icd
