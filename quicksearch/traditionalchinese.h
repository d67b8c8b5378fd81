#pragma once

#include <QString>

namespace quick {

// Simplified characters to the traditional ones used in Taiwan, through
// what the platform has (traditionalchinese_opencc.cpp,
// traditionalchinese_win.cpp); the text as it is when the conversion is
// not there. Safe to call from any thread.
QString ConvertToTraditional(const QString &text);

} // namespace quick
