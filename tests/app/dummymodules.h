#pragma once

#include "app/modulewindow.h"
#include "app/program.h"

#include <QLineEdit>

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
    return [] {
        return std::array<std::unique_ptr<QWidget>, 4>{
            std::make_unique<DummyModule>(2), std::make_unique<DummyModule>(3),
            std::make_unique<DummyModule>(4), std::make_unique<DummyModule>(5)};
    };
}
