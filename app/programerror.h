#pragma once

#include <QString>
#include <stdexcept>

// An error raised inside an event handler: the handler stops where it
// failed and the application shows the message in a box, then goes on.
class ProgramError final : public std::runtime_error {
public:
    explicit ProgramError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

[[noreturn]] inline void RaiseError(const QString &message)
{
    throw ProgramError(message);
}
