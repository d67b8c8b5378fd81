#pragma once

class QWidget;

// 0, or the number (2 to 5) of the module window last opened or activated.
// The main window brings that module back in front whenever it is activated.
extern int ActiveModule;

// Makes a window visible and brings it to the front; a visible window is
// only brought to the front.
void ShowWindowInFront(QWidget *window);
