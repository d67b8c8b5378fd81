#pragma once

#include "gui/messagebox.h"

#include <exception>
#include <utility>

// The message of an error that stopped a handler.
QString ErrorMessage(const std::exception &error);
// For an error that is no std::exception.
QString UnknownErrorMessage();

// Runs the body of an event handler or slot. An error it raises stops it
// there and its message goes to messages; the program goes on. Nothing
// escapes into Qt's event dispatch, where an exception is undefined
// behaviour.
template<class Body>
void Guarded(const MessageSink &messages, Body &&body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (const std::exception &error) {
        messages.show(ErrorMessage(error));
    } catch (...) {
        messages.show(UnknownErrorMessage());
    }
}

// A slot for connect(): the receiver's member function, run guarded.
template<class Receiver, class... Args>
auto GuardedSlot(const MessageSink &messages, Receiver *receiver, void (Receiver::*slot)(Args...))
{
    return [&messages, receiver, slot](Args... args) {
        Guarded(messages, [&] { (receiver->*slot)(std::forward<Args>(args)...); });
    };
}
