#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class TForm1;

// The program's windows, created once at start-up in their fixed order:
// the main window first (it opens the database), then modules 2 to 5,
// hidden, whether or not the database opened.
class Program final {
public:
    using ModuleFactory = std::function<std::array<std::unique_ptr<QWidget>, 4>()>;

    Program(const QString &programDir, const ModuleFactory &createModules);
    ~Program();

    // The database could not be opened: the program ends without showing
    // any window.
    bool terminationRequested() const;
    TForm1 &mainWindow() { return *m_main; }
    QWidget *moduleWindow(int number) const;

    // Shows the main window unless start-up failed.
    void start();

private:
    std::unique_ptr<TForm1> m_main;
    std::array<std::unique_ptr<QWidget>, 4> m_modules;
};

// The module windows closed when the main window closes: the program ends.
// Returns the exit code of the event loop, or 1 when start-up failed.
int RunProgram(const Program::ModuleFactory &createModules);
