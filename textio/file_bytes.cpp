#include "file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "file_error.h"
#include "large_array.h"
#include "parallel_work.h"

// POSIX calls rather than QFile: they give the errno of the very call that failed.
namespace textio {

namespace {

// From this size a whole file is read in parts at once.
constexpr qsizetype kParallelReadBytes = 4 * 1024 * 1024;

bool isRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Reads until size bytes are in or the file ends; returns the count read. Reads from
// `offset` when it is not negative, leaving the file's position as it is, and from the
// position otherwise.
qsizetype readFully(int fd, const QString& path, char* into, qsizetype size, qsizetype offset) {
    qsizetype done = 0;
    while (done < size) {
        const auto count = static_cast<size_t>(size - done);
        const ssize_t got = offset < 0 ? ::read(fd, into + done, count)
                                       : ::pread(fd, into + done, count, offset + done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw cannotOpenError(path, errno);
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// Reads the first `size` bytes of a regular file on every processor at once, each part
// into its own place, so that taking in a large file's pages goes as fast as the
// processors allow. Returns size when every part came in whole; 0 otherwise (the file
// shrank meanwhile), for an ordinary read.
qsizetype readInParallel(int fd, const QString& path, char* into, qsizetype size) {
    std::atomic<bool> whole{true};
    forEachRangeInParallel(size, defaultWorkerCount(), [&](int, qsizetype begin, qsizetype end) {
        if (readFully(fd, path, into + begin, end - begin, begin) != end - begin)
            whole = false;
    });
    return whole ? size : 0;
}

// Every byte to the end: of a regular file from its start (`positional`), of a stream
// from where it stands. sizeHint is the size expected.
QByteArray readToEnd(int fd, const QString& path, qsizetype sizeHint, bool positional) {
    // One byte more than the size, so that reaching the end needs no second buffer
    // unless the file grows while it is read.
    QByteArray bytes(sizeHint + 1, Qt::Uninitialized);
    // A file of many megabytes is then read with a fraction of the page faults.
    adviseLargePages(bytes.data(), static_cast<std::size_t>(bytes.size()));
    qsizetype filled = positional && sizeHint >= kParallelReadBytes
                           ? readInParallel(fd, path, bytes.data(), sizeHint)
                           : 0;
    for (;;) {
        filled += readFully(fd, path, bytes.data() + filled, bytes.size() - filled,
                            positional ? filled : -1);
        if (filled < bytes.size())
            break;
        bytes.resize(std::max<qsizetype>(bytes.size() * 2, 4096));
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace

FileBytes::FileBytes(const QString& path) : path_(path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw cannotOpenError(path_, errno);
    if (isRegularFile(fd)) {
        fd_ = fd;
        return;
    }
    // A stream cannot be read twice: its bytes are taken now, once.
    try {
        held_ = readToEnd(fd, path_, 0, false);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

FileBytes::~FileBytes() {
    if (fd_ >= 0)
        ::close(fd_);
}

qsizetype FileBytes::sizeHint() const {
    if (fd_ < 0)
        return held_.size();
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? static_cast<qsizetype>(st.st_size) : 0;
}

qsizetype FileBytes::read(char* into, qsizetype size, qsizetype offset) const {
    if (fd_ >= 0)
        return readFully(fd_, path_, into, size, offset);
    const qsizetype count = std::clamp<qsizetype>(held_.size() - offset, 0, size);
    if (count > 0)
        std::memcpy(into, held_.constData() + offset, static_cast<std::size_t>(count));
    return count;
}

QByteArray FileBytes::readAll() const {
    return fd_ < 0 ? held_ : readToEnd(fd_, path_, sizeHint(), true);
}

}  // namespace textio
