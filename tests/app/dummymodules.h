#pragma once

#include "app/modulewindow.h"
#include "app/program.h"

#include <QLineEdit>
#include <vector>

// Stand-ins for the module windows: each keeps a text, to show that a
// window keeps its inputs while hidden.
class DummyModule final : public ModuleWindow {
public:
    explicit DummyModule(int number)
        : ModuleWindow(number, QStringLiteral("module %1").arg(number), QSize(300, 200))
        , input(new QLineEdit(this))
    {
    }
    QLineEdit *input;
};

inline Program::ModuleFactory DummyModules()
{
    return [](int number) { return std::make_unique<DummyModule>(number); };
}

// The same, noting the number of each window as it is made.
inline Program::ModuleFactory RecordedModules(std::vector<int> &made)
{
    return [&made](int number) {
        made.push_back(number);
        return std::make_unique<DummyModule>(number);
    };
}
