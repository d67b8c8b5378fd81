#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <memory>

// One LIKE pattern as the engine reads it without ESCAPE, prepared for
// checking many UTF-8 texts: % matches any run of characters, _ exactly
// one, and letters match either case in ASCII only. A pattern that is a
// plain text with % at either end is looked for with a substring search;
// any other is compared character by character as the engine does.
class LikeMatcher final {
public:
    explicit LikeMatcher(QByteArray pattern);
    ~LikeMatcher();
    LikeMatcher(LikeMatcher &&) noexcept;
    LikeMatcher &operator=(LikeMatcher &&) noexcept;

    // text must be followed by a NUL (QByteArray's are).
    bool matches(QByteArrayView text) const;
    // The engine's own comparison, for texts that are not well-formed
    // UTF-8 or hold a NUL, where the byte comparisons could differ.
    bool matchesAsEngine(QByteArrayView text) const;
    // The plain text the pattern asks a text to begin with, when that is
    // all it asks (a pattern "text%" or "text"); empty otherwise.
    QByteArray prefix() const;
    // The plain text the pattern asks a text to end with, when that is all
    // it asks (a pattern "%text"); empty otherwise.
    QByteArray suffix() const;
    // True for "%": every text matches.
    bool matchesEverything() const { return m_shape == Shape::Everything; }
    const QByteArray &pattern() const { return m_pattern; }

private:
    enum class Shape { General, Anywhere, Start, End, Exact, Everything };
    struct Searcher;

    QByteArray m_pattern;
    // True when the literal, ASCII letters of either case included, is at text.
    bool equal(const char *text) const;

    QByteArray m_literal; // the plain text between the % of a simple pattern
    bool m_letters = false; // whether the literal holds ASCII letters
    Shape m_shape = Shape::General;
    std::unique_ptr<Searcher> m_searcher;
};
