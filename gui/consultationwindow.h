#pragma once

#include "gui/codehandoff.h"

// The platform layer of the hand-off; one implementation per platform,
// chosen by the build.

// A top-level window whose caption equals caption exactly.
std::optional<WindowHandle> FindTopLevelWindow(const QString &caption);

// Makes the window the active one and returns it to its normal size and
// place when it is minimised or maximised.
void BringToFrontRestored(WindowHandle window);
