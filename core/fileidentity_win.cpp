/*
 * Reads the identity from a handle's Windows file information: the volume serial, the 64-bit file
 * index, the size and the last-write time.
 */
#include "core/fileidentity.h"

#include <io.h>
#include <windows.h>

namespace icd {

namespace {

std::optional<FileIdentity> identityOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    // Each high half is shifted up 32 bits and joined to its low half; the write time stays in
    // FILETIME units of 100 ns.
    return FileIdentity{info.dwVolumeSerialNumber, (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                        qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow),
                        qint64((quint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime)};
}

} // namespace

std::optional<FileIdentity> IdentityOfOpenFile(const QFile &file)
{
    if (file.handle() < 0)
        return std::nullopt;
    // The C runtime descriptor inside QFile is turned into the handle it wraps; that handle stays
    // owned by the descriptor and is not closed here.
    return identityOf(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
}

std::optional<FileIdentity> IdentityOfFileAt(const QString &path)
{
    // Opened for its attributes only, sharing everything: no other reader
    // or writer is kept out meanwhile.
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    std::optional<FileIdentity> identity = identityOf(handle);
    // Only a handle actually opened is closed; a failed open has already given nullopt.
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    return identity;
}

} // namespace icd
