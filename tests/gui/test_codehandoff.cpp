/*
 * Tests CodeHandOff under X11 against a stub process that shows a window with a given caption. A
 * hand-off writes the clipboard only when FindConsultationWindow finds a window whose caption is
 * exactly ConsultationCaption; ClipboardSeenElsewhere reads the clipboard back as another client
 * sees it. After a hand-off the window must be active and neither minimised nor maximised, with or
 * without a window manager.
 */
#include "gui/codehandoff.h"
#include "gui/consultationwindow.h"
#include "tests/support/x11windows.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

class TestCodeHandOff final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nothingWithoutTheWindow();
    void onlyTheExactCaptionMatches_data();
    void onlyTheExactCaptionMatches();
    void handsTheCodeToTheWindow_data();
    void handsTheCodeToTheWindow();
};

void TestCodeHandOff::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestCodeHandOff::nothingWithoutTheWindow()
{
    // A known text shows whether the hand-off touched the clipboard.
    QGuiApplication::clipboard()->setText("before");
    QVERIFY(!FindConsultationWindow());
    CodeHandOff("A000");
    QCOMPARE(ClipboardSeenElsewhere(), "before");
}

void TestCodeHandOff::onlyTheExactCaptionMatches_data()
{
    QTest::addColumn<QString>("caption");
    // Each caption is one small edit away from the real one, and none may match.
    QTest::newRow("more after") << QStringLiteral("醫師問診作業(二)");
    QTest::newRow("more before") << QStringLiteral("新醫師問診作業");
    QTest::newRow("trailing space") << QStringLiteral("醫師問診作業 ");
    QTest::newRow("one character less") << QStringLiteral("醫師問診作");
    QTest::newRow("one character other") << QStringLiteral("醫師問診作業").replace(u'業', u'葉');
}

void TestCodeHandOff::onlyTheExactCaptionMatches()
{
    QFETCH(QString, caption);
    const RunningProcess stub = StartConsultationStub(caption);
    QVERIFY(stub);
    QVERIFY(!FindConsultationWindow());
}

void TestCodeHandOff::handsTheCodeToTheWindow_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::addColumn<QString>("state");
    // Without a window manager the stub only starts normal; with one it also starts maximised or
    // minimised, and the hand-off must bring it back to a normal active window.
    QTest::newRow("no window manager") << false << "normal";
    QTest::newRow("normal") << true << "normal";
    QTest::newRow("maximised") << true << "maximized";
    QTest::newRow("minimised") << true << "minimized";
}

void TestCodeHandOff::handsTheCodeToTheWindow()
{
    QFETCH(bool, windowManager);
    QFETCH(QString, state);
    // Declared outside the if so the window manager keeps running for the rest of the test.
    RunningProcess openbox;
    if (windowManager) {
        openbox = StartWindowManager();
        QVERIFY(openbox);
    }
    const RunningProcess stub = StartConsultationStub(ConsultationCaption, state);
    QVERIFY(stub);
    const std::optional<WindowHandle> window = FindConsultationWindow();
    QVERIFY(window);

    QGuiApplication::clipboard()->setText("before");
    // An empty code is not handed off even with the window present.
    CodeHandOff(QString());
    QCOMPARE(ClipboardSeenElsewhere(), "before");

    CodeHandOff("A000");
    QCOMPARE(ClipboardSeenElsewhere(), "|ICD10|A000");
    // Activation can lag behind the clipboard write, so it is polled.
    QTRY_VERIFY(WindowState(*window).active);
    const X11WindowState after = WindowState(*window);
    QVERIFY(!after.minimised);
    QVERIFY(!after.maximised);
}

QTEST_MAIN(TestCodeHandOff)
#include "test_codehandoff.moc"
