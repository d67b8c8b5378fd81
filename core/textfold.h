#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace icd {

// Names are compared in Unicode NFC. The published Chinese names hold CJK
// compatibility ideographs (類 U+F9D0 and others) that look like, but are
// not, the characters a keyboard types; NFC maps each to its unified
// character. Every name and every typed text passes through here.

QString FoldText(const QString &text);

// The same for UTF-8 text; ASCII text comes back as it is, without a copy
// through UTF-16.
QByteArray FoldUtf8(QByteArrayView utf8);

// True when UTF-8 text holds a CJK compatibility ideograph (U+F900 to
// U+FAFF or U+2F800 to U+2FA1F): a quick test for names stored unfolded.
bool HoldsCompatibilityIdeographs(QByteArrayView utf8);

} // namespace icd
