#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;

// A code followed by its name on a bar picture: the name shrinks from 12 to
// 9 points to fit and, failing that, wraps onto two lines. The characters
// by which sibling names differ can be overlaid in fuchsia.

inline const QColor CodeBlue{0, 0, 255};
inline const QColor HighlightFuchsia{255, 0, 255};

// The face of the code bars; it must show Traditional Chinese.
QFont CodeBarFont();

// A font of the given face at a size in points, 96 pixels to the inch
// whatever the screen, so that layout does not depend on the screen.
QFont FontAtPoints(const QFont &face, int points, bool bold = false);

// The characters of text; a character made of several code units is one.
QStringList TextCharacters(const QString &text);

struct TextRun {
    TextRun(const QString &text, QPointF position, int points, const QColor &colour,
            const QString &family = QString(), bool bold = false)
        : text(text), position(position), points(points), colour(colour), family(family), bold(bold)
    {
    }

    QString text;
    QPointF position; // top-left of the text box
    int points = 0;
    QColor colour;
    QString family; // empty: the face the runs are painted in
    bool bold = false;
};

struct CodeBarLayout {
    int namePoints = 0;   // the size the name was drawn at
    int nameLines = 0;    // 1 or 2
    QList<TextRun> runs;  // in drawing order: code, name line(s), overlays
};

class MessageSink;

// Where each piece of text goes on a bar of the given size, in face.
// middle is empty for a plain drawing; the counts are characters.
CodeBarLayout LayOutCodeBar(QSize bar, const QFont &face, const QString &code, const QString &name,
                            const QString &flag, const QString &middle, int prefixCount, int suffixCount);

// Draws on the bar picture, over what is there, with a transparent text
// background. An empty code shows "no id!" through messages and is drawn
// anyway.
void DrawCodeBar(const MessageSink &messages, QPixmap &bar, const QString &code, const QString &name, const QString &flag,
                 const QString &middle = QString(), int prefixCount = 0, int suffixCount = 0);

// Paints runs with painter, in face where a run names no family.
void PaintTextRuns(QPainter &painter, const QFont &face, const QList<TextRun> &runs);

struct AffixCounts {
    int prefix = 0;
    int suffix = 0;
};

// The longest leading and trailing runs of characters every name shares,
// each at most the shortest name's length and found independently; each
// name is replaced by what lies between them. Fewer than two names are left
// as they are, with both counts 0.
AffixCounts CommonAffixes(QStringList &names);
