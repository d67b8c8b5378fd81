/*
 * Builds the chapter tree by nesting outline lines by their leading spaces. chapterNodes
 * remembers, for each indentation position on the current path, the node last placed there. A
 * deeper line becomes a child of the previous node, an equal one its sibling, and a shallower one
 * a sibling of the remembered node at that position.
 */
#include "tree/chaptertree.h"

#include "core/error.h"

#include <algorithm>
#include <array>

namespace {
constexpr int NodeSlots = 21;
}

int FirstNonSpace(const QString &line)
{
    int position = 1;
    while (position <= line.size() && line.at(position - 1) == u' ')
        ++position;
    return position;
}

BuiltTree BuildChapterTree(const QStringList &outlineLines)
{
    BuiltTree tree;
    std::array<int, NodeSlots> chapterNodes;
    chapterNodes.fill(-1);
    chapterNodes[0] = tree.addNode(ChapterTreeRoot, -1);
    int level = 0;
    int current = chapterNodes[0];
    for (const QString &line : outlineLines) {
        const int p = FirstNonSpace(line);
        // p is the number of spaces plus 1, so 20 spaces give p = 21 and are refused.
        if (p >= NodeSlots) {
            icd::RaiseError(QStringLiteral("章節大綱縮排過深：") + line);
        }
        if (p > level) {
            current = tree.addNode(line, current);
            level = p;
        } else if (p == level) {
            current = tree.addNode(line, tree.parentOf(current));
        } else {
            level = p;
            if (chapterNodes[size_t(p)] < 0) {
                // After lines at positions 1 and 5, a line at position 3 has no node remembered at
                // slot 3, so it is refused.
                icd::RaiseError(QStringLiteral("章節大綱縮排不連貫：") + line);
            }
            current = tree.addNode(line, tree.parentOf(chapterNodes[size_t(p)]));
        }
        chapterNodes[size_t(p)] = current;
        // Deeper slots belonged to the branch just left.
        std::fill(chapterNodes.begin() + p + 1, chapterNodes.end(), -1);
    }
    return tree;
}
