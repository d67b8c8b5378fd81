#pragma once

#include "gui/modulewindow.h"
#include "program/program.h"

#include <QLineEdit>
#include <vector>

// The module numbered 2 to 5, as the main menu's pictures are; None for any
// other number.
constexpr Module ModuleNumbered(int number)
{
    return number >= int(Module::ChapterBrowser) && number <= int(Module::CodeSearch) ? Module(number) : Module::None;
}

// Stand-ins for the module windows: each keeps a text, to show that a
// window keeps its inputs while hidden.
class DummyModule final : public ModuleWindow {
public:
    explicit DummyModule(Module module)
        : ModuleWindow(module, QStringLiteral("module %1").arg(int(module)), QSize(300, 200))
        , input(new QLineEdit(this))
    {
    }
    QLineEdit *input;
};

inline Program::ModuleFactory DummyModules()
{
    return [](Module module, const QString &, CodeIndexService &, QuickSearchService &) {
        return std::make_unique<DummyModule>(module);
    };
}

// The same, noting the number of each window as it is made.
inline Program::ModuleFactory RecordedModules(std::vector<int> &made)
{
    return [&made](Module module, const QString &, CodeIndexService &, QuickSearchService &) {
        made.push_back(int(module));
        return std::make_unique<DummyModule>(module);
    };
}
