#pragma once

#include <QString>
#include <functional>

// Where the program's messages go: the plain message box, the text and a
// single OK button. The program owns one and hands it to its windows; a
// receiver, when set, takes the messages instead of the box (tests read
// them there).
class MessageSink final {
public:
    using Receiver = std::function<void(const QString &)>;

    void show(const QString &text) const;

    // Returns the receiver it replaces; an empty one restores the box.
    Receiver divert(Receiver receiver);

private:
    Receiver m_receiver;
};
