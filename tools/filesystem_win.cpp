/*
 * Windows versions of the same operations, through Qt's file classes and Win32 calls on the path's
 * UTF-16 text. A file's identity comes from its volume serial number and its file index. A commit
 * first flushes the temporary file, then moves it over the target with a move that replaces the
 * target and writes through to the disk. When a Win32 call fails, the error carries the system's
 * own message from lastError.
 */
#include "tools/filesystem.h"

#include "tools/importreport.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <windows.h>

namespace {

const wchar_t *wide(const QString &path)
{
    // On Windows wchar_t is 16 bits, so QString's UTF-16 buffer passes as it is; the pointer is
    // good only while path lives.
    return reinterpret_cast<const wchar_t *>(path.utf16());
}

// The volume and file index that name a file on Windows, like a device
// and inode number.
bool identityOf(const QString &path, BY_HANDLE_FILE_INFORMATION &info)
{
    // Access 0 asks for metadata only. FILE_FLAG_BACKUP_SEMANTICS lets folders be opened too, and
    // the share flags let a file that others hold open be opened.
    const HANDLE file = CreateFileW(wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool found = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return found;
}

QString lastError()
{
    wchar_t *text = nullptr;
    // Must run right after the failing call, since it reads GetLastError. FormatMessageW allocates
    // text, which LocalFree releases, and trimmed drops the trailing line break.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   GetLastError(), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString message = text ? QString::fromWCharArray(text).trimmed() : QString();
    LocalFree(text);
    return message;
}

} // namespace

PathStatus StatusOf(const QString &path, bool followLinks)
{
    const QFileInfo info(path);
    // Junctions count as links, the same as symbolic links.
    const bool link = info.isSymbolicLink() || info.isJunction();
    if (!followLinks && link)
        return {true, true, false, false, 0};
    if (!info.exists())
        return {};
    // When following, QFileInfo describes what a link leads to, and a missing path gives the
    // all-false status.
    return {true, false, info.isDir(), info.isFile(), info.size()};
}

bool IsSameFile(const QString &a, const QString &b)
{
    BY_HANDLE_FILE_INFORMATION first, second;
    return identityOf(a, first) && identityOf(b, second)
        && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber
        && first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

QString CreateFileBeside(const QString &target)
{
    QTemporaryFile file(target + QStringLiteral(".XXXXXX.part"));
    // Without this the file would be deleted when file goes out of scope; the caller writes it
    // later by its name.
    file.setAutoRemove(false);
    if (!file.open())
        throw InputError(target, 0, QStringLiteral("無法在這個資料夾建立暫存檔:") + file.errorString());
    return file.fileName();
}

void CommitFile(const QString &temporary, const QString &target)
{
    // FlushFileBuffers needs a handle with write access. Others may share it for reading only
    // while it is flushed.
    const HANDLE file = CreateFileW(wide(temporary), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || !FlushFileBuffers(file)) {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        throw InputError(temporary, 0, QStringLiteral("無法寫入新的資料庫"));
    }
    CloseHandle(file);
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move is on the disk;
    // MOVEFILE_REPLACE_EXISTING lets it replace an existing target.
    if (!MoveFileExW(wide(temporary), wide(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw InputError(target, 0, QStringLiteral("無法把新的資料庫移到這裡:") + lastError());
}
