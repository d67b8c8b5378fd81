#include "gui/consultationwindow.h"

#include <windows.h>

std::optional<WindowHandle> FindTopLevelWindow(const QString &caption)
{
    const HWND window = FindWindowW(nullptr, reinterpret_cast<LPCWSTR>(caption.utf16()));
    if (!window)
        return std::nullopt;
    return reinterpret_cast<WindowHandle>(window);
}

void BringToFrontRestored(WindowHandle window)
{
    const HWND handle = reinterpret_cast<HWND>(window);
    // Back to its normal size and place first: a minimised window made the
    // foreground one stays an icon.
    ShowWindow(handle, SW_RESTORE);
    SetForegroundWindow(handle);
}
