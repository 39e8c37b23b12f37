#pragma once

#include <QtGlobal>

// Getting what was written to a file onto the disk, through the system's own calls:
// file_sync.cpp holds the POSIX form, file_sync_windows.cpp the Windows one.
namespace textio {

// Waits until the file's data are on the disk (fdatasync; Windows: FlushFileBuffers).
// Returns 0, or the errno value of the failure.
int flushToDisk(int fd);

// Starts handing the bytes [from, from + length) to the disk without waiting for them;
// only a hint, which may do nothing (it does nothing on Windows).
void startWritingBack(int fd, qsizetype from, qsizetype length);

}  // namespace textio
