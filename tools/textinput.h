#pragma once

#include "core/textdecoding.h"
#include "tools/importreport.h"

#include <QByteArray>
#include <QString>
#include <functional>

// A source text file's bytes, with how to turn them into text: UTF-8 when
// the file starts with a byte-order mark or is valid UTF-8 throughout,
// otherwise the legacy encoding its publisher uses (Big5 for the NHIA
// tables, Windows-1252 for the CMS files). Throws InputError when the file
// cannot be read or is empty.
class TextInput final {
public:
    TextInput(const QString &path, icd::LegacyEncoding legacy);

    const QString &path() const { return m_path; }
    // The bytes after any byte-order mark.
    QByteArrayView bytes() const;
    bool isUtf8() const { return m_decoder.isUtf8(); }
    QString decode(QByteArrayView bytes) const { return m_decoder.decode(bytes); }

    // Calls line(text, number) for every line, numbered from 1, without its
    // line break; reports progress every 10,000 lines.
    void forEachLine(const Progress &progress, const std::function<void(const QString &, qint64)> &line) const;

private:
    QString m_path;
    QByteArray m_bytes;
    icd::TextDecoder m_decoder;
};
