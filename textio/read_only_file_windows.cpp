#include "read_only_file.h"

#include <windows.h>

#include <algorithm>

#include "file_error.h"
#include "windows_support.h"

namespace textio {

namespace {

HANDLE handleOf(qintptr handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Whether the handle is a file on a disk, which may be read at any offset (not a pipe
// or a console).
bool isDiskFile(HANDLE handle) {
    return ::GetFileType(handle) == FILE_TYPE_DISK;
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const QString& path) : path_(path) {
    // Other programs may go on reading and writing the file, and even replace it, as
    // they may on Linux.
    const HANDLE file = ::CreateFileW(windowsPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD reason = ::GetLastError();
        // A folder opens only with backup semantics; reading one is refused on Linux too.
        const DWORD attributes = ::GetFileAttributesW(windowsPath(path).c_str());
        throw cannotOpenError(
            path_, attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                       ? EISDIR
                       : errnoOfWindowsError(reason));
    }
    handle_ = reinterpret_cast<qintptr>(file);
}

ReadOnlyFile::~ReadOnlyFile() {
    ::CloseHandle(handleOf(handle_));
}

qsizetype ReadOnlyFile::sizeHint() const {
    LARGE_INTEGER size{};
    if (!isDiskFile(handleOf(handle_)) || !::GetFileSizeEx(handleOf(handle_), &size))
        return 0;
    return static_cast<qsizetype>(size.QuadPart);
}

bool ReadOnlyFile::isRegular() const {
    return isDiskFile(handleOf(handle_));
}

qsizetype ReadOnlyFile::readFully(char* into, qsizetype size, qsizetype offset) {
    const HANDLE file = handleOf(handle_);
    const bool atPosition = offset < 0;
    qint64 at = atPosition ? position_ : offset;
    qsizetype done = 0;
    while (done < size) {
        // Every read names its offset, so that reads from several threads at once, and
        // a read at an offset between two at the position, keep apart.
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at & 0xFFFFFFFF);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const auto count = static_cast<DWORD>(std::min<qsizetype>(size - done, 1 << 30));
        DWORD got = 0;
        if (!::ReadFile(file, into + done, count, &got, isDiskFile(file) ? &where : nullptr)) {
            const DWORD reason = ::GetLastError();
            // The end of the file, or of a pipe whose writer has closed it.
            if (reason == ERROR_HANDLE_EOF || reason == ERROR_BROKEN_PIPE)
                break;
            throw cannotOpenError(path_, errnoOfWindowsError(reason));
        }
        if (got == 0)
            break;
        done += got;
        at += got;
    }
    if (atPosition)
        position_ = at;
    return done;
}

}  // namespace textio
