#include "folder_creation.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "file_error.h"

namespace textio {

namespace {

constexpr mode_t kUserOnly = 0700;

// Whether a folder stands at the path, a link followed.
bool isFolder(const QByteArray& nativePath) {
    struct stat status {};
    return ::stat(nativePath.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

void createFolderOf(const QString& path) {
    const QString folder = QFileInfo(QDir::cleanPath(path)).absolutePath();
    if (isFolder(QFile::encodeName(folder)))
        return;
    // Each folder from the root down is made unless it is there. mkdir reports an
    // existing name before a missing permission, so a folder that takes no new folder
    // but already holds the next one is passed; EEXIST for anything but a folder means
    // that a file stands in the way.
    for (qsizetype end = 0; end < folder.size();) {
        end = folder.indexOf(u'/', end + 1);
        if (end < 0)
            end = folder.size();
        const QByteArray step = QFile::encodeName(folder.left(end));
        if (::mkdir(step.constData(), kUserOnly) == 0)
            continue;
        const int reason = errno;
        if (reason == EEXIST && isFolder(step))
            continue;
        throw cannotCreateError(path, reason == EEXIST ? ENOTDIR : reason);
    }
}

}  // namespace textio
