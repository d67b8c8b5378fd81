/*
 * Holds the shared active-module number and brings a window to the front.
 */
#include "app/activemodule.h"

#include <QWidget>

int ActiveModule = 0;

void ShowWindowInFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}
