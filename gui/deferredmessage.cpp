/*
 * Opens the message box from a zero-delay timer, so it appears only once the event loop runs
 * again.
 */
#include "gui/deferredmessage.h"

#include "gui/messagebox.h"

#include <QCoreApplication>
#include <QTimer>

void ShowMessageSoon(const QString &text)
{
    // The text is captured by value, so it outlives the caller's string.
    QTimer::singleShot(0, QCoreApplication::instance(), [text] { ShowMessage(text); });
}
