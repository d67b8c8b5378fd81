#pragma once

#include "gui/module.h"

#include <QWidget>
#include <memory>

struct ProgramContext;

// A module window, hidden, on the program's database, messages and files;
// null for Module::None.
std::unique_ptr<QWidget> CreateModuleWindow(Module module, ProgramContext &context);
