#pragma once

#include "core/textdecoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The legacy encodings, code pages 950 and 1252, through whatever the
// platform has: the C library's converters, or Windows' own code pages.

namespace icd {

// Bytes cut between characters, read in the legacy encoding. Throws
// icd::Error when the platform cannot read the encoding.
QString DecodeLegacy(QByteArrayView bytes, LegacyEncoding legacy);

// Text written in the legacy encoding, as its publishers' programs write it;
// a character the encoding lacks becomes '?'.
QByteArray EncodeLegacy(QStringView text, LegacyEncoding legacy);

} // namespace icd
