#include "replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>

#include "outliving_step.h"
#include "replacement_names.h"

namespace textio {

namespace {

// Everything the step that names the file needs, made before it runs: it may allocate
// nothing.
struct Naming {
    const char* file;    // "/proc/self/fd/N" of the unnamed file, or its own name
    const char* target;  // the name it takes
    std::array<const char*, kReplacementNameTries> names;  // names of its own to try, unnamed only
};

// Gives the unnamed file the target's name. Where that name is free, the file takes it at
// once; where it is taken, the file gets a name of its own, which then replaces the
// target's. Returns 0 or the errno value of the failure, which leaves no name behind.
int nameUnnamedFile(void* context) {
    const Naming& n = *static_cast<const Naming*>(context);
    if (::linkat(AT_FDCWD, n.file, AT_FDCWD, n.target, AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    for (const char* name : n.names) {
        if (::linkat(AT_FDCWD, n.file, AT_FDCWD, name, AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        if (::rename(name, n.target) == 0)
            return 0;
        const int reason = errno;
        ::unlink(name);
        return reason;
    }
    return EEXIST;
}

int renameNamedFile(void* context) {
    const Naming& n = *static_cast<const Naming*>(context);
    return ::rename(n.file, n.target) == 0 ? 0 : errno;
}

// Gives the new file the old one's owner and group as far as this process may: root
// both, a user the group when they belong to it. What it may not set stays its own, also
// where the file system keeps no owners or the old one's are unknown here (a user
// namespace): that costs no save.
void takeOwnerOf(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) == 0)
        return;
    [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

// The unnamed file is named through /proc; without it, it never could be.
bool canBeNamed(int fd) {
    return ::access(("/proc/self/fd/" + QByteArray::number(fd)).constData(), F_OK) == 0;
}

// Errors that say the system or the file system makes no unnamed file here.
bool makesNoUnnamedFile(int errnoValue) {
    return errnoValue == EOPNOTSUPP || errnoValue == EISDIR || errnoValue == EINVAL;
}

}  // namespace

ReplacementFile::ReplacementFile(const QString& path)
    : target_(QFile::encodeName(fileBehind(path))) {}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !name_.isEmpty())
        ::unlink(name_.constData());
}

int ReplacementFile::open() {
    struct stat old {};
    const bool replaces = ::stat(target_.constData(), &old) == 0;
    // Until it has the old file's permissions, nobody else may read the new one.
    const mode_t mode = replaces ? 0600 : 0666;
    const QByteArray folder =
        QFile::encodeName(QFileInfo(QFile::decodeName(target_)).absolutePath());
    fd_ = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    int reason = errno;
    if (fd_ >= 0 && !canBeNamed(fd_)) {
        ::close(fd_);
        fd_ = -1;
        reason = EOPNOTSUPP;
    }
    if (fd_ < 0 && makesNoUnnamedFile(reason))
        reason = openNamed(mode);
    if (fd_ < 0)
        return reason;
    if (!replaces)
        return 0;
    // The owner first: a change of owner may clear permission bits.
    takeOwnerOf(fd_, old);
    if (::fchmod(fd_, old.st_mode & 0777) != 0)
        return errno;
    return 0;
}

int ReplacementFile::openNamed(mode_t mode) {
    for (int i = 0; i < kReplacementNameTries; ++i) {
        name_ = nameBeside(target_);
        fd_ = ::open(name_.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0)
            return 0;
        if (errno != EEXIST)
            break;
    }
    const int reason = errno;
    name_.clear();
    return reason;
}

int ReplacementFile::write(QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, static_cast<std::size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
    }
    return 0;
}

int ReplacementFile::commit() {
    const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(fd_);
    std::vector<QByteArray> names;
    names.reserve(kReplacementNameTries);  // the step keeps pointers into them
    Naming naming{
        name_.isEmpty() ? unnamed.constData() : name_.constData(), target_.constData(), {}};
    if (name_.isEmpty()) {
        for (const char*& name : naming.names)
            name = names.emplace_back(nameBeside(target_)).constData();
    }
    // The step runs while this file is still open: the unnamed file's /proc entry is the
    // step's own copy of the descriptor.
    const int failure =
        runOutlivingAKill(name_.isEmpty() ? nameUnnamedFile : renameNamedFile, &naming);
    committed_ = failure == 0;
    return failure;
}

}  // namespace textio
