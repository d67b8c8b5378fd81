#include "gui/inputmethod.h"

// Platforms without a known way to switch input methods.

void RequestPhoneticInputMethod()
{
}
