/*
 * Waits for a file's data to reach the disk, or only starts their writeback.
 */
#include "file_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace textio {

int flushToDisk(int fd) {
    // fdatasync may leave out timestamps, but not a changed file size.
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

void startWritingBack(int fd, qsizetype from, qsizetype length) {
    ::sync_file_range(fd, from, length, SYNC_FILE_RANGE_WRITE);
}

}  // namespace textio
