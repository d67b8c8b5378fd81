#pragma once

#include <QString>
#include <functional>

class QWidget;

// Gives a widget a tooltip worked out only when the mouse rests on it, as
// its text can take a database look-up; an empty text shows none. The text
// is shown as plain text.
void SetComputedToolTip(QWidget *widget, std::function<QString()> text);
