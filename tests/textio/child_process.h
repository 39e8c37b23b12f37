#pragma once

// Windows starts no child that shares the test's memory, changes no user and mounts
// nothing: the tests that need these are Linux tests, compiled where this is 1.
#if defined(_WIN32)
#define KABULEDGER_CHILD_PROCESSES 0
#else
#define KABULEDGER_CHILD_PROCESSES 1

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <csignal>
#include <functional>
#include <utility>
#include <vector>

// Tests that need what a plain test process cannot have (a user whom permission bits
// bind, a small full disk) run their body in a forked child that changes only itself.
namespace textio::test {

// What a child returns when its setup was impossible here; the caller skips.
inline const QString kNotPossibleHere = QStringLiteral("<not possible here>");

// Runs body in a forked child process and returns the text the body returned.
inline QString runInChild(const std::function<QString()>& body) {
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("<pipe failed>");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const QByteArray result = body().toUtf8();
        [[maybe_unused]] const ssize_t written = ::write(channel[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray result;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(result);
}

// In a child: gives up root's right to ignore permission bits by becoming "nobody".
// Returns true when the process is (now) bound by permission bits.
inline bool dropRootPrivileges() {
    if (::geteuid() != 0)
        return true;
    const passwd* nobody = ::getpwnam("nobody");
    return nobody && ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
           ::setuid(nobody->pw_uid) == 0;
}

// Makes the file or folder at path belong to the user whom dropRootPrivileges makes of a
// child ("nobody"). Needs root; false when it cannot.
inline bool giveToUnprivilegedUser(const QString& path) {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody &&
           ::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}

// Writes text to a file of /proc; false when it cannot.
inline bool writeProcFile(const char* path, const QByteArray& text) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// In a child without the right to mount: enters a user namespace of its own, where it
// may mount file systems that only it sees, and stays the same user in there.
inline bool enterOwnUserNamespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
           writeProcFile("/proc/self/setgroups", "deny") &&
           writeProcFile("/proc/self/uid_map",
                         QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1") &&
           writeProcFile("/proc/self/gid_map",
                         QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1");
}

// In a child: mounts a tmpfs with the given options over dir, seen by this process
// only. Returns false when the system allows neither a mount namespace nor a user
// namespace of its own.
inline bool mountPrivateTmpfs(const QString& dir, const char* options) {
    return (::unshare(CLONE_NEWNS) == 0 || enterOwnUserNamespace()) &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options) == 0;
}

// In a child after mountPrivateTmpfs: makes that file system read-only.
inline bool remountReadOnly(const QString& dir) {
    return ::mount(nullptr, QFile::encodeName(dir).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                   nullptr) == 0;
}

// In a child: no file of this process may grow beyond `bytes` any more. A write past
// the limit then fails with EFBIG instead of killing the process.
inline bool limitFileSize(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    return ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// The two ways a test makes writing fail for want of room.
enum class FullDisk {
    SmallFileSystem,  // a private tmpfs over the folder, filled up: ENOSPC
    FileSizeLimit,    // RLIMIT_FSIZE: EFBIG
};

// In a child: leaves the folder so that no file in it can take more data, with the
// files it holds kept (the size limit: no file grows past 64 bytes). A small file system needs the
// right to mount, and it shows only in this child: the files are copied onto it. Where mounting is
// not allowed, the size limit stands in. Returns the errno that writes then fail with, or 0 when
// neither way worked. Meant for folders of a few small files.
inline int fillDisk(const QString& dir, FullDisk how) {
    if (how == FullDisk::SmallFileSystem) {
        std::vector<std::pair<QString, QByteArray>> files;
        for (const QString& name : QDir(dir).entryList(QDir::Files)) {
            QFile file(dir + u'/' + name);
            if (file.open(QIODevice::ReadOnly))
                files.emplace_back(file.fileName(), file.readAll());
        }
        if (mountPrivateTmpfs(dir, "size=64k")) {
            for (const auto& [path, bytes] : files) {
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                    return 0;
            }
            QFile filler(dir + QStringLiteral("/filler"));
            if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return 0;
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size()) {
            }
            return ENOSPC;
        }
    }
    return limitFileSize(64) ? EFBIG : 0;
}

}  // namespace textio::test

#endif  // KABULEDGER_CHILD_PROCESSES
