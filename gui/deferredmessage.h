#pragma once

#include <QString>

// Shows the message box once control is back in the event loop: for a
// failure met where no box may open (while a view fetches rows to paint).
void ShowMessageSoon(const QString &text);
