/*
 * Tests the tree builders and the code-tree key. It covers BuildChapterTree on the chapter
 * outline, CodeTreeKeyFrom on typed text, BuildCodeTree nesting code rows under an outline line,
 * and RunCodeTreeQuery against a fixture database. Rendered flattens a BuiltTree into dotted lines
 * so that whole trees compare as string lists, and RowsOf feeds a fixed list of codes as a row
 * source. initTestCase must load the Codes rows before queriesTheKey reads them. The refusal tests
 * pin the depth at which either builder throws icd::Error.
 */
#include "core/error.h"
#include "outline/chapteroutline.h"
#include "db/codedatabase.h"
#include "tests/support/testsupport.h"
#include "tree/chaptertree.h"
#include "tree/codetree.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// One line a node: its depth in dots, then its text.
QStringList Rendered(const BuiltTree &tree)
{
    QList<int> depth;
    QStringList lines;
    for (const BuiltNode &node : tree.nodes) {
        // Relies on each parent coming earlier in tree.nodes than its children, since
        // depth.at(node.parent) reads an entry already appended. A negative parent is the root at
        // depth 0, and a node whose parent is index 0 gets depth.at(0) + 1 = 1 dot.
        depth.append(node.parent < 0 ? 0 : depth.at(node.parent) + 1);
        lines << QString(depth.last(), u'.') + node.text;
    }
    return lines;
}

// The callable hands out the codes in order and returns false once they run out. The position
// lives in a shared_ptr, so every copy of the lambda advances one shared counter instead of each
// copy keeping its own.
CodeRowSource RowsOf(const QStringList &codes)
{
    auto next = std::make_shared<qsizetype>(0);
    return [codes, next](QString &code, QString &name) {
        if (*next >= codes.size())
            return false;
        code = codes.at((*next)++);
        // Each name is 名 followed by the code, which is why expected trees read like "A00 名A00".
        name = QStringLiteral("名") + code;
        return true;
    };
}

// Fixture rows of four values each: a code, two names and a Y or N flag. The five-character A0100
// and the codes beyond A (B, X, Y) give the prefix, block and open-range queries something to
// include or leave out.
const QByteArray Codes = R"sql(
INSERT INTO ICD10 VALUES ('A00', '霍亂', 'Cholera', 'N');
INSERT INTO ICD10 VALUES ('A000', '霍亂甲', 'Cholera a', 'Y');
INSERT INTO ICD10 VALUES ('A001', '霍亂乙', 'Cholera b', 'Y');
INSERT INTO ICD10 VALUES ('A01', '傷寒', 'Typhoid', 'N');
INSERT INTO ICD10 VALUES ('A010', '傷寒甲', 'Typhoid a', 'N');
INSERT INTO ICD10 VALUES ('A0100', '傷寒甲一', 'Typhoid a1', 'Y');
INSERT INTO ICD10 VALUES ('A09', '腸炎', 'Enteritis', 'Y');
INSERT INTO ICD10 VALUES ('A15', '肺結核', 'Tuberculosis', 'N');
INSERT INTO ICD10 VALUES ('B00', '皰疹', 'Herpes', 'N');
INSERT INTO ICD10 VALUES ('X00', '火', 'Fire', 'N');
INSERT INTO ICD10 VALUES ('X000', '火甲', 'Fire a', 'Y');
INSERT INTO ICD10 VALUES ('Y00', '攻擊', 'Assault', 'Y');
)sql";

} // namespace

class TestTreeBuild final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nestsTheOutline();
    void refusesOutlinesBeyondTheSlots_data();
    void refusesOutlinesBeyondTheSlots();
    void readsTheKey_data();
    void readsTheKey();
    void nestsCodesByLength_data();
    void nestsCodesByLength();
    void refusesCodesNestedTooDeep();
    void queriesTheKey_data();
    void queriesTheKey();
};

void TestTreeBuild::initTestCase()
{
    // Every queriesTheKey row reads this database, so a failure here stops the run before those
    // rows.
    QVERIFY(OpenFixtureDatabase(Codes));
}

void TestTreeBuild::nestsTheOutline()
{
    const BuiltTree tree = BuildChapterTree(ChapterOutline());
    const QStringList lines = Rendered(tree);
    // The root plus the outline's lines; the loop below maps outline entry i to rendered line i +
    // 1.
    QCOMPARE(lines.size(), 312);
    QCOMPARE(lines.first(), QStringLiteral("ICD-10-CM"));
    // Each line sits one level below the root per leading space, and keeps
    // its text exactly, trailing space included.
    for (qsizetype i = 0; i < ChapterOutline().size(); ++i) {
        const QString &line = ChapterOutline().at(i);
        // The expected dot count is FirstNonSpace(line), so a line with n leading spaces must sit
        // at depth n. The text after the dots keeps the line's own leading spaces.
        QCOMPARE(lines.at(i + 1), QString(FirstNonSpace(line), u'.') + line);
    }
    int chapters = 0;
    for (const BuiltNode &node : tree.nodes)
        chapters += node.parent == 0;
    // Counts nodes hung directly on the root, index 0.
    QCOMPARE(chapters, 22);
    // Building again gives the same lines, so no state carries over from one call to the next.
    QCOMPARE(Rendered(BuildChapterTree(ChapterOutline())), lines);

    // A line several spaces deeper is still the previous line's child.
    QCOMPARE(Rendered(BuildChapterTree({"A", "   B", "   C", "D"})),
             QStringList({"ICD-10-CM", ".A", "..   B", "..   C", ".D"}));
}

void TestTreeBuild::refusesOutlinesBeyondTheSlots_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("indented by 20") << QStringList({"A", QString(20, u' ') + "B"});
    // Lines at indentations 0 and 3 open levels, and a later line at 2 matches neither, so the
    // build throws.
    QTest::newRow("dedent to an indentation never seen") << QStringList({"A", "   B", "  C"});
}

void TestTreeBuild::refusesOutlinesBeyondTheSlots()
{
    QFETCH(QStringList, lines);
    QVERIFY_THROWS_EXCEPTION(icd::Error, BuildChapterTree(lines));
    QVERIFY_THROWS_NO_EXCEPTION(BuildChapterTree({"A", QString(19, u' ') + "B"}));
}

void TestTreeBuild::readsTheKey_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("range");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("prefix");

    // Input is trimmed before it is judged: " a " leaves one letter and is refused, yet a single
    // Chinese character is accepted.
    QTest::newRow("empty") << "" << false << "" << false << "" << "" << "";
    QTest::newRow("one character") << " a " << false << "" << false << "" << "" << "";
    QTest::newRow("hyphen") << "-" << false << "" << false << "" << "" << "";
    // The key upper-cases ASCII letters while the prefix keeps the typed case; both drop the dot,
    // so "a00.0" gives key A000 and prefix a000.
    QTest::newRow("prefix with spaces") << "  a0 " << true << "A0" << false << "" << "" << "a0";
    QTest::newRow("dotted code") << "a00.0" << true << "A000" << false << "" << "" << "a000";
    // Text before the first hyphen becomes low and the rest becomes high, so "--" gives low "" and
    // high "-", and "x-" leaves high empty.
    QTest::newRow("block") << "A00-A09" << true << "A00-A09" << true << "A00" << "A09" << "";
    QTest::newRow("open range") << "x-" << true << "X-" << true << "X" << "" << "";
    QTest::newRow("two hyphens") << "--" << true << "--" << true << "" << "-" << "";
    QTest::newRow("one Chinese character") << "霍" << true << "霍" << false << "" << "" << "霍";
    QTest::newRow("Chinese not upper-cased") << "ａb" << true << "ａB" << false << "" << "" << "ａb";
}

void TestTreeBuild::readsTheKey()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    const std::optional<CodeTreeKey> key = CodeTreeKeyFrom(typed);
    // Rows with accepted false stop here, and their other columns are never compared.
    QCOMPARE(key.has_value(), accepted);
    if (!key)
        return;
    QTEST(key->key, "key");
    QTEST(key->range, "range");
    QTEST(key->low, "low");
    QTEST(key->high, "high");
    QTEST(key->prefix, "prefix");
}

void TestTreeBuild::nestsCodesByLength_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("tree");

    // The outline line that names the block is the top node at depth 0. Each longer code nests
    // under the shorter one before it, and A01 returns to the A00 level.
    QTest::newRow("block under its outline line")
        << "A00-A09" << QStringList({"A00", "A000", "A001", "A01"})
        << QStringList({" A00-A09:腸道傳染病", ".A00 名A00", "..A000 名A000", "..A001 名A001", ".A01 名A01"});
    QTest::newRow("outline line with its trailing space trimmed")
        << "I80-I89" << QStringList({"I80"})
        << QStringList({" I80-I89:靜脈、淋巴管、淋巴結疾病", ".I80 名I80"});
    // When no outline line names the range there is no top node, so the three-character codes sit
    // at depth 0.
    QTest::newRow("range no outline line names")
        << "A00-A05" << QStringList({"A00", "A000", "A01", "A010", "A0100", "A02"})
        << QStringList({"A00 名A00", ".A000 名A000", "A01 名A01", ".A010 名A010", "..A0100 名A0100", "A02 名A02"});
    QTest::newRow("prefix: first row on top, its equals beside it")
        << "a0" << QStringList({"A00", "A000", "A01", "A010"})
        << QStringList({"A00 名A00", ".A000 名A000", "A01 名A01", ".A010 名A010"});
    // A01 has length 3, which no open level has; it lands beside A0001 under A000.
    QTest::newRow("shorter code of a length no open level has")
        << "A00-A09" << QStringList({"A000", "A0001", "A01"})
        << QStringList({" A00-A09:腸道傳染病", ".A000 名A000", "..A0001 名A0001", "..A01 名A01"});
    // Part of a line is no outline range: "A-" is inside " D3A-D3A:...".
    QTest::newRow("open range inside another line's range")
        << "A-" << QStringList({"A00", "A000"}) << QStringList({"A00 名A00", ".A000 名A000"});
    // "A00-A0" is only the start of A00-A09, so no outline line is used.
    QTest::newRow("start of an outline range")
        << "A00-A0" << QStringList({"A00"}) << QStringList({"A00 名A00"});
    // A prefix with no rows still yields one node, whose text is a single space.
    QTest::newRow("prefix without rows") << "Q9" << QStringList() << QStringList({" "});
    QTest::newRow("range without rows or outline line") << "Q9-Q9" << QStringList() << QStringList();
    QTest::newRow("range with its outline line only")
        << "B10-B10" << QStringList() << QStringList({" B10-B10:其它人類皰疹病毒"});
}

void TestTreeBuild::nestsCodesByLength()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    // The key is dereferenced unchecked, so every typed value in this table must be one
    // CodeTreeKey accepts.
    const BuiltTree tree = BuildCodeTree(*CodeTreeKeyFrom(typed), ChapterOutline(), RowsOf(codes));
    QTEST(Rendered(tree), "tree");
}

void TestTreeBuild::refusesCodesNestedTooDeep()
{
    QStringList codes;
    // Each code is one character longer than the last, so each nests under the one before it.
    for (int length = 1; length <= 21; ++length)
        codes << QString(length, u'A');
    const CodeTreeKey key = *CodeTreeKeyFrom(QStringLiteral("A-"));
    // The range's top node takes level 0, so 20 growing codes still fit.
    QVERIFY_THROWS_NO_EXCEPTION(BuildCodeTree(key, {}, RowsOf(codes.mid(0, 20))));
    // The twenty-first growing code goes one level past what the builder allows and is refused.
    QVERIFY_THROWS_EXCEPTION(icd::Error, BuildCodeTree(key, {}, RowsOf(codes)));
}

void TestTreeBuild::queriesTheKey_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");

    // Matches any code starting with A0, whatever the typed case; A15 does not start with A0 and
    // is left out.
    QTest::newRow("prefix, any case") << " a0 " << QStringList({"A00", "A000", "A001", "A01", "A010", "A0100", "A09"});
    QTest::newRow("dotted prefix") << "A00.0" << QStringList({"A000"});
    // The block also takes codes that extend its high end, so A010 and A0100 come in under A01.
    QTest::newRow("block with its longer codes") << "A00-A01" << QStringList({"A00", "A000", "A001", "A01", "A010", "A0100"});
    // An open range takes every code from X upward, Y00 included.
    QTest::newRow("open range") << "X-" << QStringList({"X00", "X000", "Y00"});
    QTest::newRow("lower-case range") << "a09-a15" << QStringList({"A09", "A15"});
    // % is matched as a character, not as a wildcard, so no code matches.
    QTest::newRow("percent is literal") << "A%" << QStringList();
    QTest::newRow("underscore is literal") << "A_0" << QStringList();
    // Later rows still read ICD10 and expect codes, so the table must survive this text unchanged.
    QTest::newRow("quotes") << "A0'; DROP TABLE ICD10; --" << QStringList();
    QTest::newRow("double quotes around a range") << "\"A-\"" << QStringList();
    QTest::newRow("two hyphens") << "--" << QStringList();
    // Names are not searched: 霍亂 is a name in the fixture, yet nothing comes back.
    QTest::newRow("Chinese") << "霍亂" << QStringList();
    QTest::newRow("10,000 characters") << QString(10000, u'%') << QStringList();
    QTest::newRow("10,000 characters with a hyphen")
        << QString(5000, u'A') + u'-' + QString(4999, u'霍') << QStringList({"B00", "X00", "X000", "Y00"});
}

void TestTreeBuild::queriesTheKey()
{
    QFETCH(QString, typed);
    QSqlQuery query(TestDatabase().connection());
    RunCodeTreeQuery(query, *CodeTreeKeyFrom(typed));
    QStringList codes;
    // Column 0 is the code. The comparison is order-sensitive, so rows must come back in the
    // listed order.
    while (query.next())
        codes << query.value(0).toString();
    QTEST(codes, "codes");
}

QTEST_GUILESS_MAIN(TestTreeBuild)
#include "test_treebuild.moc"
