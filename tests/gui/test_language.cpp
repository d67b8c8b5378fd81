/*
 * Checks that SetUpFontsAndLanguage maps the face names asked for onto installed families and
 * turns Qt's standard button text into Chinese.
 */
#include "gui/language.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>

class TestLanguage final : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test, so every font lookup and translation below goes through this
    // setup.
    void initTestCase() { SetUpFontsAndLanguage(*qApp); }
    void namedFacesResolveToInstalledOnes_data();
    void namedFacesResolveToInstalledOnes();
    void standardButtonsReadInChinese();
};

void TestLanguage::namedFacesResolveToInstalledOnes_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Ming") << "細明體" << "AR PL UMing TW";
    QTest::newRow("Kai") << "標楷體" << "AR PL UKai TW";
    QTest::newRow("Times") << "Times" << "DejaVu Serif";
}

void TestLanguage::namedFacesResolveToInstalledOnes()
{
    QFETCH(QString, named);
    QFETCH(QString, expected);
    // QFontInfo reports the family actually chosen rather than the one named, so this shows the
    // substitution took effect.
    QCOMPARE(QFontInfo(QFont(named)).family(), expected);
}

void TestLanguage::standardButtonsReadInChinese()
{
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("確定"));
}

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
