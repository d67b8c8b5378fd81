#include "gui/inputmethod.h"

#include <windows.h>

#include <vector>

// Windows: the phonetic input method is the keyboard layout of Chinese
// (Traditional, Taiwan), language 0x0404.

void RequestPhoneticInputMethod()
{
    const int count = GetKeyboardLayoutList(0, nullptr);
    if (count <= 0)
        return;
    std::vector<HKL> layouts(count);
    GetKeyboardLayoutList(count, layouts.data());
    for (HKL layout : layouts) {
        if (LOWORD(reinterpret_cast<UINT_PTR>(layout)) == 0x0404) {
            ActivateKeyboardLayout(layout, 0);
            return;
        }
    }
}
