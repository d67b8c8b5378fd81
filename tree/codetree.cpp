#include "tree/codetree.h"

#include "core/big5text.h"
#include "core/codetext.h"
#include "core/error.h"
#include "db/enginefailure.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr int MinimumKeyBytes = 2;
const QString RangeStatement = QStringLiteral(
    "SELECT ICD10_NO, ICD10_CNAME FROM ICD10"
    " WHERE ICD10_NO >= ? AND ICD10_NO <= ?"
    " ORDER BY ICD10_NO");

// substr rather than LIKE: the typed text stays literal (% and _ included)
// and has no pattern length limit. The column's NOCASE ordering starts the
// scan at the prefix.
const QString PrefixStatement = QStringLiteral(
    "SELECT ICD10_NO, ICD10_CNAME FROM ICD10"
    " WHERE ICD10_NO >= ? AND substr(ICD10_NO, 1, length(?)) = ? COLLATE NOCASE"
    " ORDER BY ICD10_NO");

QString UpperAsciiLetters(QString text)
{
    for (QChar &c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

// A node's text: its code, a space, its name; built in one allocation.
QString NodeText(const QString &code, const QString &name)
{
    QString text;
    text.reserve(code.size() + 1 + name.size());
    text.append(code).append(u' ').append(name);
    return text;
}

} // namespace

std::optional<CodeTreeKey> CodeTreeKeyFrom(const QString &typed)
{
    CodeTreeKey key;
    key.key = icd::StripCodeDot(UpperAsciiLetters(icd::TrimControl(typed)));
    if (icd::Big5Length(key.key) < MinimumKeyBytes)
        return std::nullopt;
    key.range = key.key.contains(u'-');
    if (key.range) {
        const icd::CodeRange bounds = icd::SplitRange(key.key);
        key.low = bounds.low;
        key.high = bounds.high;
    } else {
        key.prefix = icd::StripCodeDot(typed);
    }
    return key;
}

void RunCodeTreeQuery(QSqlQuery &query, const CodeTreeKey &key)
{
    query.setForwardOnly(true);
    bool ran = query.prepare(key.range ? RangeStatement : PrefixStatement);
    if (ran && key.range) {
        query.addBindValue(key.low);
        query.addBindValue(icd::RangeTop(key.high));
    } else if (ran) {
        query.addBindValue(key.prefix);
        query.addBindValue(key.prefix);
        query.addBindValue(key.prefix);
    }
    if (!ran || !query.exec())
        RaiseEngineFailure(query.lastError());
}

CodeTreeBuilder::CodeTreeBuilder()
{
    LevelNodes.fill(-1);
    LevelLengths.fill(0);
}

void CodeTreeBuilder::place(int slot, const QString &code, int length, int node)
{
    LevelCodes[size_t(slot)] = code;
    LevelLengths[size_t(slot)] = length;
    LevelNodes[size_t(slot)] = node;
}

void CodeTreeBuilder::addRangeTop(const QString &text)
{
    place(0, QString(), 0, m_tree.addNode(text, -1));
}

void CodeTreeBuilder::addFirstRow(const QString &code, const QString &name)
{
    place(0, code, icd::Big5Length(code), m_tree.addNode(NodeText(code, name), -1));
}

bool CodeTreeBuilder::addRow(const QString &code, const QString &name)
{
    const int length = icd::Big5Length(code);
    int i = m_level;
    if (length > LevelLengths[size_t(i)]) {
        if (i + 1 >= LevelCount)
            return false;
        const int node = m_tree.addNode(NodeText(code, name), LevelNodes[size_t(i)]);
        m_level = i + 1;
        place(m_level, code, length, node);
        return true;
    }
    if (length < LevelLengths[size_t(i)]) {
        for (int k = i; k >= 0; --k) {
            if (LevelLengths[size_t(k)] == length) {
                i = k;
                break;
            }
        }
    }
    // A sibling after the node of level i; at the top level when it has none.
    const int node = m_tree.addNode(NodeText(code, name), m_tree.parentOf(LevelNodes[size_t(i)]));
    m_level = i;
    place(i, code, length, node);
    return true;
}

BuiltTree BuildCodeTree(const CodeTreeKey &key, const QStringList &outlineLines, const CodeRowSource &nextRow)
{
    CodeTreeBuilder builder;
    QString code;
    QString name;
    if (key.range) {
        // Only the outline line of exactly that range heads the tree: a key
        // such as "A-" must not hang every code under " D3A-D3A".
        for (const QString &line : outlineLines) {
            if (icd::TextBeforeColon(line) == key.key) {
                builder.addRangeTop(u' ' + icd::TrimControl(line));
                break;
            }
        }
    } else {
        // Without rows the fields read empty: the node is a single space.
        if (!nextRow(code, name)) {
            code.clear();
            name.clear();
        }
        builder.addFirstRow(code, name);
    }
    while (nextRow(code, name)) {
        if (!builder.addRow(code, name))
            icd::RaiseError(QStringLiteral("編碼層次超過 %1 層：%2").arg(CodeTreeBuilder::LevelCount).arg(code));
    }
    return builder.take();
}
