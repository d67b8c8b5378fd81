/*
 * Makes an absolute, cleaned file URL carrying immutable=1, fully percent-encoded for the engine.
 */
#include "core/fileaddress.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace icd {

QString ImmutableFileAddress(const QString &path)
{
    QUrl url = QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    url.setQuery(QStringLiteral("immutable=1"));
    return url.toString(QUrl::FullyEncoded);
}

} // namespace icd
