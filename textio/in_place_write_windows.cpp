// Writing a file in place (in_place_write.h) on Windows.
#include <windows.h>

#include <algorithm>

#include "error_codes.h"
#include "in_place_write.h"
#include "windows_support.h"

namespace textio {

namespace {

// Closes the handle on every way out.
class OpenFile {
public:
    explicit OpenFile(HANDLE handle) : handle_(handle) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }

    HANDLE handle() const { return handle_; }
    // 0, or the errno value of a failed close.
    int close() {
        const bool closed = ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed ? 0 : lastWindowsErrno();
    }

private:
    HANDLE handle_;
};

// Makes the file end at `size`: growing it takes the room on the disk. 0 or errno value.
int setLength(HANDLE file, qint64 size) {
    LARGE_INTEGER at{};
    at.QuadPart = size;
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(file))
        return lastWindowsErrno();
    return 0;
}

// Writes all of bytes at offset; 0, or the errno value of the failure.
int writeAllAt(HANDLE file, const QByteArray& bytes, qint64 offset) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
        where.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD written = 0;
        const auto count = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 30));
        if (!::WriteFile(file, data, count, &written, &where))
            return lastWindowsErrno();
        data += written;
        left -= written;
        offset += written;
    }
    return 0;
}

}  // namespace

std::optional<InPlaceWriteFailure> writeInPlace(const QString& path,
                                                const std::vector<QByteArray>& blocks) {
    // OPEN_EXISTING: only the file that was checked is written, and its old bytes stay
    // until the room for the new ones is certain.
    OpenFile file(::CreateFileW(windowsPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.handle() == INVALID_HANDLE_VALUE)
        return InPlaceWriteFailure{false, lastWindowsErrno()};
    if (::GetFileType(file.handle()) != FILE_TYPE_DISK)
        return InPlaceWriteFailure{false, EINVAL};
    LARGE_INTEGER status{};
    if (!::GetFileSizeEx(file.handle(), &status))
        return InPlaceWriteFailure{true, lastWindowsErrno()};

    const qint64 oldSize = status.QuadPart;
    qint64 newSize = 0;
    for (const QByteArray& block : blocks)
        newSize += block.size();
    if (newSize > oldSize) {
        // Growing the file takes its room on the disk, so a full disk fails here.
        if (const int reserveError = setLength(file.handle(), newSize)) {
            // A partial growth is undone; the old bytes were never touched.
            setLength(file.handle(), oldSize);
            return InPlaceWriteFailure{true, reserveError};
        }
    }

    qint64 offset = 0;
    for (const QByteArray& block : blocks) {
        if (const int failure = writeAllAt(file.handle(), block, offset))
            return InPlaceWriteFailure{true, failure};
        offset += block.size();
    }
    if (const int failure = setLength(file.handle(), newSize))
        return InPlaceWriteFailure{true, failure};
    if (!::FlushFileBuffers(file.handle()))
        return InPlaceWriteFailure{true, lastWindowsErrno()};
    if (const int closeError = file.close())
        return InPlaceWriteFailure{true, closeError};
    return std::nullopt;
}

}  // namespace textio
