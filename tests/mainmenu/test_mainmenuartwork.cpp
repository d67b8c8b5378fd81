#include "gui/language.h"
#include "mainmenu/mainmenuartwork.h"

#include <QApplication>
#include <QTest>

// The executable carries the main window's pictures as the build painted
// them; they must be what painting them now gives, pixel for pixel.
class TestMainMenuArtwork final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpFontsAndLanguage(*qApp); }
    void bakedPicturesAreThePaintedOnes_data();
    void bakedPicturesAreThePaintedOnes();
};

void TestMainMenuArtwork::bakedPicturesAreThePaintedOnes_data()
{
    QTest::addColumn<MainMenuPicture>("picture");
    for (MainMenuPicture picture : AllMainMenuPictures)
        QTest::addRow("picture %d", int(picture)) << picture;
}

void TestMainMenuArtwork::bakedPicturesAreThePaintedOnes()
{
    QFETCH(MainMenuPicture, picture);
    const QImage baked = BakedMainMenuPicture(picture);
    QVERIFY(!baked.isNull());
    QCOMPARE(baked.size(), MainMenuPictureSize(picture));
    const QImage painted = PaintMainMenuPicture(picture).toImage().convertToFormat(baked.format());
    QVERIFY(painted == baked);
    // What the main window shows on a screen of scale 1.
    QVERIFY(MainMenuPixmap(picture).toImage().convertToFormat(baked.format()) == baked);
}

QTEST_MAIN(TestMainMenuArtwork)
#include "test_mainmenuartwork.moc"
