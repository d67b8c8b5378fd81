/*
 * Runs the desk's hand-off against a stub consultation window on the X11 platform. A visit's codes
 * go to the window as one clipboard text of "|ICD10|" lines, and the desk's panel says how many
 * were sent. With no consultation window the clipboard is left as it was and the panel shows the
 * no-window notice instead. A module window attached to the desk carries the not-most-specific
 * notice in its title and feeds the desk's recent shelf, and an empty chapter-browser slot sends
 * nothing. Each Desk gets its own INI file under one temporary directory.
 */
#include "chapters/chapterbrowserwindow.h"
#include "desk/desk.h"
#include "desk/deskpanel.h"
#include "gui/codehandoff.h"
#include "gui/handoffnotice.h"
#include "gui/imagebutton.h"
#include "gui/modulewindow.h"
#include "tests/desk/deskfixture.h"
#include "tests/support/testsupport.h"
#include "tests/support/windowtestsupport.h"
#include "tests/support/x11windows.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The visit handed to a real consultation window in one step, and the
// hand-off's word when that window comes and goes.
class TestDeskHandOff final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void visitGoesInOneStep();
    void windowThatComesAndGoes();
    void nonSpecificCodeIsNamedAsItGoes();
    void emptySlotOfTheChapterBrowserSaysSo();

private:
    QTemporaryDir m_dir;
};

void TestDeskHandOff::initTestCase()
{
    // The helpers from x11windows look up and read X11 windows, so every test here needs the xcb
    // platform.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Every later test reads codes or the chapter browser through TestDatabase(); if this fails,
    // initTestCase fails and QtTest runs none of the tests.
    QVERIFY(OpenFixtureDatabase(DeskFixture));
}

void TestDeskHandOff::visitGoesInOneStep()
{
    Desk desk(std::make_unique<QSettings>(m_dir.filePath("one.ini"), QSettings::IniFormat));
    // Reading codes first lets add() look each code up; the order they are added is the order they
    // go out.
    desk.readCodesFrom(TestDatabase());
    for (const char *code : {"S93402A", "M5450", "G4700"})
        desk.add(code);
    // The stub must be running before the click; its window is gone once the RunningProcess leaves
    // scope, as windowThatComesAndGoes relies on.
    const RunningProcess stub = StartConsultationStub(ConsultationCaption);
    QVERIFY(stub);
    // One click sends all three codes as one text, one "|ICD10|" line each in the order added,
    // joined by newlines with none at the end.
    desk.panel().handOffButton()->click();
    QCOMPARE(ClipboardSeenElsewhere(), QStringLiteral("|ICD10|S93402A\n|ICD10|M5450\n|ICD10|G4700"));
    // The panel's saying counts the codes sent, 3 here.
    QCOMPARE(desk.panel().saying(), QStringLiteral("已傳送 3 碼至問診作業"));
}

void TestDeskHandOff::windowThatComesAndGoes()
{
    Desk desk(std::make_unique<QSettings>(m_dir.filePath("two.ini"), QSettings::IniFormat));
    desk.readCodesFrom(TestDatabase());
    desk.add("M436");
    // A known clipboard text shows later whether a hand-off wrote the clipboard at all.
    QGuiApplication::clipboard()->setText("before");
    {
        const RunningProcess stub = StartConsultationStub(ConsultationCaption);
        QVERIFY(stub);
        desk.handOffVisit();
        QCOMPARE(ClipboardSeenElsewhere(), QStringLiteral("|ICD10|M436"));
    }
    // QTRY_VERIFY polls until the ended stub's window is no longer found, so the next hand-off
    // meets no window.
    QTRY_VERIFY(!FindConsultationWindow());
    QGuiApplication::clipboard()->setText("between");
    // With no window the clipboard keeps "between" and the panel shows the no-window notice
    // instead of a count.
    desk.handOffVisit();
    QCOMPARE(desk.panel().saying(), NoConsultationWindowNotice);
    QCOMPARE(ClipboardSeenElsewhere(), QStringLiteral("between"));

    // A fresh stub under the same caption is found again and the same visit goes through as
    // before.
    const RunningProcess again = StartConsultationStub(ConsultationCaption);
    QVERIFY(again);
    desk.handOffVisit();
    QCOMPARE(ClipboardSeenElsewhere(), QStringLiteral("|ICD10|M436"));
}

void TestDeskHandOff::nonSpecificCodeIsNamedAsItGoes()
{
    const RunningProcess stub = StartConsultationStub(ConsultationCaption);
    QVERIFY(stub);
    // A module window attached to the desk: the codes it sends are the
    // recent ones.
    Desk desk(std::make_unique<QSettings>(m_dir.filePath("three.ini"), QSettings::IniFormat));
    ModuleWindow window(Module::CodeSearch, QStringLiteral("代碼查詢"), QSize(200, 100), TestMessages());
    // Attaching the window to the desk is what puts its hand-offs on the desk's recent shelf.
    desk.attach(&window, [] { return QString(); });
    // S9340 is still sent though it is not most specific; the title gets the notice with the code
    // dotted after three characters, S93.40.
    QCOMPARE(HandOffCodeFrom(&window, TestDatabase(), "S9340", WhenAbsent::StaySilent), HandOffResult::Sent);
    QCOMPARE(ClipboardSeenElsewhere(), QStringLiteral("|ICD10|S9340"));
    QCOMPARE(window.windowTitle(), QStringLiteral("代碼查詢　—　S93.40 不是最細碼，不可用於申報"));
    QCOMPARE(HandOffCodeFrom(&window, TestDatabase(), "S93402A", WhenAbsent::StaySilent), HandOffResult::Sent);
    QCOMPARE(window.windowTitle(), QStringLiteral("代碼查詢")); // a usable code clears it
    // The shelf lists the latest code first: S93402A went after S9340.
    QCOMPARE(desk.shelf().recent(), QStringList({"S93402A", "S9340"}));
}

void TestDeskHandOff::emptySlotOfTheChapterBrowserSaysSo()
{
    const RunningProcess stub = StartConsultationStub(ConsultationCaption);
    QVERIFY(stub);
    ChapterBrowserWindow form(TestDatabase(), TestMessages());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString caption = form.windowTitle();
    QGuiApplication::clipboard()->setText("before");
    // Picture 1 is an empty slot here: clicking it appends the empty-slot notice after the
    // full-width dash separator and leaves the clipboard at "before".
    QTest::mouseClick(form.sendPicture(1), Qt::LeftButton);
    QCOMPARE(form.windowTitle(), caption + QStringLiteral("　—　") + EmptySlotNotice);
    QCOMPARE(ClipboardSeenElsewhere(), QStringLiteral("before"));
}

QTEST_MAIN(TestDeskHandOff)
#include "test_deskhandoff.moc"
