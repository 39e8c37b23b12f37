#pragma once

#include <QString>
#include <string>

// What every Windows form of a file call needs: the path as Windows takes it and the
// reason of a failure as the program's errno value, so that the messages come from the
// same table as on Linux whatever language Windows is set to. Windows only.
namespace textio {

// The path with backslashes, in UTF-16, as the wide (W) calls take it.
std::wstring windowsPath(const QString& path);

// The errno value that stands for a Windows system error code (GetLastError()):
// ERROR_FILE_NOT_FOUND gives ENOENT, ERROR_PATH_NOT_FOUND ENOTDIR (the text of a path
// that was not found), ERROR_ACCESS_DENIED EACCES, ERROR_DISK_FULL ENOSPC, and so on.
// A code without a counterpart gives EIO; 0 gives 0.
int errnoOfWindowsError(unsigned long code);

// errnoOfWindowsError(GetLastError()).
int lastWindowsErrno();

// The Windows handle (a HANDLE) of a C runtime file descriptor.
void* windowsHandleOf(int fd);

}  // namespace textio
