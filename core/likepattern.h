#pragma once

#include <QString>
#include <optional>

namespace icd {


// A LIKE pattern in the form the database engine can take. Runs of % are
// folded into one, which matches the same texts. Nothing is returned when
// the engine still cannot take the pattern: longer than its pattern limit,
// or holding a NUL, where the engine would cut the pattern short. Such a
// pattern asks for more characters than any code or name holds, or for a
// NUL that none holds, so it matches nothing.
std::optional<QString> EngineLikePattern(const QString &pattern);

// The engine's limit on the length of a LIKE pattern, in UTF-8 bytes.
inline constexpr qsizetype EnginePatternLimit = 50000;

// A pattern that matches the texts beginning with prefix, every character
// of prefix taken literally (for LIKE ... ESCAPE '\').
QString PrefixLikePattern(const QString &prefix);

} // namespace icd
