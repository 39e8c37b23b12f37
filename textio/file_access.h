#pragma once

#include <QString>

// What this process may do to a file or a folder, as the system decides it for this
// process (its user and groups; on Windows, its rights and the file's attributes).
// file_access.cpp holds the POSIX form, file_access_windows.cpp the Windows one.
namespace textio {

// 0 when nothing stands at path or this process may write what stands there; otherwise
// the errno value why not (EACCES for a file made read-only).
int writeRefusal(const QString& path);

// Whether path (a link followed) is an existing regular file that this process may write.
bool mayWriteExistingFile(const QString& path);

// Whether folder is a folder in which this process may create files. On Windows, whose
// rights to a folder tell this only to the system, it is tried: a file that the system
// deletes as it is closed is made there and closed at once.
bool mayCreateFilesIn(const QString& folder);

}  // namespace textio
