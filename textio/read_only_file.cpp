/*
 * Reads a file through one POSIX descriptor, opened in the constructor and held until the
 * destructor closes it. A failed open throws, so a constructed object has a valid descriptor.
 */
#include "read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "file_error.h"

namespace textio {

namespace {

int descriptor(qintptr handle) {
    return static_cast<int>(handle);
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const QString& path) : path_(path) {
    handle_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (handle_ < 0)
        throw cannotOpenError(path_, errno);
}

ReadOnlyFile::~ReadOnlyFile() {
    ::close(descriptor(handle_));
}

// A failed fstat also gives 0, so 0 does not prove that the file is empty.
qsizetype ReadOnlyFile::sizeHint() const {
    struct stat st {};
    if (::fstat(descriptor(handle_), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<qsizetype>(st.st_size);
}

bool ReadOnlyFile::isRegular() const {
    struct stat st {};
    return ::fstat(descriptor(handle_), &st) == 0 && S_ISREG(st.st_mode);
}

qsizetype ReadOnlyFile::readFully(char* into, qsizetype size, qsizetype offset) {
    const int fd = descriptor(handle_);
    qsizetype done = 0;
    // One call may return less than asked: with size 100 and 60 bytes read, the next asks for 40
    // at offset + 60.
    while (done < size) {
        const auto count = static_cast<size_t>(size - done);
        const ssize_t got = offset < 0 ? ::read(fd, into + done, count)
                                       : ::pread(fd, into + done, count, offset + done);
        if (got < 0) {
            // An interrupted call has read nothing, so the same request is repeated.
            if (errno == EINTR)
                continue;
            throw cannotOpenError(path_, errno);
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

}  // namespace textio
