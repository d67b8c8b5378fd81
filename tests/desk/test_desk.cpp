/*
 * Drives a Desk and its DeskPanel over the DeskFixture codes. Codes are added by text, with or
 * without a dot, and the panel's `saying()` reports each outcome. `attach` gives a window keys
 * that act on the code a callback returns. The panel's keys move, remove and copy visit codes, and
 * the recent list re-adds codes. Hand-off is checked with no consultation window present. The
 * fixture database is opened once, and each case gets a new Desk with an empty settings file.
 * QTEST_MAIN provides the widget application the panels need.
 */
#include "desk/desk.h"
#include "desk/deskpanel.h"
#include "gui/handoffnotice.h"
#include "tests/desk/deskfixture.h"
#include "tests/support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The desk as the windows use it: codes added by key from any window, the
// panel's keys, and what it says when a code cannot go as asked.
class TestDesk final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void addingSaysWhatHappened_data();
    void addingSaysWhatHappened();
    void windowKeysAddAndStarTheCurrentCode();
    void panelKeysMoveRemoveAndCopy();
    void reusingARecentCodeTakesOneKey();
    void handOffWithoutTheWindowSaysSo();

private:
    std::unique_ptr<Desk> newDesk()
    {
        // Removing the file gives each case an empty shelf, so recent and starred codes never
        // carry over.
        QFile::remove(m_dir.filePath("desk.ini"));
        auto desk = std::make_unique<Desk>(std::make_unique<QSettings>(m_dir.filePath("desk.ini"), QSettings::IniFormat));
        // The desk learns the codes and their flags from the fixture before anything is added.
        desk->readCodesFrom(TestDatabase());
        return desk;
    }

    QTemporaryDir m_dir;
};

namespace {

QStringList codesOf(const VisitList &visit)
{
    QStringList codes;
    for (const CodeFacts &c : visit.codes())
        codes << c.code;
    return codes;
}

} // namespace

void TestDesk::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // The fixture includes 'N' codes such as M545 and S9340 that claims cannot use.
    QVERIFY(OpenFixtureDatabase(DeskFixture));
}

void TestDesk::addingSaysWhatHappened_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("visit");
    // Messages show the code dotted after its third character, while the visit keeps it without a
    // dot.
    QTest::newRow("most specific") << QStringList{"S93402A"} << "S93.402A 已加入本次看診" << QStringList{"S93402A"};
    QTest::newRow("typed with its dot") << QStringList{"M54.50"} << "M54.50 已加入本次看診" << QStringList{"M5450"};
    // A code that is not most specific still joins the visit and recent list, with a warning.
    QTest::newRow("not most specific") << QStringList{"S9340"} << "S93.40 不是最細碼，不可用於申報"
                                       << QStringList{"S9340"};
    // The second add only reports the code as already listed.
    QTest::newRow("twice") << QStringList{"G4700", "G4700"} << "G47.00 已在清單中" << QStringList{"G4700"};
    // An unknown code goes nowhere, not even into the recent list.
    QTest::newRow("not in the table") << QStringList{"Z9999"} << "Z99.99 不在代碼表中，未加入" << QStringList{};
}

void TestDesk::addingSaysWhatHappened()
{
    QFETCH(QStringList, added);
    QFETCH(QString, said);
    QFETCH(QStringList, visit);
    const auto desk = newDesk();
    for (const QString &code : added)
        desk->add(code);
    QCOMPARE(desk->panel().saying(), said);
    QCOMPARE(codesOf(desk->visit()), visit);
    QCOMPARE(desk->shelf().recent(), visit);
}

void TestDesk::windowKeysAddAndStarTheCurrentCode()
{
    const auto desk = newDesk();
    QWidget window;
    auto *field = new QLineEdit(&window);
    QString current = QStringLiteral("M5450");
    // The callback reads `current` by reference at each key press, so changing it between presses
    // changes what the keys act on.
    desk->attach(&window, [&current] { return current; });
    window.show();
    QTRY_VERIFY(desk->panel().isVisible()); // beside the window from its first showing
    QTRY_VERIFY(window.isActiveWindow());   // without taking the focus from it
    field->setFocus();

    QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier);
    current = QStringLiteral("G4700");
    // Codes keep the order in which they were added.
    QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(codesOf(desk->visit()), (QStringList{"M5450", "G4700"}));
    // Ctrl+Shift+D stars the current code instead of adding it.
    QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(desk->shelf().favourites(), QStringList{"G4700"});
    current.clear();
    // With no current code nothing is added, and the panel says so.
    QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(desk->visit().rowCount(), 2);
    QCOMPARE(desk->panel().saying(), QStringLiteral("沒有選取代碼，未加入"));

    // Every action names its key.
    for (const QAction *action : window.actions())
        QVERIFY2(action->toolTip().contains(action->shortcut().toString(QKeySequence::NativeText)),
                 qPrintable(action->toolTip()));
}

void TestDesk::panelKeysMoveRemoveAndCopy()
{
    const auto desk = newDesk();
    for (const char *code : {"S93402A", "M5450", "G4700"})
        desk->add(code);
    DeskPanel &panel = desk->panel();
    panel.show();
    // The panel shows without taking the focus; its keys work once it is
    // active, as a click makes it (on Windows that comes later than asked).
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QListView *view = panel.visitView();
    view->setFocus();
    // Row 2 is G4700, the last code added.
    view->setCurrentIndex(desk->visit().index(2));

    // Two Ctrl+Up presses take G4700 from row 2 to row 0, and the current row follows it.
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(codesOf(desk->visit()), (QStringList{"G4700", "S93402A", "M5450"}));
    QCOMPARE(view->currentIndex().row(), 0);
    QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier); // already first
    QCOMPARE(codesOf(desk->visit()), (QStringList{"G4700", "S93402A", "M5450"}));

    // Copy forms: Ctrl+C puts one code per line, Ctrl+Shift+C separates with commas, and
    // Ctrl+Alt+C adds each Chinese name; all keep the codes without dots.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("G4700\nS93402A\nM5450"));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("G4700,S93402A,M5450"));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("G4700 失眠症，未明示\nS93402A 左側踝部韌帶扭傷，初期照護\nM5450 下背痛，未明示"));

    // Delete removes the current row; Ctrl+Shift+Delete then empties the visit.
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(codesOf(desk->visit()), (QStringList{"S93402A", "M5450"}));
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(desk->visit().isEmpty());
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(panel.saying(), QStringLiteral("清單是空的，沒有代碼可複製"));
}

void TestDesk::reusingARecentCodeTakesOneKey()
{
    const auto desk = newDesk();
    // Newest first, so M436 ends up in row 1, shown dotted with its name.
    desk->shelf().noteUsed("M436");
    desk->shelf().noteUsed("G4700");
    DeskPanel &panel = desk->panel();
    panel.show();
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QListWidget *recent = panel.recentView();
    QCOMPARE(recent->count(), 2);
    QCOMPARE(recent->item(1)->text(), QStringLiteral("M43.6 斜頸"));
    recent->setFocus();
    recent->setCurrentRow(1);
    // Return adds the selected recent code while the recent order stays as it was.
    QTest::keyClick(recent, Qt::Key_Return);
    QCOMPARE(codesOf(desk->visit()), QStringList{"M436"});
    // The list stays as it was while codes are picked from it.
    QCOMPARE(desk->shelf().recent(), (QStringList{"G4700", "M436"}));
    QTest::keyClick(recent, Qt::Key_Up);
    QTest::keyClick(recent, Qt::Key_Return);
    QCOMPARE(codesOf(desk->visit()), (QStringList{"M436", "G4700"}));
    // Ctrl+Shift+D in the recent list stars its current code, G4700.
    QTest::keyClick(recent, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(panel.favouriteView()->count(), 1);
}

void TestDesk::handOffWithoutTheWindowSaysSo()
{
    const auto desk = newDesk();
    // The preset text shows that a failed hand-off leaves the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    desk->handOffVisit();
    QCOMPARE(desk->panel().saying(), QStringLiteral("清單是空的，沒有代碼可傳送"));
    desk->add("M5450");
    desk->handOffVisit();
    // With codes but no consultation window, the panel shows the shared notice.
    QCOMPARE(desk->panel().saying(), NoConsultationWindowNotice);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // A window's own hand-off says so only where asked: the designed
    // pictures stay silent.
    QWidget window;
    window.setWindowTitle(QStringLiteral("代碼查詢"));
    // StaySilent leaves the caption unchanged.
    QCOMPARE(HandOffCodeFrom(&window, TestDatabase(), "M5450", WhenAbsent::StaySilent), HandOffResult::NoWindow);
    QCOMPARE(window.windowTitle(), QStringLiteral("代碼查詢"));
    QCOMPARE(HandOffCodeFrom(&window, TestDatabase(), "M5450", WhenAbsent::SaySo), HandOffResult::NoWindow);
    // SaySo appends the notice after full-width spaces and a dash, and CaptionWithoutNotice
    // recovers the plain title.
    QCOMPARE(window.windowTitle(), QStringLiteral("代碼查詢　—　") + NoConsultationWindowNotice);
    QCOMPARE(CaptionWithoutNotice(&window), QStringLiteral("代碼查詢"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

QTEST_MAIN(TestDesk)
#include "test_desk.moc"
