/*
 * Carries paths, error codes and descriptors from Qt and the C runtime over to Win32 calls and
 * back. The functions share no state of their own, but lastWindowsErrno reads the calling thread's
 * last-error value, so it has to run before another system call replaces that.
 */
#include "windows_support.h"

#include <io.h>
#include <windows.h>

#include <QDir>

#include "error_codes.h"

namespace textio {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers do not name.
constexpr DWORD kDiskQuotaExceeded = 1295;

}  // namespace

// Only the separators change: "C:/a/b" becomes "C:\a\b", while a relative path stays relative.
std::wstring windowsPath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

int errnoOfWindowsError(unsigned long code) {
    switch (code) {
        case ERROR_SUCCESS:
            return 0;
        case ERROR_FILE_NOT_FOUND:
            return ENOENT;
        // Opening a file in a missing directory reports ERROR_PATH_NOT_FOUND, so a caller that
        // tests for ENOENT alone does not catch that case.
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_ACCESS_DENIED:
        case ERROR_NETWORK_ACCESS_DENIED:
            return EACCES;
        case ERROR_PRIVILEGE_NOT_HELD:
            return EPERM;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case kDiskQuotaExceeded:
            return EDQUOT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_BUSY:
            return EBUSY;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return ENAMETOOLONG;
        case ERROR_FILE_TOO_LARGE:
            return EFBIG;
        case ERROR_CANT_RESOLVE_FILENAME:
            return ELOOP;
        case ERROR_INVALID_PARAMETER:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_HANDLE:
            return EINVAL;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION:
            return ENOTSUP;
        // Distinct unlisted codes all become EIO here, so the original number is lost to the
        // caller.
        default:
            return EIO;
    }
}

int lastWindowsErrno() {
    return errnoOfWindowsError(::GetLastError());
}

// A bad descriptor gives INVALID_HANDLE_VALUE (-1), not null. The descriptor keeps ownership:
// close it with _close, not the handle with CloseHandle.
void* windowsHandleOf(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

}  // namespace textio
