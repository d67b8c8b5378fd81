/*
 * Owns the main window and the four module windows and spreads out the modules' creation. The
 * constructor builds the main window, which opens the database, and gives it moduleWindow as its
 * source of modules. start shows the main window and arms AfterFirstPaint; once the window has
 * painted, its callback flushes the drawing and createNextModule makes one module per event-loop
 * turn. moduleWindow makes any missing modules up to the one asked for at once, so creation keeps
 * the order 2 to 5 either way.
 */
#include "app/program.h"

#include "app/activemodule.h"
#include "app/tform1.h"
#include "db/codedatabase.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QTimer>

namespace {

constexpr int firstModule = 2;
constexpr int lastModule = 5;

// Calls back once, from the event loop, after the watched window's first
// paint (of the window or of any widget in it): by then its pixels are on
// their way to the screen.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget *window, std::function<void()> callback)
        : m_window(window)
        , m_callback(std::move(callback))
    {
        // Filters events application-wide because the first paint may go to a child widget rather
        // than to the window itself.
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            qApp->removeEventFilter(this);
            // The filter is removed before the callback is queued, so it fires once; with this
            // object as context, the queued call is dropped if the object is destroyed first.
            QTimer::singleShot(0, this, m_callback);
        }
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_callback;
};

} // namespace

Program::Program(const QString &programDir, ModuleFactory createModule)
    : m_main(std::make_unique<TForm1>(programDir))
    , m_createModule(std::move(createModule))
{
    m_main->setModuleWindows([this](int number) { return moduleWindow(number); });
}

Program::~Program()
{
    // Destroyed first because it is the context of every queued creation step, so no module is
    // made while the others are torn down.
    m_afterFirstPaint.reset();
    for (auto &module : m_modules)
        module.reset();
    m_main.reset();
    ActiveModule = 0;
    CloseCodeDatabase();
}

bool Program::terminationRequested() const
{
    return m_main->terminationRequested();
}

QWidget *Program::moduleWindow(int number)
{
    if (number < firstModule || number > lastModule)
        return nullptr;
    createModulesUpTo(number);
    return m_modules[size_t(number - firstModule)].get();
}

void Program::createModulesUpTo(int number)
{
    // Example: with one module made, asking for number 4 makes modules 3 and 4 in slots 1 and 2.
    while (m_modulesMade < number - firstModule + 1) {
        const int next = firstModule + m_modulesMade;
        m_modules[size_t(m_modulesMade)] = m_createModule(next);
        ++m_modulesMade;
    }
}

void Program::createNextModule()
{
    // Ends the chain once all four modules exist, including ones made early by moduleWindow.
    if (m_modulesMade == int(m_modules.size()))
        return;
    createModulesUpTo(firstModule + m_modulesMade);
    QTimer::singleShot(0, m_afterFirstPaint.get(), [this] { createNextModule(); });
}

void Program::start()
{
    if (terminationRequested())
        return;
    m_afterFirstPaint = std::make_unique<AfterFirstPaint>(m_main.get(), [this] {
        // The first picture goes to the screen before the modules keep the
        // event loop busy.
        QGuiApplication::sync();
        createNextModule();
    });
    m_main->show();
}

int RunProgram(const Program::ModuleFactory &createModule)
{
    Program program(QCoreApplication::applicationDirPath(), createModule);
    if (program.terminationRequested())
        return 1;
    // Closing the main window ends the program, module windows with it.
    QApplication::setQuitOnLastWindowClosed(false);
    program.start();
    // Quits on the main window's Close event, queued so the close finishes first; leaving exec
    // then destroys program and the module windows.
    struct QuitOnClose : QObject {
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Close)
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            return false;
        }
    } quitOnClose;
    program.mainWindow().installEventFilter(&quitOnClose);
    return QApplication::exec();
}
