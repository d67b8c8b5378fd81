/*
 * Drives Program with dummy module windows from DummyModules, against a copy of the fixture
 * database in a temporary directory. Each test gets a fresh, started Program from init, and
 * cleanup destroys it. Releasing a main-menu picture shows its module and records it as active;
 * activating the main window brings a hidden active module back, activating a module window
 * records it, closing a module clears the record, and the exit picture hides the main window.
 */
#include "gui/modulewindow.h"
#include "gui/imagebutton.h"
#include "program/program.h"
#include "mainmenu/mainwindow.h"
#include "tests/program/dummymodules.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Delivers a WindowActivate event straight to the widget, so the test does not wait on real focus
// changes.
void activate(QWidget *window)
{
    QEvent event(QEvent::WindowActivate);
    QApplication::sendEvent(window, &event);
}

// A click at 5,5 presses and releases inside the picture, so the left release runs its action.
void release(ImageButton *picture)
{
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

class TestModuleSwitching final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuPictureOpensItsModule_data();
    void menuPictureOpensItsModule();
    void mainWindowBringsTheActiveModuleBack();
    void closingEitherOfTwoModulesClearsTheActiveModule();
    void reopenedModuleKeepsItsInputs();
    void exitPictureClosesTheMainWindow();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Program> m_program;
    // The menu picture of module number 2 to 5.
    ImageButton *picture(int number);
};

void TestModuleSwitching::init()
{
    // The fixture goes in as icd9.mdb in the directory that is then handed to Program.
    QFile::copy(FixtureDatabase(""), m_dir.filePath("icd9.mdb"));
    m_program = std::make_unique<Program>(m_dir.path(), DummyModules());
    // Construction must not already have asked to terminate before start() is called.
    QVERIFY(!m_program->terminationRequested());
    m_program->start();
}

void TestModuleSwitching::cleanup()
{
    // Destroying the Program here means the next test starts with a fresh one from init.
    m_program.reset();
}

ImageButton *TestModuleSwitching::picture(int number)
{
    // moduleButtons holds the pictures of modules 2 to 5 in order, so number 2 is index 0.
    return m_program->mainWindow().moduleButtons()[size_t(number - 2)];
}

void TestModuleSwitching::menuPictureOpensItsModule_data()
{
    QTest::addColumn<int>("number");
    for (int number = 2; number <= 5; ++number)
        QTest::addRow("module %d", number) << number;
}

void TestModuleSwitching::menuPictureOpensItsModule()
{
    QFETCH(int, number);
    release(picture(number));
    QCOMPARE(m_program->activeModule(), ModuleNumbered(number));
    // Opened from nothing, only the picked module's window is visible.
    for (int other = 2; other <= 5; ++other)
        QCOMPARE(m_program->moduleWindow(ModuleNumbered(other))->isVisible(), other == number);
    // Pressing it again only brings the same window forward.
    release(picture(number));
    QCOMPARE(m_program->activeModule(), ModuleNumbered(number));
    QVERIFY(m_program->moduleWindow(ModuleNumbered(number))->isVisible());
}

void TestModuleSwitching::mainWindowBringsTheActiveModuleBack()
{
    // Nothing open: activating the main window shows nothing.
    activate(&m_program->mainWindow());
    for (int number = 2; number <= 5; ++number)
        QVERIFY(!m_program->moduleWindow(ModuleNumbered(number))->isVisible());

    release(picture(3));
    QWidget *tree = m_program->moduleWindow(ModuleNumbered(3));
    tree->hide(); // hidden behind the scenes, e.g. by the window manager
    // Activating the main window shows the hidden active module again and keeps it active.
    activate(&m_program->mainWindow());
    QVERIFY(tree->isVisible());
    QCOMPARE(m_program->activeModule(), ModuleNumbered(3));

    // Activating another module window records it.
    release(picture(4));
    // Module 2 was never opened by its picture; activating its window alone makes it the active
    // module.
    activate(m_program->moduleWindow(ModuleNumbered(2)));
    QCOMPARE(m_program->activeModule(), ModuleNumbered(2));
}

void TestModuleSwitching::closingEitherOfTwoModulesClearsTheActiveModule()
{
    // Closing the first-opened window or the active one clears the active module alike.
    for (int closed : {2, 5}) {
        release(picture(2));
        release(picture(5));
        QCOMPARE(m_program->activeModule(), ModuleNumbered(5));
        m_program->moduleWindow(ModuleNumbered(closed))->close();
        QCOMPARE(m_program->activeModule(), Module::None);
        QVERIFY(!m_program->moduleWindow(ModuleNumbered(closed))->isVisible());
        const int other = closed == 2 ? 5 : 2;
        QWidget *still = m_program->moduleWindow(ModuleNumbered(other));
        QVERIFY(still->isVisible());
        // With nothing active, hiding the other one too means main-window activation brings
        // neither back.
        still->hide();
        activate(&m_program->mainWindow());
        QVERIFY(!still->isVisible()); // neither is brought forward
        QVERIFY(!m_program->moduleWindow(ModuleNumbered(closed))->isVisible());
    }
}

void TestModuleSwitching::reopenedModuleKeepsItsInputs()
{
    release(picture(5));
    // The factory builds DummyModule windows, so the cast names the type it made.
    auto *search = static_cast<DummyModule *>(m_program->moduleWindow(ModuleNumbered(5)));
    search->input->setText(QStringLiteral("S52501A"));
    // Closing only hides the window; the same object comes back on the next release.
    search->close();
    QVERIFY(!search->isVisible());
    release(picture(5));
    QVERIFY(search->isVisible());
    QCOMPARE(search->input->text(), QStringLiteral("S52501A"));
}

void TestModuleSwitching::exitPictureClosesTheMainWindow()
{
    // The exit picture's release hides the main window.
    release(m_program->mainWindow().exitButton());
    QVERIFY(!m_program->mainWindow().isVisible());
}

QTEST_MAIN(TestModuleSwitching)
#include "test_moduleswitching.moc"
