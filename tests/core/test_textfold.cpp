/*
 * Checks that icd::FoldText on a QString and icd::FoldUtf8 on the same text's UTF-8 bytes give one
 * result. It also checks that HoldsCompatibilityIdeographs flags exactly the rows whose input
 * holds a compatibility ideograph. The rows probe both ends of the compatibility block and its
 * supplement, and the code points just outside them. Plain unified ideographs and ASCII must pass
 * through unchanged.
 */
#include "core/textfold.h"

#include <QTest>

class TestTextFold final : public QObject {
    Q_OBJECT
private slots:
    void foldsLookAlikes_data();
    void foldsLookAlikes();
};

void TestTextFold::foldsLookAlikes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::addColumn<bool>("compatibility"); // holds a compatibility ideograph

    // Makes a one-character string from a code point, so values above U+FFFF become surrogate
    // pairs.
    auto ch = [](char32_t c) { return QString::fromUcs4(&c, 1); };
    QTest::newRow("類 U+F9D0") << ch(0xF9D0) << QStringLiteral("類") << true;
    QTest::newRow("不 U+F967 in a name") << QStringLiteral("消化") + ch(0xF967) + QStringLiteral("良")
                                         << QStringLiteral("消化不良") << true;
    QTest::newRow("first of the block, 豈 U+F900") << ch(0xF900) << ch(0x8C48) << true;
    QTest::newRow("last of the block, U+FAD9") << ch(0xFAD9) << ch(0x9F8E) << true;
    QTest::newRow("supplement, U+2F800") << ch(0x2F800) << ch(0x4E3D) << true;
    QTest::newRow("supplement end, U+2FA1D") << ch(0x2FA1D) << ch(0x2A600) << true;
    // U+F8FF sits just before the block and must stay as it is.
    QTest::newRow("before the block, U+F8FF") << ch(0xF8FF) << ch(0xF8FF) << false;
    QTest::newRow("after the block, ﬀ U+FB00") << ch(0xFB00) << ch(0xFB00) << false;
    QTest::newRow("after the supplement, U+2FA20") << ch(0x2FA20) << ch(0x2FA20) << false;
    QTest::newRow("unified, unchanged") << QStringLiteral("類風濕性關節炎") << QStringLiteral("類風濕性關節炎") << false;
    QTest::newRow("ASCII") << QStringLiteral("Fracture, S52") << QStringLiteral("Fracture, S52") << false;
    // Composes an accent without flagging anything, so the fold also applies canonical
    // composition.
    QTest::newRow("decomposed accent composed") << QStringLiteral("e\u0301") << QStringLiteral("\u00e9") << false;
}

void TestTextFold::foldsLookAlikes()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QFETCH(bool, compatibility);
    QCOMPARE(icd::FoldText(text), folded);
    QCOMPARE(QString::fromUtf8(icd::FoldUtf8(text.toUtf8())), folded);
    QCOMPARE(icd::HoldsCompatibilityIdeographs(text.toUtf8()), compatibility);
}

QTEST_GUILESS_MAIN(TestTextFold)
#include "test_textfold.moc"
