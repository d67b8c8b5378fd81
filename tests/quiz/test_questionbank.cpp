/*
 * Checks QuestionBank loading and its line accessors, together with the Big5 length and cut
 * helpers they rely on. LoadQuestionBank reads the file into BankLines and records in
 * QuestionIndex the numbers of lines that hold Q:. The accessors take such a line number and read
 * the question, key and answer lines that follow it. Errors arrive as icd::Error and are collected
 * by raisedMessage. Cases cover line endings, encodings, cut characters, key parsing, truncated
 * blocks, unreadable paths, reloads, hostile input and the bank that ships.
 */
#include "core/error.h"
#include "tests/quiz/bankfixture.h"
#include "core/big5text.h"
#include "core/legacycodec.h"
#include "quiz/questionbank.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

QString raisedMessage(const std::function<void()> &operation)
{
    // Returns the message of a raised icd::Error, or an empty string when the operation completes;
    // other exception types pass through.
    try {
        operation();
    } catch (const icd::Error &error) {
        return error.message();
    }
    return {};
}

} // namespace

class TestQuestionBank final : public QObject {
    Q_OBJECT
private slots:
    void linesAndQuestions_data();
    void linesAndQuestions();
    void blockTexts();
    void cutAtCharacters_data();
    void cutAtCharacters();
    void keyDigit_data();
    void keyDigit();
    void cutBlockRaisesListIndex();
    void missingFileKeepsTheBank();
    void reloadTakesEdits();
    void hostileFilesDoNotCrash_data();
    void hostileFilesDoNotCrash();
    void sampleBank();

private:
    QTemporaryDir m_dir;
};

void TestQuestionBank::linesAndQuestions_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("questions");

    const QStringList block{"Q:一", "A:1", "1.甲", "2.乙", "3.丙", "4.丁"};
    // CR LF, LF and CR alone each end a line, giving the same six lines.
    QTest::newRow("CR LF") << Big5("Q:一\r\nA:1\r\n1.甲\r\n2.乙\r\n3.丙\r\n4.丁\r\n") << block << QList<int>{0};
    QTest::newRow("LF") << Big5("Q:一\nA:1\n1.甲\n2.乙\n3.丙\n4.丁\n") << block << QList<int>{0};
    QTest::newRow("CR") << Big5("Q:一\rA:1\r1.甲\r2.乙\r3.丙\r4.丁\r") << block << QList<int>{0};
    QTest::newRow("no final line end") << Big5("Q:一\r\nA:1\r\n1.甲\r\n2.乙\r\n3.丙\r\n4.丁") << block << QList<int>{0};
    // The bytes are CR, then CR LF, then LF: three empty lines and no question.
    QTest::newRow("empty lines count") << QByteArray("\r\r\n\n") << QStringList{"", "", ""} << QList<int>{};
    QTest::newRow("empty file") << QByteArray() << QStringList{} << QList<int>{};
    QTest::newRow("remarks and empty lines between blocks")
        << Big5("標題\r\n\r\nQ:一\r\nA:1\r\n1\r\n2\r\n3\r\n4\r\n\r\n備註\r\nQ:二\r\nA:2\r\n1\r\n2\r\n3\r\n4\r\n")
        << QStringList{"標題", "", "Q:一", "A:1", "1", "2", "3", "4", "", "備註", "Q:二", "A:2", "1", "2", "3", "4"}
        << QList<int>{2, 10};
    // A line counts as a question wherever Q: appears in it, so a line with a prefix, or an answer
    // line holding Q:, is indexed too.
    QTest::newRow("text before Q:") << Big5("12.Q:題\r\n") << QStringList{"12.Q:題"} << QList<int>{0};
    QTest::newRow("answer line holding Q:")
        << Big5("Q:一\r\nA:1\r\n1.Q:甲\r\n2.乙\r\n") << QStringList{"Q:一", "A:1", "1.Q:甲", "2.乙"} << QList<int>{0, 2};
    QTest::newRow("lower case is no question") << QByteArray("q:x\r\n") << QStringList{"q:x"} << QList<int>{};
    // 十 is A4 51 in Big5: its second byte and a colon are the bytes of "Q:".
    QTest::newRow("Q byte inside a character") << Big5("一十:二\r\n") << QStringList{"一十:二"} << QList<int>{};
    QTest::newRow("NUL ends the text")
        << QByteArray("Q:a\r\nA:1\0Q:b\r\nA:2\r\n", 19) << QStringList{"Q:a", "A:1"} << QList<int>{0};
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBFQ:\xE4\xB8\xAD\r\nA:1\r\n") << QStringList{"Q:中", "A:1"} << QList<int>{0};
    QTest::newRow("UTF-8 without byte-order mark")
        << QString("Q:中文\nA:3\n").toUtf8() << QStringList{"Q:中文", "A:3"} << QList<int>{0};
    // Bytes that are not valid UTF-8 are decoded as Big5.
    QTest::newRow("Big5 that happens to be no UTF-8") << Big5("Q:中文\nA:3\n") << QStringList{"Q:中文", "A:3"}
                                                      << QList<int>{0};
}

void TestQuestionBank::linesAndQuestions()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, questions);

    QuestionBank bank(WriteBank(m_dir, bytes));
    bank.LoadQuestionBank();
    QCOMPARE(bank.BankLines, lines);
    QCOMPARE(bank.QuestionIndex, questions);
}

void TestQuestionBank::blockTexts()
{
    QuestionBank bank(WriteBank(m_dir, Big5("前言\r\n3.Q:頸椎痛的編碼?\r\nA:2\r\n1.M54.2\r\n２.M54.5\r\n3.\r\n4\r\n")));
    bank.LoadQuestionBank();
    QCOMPARE(bank.QuestionIndex, QList<int>{1});
    // The first two bytes go whatever they are.
    QCOMPARE(bank.questionText(1), QString("Q:頸椎痛的編碼?"));
    QCOMPARE(bank.keyLine(1), QString("A:2"));
    QCOMPARE(bank.rightAnswerNumber(1), 2);
    // Answer texts drop their first two bytes. "1.M54.2" loses "1."; the full-width digit is two
    // bytes on its own, so ".M54.5" keeps the dot; "3." and "4" leave nothing.
    QCOMPARE(bank.screenAnswerText(1, 1), QString("M54.2"));
    QCOMPARE(bank.screenAnswerText(1, 2), QString(".M54.5"));
    QCOMPARE(bank.screenAnswerText(1, 3), QString());
    QCOMPARE(bank.screenAnswerText(1, 4), QString());
    // answerLine returns the whole line, label included.
    QCOMPARE(bank.answerLine(1, 2), QString("２.M54.5"));
}

void TestQuestionBank::cutAtCharacters_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");

    const QString chinese(130, QChar(u'中'));
    // After the 2 skipped bytes, "a" takes 1 byte and each 中 takes 2, so 250 bytes would end in
    // the middle of the 125th character. That character is left out, giving 1 + 124*2 = 249 bytes.
    QTest::newRow("250 bytes end inside a character")
        << "Q:a" + chinese << "a" + QString(124, QChar(u'中'));
    // Without the "a", 125 characters fill exactly 250 bytes.
    QTest::newRow("250 bytes end between characters") << "Q:" + chinese << QString(125, QChar(u'中'));
    QTest::newRow("ASCII cut at 250") << "Q:" + QString(300, 'x') << QString(250, 'x');
    // Byte 2 falls in the second half of 中, so the whole character is dropped and the cut starts
    // at "abc".
    QTest::newRow("character across the second byte") << "x中abc" << "abc";
    // The two halves of a surrogate pair stay together as one character.
    QTest::newRow("surrogate pair is one character") << QString("Q:") + QString::fromUcs4(U"𠀋") + "a"
                                                     << QString::fromUcs4(U"𠀋") + "a";
}

void TestQuestionBank::cutAtCharacters()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    QCOMPARE(icd::Big5Mid(line, 2, 250), shown);
    // Every cut fits in 250 bytes.
    QVERIFY(icd::Big5Length(shown) <= 250);
}

void TestQuestionBank::keyDigit_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("error");
    // Only the text after "A:" is read as the number. A trailing blank is accepted, while a
    // letter, a full-width digit or nothing raises with that text quoted.
    QTest::newRow("digit") << "A:3" << 3 << "";
    QTest::newRow("trailing blank") << "A:2 " << 2 << "";
    QTest::newRow("letter") << "A:x" << 0 << "'x' is not a valid integer value";
    QTest::newRow("full-width digit") << "A:３" << 0 << "'３' is not a valid integer value";
    QTest::newRow("short") << "A:" << 0 << "'' is not a valid integer value";
}

void TestQuestionBank::keyDigit()
{
    QFETCH(QString, key);
    QFETCH(int, number);
    QFETCH(QString, error);
    QuestionBank bank(WriteBank(m_dir, Big5("Q:題\r\n" + key + "\r\n")));
    bank.LoadQuestionBank();
    int result = 0;
    // result stays 0 when rightAnswerNumber raises.
    QCOMPARE(raisedMessage([&] { result = bank.rightAnswerNumber(0); }), error);
    QCOMPARE(result, number);
}

void TestQuestionBank::cutBlockRaisesListIndex()
{
    // The block stops after answer 2, so the bank has four lines.
    QuestionBank bank(WriteBank(m_dir, Big5("Q:一\r\nA:1\r\n1.甲\r\n2.乙\r\n")));
    bank.LoadQuestionBank();
    QCOMPARE(bank.screenAnswerText(0, 2), QString("乙"));
    QCOMPARE(raisedMessage([&] { bank.screenAnswerText(0, 3); }), QString("List index out of bounds (4)"));
    // questionLine(1) fails with index 1 even though the bank has four lines, so its argument
    // counts entries of QuestionIndex, which holds one here.
    QCOMPARE(raisedMessage([&] { bank.questionLine(1); }), QString("List index out of bounds (1)"));
}

void TestQuestionBank::missingFileKeepsTheBank()
{
    const QString path = WriteBank(m_dir, NumberedBank(2));
    QuestionBank bank(path);
    bank.LoadQuestionBank();
    const QStringList lines = bank.BankLines;
    // A failed reload raises with the native path and leaves the earlier lines and index in place.
    QFile::remove(path);
    QCOMPARE(raisedMessage([&] { bank.LoadQuestionBank(); }), "Cannot open file " + QDir::toNativeSeparators(path));
    QCOMPARE(bank.BankLines, lines);
    QCOMPARE(bank.QuestionIndex, (QList<int>{0, 7}));

    // A folder path fails with the same message as a missing file.
    QuestionBank folder(m_dir.path());
    QCOMPARE(raisedMessage([&] { folder.LoadQuestionBank(); }), "Cannot open file " + QDir::toNativeSeparators(m_dir.path()));

#ifndef Q_OS_WIN
    // A pipe is named, never opened: opening it would wait for ever.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QVERIFY(raisedMessage([&] { bank.LoadQuestionBank(); }).contains(QStringLiteral("具名管道")));
    QCOMPARE(bank.BankLines, lines);
    // Removing the pipe leaves no special file behind for later cases, which write qa.txt at the
    // same path.
    QFile::remove(path);
#endif
}

void TestQuestionBank::reloadTakesEdits()
{
    const QString path = WriteBank(m_dir, NumberedBank(3));
    QuestionBank bank(path);
    bank.LoadQuestionBank();
    QCOMPARE(bank.QuestionIndex.size(), 3);
    // Loading again reads the file afresh and replaces the old lines, growing the index from 3 to
    // 5.
    WriteBank(m_dir, NumberedBank(5));
    bank.LoadQuestionBank();
    QCOMPARE(bank.QuestionIndex.size(), 5);
    QCOMPARE(bank.questionText(bank.QuestionIndex[4]), QString("第5題"));
}

void TestQuestionBank::hostileFilesDoNotCrash_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    // A fixed seed makes the garbage the same on every run.
    QRandomGenerator random(7);
    for (char &byte : garbage)
        byte = char(random.bounded(256));
    QTest::newRow("binary garbage") << garbage;
    // 5000 double-byte characters make a 10,000-byte question line, far past the 250-byte cut.
    QTest::newRow("10,000-byte question line") << Big5("Q:" + QString(5000, QChar(u'長')) + "\r\nA:1\r\n");
    QByteArray huge;
    huge.reserve(50 * 1024 * 1024);
    // Each repeat adds a full block, 200 garbage bytes and a line end, until the bank passes 50
    // MB.
    const QByteArray block = BankBlock("很長的題庫", "1", {"甲", "乙", "丙", "丁"}) + garbage.left(200) + "\r\n";
    while (huge.size() < 50 * 1024 * 1024)
        huge += block;
    QTest::newRow("50 MB") << huge;
}

void TestQuestionBank::hostileFilesDoNotCrash()
{
    QFETCH(QByteArray, bytes);
    QuestionBank bank(WriteBank(m_dir, bytes));
    bank.LoadQuestionBank();
    for (int q : bank.QuestionIndex) {
        QVERIFY(icd::Big5Length(bank.questionText(q)) <= 250);
        for (int k = 1; k <= 4; ++k) {
            // Short blocks and unreadable keys raise icd::Error, which is expected here. Any other
            // exception or a crash fails the case, and every text that is returned must fit in 250
            // bytes.
            try {
                QVERIFY(icd::Big5Length(bank.screenAnswerText(q, k)) <= 250);
                bank.rightAnswerNumber(q);
            } catch (const icd::Error &) {
            }
        }
    }
}

// The bank that ships: Big5 with CR LF, six-line blocks, every key an answer.
void TestQuestionBank::sampleBank()
{
    // ICD_SOURCE_DIR is a macro naming the folder that holds data/qa.txt.
    QFile file(QStringLiteral(ICD_SOURCE_DIR "/data/qa.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    // Every LF has a CR before it and every CR has an LF after it, so all line ends are CR LF.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    // For this file the bank's own decoding gives the same text as plain Big5.
    QCOMPARE(DecodeQuestionBank(bytes), icd::DecodeLegacy(bytes, icd::LegacyEncoding::Big5));

    QuestionBank bank(QStringLiteral(ICD_SOURCE_DIR "/data/qa.txt"));
    bank.LoadQuestionBank();
    QVERIFY2(bank.QuestionIndex.size() >= 40, qPrintable(QString::number(bank.QuestionIndex.size())));
    // Splitting on LF keeps the CR at the end of each piece; since every line end is CR LF, piece
    // i is bank line i.
    const QList<QByteArray> byteLines = bytes.split('\n');
    static const QRegularExpression keyLine(QStringLiteral("^A:[1-4]$"));
    static const QRegularExpression answerLine(QStringLiteral("^[1-4]\\.\\S"));
    for (int q : bank.QuestionIndex) {
        QVERIFY(bank.line(q).startsWith("Q:"));
        QVERIFY2(keyLine.match(bank.keyLine(q)).hasMatch(), qPrintable(bank.line(q)));
        for (int k = 1; k <= 4; ++k) {
            QVERIFY(bank.answerLine(q, k).startsWith(QString::number(k) + "."));
            QVERIFY(answerLine.match(bank.answerLine(q, k)).hasMatch());
        }
        // The Big5 length of a decoded line equals its byte count minus the trailing CR, so
        // decoding loses no byte.
        QCOMPARE(icd::Big5Length(bank.line(q)), int(byteLines[q].size() - 1));
    }
    for (qsizetype i = 0; i < bank.BankLines.size(); ++i) {
        // The absence of replacement characters means every byte was decoded.
        QVERIFY2(!bank.BankLines[i].contains(QChar::ReplacementCharacter), qPrintable(bank.BankLines[i]));
        // Readers that search bytes for "Q:" find the same questions.
        QCOMPARE(byteLines[i].contains("Q:"), bank.QuestionIndex.contains(int(i)));
    }
}

QTEST_GUILESS_MAIN(TestQuestionBank)
#include "test_questionbank.moc"
