#include "program/program.h"

#include "gui/modulewindow.h"
#include "mainmenu/mainwindow.h"
#include "core/error.h"
#include "db/codedatabase.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QEvent>
#include <QTimer>

namespace {

// Calls back once, from the event loop, after the watched window's first
// paint (of the window or of any widget in it): by then its pixels are on
// their way to the screen.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget *window, std::function<void()> callback)
        : m_window(window)
        , m_callback(std::move(callback))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, m_callback);
        }
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_callback;
};

} // namespace

Program::Program(const QString &programDir, ModuleFactory createModule, MessageSink::Receiver messageReceiver,
                 const QString &accessReader)
    : m_context(programDir, accessReader)
    , m_createModule(std::move(createModule))
{
    m_context.messages.divert(std::move(messageReceiver));
    openDatabase();
    m_main = std::make_unique<MainWindow>(m_context.database.edition(), static_cast<ModuleSource &>(*this),
                                      m_context.messages);
}

// The windows go before the index and the database they read, which the
// context then closes in that order.
Program::~Program()
{
    m_fileCheck.reset();
    m_afterFirstPaint.reset();
    for (auto &module : m_modules)
        module.reset();
    m_main.reset();
}

void Program::openDatabase()
{
    const QString path = m_context.databasePath();
    // A folder or a link of that name is for the opening to report.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        m_context.messages.show(QStringLiteral("找不到檔案:") + QDir::toNativeSeparators(path));
        m_terminationRequested = true;
        return;
    }
    try {
        // Reported from the event loop, once the window is there.
        m_context.database.beginOpen(path, [this](const QString &problem) {
            QMetaObject::invokeMethod(m_main.get(), [this, problem] { onDatabaseOpened(problem); },
                                      Qt::QueuedConnection);
        });
    } catch (const icd::Error &error) {
        failOpening(error.message());
    }
}

void Program::onDatabaseOpened(const QString &problem)
{
    if (m_openingNotice)
        m_openingNotice->deleteLater();
    if (!problem.isEmpty()) {
        failOpening(problem);
        return;
    }
    m_main->showEdition(m_context.database.edition());
    if (m_painted)
        createNextModule();
}

void Program::failOpening(const QString &problem)
{
    m_context.messages.show(QStringLiteral("無法開啟資料庫:") + problem);
    m_terminationRequested = true;
    if (m_main) {
        m_main->hide();
        QCoreApplication::exit(1);
    }
}

QWidget *Program::moduleWindow(Module module)
{
    if (module == Module::None || m_context.database.isOpening() || !m_context.database.isOpen())
        return nullptr;
    createModulesUpTo(module);
    return m_modules[size_t(module) - size_t(AllModules[0])].get();
}

void Program::createModulesUpTo(Module module)
{
    while (m_modulesMade <= size_t(module) - size_t(AllModules[0])) {
        const Module next = AllModules[m_modulesMade];
        std::unique_ptr<QWidget> window = m_createModule(next, m_context);
        if (auto *moduleWindow = qobject_cast<ModuleWindow *>(window.get())) {
            QObject::connect(moduleWindow, &ModuleWindow::activated, [this](Module m) { m_active = m; });
            QObject::connect(moduleWindow, &ModuleWindow::closed, [this] { m_active = Module::None; });
        }
        m_modules[m_modulesMade++] = std::move(window);
    }
}

void Program::createNextModule()
{
    if (!m_context.database.isOpen())
        return;
    if (m_modulesMade == m_modules.size()) {
        // Last, once every window is there: the whole file is read on a
        // thread of its own, and a damaged file is reported once.
        if (!m_fileCheck)
            m_fileCheck = StartCodeDatabaseCheck(m_context.database, m_afterFirstPaint.get(),
                                                 [this](const QString &problem) { m_context.messages.show(problem); });
        return;
    }
    createModulesUpTo(AllModules[m_modulesMade]);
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
        m_painted = true;
        createNextModule();
    });
    m_main->show();
    if (m_context.database.isOpening()) {
        // Window-modal: the menu waits for the database, the window still
        // paints and moves, and the notice's button (or its closing) cancels.
        m_openingNotice = new QProgressDialog(QStringLiteral("正在讀取 Access 資料庫檔案 %1,請稍候……")
                                                  .arg(QDir::toNativeSeparators(m_context.databasePath())),
                                              QStringLiteral("取消"), 0, 0, m_main.get());
        m_openingNotice->setWindowTitle(m_main->windowTitle());
        m_openingNotice->setWindowModality(Qt::WindowModal);
        m_openingNotice->setMinimumDuration(0);
        QObject::connect(m_openingNotice, &QProgressDialog::canceled, m_main.get(), [this] {
            if (!m_context.database.isOpening())
                return;
            // The reader is stopped and its files removed before the message.
            m_context.database.close();
            onDatabaseOpened(QStringLiteral("已取消讀取 Access 資料庫檔案 %1")
                                 .arg(QDir::toNativeSeparators(m_context.databasePath())));
        });
        m_openingNotice->show();
    }
}

int RunProgram(const Program::ModuleFactory &createModule)
{
    Program program(QCoreApplication::applicationDirPath(), createModule);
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
