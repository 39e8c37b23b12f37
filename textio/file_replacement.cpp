#include "file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <vector>

#include "file_error.h"
#include "in_place_write.h"

namespace textio {

namespace {

UserError failureAfterOpening(const QString& path, int errnoValue, WriteFailure reportAs) {
    return reportAs == WriteFailure::CannotCreate ? cannotCreateError(path, errnoValue)
                                                  : writeError(errnoValue);
}

// The whole content is gathered first: the room for it is reserved before any old byte
// is overwritten. The pieces are copied, since a writer may reuse its buffer.
void replaceInPlace(const QString& path, const ByteWriter& write, WriteFailure reportAs) {
    std::vector<QByteArray> blocks;
    write([&blocks](QByteArrayView bytes) { blocks.emplace_back(bytes.data(), bytes.size()); });
    if (const auto failure = writeInPlace(path, blocks)) {
        if (!failure->opened)
            throw cannotCreateError(path, failure->errnoValue);
        throw failureAfterOpening(path, failure->errnoValue, reportAs);
    }
}

// Hands the written pages to the disk as a large file is written, without waiting:
// the flush that must finish before the new file takes the old one's place then finds
// little left to do, instead of the whole file.
class EarlyWriteback {
public:
    explicit EarlyWriteback(int fd) : fd_(fd) {}

    void written(qsizetype bytes) {
        end_ += bytes;
        if (end_ - start_ >= kStep) {
            // Only a hint: a failure here changes nothing, the flush at the end reports.
            ::sync_file_range(fd_, start_, end_ - start_, SYNC_FILE_RANGE_WRITE);
            start_ = end_;
        }
    }

private:
    static constexpr qsizetype kStep = 1024 * 1024;
    int fd_;
    qsizetype start_ = 0;
    qsizetype end_ = 0;
};

}  // namespace

void replaceFile(const QString& path, const ByteWriter& write, WriteFailure reportAs) {
    // The save file would only say that a folder is in the way, without a reason.
    if (QFileInfo(path).isDir())
        throw cannotCreateError(path, EISDIR);
    // Renaming over a file needs only the folder's permission; a file that its owner
    // made read-only must not be replaced behind their back all the same.
    const QByteArray nativePath = QFile::encodeName(path);
    if (::access(nativePath.constData(), F_OK) == 0 && ::access(nativePath.constData(), W_OK) != 0)
        throw cannotCreateError(path, errno);

    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int createErrno = errno;
        if (!mayWriteInPlace(path, createErrno))
            throw cannotCreateError(path, createErrno);
        replaceInPlace(path, write, reportAs);
        return;
    }
    EarlyWriteback writeback(file.handle());
    write([&](QByteArrayView bytes) {
        errno = 0;
        if (file.write(bytes.data(), bytes.size()) != bytes.size())
            throw failureAfterOpening(path, errno, reportAs);
        writeback.written(bytes.size());
    });
    errno = 0;
    if (!file.commit())
        throw failureAfterOpening(path, errno, reportAs);
}

}  // namespace textio
