/*
 * Holds the compiled-in chapter outline and reads it as a tree. ChapterOutline turns the raw lines
 * into strings once. ChapterList takes the unindented lines as chapters. OutlineChildren finds a
 * node's line by its range and walks the lines after it, using the leading spaces to tell children
 * from deeper descendants.
 */
#include "outline/chapteroutline.h"

#include "outline/chapteroutlinedata.h"
#include "core/big5text.h"
#include "core/codetext.h"

namespace {
constexpr int ChapterCount = 22;
constexpr int TitleBytes = 100;
constexpr int RangeLength = 7;

// True only when the line has at least count characters and each of the first count is a plain
// space.
bool StartsWithSpaces(const QString &line, qsizetype count)
{
    if (line.size() < count)
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        if (line.at(i) != u' ')
            return false;
    }
    return true;
}
} // namespace

const QStringList &ChapterOutline()
{
    // Built on the first call and then shared by every later call.
    static const QStringList lines = [] {
        QStringList result;
        result.reserve(ChapterOutlineSize);
        for (int i = 0; i < ChapterOutlineSize; ++i)
            result.append(QString::fromUtf16(ChapterOutlineData[i]));
        return result;
    }();
    return lines;
}

QList<OutlineNode> ChapterList(const QStringList &lines)
{
    QList<OutlineNode> chapters;
    for (const QString &line : lines) {
        // Any line beginning with a space or control character is indented, so it is a block and
        // not a chapter.
        if (line.isEmpty() || line.at(0).unicode() <= u' ')
            continue;
        // The range is the first seven characters and the title starts after the colon at index 7;
        // "A00-B99:title" gives "A00-B99" and "title".
        chapters.append({line.left(RangeLength), icd::LeftBig5(line.mid(RangeLength + 1), TitleBytes)});
        if (chapters.size() == ChapterCount)
            break;
    }
    return chapters;
}

QList<OutlineNode> OutlineChildren(const QStringList &lines, const QString &code)
{
    QList<OutlineNode> children;
    // The colon stops a range from matching a longer string that only begins with it.
    const QString key = code + u':';
    qsizetype found = -1;
    qsizetype depth = 0; // bytes before the key: a node's leading spaces
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype at = lines.at(i).indexOf(key);
        if (at >= 0) {
            found = i;
            // Leading spaces are one Big5 byte each, so this counts them: a node indented by two
            // spaces gives depth 2, and its children are the lines indented by exactly 3.
            depth = icd::Big5Length(lines.at(i).left(at));
            break;
        }
    }
    if (found < 0)
        return children;
    for (qsizetype i = found + 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // The first line with fewer leading spaces than a child needs ends the node's subtree.
        if (!StartsWithSpaces(line, depth + 1))
            break;
        if (line.size() > depth + 1 && line.at(depth + 1) == u' ')
            continue; // a deeper descendant
        const QString t = icd::TrimControl(line);
        const qsizetype colon = t.indexOf(u':');
        // A line with no colon becomes a child with an empty range.
        if (colon < 0)
            children.append({QString(), icd::LeftBig5(t, TitleBytes)});
        else
            children.append({t.left(colon), icd::LeftBig5(t.mid(colon + 1), TitleBytes)});
    }
    return children;
}
