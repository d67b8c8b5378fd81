#include "gui/consultationwindow.h"

// Platforms without a way to find another program's window: the hand-off
// pictures stay hidden.

std::optional<WindowHandle> FindTopLevelWindow(const QString &)
{
    return std::nullopt;
}

void BringToFrontRestored(WindowHandle)
{
}
