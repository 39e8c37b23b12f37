#include "file_access.h"

#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "error_codes.h"
#include "windows_support.h"

namespace textio {

namespace {

// Opens the existing file for writing, as a save would, and closes it again: nothing of
// it changes. 0, or the errno value of the refusal.
int tryOpeningForWriting(const QString& path) {
    const HANDLE file = ::CreateFileW(windowsPath(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lastWindowsErrno();
    ::CloseHandle(file);
    return 0;
}

}  // namespace

int writeRefusal(const QString& path) {
    const DWORD attributes = ::GetFileAttributesW(windowsPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return EACCES;
    return tryOpeningForWriting(path);
}

bool mayWriteExistingFile(const QString& path) {
    return QFileInfo(path).isFile() && writeRefusal(path) == 0;
}

bool mayCreateFilesIn(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return false;
    // A name that no file of the program takes; hidden, and gone as soon as it is closed,
    // also when this process is ended meanwhile.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString probe = QDir(folder).filePath(
            QStringLiteral(".kabuledger-probe-%1")
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const HANDLE file = ::CreateFileW(
            windowsPath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

}  // namespace textio
