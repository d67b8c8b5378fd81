#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class TForm1;

// The program's windows: the main window first (it opens the database),
// then modules 2 to 5, hidden, in that order. The modules are made once the
// main window has painted, one per turn of the event loop, so the main
// window shows without waiting for them; one asked for before that is made
// at once, with those before it.
class Program final {
public:
    using ModuleFactory = std::function<std::unique_ptr<QWidget>(int number)>;

    Program(const QString &programDir, ModuleFactory createModule);
    ~Program();

    // The database could not be opened: the program ends without showing
    // any window.
    bool terminationRequested() const;
    TForm1 &mainWindow() { return *m_main; }
    // Module window 2 to 5, made now if it was not yet; null for any other
    // number.
    QWidget *moduleWindow(int number);

    // Shows the main window unless start-up failed.
    void start();

private:
    void createModulesUpTo(int number);
    void createNextModule();

    std::unique_ptr<TForm1> m_main;
    ModuleFactory m_createModule;
    std::array<std::unique_ptr<QWidget>, 4> m_modules;
    int m_modulesMade = 0;
    std::unique_ptr<QObject> m_afterFirstPaint;
};

// The module windows closed when the main window closes: the program ends.
// Returns the exit code of the event loop, or 1 when start-up failed.
int RunProgram(const Program::ModuleFactory &createModule);
