/*
 * Prepares LIKE patterns for the engine: one folds and bounds a pattern, the other escapes a
 * prefix.
 */
#include "core/likepattern.h"

namespace icd {

std::optional<QString> EngineLikePattern(const QString &pattern)
{
    if (pattern.contains(QChar(0)))
        return std::nullopt;
    QString folded;
    folded.reserve(pattern.size());
    for (const QChar c : pattern) {
        // A % right after a kept % is dropped, so a%%%b becomes a%b.
        if (c == u'%' && folded.endsWith(u'%'))
            continue;
        folded.append(c);
    }
    // The limit is checked after folding, in UTF-8 bytes.
    if (folded.toUtf8().size() > EnginePatternLimit)
        return std::nullopt;
    return folded;
}

QString PrefixLikePattern(const QString &prefix)
{
    QString pattern = prefix;
    // The backslash is escaped first, or the backslashes added for % and _ would be doubled again.
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"));
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return pattern + QLatin1Char('%');
}

} // namespace icd
