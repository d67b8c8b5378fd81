#pragma once

#include <QString>
#include <functional>

// The program's one plain message box: the text and a single OK button.
void ShowMessage(const QString &text);

// Tests take the messages instead of a modal box. Returns the sink it
// replaces; an empty sink restores the box.
using MessageSink = std::function<void(const QString &)>;
MessageSink SetMessageSink(MessageSink sink);
