#include "app/program.h"

#include "app/activemodule.h"
#include "app/tform1.h"
#include "db/codedatabase.h"

#include <QApplication>

Program::Program(const QString &programDir, const ModuleFactory &createModules)
    : m_main(std::make_unique<TForm1>(programDir))
{
    m_modules = createModules();
    std::array<QWidget *, 4> windows{};
    for (size_t i = 0; i < m_modules.size(); ++i)
        windows[i] = m_modules[i].get();
    m_main->setModuleWindows(windows);
}

Program::~Program()
{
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

QWidget *Program::moduleWindow(int number) const
{
    return m_main->moduleWindow(number);
}

void Program::start()
{
    if (!terminationRequested())
        m_main->show();
}

int RunProgram(const Program::ModuleFactory &createModules)
{
    Program program(QCoreApplication::applicationDirPath(), createModules);
    if (program.terminationRequested())
        return 1;
    // Closing the main window ends the program, module windows with it.
    QApplication::setQuitOnLastWindowClosed(false);
    program.start();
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
