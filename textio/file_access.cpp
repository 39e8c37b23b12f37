/*
 * Answers each question through access(), so nothing is opened or changed and the result holds
 * only for the moment of the call.
 */
#include "file_access.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace textio {

namespace {

bool mayAccess(const QString& path, int mode) {
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

}  // namespace

int writeRefusal(const QString& path) {
    if (!mayAccess(path, F_OK) || mayAccess(path, W_OK))
        return 0;
    // The write check ran last and failed, so errno holds its reason.
    return errno;
}

bool mayWriteExistingFile(const QString& path) {
    return QFileInfo(path).isFile() && mayAccess(path, W_OK);
}

bool mayCreateFilesIn(const QString& folder) {
    return QFileInfo(folder).isDir() && mayAccess(folder, W_OK | X_OK);
}

}  // namespace textio
