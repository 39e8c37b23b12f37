#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Overwriting a file where it stands, for a folder that takes no new file beside it.
namespace textio {

// Why a write in place failed: the step and the system's reason.
struct InPlaceWriteFailure {
    bool opened;     // false: the file could not be opened for writing
    int errnoValue;  // the errno value
};

// Overwrites the existing regular file at path with the blocks, one after the other; the
// file stays the same file, with its owner, permissions and other links. First the file
// grows to the new length with the room reserved (posix_fallocate), so that a full disk
// or a file size limit fails before any old byte is overwritten, and the file is then
// cut back to its old length. Then the blocks are written from the start, the file is
// cut to their length and flushed to disk. Returns nothing on success, else the step and
// reason. A failure after the reservation (an I/O error; a crash or power loss while
// writing) may leave new bytes in front of old ones: unlike a replacement through a new
// file, this is not all or nothing.
std::optional<InPlaceWriteFailure> writeInPlace(const QString& path,
                                                const std::vector<QByteArray>& blocks);

}  // namespace textio
