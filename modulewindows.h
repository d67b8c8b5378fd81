#pragma once

#include <QWidget>
#include <memory>

// Module window 2 (chapter browser), 3 (tree browser), 4 (assessment) or 5
// (code search), hidden.
std::unique_ptr<QWidget> CreateModuleWindow(int number);
