#pragma once

#include <QColor>
#include <QHash>
#include <QString>

class CodeDatabase;
class QAbstractItemView;
class QHelpEvent;

// A code not flagged most specific heads a group of codes and cannot be used on
// a claim. Every list of codes draws it in grey with the same tip, so that
// such a code is not handed off by mistake.
inline const QString NonSpecificCodeTip = QStringLiteral("非最細碼，不可用於申報");

// The grey of such a code's text on the given background: dark on light
// backgrounds, light on dark ones, and never below the contrast that body
// text needs (4.5:1), so that on a mid-tone selection it deepens as far as
// it must.
QColor NonSpecificCodeColour(const QColor &background);

// The contrast ratio of two colours by their relative luminance, 1 to 21.
double ContrastRatio(const QColor &first, const QColor &second);
inline constexpr double ReadableContrast = 4.5;

// Which of the codes a list shows are not most specific, read from the
// database as each is first asked for and remembered until the list
// changes. Without a database no code is marked.
class NonSpecificCodes final {
public:
    void readFrom(const CodeDatabase *database) { m_database = database; forget(); }
    bool contains(const QString &code) const;
    // The list shows other codes now.
    void forget() { m_known.clear(); }

    // Shows the tip for a help event over such a code; false otherwise.
    bool showTip(QHelpEvent *event, QAbstractItemView *view, const QString &code) const;

private:
    const CodeDatabase *m_database = nullptr;
    mutable QHash<QString, bool> m_known;
    mutable bool m_failureLogged = false;
};
