/*
 * Tests ImageButton's pressed look and its released signal. A press shifts the picture two pixels
 * right and down and a release puts it back, whether or not the action runs. The left button acts
 * wherever it is released; the right and middle buttons act only when released inside. A second
 * button pressed while one is held neither moves the picture further nor fires on its own release.
 */
#include "gui/imagebutton.h"

#include <QSignalSpy>
#include <QTest>

class TestImageButton final : public QObject {
    Q_OBJECT
private slots:
    void pressAndRelease_data();
    void pressAndRelease();
    void secondButtonWhileHeldChangesNothing();
};

void TestImageButton::pressAndRelease_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<bool>("acts");
    const QPoint inside(10, 10);
    // Far outside the 60 by 60 picture, shifted or not.
    const QPoint outside(-40, 300);
    QTest::newRow("left inside") << Qt::LeftButton << inside << true;
    QTest::newRow("left outside") << Qt::LeftButton << outside << true;
    QTest::newRow("right inside") << Qt::RightButton << inside << true;
    QTest::newRow("right outside") << Qt::RightButton << outside << false;
    QTest::newRow("middle inside") << Qt::MiddleButton << inside << true;
    QTest::newRow("middle outside") << Qt::MiddleButton << outside << false;
}

void TestImageButton::pressAndRelease()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, acts);

    QWidget window;
    window.resize(400, 400);
    ImageButton picture(&window);
    picture.setGeometry(100, 100, 60, 60);
    window.show();
    QSignalSpy released(&picture, &ImageButton::released);
    QPoint where;
    // Records the picture's position at the moment released fires.
    connect(&picture, &ImageButton::released, this, [&] { where = picture.pos(); });

    // Three rounds show the picture is back at 100,100 each time, so the shift never piles up.
    for (int round = 0; round < 3; ++round) {
        QTest::mousePress(&picture, button, {}, QPoint(30, 30));
        QCOMPARE(picture.pos(), QPoint(102, 102));
        // The press moved the picture by 2,2, so taking 2,2 off the local point releases at the
        // same spot in the window as releaseAt would in the unmoved picture.
        QTest::mouseRelease(&picture, button, {}, releaseAt - QPoint(2, 2) + QPoint(0, 0));
        // Back in place every time, whether or not the action ran.
        QCOMPARE(picture.pos(), QPoint(100, 100));
    }
    // Each round either fires or not, so the count is 3 or 0.
    QCOMPARE(released.count(), acts ? 3 : 0);
    if (acts)
        QCOMPARE(where, QPoint(100, 100)); // the action runs after the picture moved back
}

void TestImageButton::secondButtonWhileHeldChangesNothing()
{
    QWidget window;
    ImageButton picture(&window);
    picture.setGeometry(10, 10, 60, 60);
    window.show();
    QSignalSpy released(&picture, &ImageButton::released);
    QTest::mousePress(&picture, Qt::LeftButton, {}, QPoint(5, 5));
    // The right press while the left is held leaves the shift at a single 2,2 step.
    QTest::mousePress(&picture, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(picture.pos(), QPoint(12, 12));
    // Releasing the second button neither moves the picture back nor fires.
    QTest::mouseRelease(&picture, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(picture.pos(), QPoint(12, 12));
    QTest::mouseRelease(&picture, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(picture.pos(), QPoint(10, 10));
    // Only the left button's release fires.
    QCOMPARE(released.count(), 1);
}

QTEST_MAIN(TestImageButton)
#include "test_imagebutton.moc"
