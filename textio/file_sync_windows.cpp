#include "file_sync.h"

#include <windows.h>

#include "windows_support.h"

namespace textio {

int flushToDisk(int fd) {
    return ::FlushFileBuffers(windowsHandleOf(fd)) ? 0 : lastWindowsErrno();
}

// Windows writes a file's cache back by its own schedule, and has no call to hasten
// one range of it.
void startWritingBack(int, qsizetype, qsizetype) {}

}  // namespace textio
