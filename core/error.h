#pragma once

#include <QString>
#include <stdexcept>

namespace icd {

// The one error type of the program and the data tool. Logic throws it with
// a message in Chinese for the user; the program shows it once, in a
// message box, where the event that ran the logic is dispatched, and the
// data tool prints it and exits non-zero.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

[[noreturn]] inline void RaiseError(const QString &message)
{
    throw Error(message);
}

} // namespace icd
