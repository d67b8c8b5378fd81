#pragma once

#include "db/databasefilecheck.h"
#include "gui/module.h"
#include "mainmenu/mainwindow.h"
#include "program/programcontext.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

// The program: its context (the database, opened here before any window and
// closed when the program ends, and the messages), the main window, then
// the four modules, hidden, in menu order. An Access file is read while the
// main window shows, with a notice that says so and offers to cancel; the
// modules wait for it. The modules are made once
// the main window has painted, one per turn of the event loop, so the main
// window shows without waiting for them; one asked for before that is made
// at once, with those before it. The program knows its folder, where the
// database and the question bank lie, and the module in use: the one last
// opened or activated, until it is closed.
class Program final : private ModuleSource {
public:
    using ModuleFactory = std::function<std::unique_ptr<QWidget>(Module module, ProgramContext &context)>;

    // A receiver takes the program's messages in place of message boxes.
    // Access files are read by accessReader in its reader mode: the
    // program's own executable.
    Program(const QString &programDir, ModuleFactory createModule, MessageSink::Receiver messageReceiver = {},
            const QString &accessReader = QCoreApplication::applicationFilePath());
    ~Program();

    // The database could not be opened: the program ends without showing
    // any window, or, when an Access file failed while its notice showed,
    // the window closes and the event loop ends with 1.
    bool terminationRequested() const { return m_terminationRequested; }
    // The notice shown while an Access file is read; null otherwise.
    QProgressDialog *openingNotice() const { return m_openingNotice; }
    const ProgramContext &context() const { return m_context; }
    MainWindow &mainWindow() { return *m_main; }
    // The module's window, made now if it was not yet; null for None.
    QWidget *moduleWindow(Module module) override;
    Module activeModule() const override { return m_active; }

    // Shows the main window unless start-up failed.
    void start();

private:
    void setActiveModule(Module module) override { m_active = module; }
    void createModulesUpTo(Module module);
    void createNextModule();
    void openDatabase();
    void onDatabaseOpened(const QString &problem);
    void failOpening(const QString &problem);

    ProgramContext m_context;
    bool m_terminationRequested = false;
    ModuleFactory m_createModule;
    std::array<std::unique_ptr<QWidget>, std::size(AllModules)> m_modules;
    std::size_t m_modulesMade = 0;
    Module m_active = Module::None;
    std::unique_ptr<MainWindow> m_main;
    QPointer<QProgressDialog> m_openingNotice;
    bool m_painted = false;
    std::unique_ptr<QObject> m_afterFirstPaint;
    std::unique_ptr<DatabaseFileCheck> m_fileCheck;
};

// The module windows closed when the main window closes: the program ends.
// Returns the exit code of the event loop, or 1 when start-up failed.
int RunProgram(const Program::ModuleFactory &createModule);
