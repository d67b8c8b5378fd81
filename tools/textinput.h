#pragma once

#include "core/textdecoding.h"
#include "tools/importreport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// A source text file, read in pieces so that a file of any size takes
// little memory, with how to turn its bytes into text: UTF-8 when the file
// starts with a byte-order mark or is valid UTF-8 throughout, otherwise the
// legacy encoding its publisher uses (Big5 for the NHIA tables,
// Windows-1252 for the CMS files). Throws InputError when the file cannot
// be read, is empty, or has a line longer than LineLimit bytes.
class TextInput final {
public:
    static constexpr qint64 LineLimit = 4 << 20;

    TextInput(const QString &path, icd::LegacyEncoding legacy);

    const QString &path() const { return m_path; }
    bool isUtf8() const { return m_decoder.isUtf8(); }
    // Decodes a piece of line `line`; a line with bytes the encoding has no
    // character for is noted.
    QString decode(QByteArrayView bytes, qint64 line) const;

    // Calls line(bytes, number) for every line, numbered from 1, with its
    // line break, as the file holds it (after any byte-order mark).
    void forEachRawLine(const std::function<void(QByteArrayView, qint64)> &line) const;
    // Calls line(text, number) for every line without its line break;
    // reports progress every 10,000 lines.
    void forEachLine(const Progress &progress, const std::function<void(const QString &, qint64)> &line) const;

    // Lines with bytes that could not be decoded: how many, and the first
    // few line numbers.
    qint64 undecodableLines() const { return m_undecodable; }
    const QList<qint64> &firstUndecodableLines() const { return m_firstUndecodable; }

private:
    QString m_path;
    icd::LegacyEncoding m_legacy;
    icd::TextDecoder m_decoder;
    mutable qint64 m_undecodable = 0;
    mutable qint64 m_lastUndecodable = 0;
    mutable QList<qint64> m_firstUndecodable;
};
