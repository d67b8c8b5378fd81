/*
 * Lays out and paints a code and its name on bar pictures. LayOutCodeBar only computes text runs:
 * the code, the name on one or two lines, and fuchsia overlays on the part of the name that
 * differs. PaintTextRuns renders those runs, and DrawCodeBar joins the two steps on a pixmap.
 * CommonAffixes supplies the middles and counts that the overlays use. Measuring and splitting
 * work on grapheme clusters from TextCharacters, with fonts sized at a fixed 96 pixels per inch.
 */
#include "chapters/codebar.h"

#include "core/codeflag.h"
#include "gui/messagebox.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

constexpr int codePoints = 10;
constexpr int largestNamePoints = 12;
constexpr int smallestNamePoints = 9;
// Width kept free at the right of a bar whose flag is most-specific; the name must fit in the bar
// width less this.
constexpr int asteriskMargin = 10;

qreal textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

int textHeight(const QFont &font)
{
    return QFontMetrics(font).height();
}

QString joined(const QStringList &characters, qsizetype from, qsizetype to)
{
    QString text;
    for (qsizetype i = from; i < to; ++i)
        text += characters[i];
    return text;
}

// Number of leading (or trailing) characters that every name shares.
int sharedRun(const QList<QStringList> &names, int shortest, bool fromEnd)
{
    int count = 0;
    // count never passes shortest, so every index stays inside each name. Comparing neighbouring
    // pairs is enough, because if each adjacent pair matches at a position, all names match there.
    while (count < shortest) {
        bool allEqual = true;
        for (qsizetype i = 1; i < names.size() && allEqual; ++i) {
            const QStringList &a = names[i - 1];
            const QStringList &b = names[i];
            const QString &ca = fromEnd ? a[a.size() - 1 - count] : a[count];
            const QString &cb = fromEnd ? b[b.size() - 1 - count] : b[count];
            allEqual = ca == cb;
        }
        if (!allEqual)
            break;
        ++count;
    }
    return count;
}

} // namespace

QFont CodeBarFont()
{
    return QFont(QStringLiteral("細明體"));
}

QFont FontAtPoints(const QFont &face, int points, bool bold)
{
    QFont font(face);
    // Points become pixels at 96 per inch: 12 points give 16 pixels, 10 give round(13.33) = 13,
    // and 9 give 12.
    font.setPixelSize(qRound(points * 96.0 / 72.0));
    font.setBold(bold);
    // Unhinted advances scale with the picture, so text measured here lands
    // where it was measured at any device pixel ratio.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QStringList TextCharacters(const QString &text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // toNextBoundary returns −1 past the end, so each span between boundaries becomes one element,
    // and empty text gives an empty list.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        characters << text.mid(start, end - start);
        start = end;
    }
    return characters;
}

CodeBarLayout LayOutCodeBar(QSize bar, const QFont &face, const QString &code, const QString &name,
                            const QString &flag, const QString &middle, int prefixCount, int suffixCount)
{
    CodeBarLayout layout;
    const int height = bar.height();
    const int available = bar.width() - (icd::IsMostSpecificFlag(flag) ? asteriskMargin : 0);

    const QFont codeFont = FontAtPoints(face, codePoints);
    // The code starts at x = 2, vertically centred for its own font, and the name begins after the
    // code plus one space.
    layout.runs << TextRun{code, QPointF(2, (height - textHeight(codeFont)) / 2), codePoints, CodeBlue};
    const qreal x = 2 + textWidth(codeFont, code + QLatin1Char(' '));

    int points = largestNamePoints;
    // Shrinks one point at a time while the name overflows and stops at 9 even if it still
    // overflows; that case takes the two-line path below.
    while (points > smallestNamePoints && x + textWidth(FontAtPoints(face, points), name) > available)
        --points;
    const QFont nameFont = FontAtPoints(face, points);
    layout.namePoints = points;

    if (x + textWidth(nameFont, name) <= available) {
        layout.nameLines = 1;
        const int y = (height - textHeight(nameFont)) / 2;
        layout.runs << TextRun{name, QPointF(x, y), points, Qt::black};
        // On one line the overlay goes at the first occurrence of middle in the name; the
        // character counts are used only on two lines.
        const qsizetype at = middle.isEmpty() ? -1 : name.indexOf(middle);
        if (at >= 0)
            layout.runs << TextRun{middle, QPointF(x + textWidth(nameFont, name.left(at)), y), points,
                                   HighlightFuchsia};
        return layout;
    }

    layout.nameLines = 2;
    const QStringList characters = TextCharacters(name);
    const qsizetype length = characters.size();
    QString line1;
    qsizetype split = 0;
    while (split < length && x + textWidth(nameFont, line1 + characters[split]) <= available)
        line1 += characters[split++];
    const QString line2 = joined(characters, split, length);
    const int lineHeight = textHeight(nameFont);

    // Characters [middleFrom, middleTo) are the middle; none when it is empty.
    const qsizetype middleFrom = std::clamp<qsizetype>(prefixCount, 0, length);
    const qsizetype middleTo = std::max(middleFrom, length - std::max(suffixCount, 0));
    const bool highlight = !middle.isEmpty() && middleTo > middleFrom;

    const int y1 = 1;
    // The two lines are stacked from y = 1, one line height apart.
    const int y2 = 1 + lineHeight;
    layout.runs << TextRun{line1, QPointF(x, y1), points, Qt::black};
    layout.runs << TextRun{line2, QPointF(x, y2), points, Qt::black};
    if (highlight) {
        const qsizetype from1 = middleFrom;
        const qsizetype to1 = std::min(middleTo, split);
        if (to1 > from1)
            layout.runs << TextRun{joined(characters, from1, to1),
                                   QPointF(x + textWidth(nameFont, joined(characters, 0, from1)), y1), points,
                                   HighlightFuchsia};
        const qsizetype from2 = std::max(middleFrom, split);
        if (middleTo > from2)
            layout.runs << TextRun{joined(characters, from2, middleTo),
                                   QPointF(x + textWidth(nameFont, joined(characters, split, from2)), y2), points,
                                   HighlightFuchsia};
    }
    return layout;
}

void PaintTextRuns(QPainter &painter, const QFont &face, const QList<TextRun> &runs)
{
    // save and restore leave the caller's painter state as it was.
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const TextRun &run : runs) {
        if (run.text.isEmpty())
            continue;
        QFont font = run.family.isEmpty() ? face : QFont(run.family);
        font = FontAtPoints(font, run.points, run.bold);
        painter.setFont(font);
        painter.setPen(run.colour);
        const QFontMetricsF metrics(font);
        // drawText takes a baseline, so adding the ascent makes run.position the top-left of the
        // text box.
        painter.drawText(run.position + QPointF(0, metrics.ascent()), run.text);
    }
    painter.restore();
}

void DrawCodeBar(const MessageSink &messages, QPixmap &bar, const QString &code, const QString &name, const QString &flag,
                 const QString &middle, int prefixCount, int suffixCount)
{
    // The message is shown and drawing goes on with the empty code.
    if (code.isEmpty())
        messages.show(QStringLiteral("no id!"));
    const QFont face = CodeBarFont();
    // Layout uses the device-independent size, so a pixmap with a device pixel ratio above 1 is
    // laid out at its logical size.
    const QSize size = bar.deviceIndependentSize().toSize();
    const CodeBarLayout layout = LayOutCodeBar(size, face, code, name, flag, middle, prefixCount, suffixCount);
    QPainter painter(&bar);
    PaintTextRuns(painter, face, layout.runs);
}

AffixCounts CommonAffixes(QStringList &names)
{
    AffixCounts counts;
    if (names.size() < 2)
        return counts;
    QList<QStringList> characters;
    int shortest = std::numeric_limits<int>::max();
    for (const QString &name : std::as_const(names)) {
        characters << TextCharacters(name);
        shortest = std::min(shortest, int(characters.last().size()));
    }
    // The prefix and suffix are found independently and can overlap: two names "AB" and "AB" give
    // prefix 2 and suffix 2.
    counts.prefix = sharedRun(characters, shortest, false);
    counts.suffix = sharedRun(characters, shortest, true);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QStringList &chars = characters[i];
        const qsizetype kept = chars.size() - counts.suffix;
        // Starting at min(prefix, kept) keeps the range from inverting: for "AB" and "AB", kept is
        // 0 and each middle is empty. For "ABX" and "ABY", the middles are "X" and "Y".
        names[i] = joined(chars, std::min<qsizetype>(counts.prefix, kept), kept);
    }
    return counts;
}
