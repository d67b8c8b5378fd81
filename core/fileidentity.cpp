/*
 * Carries a file's identity inside its immutable address as an extra query item, and later
 * compares that item with the file now at the path. IdentifiedFileAddress is used once, when the
 * file is opened. CheckAddressedFile is used before reading through such an address.
 */
#include "core/fileidentity.h"

#include "core/error.h"
#include "core/fileaddress.h"

#include <QDir>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace icd {

namespace {

// The query item that carries the identity; the engine ignores what it
// does not know.
const QString identityItem = QStringLiteral("icd-file");

QString identityText(const FileIdentity &identity)
{
    // Four numbers joined by hyphens and compared only as text; volume 3, file 42, size 1024 and
    // modified 7 give 3-42-1024-7.
    return QStringLiteral("%1-%2-%3-%4").arg(identity.volume).arg(identity.file).arg(identity.size).arg(identity.modified);
}

} // namespace

QString IdentifiedFileAddress(const QString &path, const FileIdentity &identity)
{
    QUrl url(ImmutableFileAddress(path));
    QUrlQuery query(url);
    query.addQueryItem(identityItem, identityText(identity));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

bool NamesIdentifiedFile(const QString &address)
{
    const QUrl url(address);
    return url.isLocalFile() && !QUrlQuery(url).queryItemValue(identityItem).isEmpty();
}

void CheckAddressedFile(const QString &address)
{
    const QUrl url(address);
    const QString expected = QUrlQuery(url).queryItemValue(identityItem);
    if (!url.isLocalFile() || expected.isEmpty())
        return;
    const QString path = url.toLocalFile();
    const std::optional<FileIdentity> now = IdentityOfFileAt(path);
    // A file that can no longer be read at the path counts as replaced.
    if (!now || identityText(*now) != expected)
        RaiseError(QStringLiteral("資料庫檔案 %1 在程式開啟之後已被更換或修改,程式不讀取另一個檔案的內容。請重新啟動程式。")
                       .arg(QDir::toNativeSeparators(path)));
}

} // namespace icd
