#pragma once

#include "gui/module.h"

#include <QString>
#include <QWidget>
#include <memory>

class CodeIndexService;
class QuickSearchService;

// A module window, hidden, reading its files (the question bank) from
// programDir, the search answered by codeIndex; null for Module::None.
std::unique_ptr<QWidget> CreateModuleWindow(Module module, const QString &programDir, CodeIndexService &codeIndex,
                                            QuickSearchService &quickSearch);
