// ReplacementFile (replacement_file.h) on Windows. Windows makes no file without a name:
// the new file is written under a name of its own beside the old one,
// "<name>.XXXXXX", hidden while it is written, and then takes the old file's place in
// one step of the file system (ReplaceFileW, which keeps the old file's permissions and
// attributes; MoveFileExW where there is no old file). A kill while the new file is
// written leaves it behind under that name; the old file stays whole either way. The
// byte arrays of the class hold the paths in UTF-8, which every Windows call here takes
// back into UTF-16.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "replacement_file.h"
#include "replacement_names.h"
#include "windows_support.h"

namespace textio {

namespace {

std::wstring widePath(const QByteArray& utf8) {
    return windowsPath(QString::fromUtf8(utf8));
}

}  // namespace

ReplacementFile::ReplacementFile(const QString& path) : target_(fileBehind(path).toUtf8()) {}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0)
        ::_close(fd_);
    if (!committed_ && !name_.isEmpty())
        ::DeleteFileW(widePath(name_).c_str());
}

int ReplacementFile::open() {
    return openNamed(0);
}

int ReplacementFile::openNamed(mode_t) {
    for (int i = 0; i < kReplacementNameTries; ++i) {
        name_ = nameBeside(target_);
        const HANDLE file = ::CreateFileW(widePath(name_).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
            if (fd_ >= 0)
                return 0;
            ::CloseHandle(file);
            ::DeleteFileW(widePath(name_).c_str());
            name_.clear();
            return EMFILE;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    const int reason = lastWindowsErrno();
    name_.clear();
    return reason;
}

int ReplacementFile::write(QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        const auto count = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 30));
        if (!::WriteFile(windowsHandleOf(fd_), data, count, &written, nullptr))
            return lastWindowsErrno();
        data += written;
        left -= written;
    }
    return 0;
}

int ReplacementFile::commit() {
    // Neither call takes a file that is open, so the new file is closed first; it is on
    // the disk already (StagedFlush).
    const HANDLE file = windowsHandleOf(fd_);
    FILE_BASIC_INFO basic{};
    if (::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
        basic.FileAttributes &= ~DWORD{FILE_ATTRIBUTE_HIDDEN};
        if (basic.FileAttributes == 0)
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
    }
    ::_close(fd_);
    fd_ = -1;
    const std::wstring from = widePath(name_);
    const std::wstring to = widePath(target_);
    bool replaced = ::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES &&
                    ::ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    // Without an old file (or with one that went meanwhile) the new one is moved.
    if (!replaced && ::GetLastError() == ERROR_FILE_NOT_FOUND)
        replaced = ::MoveFileExW(from.c_str(), to.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced)
        return lastWindowsErrno();
    committed_ = true;
    return 0;
}

}  // namespace textio
