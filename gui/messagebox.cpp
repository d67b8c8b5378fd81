/*
 * Sends a message to the receiver when one is set; otherwise to a modal box that blocks until OK
 * is pressed.
 */
#include "gui/messagebox.h"

#include "gui/titles.h"

#include <QMessageBox>

void MessageSink::show(const QString &text) const
{
    if (m_receiver) {
        m_receiver(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ProgramTitle, text, QMessageBox::Ok);
    box.exec();
}

MessageSink::Receiver MessageSink::divert(Receiver receiver)
{
    // The old receiver is moved out to the caller, who can put it back with a second divert.
    Receiver previous = std::move(m_receiver);
    m_receiver = std::move(receiver);
    return previous;
}
