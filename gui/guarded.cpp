/*
 * Turns an error that stopped a handler into user text: an icd::Error's own message, otherwise
 * what() read as UTF-8.
 */
#include "gui/guarded.h"

#include "core/error.h"

QString ErrorMessage(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const icd::Error *>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}

QString UnknownErrorMessage()
{
    return QStringLiteral("發生未知的錯誤");
}
