/*
 * Table-driven checks of icd text rules. Big5Length counts one byte per ASCII character and two
 * per other character or surrogate pair. LeftBig5 cuts text to a byte budget without splitting a
 * character. DecodeText prefers a byte-order mark, then valid UTF-8, then the given legacy
 * encoding. EncodeLegacy writes ? for characters the encoding lacks. DatabaseFileKindOf sorts
 * files by their leading bytes.
 */
#include "core/big5text.h"
#include "core/legacycodec.h"
#include "core/codetables.h"
#include "core/textdecoding.h"

#include <QTest>

// The text rules that the program and the data tool share: Big5 lengths
// and cuts, the reading of legacy files, and the database file signatures.
class TestTextRules final : public QObject {
    Q_OBJECT
private slots:
    void big5Length_data();
    void big5Length();
    void leftBig5NeverSplitsACharacter_data();
    void leftBig5NeverSplitsACharacter();
    void decodesAsThePublisherWrote_data();
    void decodesAsThePublisherWrote();
    void encodesAsThePublisherWrote_data();
    void encodesAsThePublisherWrote();
    void tellsDatabaseFilesApart_data();
    void tellsDatabaseFilesApart();
};

void TestTextRules::big5Length_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ASCII") << QString("A00.1 x") << 7;
    QTest::newRow("Chinese") << QString("霍亂") << 4;
    QTest::newRow("mixed") << QString("A00霍亂") << 7;
    // A surrogate pair counts as one two-byte character, not two.
    QTest::newRow("surrogate pair is one character") << QString::fromUcs4(U"𠀋") << 2;
    // A lone surrogate of either kind still counts as two bytes.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD840)) << 2;
    QTest::newRow("lone low surrogate") << QString(QChar(0xDC0B)) << 2;
}

void TestTextRules::big5Length()
{
    QFETCH(QString, text);
    QTEST(icd::Big5Length(text), "length");
}

void TestTextRules::leftBig5NeverSplitsACharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("left");
    QTest::newRow("whole") << QString("A霍") << 3 << QString("A霍");
    // With a budget of 4: A takes 1 and 霍 takes 2, making 3. 亂 would make 5, so the cut falls
    // after 霍.
    QTest::newRow("half a character left out") << QString("A霍亂") << 4 << QString("A霍");
    // The pair would bring the total to 3, over the budget of 2, so it is left out whole.
    QTest::newRow("surrogate pair kept whole") << QString("A") + QString::fromUcs4(U"𠀋") << 2 << QString("A");
    // One byte cannot hold a two-byte character, so the result is empty.
    QTest::newRow("nothing fits") << QString("霍") << 1 << QString();
}

void TestTextRules::leftBig5NeverSplitsACharacter()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QTEST(icd::LeftBig5(text, bytes), "left");
}

void TestTextRules::decodesAsThePublisherWrote_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("legacy");
    QTest::addColumn<QString>("text");
    const QString chinese = QStringLiteral("霍亂 cholera");
    // The Big5 input is made by EncodeLegacy itself, so that row also checks a round trip.
    const QByteArray big5 = icd::EncodeLegacy(chinese, icd::LegacyEncoding::Big5);
    // The byte-order mark wins over the legacy argument.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + chinese.toUtf8() << int(icd::LegacyEncoding::Big5)
                                     << chinese;
    // Valid UTF-8 is read as UTF-8 even when Big5 is passed.
    QTest::newRow("valid UTF-8") << chinese.toUtf8() << int(icd::LegacyEncoding::Big5) << chinese;
    QTest::newRow("Big5") << big5 << int(icd::LegacyEncoding::Big5) << chinese;
    QTest::newRow("Windows-1252") << QByteArray("caf\xE9") << int(icd::LegacyEncoding::Windows1252)
                                  << QString::fromUtf8("café");
    // Code page 950, as Windows writes Big5, has the euro sign.
    QTest::newRow("Big5 euro sign") << QByteArray("\xA3\xE1 5") << int(icd::LegacyEncoding::Big5)
                                    << QString::fromUtf8("€ 5");
#ifndef Q_OS_WIN
    // Windows' own conversion reads bytes that make no character its own way.
    QTest::newRow("Big5 lead byte before a space") << QByteArray("\xA1 x") << int(icd::LegacyEncoding::Big5)
                                                   << QString::fromUtf8("\uFFFD x");
    // A lead byte cut off at the end of the input becomes one U+FFFD, and the A before it is kept.
    QTest::newRow("Big5 cut at the end") << QByteArray("A\xA4") << int(icd::LegacyEncoding::Big5)
                                         << QString::fromUtf8("A\uFFFD");
#endif
}

void TestTextRules::encodesAsThePublisherWrote_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("legacy");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Big5") << QStringLiteral("霍亂 A00") << int(icd::LegacyEncoding::Big5)
                          << QByteArray("\xC0\x4E\xB6\xC3 A00");
    QTest::newRow("Big5 euro sign") << QStringLiteral("€") << int(icd::LegacyEncoding::Big5) << QByteArray("\xA3\xE1");
    // The missing é becomes one ?, and the rest is still encoded.
    QTest::newRow("a character Big5 lacks") << QStringLiteral("é霍") << int(icd::LegacyEncoding::Big5)
                                            << QByteArray("?\xC0\x4E");
    QTest::newRow("Windows-1252") << QStringLiteral("café") << int(icd::LegacyEncoding::Windows1252)
                                  << QByteArray("caf\xE9");
    QTest::newRow("a character Windows-1252 lacks") << QStringLiteral("霍!") << int(icd::LegacyEncoding::Windows1252)
                                                    << QByteArray("?!");
    QTest::newRow("empty") << QString() << int(icd::LegacyEncoding::Big5) << QByteArray();
}

void TestTextRules::encodesAsThePublisherWrote()
{
    QFETCH(QString, text);
    QFETCH(int, legacy);
    // The enum is carried as int in the data columns and cast back here.
    QTEST(icd::EncodeLegacy(text, icd::LegacyEncoding(legacy)), "bytes");
}

void TestTextRules::decodesAsThePublisherWrote()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, legacy);
    QTEST(icd::DecodeText(bytes, icd::LegacyEncoding(legacy)), "text");
}

void TestTextRules::tellsDatabaseFilesApart_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("kind");
    // Sizes are given explicitly because these signatures hold zero bytes, and QByteArray built
    // from a bare char pointer would stop at the first one.
    QTest::newRow("SQLite") << QByteArray("SQLite format 3\0\x10\0", 19) << int(icd::DatabaseFileKind::SQLite);
    // Jet and ACE signatures both count as Access.
    QTest::newRow("Jet") << QByteArray("\0\x01\0\0Standard Jet DB\0", 20) << int(icd::DatabaseFileKind::Access);
    QTest::newRow("ACE") << QByteArray("\0\x01\0\0Standard ACE DB\0", 20) << int(icd::DatabaseFileKind::Access);
    QTest::newRow("text") << QByteArray("ICD10_NO\tname\n") << int(icd::DatabaseFileKind::Other);
    // Twelve bytes, only the start of the Access signature, are not enough to be recognised.
    QTest::newRow("shorter than a signature") << QByteArray("\0\x01\0\0Standard", 12) << int(icd::DatabaseFileKind::Other);
    QTest::newRow("empty") << QByteArray() << int(icd::DatabaseFileKind::Other);
}

void TestTextRules::tellsDatabaseFilesApart()
{
    QFETCH(QByteArray, head);
    // The kind is cast to int to match the int column.
    QTEST(int(icd::DatabaseFileKindOf(head)), "kind");
}

QTEST_GUILESS_MAIN(TestTextRules)
#include "test_textrules.moc"
