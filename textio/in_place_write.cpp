#include "in_place_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace textio {

namespace {

// Closes the descriptor on every way out; close() reports what a late write error says.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int fd() const { return fd_; }
    // 0, or the errno value of a failed close.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Writes all of bytes at offset; 0, or the errno value of the failure.
int writeAllAt(int fd, const QByteArray& bytes, off_t offset) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, data, left, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
        offset += written;
    }
    return 0;
}

}  // namespace

std::optional<InPlaceWriteFailure> writeInPlace(const QString& path,
                                                const std::vector<QByteArray>& blocks) {
    // No O_TRUNC: the old bytes stay until the room for the new ones is certain. No
    // O_CREAT: only the file that was checked is written. O_NONBLOCK keeps a pipe that
    // took the file's place meanwhile from blocking the open.
    OpenFile file(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.fd() < 0)
        return InPlaceWriteFailure{false, errno};
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0)
        return InPlaceWriteFailure{true, errno};
    if (!S_ISREG(status.st_mode))
        return InPlaceWriteFailure{false, EINVAL};

    const off_t oldSize = status.st_size;
    off_t newSize = 0;
    for (const QByteArray& block : blocks)
        newSize += block.size();
    if (newSize > oldSize) {
        // Only the growth is reserved: the old length is the file's own already. Where the
        // file system cannot reserve, the C library writes a zero into each new block,
        // which takes the room all the same.
        const int reserveError = ::posix_fallocate(file.fd(), oldSize, newSize - oldSize);
        if (reserveError != 0) {
            // A partial growth is undone; the old bytes were never touched.
            [[maybe_unused]] const int cut = ::ftruncate(file.fd(), oldSize);
            return InPlaceWriteFailure{true, reserveError};
        }
    }

    off_t offset = 0;
    for (const QByteArray& block : blocks) {
        if (const int failure = writeAllAt(file.fd(), block, offset))
            return InPlaceWriteFailure{true, failure};
        offset += block.size();
    }
    if (::ftruncate(file.fd(), newSize) != 0 || ::fsync(file.fd()) != 0)
        return InPlaceWriteFailure{true, errno};
    if (const int closeError = file.close())
        return InPlaceWriteFailure{true, closeError};
    return std::nullopt;
}

}  // namespace textio
