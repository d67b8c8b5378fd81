#pragma once

#include "gui/module.h"

#include <QString>
#include <QWidget>
#include <memory>

// A module window, hidden, reading its files (the question bank) from
// programDir; null for Module::None.
std::unique_ptr<QWidget> CreateModuleWindow(Module module, const QString &programDir);
