// createFolderOf (folder_creation.h) on Windows. A new folder takes the permissions
// that its parent hands down, as every folder in the user's profile does: the profile
// is the user's own already.
#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "file_error.h"
#include "folder_creation.h"
#include "windows_support.h"

namespace textio {

namespace {

// The attributes of what stands at the path, a link followed; INVALID_FILE_ATTRIBUTES
// where nothing does.
DWORD windowsAttributes(const QString& path) {
    return ::GetFileAttributesW(windowsPath(path).c_str());
}

bool isFolder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void createFolderOf(const QString& path) {
    const QString folder = QFileInfo(QDir::cleanPath(path)).absolutePath();
    // The folders to make, deepest first, up to the first one that is there; a drive
    // or a share is never made, so the walk stops at the first that stands.
    QStringList missing;
    for (QString at = folder;; at = QFileInfo(at).absolutePath()) {
        const DWORD attributes = windowsAttributes(at);
        if (isFolder(attributes))
            break;
        if (attributes != INVALID_FILE_ATTRIBUTES)
            throw cannotCreateError(path, ENOTDIR);  // a file stands in the way
        missing.append(at);
        if (QFileInfo(at).absolutePath() == at)
            break;  // a root that is not there: CreateDirectoryW says why
    }
    for (qsizetype i = missing.size() - 1; i >= 0; --i) {
        if (::CreateDirectoryW(windowsPath(missing[i]).c_str(), nullptr))
            continue;
        const DWORD reason = ::GetLastError();
        // Made meanwhile by another program: as good as made here.
        if (reason == ERROR_ALREADY_EXISTS && isFolder(windowsAttributes(missing[i])))
            continue;
        throw cannotCreateError(
            path, reason == ERROR_ALREADY_EXISTS ? ENOTDIR : errnoOfWindowsError(reason));
    }
}

}  // namespace textio
