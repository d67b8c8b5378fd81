#pragma once

#include "tree/treenodes.h"

#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class QSqlQuery;

// What a text typed in the code box asks for: the codes that begin with a
// prefix, or the codes of a range of categories.
struct CodeTreeKey {
    QString key;     // trimmed, a to z upper-cased, dot in the fourth place removed
    bool range = false;
    QString low;     // range: the text before the first "-"
    QString high;    // range: at most 10 characters after it
    QString prefix;  // prefix: the typed text with only the dot removed
};

inline const QString ShortKeyMessage = QStringLiteral("至少要兩碼才可以查詢");

// The key of a typed text; nothing when it is shorter than two bytes.
std::optional<CodeTreeKey> CodeTreeKeyFrom(const QString &typed);

// Runs the code tree's statement on query, every typed value bound. Throws
// icd::Error when the database refuses it.
void RunCodeTreeQuery(QSqlQuery &query, const CodeTreeKey &key);

// Nests codes by their length alone: the rows come in ascending code order,
// so each code follows the shorter codes that it extends.
class CodeTreeBuilder final {
public:
    static constexpr int LevelCount = 21;

    CodeTreeBuilder();

    // The top node of a range: level 0 with an empty code.
    void addRangeTop(const QString &text);
    // The top node of a prefix tree: its first row, at level 0.
    void addFirstRow(const QString &code, const QString &name);
    // Every further row. False, and nothing added, when the row would nest
    // deeper than the level slots reach.
    bool addRow(const QString &code, const QString &name);

    BuiltTree take() { return std::move(m_tree); }
    const BuiltTree &tree() const { return m_tree; }

private:
    void place(int slot, const QString &code, int length, int node);

    BuiltTree m_tree;
    std::array<QString, LevelCount> LevelCodes;
    std::array<int, LevelCount> LevelNodes;
    std::array<int, LevelCount> LevelLengths;
    int m_level = 0;
};

// One code row: false when there are no more rows.
using CodeRowSource = std::function<bool(QString &code, QString &name)>;

// The whole code tree of key from its rows; the outline names a range's top
// node. Throws icd::Error when the codes nest deeper than the level slots.
BuiltTree BuildCodeTree(const CodeTreeKey &key, const QStringList &outlineLines, const CodeRowSource &nextRow);
