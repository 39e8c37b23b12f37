#include "file_replacement.h"

#include <QFileInfo>
#include <cerrno>
#include <vector>

#include "file_access.h"
#include "file_error.h"
#include "in_place_write.h"
#include "replacement_file.h"
#include "staged_flush.h"

namespace textio {

namespace {

UserError failureAfterOpening(const QString& path, int errnoValue, WriteFailure reportAs) {
    return reportAs == WriteFailure::CannotCreate ? cannotCreateError(path, errnoValue)
                                                  : writeError(errnoValue, path);
}

// Whether the file may be overwritten in place after a new file beside it could not be
// created, with createErrno the reason: only when the folder refused the new file (not
// EROFS, where writing the file fails as well) and the file (a link followed) is a
// regular file that this process may write.
bool mayWriteInPlace(const QString& path, int createErrno) {
    return (createErrno == EACCES || createErrno == EPERM) && mayWriteExistingFile(path);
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

}  // namespace

void replaceFile(const QString& path, const ByteWriter& write, WriteFailure reportAs) {
    if (path.isEmpty())
        throw cannotCreateError(path, 0);
    const QFileInfo target(path);
    // The new file would only fail to take a folder's place, after all was written.
    if (target.isDir())
        throw cannotCreateError(path, EISDIR);
    // Nor may it take that of a device, a named pipe or a socket (a script's /dev/null).
    if (target.exists() && !target.isFile())
        throw cannotCreateNotRegularFileError(path);
    // Renaming over a file needs only the folder's permission; a file that its owner
    // made read-only must not be replaced behind their back all the same.
    if (const int refusal = writeRefusal(path))
        throw cannotCreateError(path, refusal);

    ReplacementFile file(path);
    if (const int createErrno = file.open()) {
        if (!mayWriteInPlace(path, createErrno))
            throw cannotCreateError(path, createErrno);
        replaceInPlace(path, write, reportAs);
        return;
    }
    StagedFlush flush(file.handle());
    write([&](QByteArrayView bytes) {
        if (const int failure = file.write(bytes))
            throw failureAfterOpening(path, failure, reportAs);
        if (const int failure = flush.written(bytes.size()))
            throw failureAfterOpening(path, failure, reportAs);
    });
    if (const int failure = flush.finish())
        throw failureAfterOpening(path, failure, reportAs);
    if (const int failure = file.commit())
        throw failureAfterOpening(path, failure, reportAs);
}

}  // namespace textio
