#pragma once

#include "core/textdecoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The legacy encodings, through whatever the platform has: Qt's
// compatibility codecs, or Windows' own code pages 950 and 1252.

namespace icd {

// Bytes cut between characters, read in the legacy encoding. Throws
// icd::Error when the platform cannot read the encoding.
QString DecodeLegacy(QByteArrayView bytes, LegacyEncoding legacy);

// Text written in the legacy encoding, as its publishers' programs write it;
// a character the encoding lacks becomes '?'.
QByteArray EncodeLegacy(QStringView text, LegacyEncoding legacy);

} // namespace icd
