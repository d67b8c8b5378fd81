/*
 * Table-driven checks of the code text helpers in icd: removing and inserting a code's dot, taking
 * the text before a colon, splitting a range, and scanning words. Each row pairs an input with its
 * exact expected output, so the rows record the edge cases: trimming, case kept as given, where a
 * dot is recognised, and the ten-character cap after it.
 */
#include "core/codetext.h"

#include <QTest>

class TestCodeText final : public QObject {
    Q_OBJECT
private slots:
    void stripCodeDot_data();
    void stripCodeDot();
    void insertCodeDot_data();
    void insertCodeDot();
    void textBeforeColon_data();
    void textBeforeColon();
    void splitRange_data();
    void splitRange();
    void nextWord_data();
    void nextWord();
};

void TestCodeText::stripCodeDot_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("dot after category") << "A00.1" << "A001";
    // Surrounding whitespace is trimmed, but lower case is not changed.
    QTest::newRow("spaces kept case") << "  s52.501a \t" << "s52501a";
    // Only a dot after three characters is removed. One after two is left alone.
    QTest::newRow("dot elsewhere stays") << "A0.01" << "A0.01";
    QTest::newRow("trailing dot") << "A00." << "A00";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("spaces only") << "    " << "";
    // The twelve digits after the dot are cut to ten: 1234567890.
    QTest::newRow("at most ten after the dot") << "A00.123456789012" << "A001234567890";
    QTest::newRow("no dot") << "S52501A" << "S52501A";
}

void TestCodeText::stripCodeDot()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(icd::StripCodeDot(text), result);
}

void TestCodeText::insertCodeDot_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("five digits") << "25001" << "250.01";
    QTest::newRow("category") << "250" << "250";
    QTest::newRow("already dotted") << "250.01" << "250.01";
    // The dot goes after the third character even when the text already has one elsewhere, so
    // E888.9 gains a second dot.
    QTest::newRow("dot in the wrong place") << "E888.9" << "E88.8.9";
    QTest::newRow("trimmed") << " V5889 " << "V58.89";
    QTest::newRow("empty") << "" << "";
    // Sixteen digits keep three before the dot and ten after it. The last three are dropped.
    QTest::newRow("at most ten after the dot") << "1234567890123456" << "123.4567890123";
}

void TestCodeText::insertCodeDot()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(icd::InsertCodeDot(text), result);
}

void TestCodeText::textBeforeColon_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("outline line") << "  A00-B99:傳染病  " << "A00-B99";
    // With no colon, the result is empty, not the whole text.
    QTest::newRow("no colon") << "傳染病" << "";
    QTest::newRow("first colon") << "a:b:c" << "a";
}

void TestCodeText::textBeforeColon()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(icd::TextBeforeColon(text), result);
}

void TestCodeText::splitRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::newRow("range") << "A00-B99" << "A00" << "B99";
    // A lone code becomes the high end, with the low end empty.
    QTest::newRow("single code") << "A00" << "" << "A00";
    // Neither side is trimmed, so the spaces stay in both ends.
    QTest::newRow("not trimmed") << " A00 - B99" << " A00 " << " B99";
    // The high end is cut to ten characters: B123456789.
    QTest::newRow("high cut at ten") << "A-B1234567890123" << "A" << "B123456789";
    QTest::newRow("open high") << "X-" << "X" << "";
}

void TestCodeText::splitRange()
{
    QFETCH(QString, text);
    QFETCH(QString, low);
    QFETCH(QString, high);
    const icd::CodeRange range = icd::SplitRange(text);
    QCOMPARE(range.low, low);
    QCOMPARE(range.high, high);
}

void TestCodeText::nextWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("runs of spaces") << "  S52501A  前臂骨折 " << QStringList{"S52501A", "前臂骨折"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("spaces only") << "   " << QStringList{};
    // Only the given separator splits. U+3000 stays inside the word.
    QTest::newRow("full-width space is no separator") << "左側\u3000骨折" << QStringList{"左側\u3000骨折"};
    QTest::newRow("one word") << "A000" << QStringList{"A000"};
}

void TestCodeText::nextWord()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    // Scanning starts at position 1. NextWord advances the position and returns false once no word
    // is left.
    int position = 1;
    QString word;
    QStringList found;
    while (icd::NextWord(text, u' ', position, word))
        found << word;
    QCOMPARE(found, words);
    // After the final false return, word has been cleared.
    QVERIFY(word.isEmpty());
    // value(0) yields an empty string when no words were found, which FirstWord must then return.
    QCOMPARE(icd::FirstWord(text), words.value(0));
}

QTEST_APPLESS_MAIN(TestCodeText)
#include "test_codetext.moc"
