#pragma once

#include "gui/messagebox.h"

#include <QStringList>

// The messages the test's windows show, as the program owns its own: one
// sink for the test process.
MessageSink &TestMessages();

// Takes the message boxes of TestMessages() for as long as it lives.
class CapturedMessages final {
public:
    CapturedMessages();
    ~CapturedMessages();
    CapturedMessages(const CapturedMessages &) = delete;
    CapturedMessages &operator=(const CapturedMessages &) = delete;

    // Takes the messages of a sink of the program's own (Program's receiver).
    MessageSink::Receiver receiver();

    QStringList messages;

private:
    MessageSink::Receiver m_previous;
};
