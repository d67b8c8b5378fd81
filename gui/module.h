#pragma once

// The module windows of the main menu, numbered as its pictures are.
enum class Module { None = 0, ChapterBrowser = 2, TreeBrowser = 3, Assessment = 4, CodeSearch = 5 };

inline constexpr Module AllModules[] = {Module::ChapterBrowser, Module::TreeBrowser, Module::Assessment,
                                        Module::CodeSearch};
