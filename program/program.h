#pragma once

#include "db/databasefilecheck.h"
#include "gui/module.h"
#include "mainmenu/mainwindow.h"
#include "quicksearch/quicksearchservice.h"
#include "search/codeindexservice.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

// The program's windows: the main window first (it opens the database),
// then the four modules, hidden, in menu order. The modules are made once
// the main window has painted, one per turn of the event loop, so the main
// window shows without waiting for them; one asked for before that is made
// at once, with those before it. The program knows its folder, where the
// database and the question bank lie, and the module in use: the one last
// opened or activated, until it is closed.
class Program final : private ModuleSource {
public:
    using ModuleFactory = std::function<std::unique_ptr<QWidget>(Module module, const QString &programDir,
                                                                 CodeIndexService &codeIndex,
                                                                 QuickSearchService &quickSearch)>;

    Program(const QString &programDir, ModuleFactory createModule);
    ~Program();

    // The database could not be opened: the program ends without showing
    // any window.
    bool terminationRequested() const;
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

    QString m_programDir;
    ModuleFactory m_createModule;
    // The code index of the open database, for the search window.
    std::unique_ptr<CodeIndexService> m_codeIndex = std::make_unique<CodeIndexService>();
    // The quick search of the open database, with the clinic's own terms
    // from the program's folder.
    std::unique_ptr<QuickSearchService> m_quickSearch;
    std::array<std::unique_ptr<QWidget>, std::size(AllModules)> m_modules;
    std::size_t m_modulesMade = 0;
    Module m_active = Module::None;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<QObject> m_afterFirstPaint;
    std::unique_ptr<DatabaseFileCheck> m_fileCheck;
};

// The module windows closed when the main window closes: the program ends.
// Returns the exit code of the event loop, or 1 when start-up failed.
int RunProgram(const Program::ModuleFactory &createModule);
