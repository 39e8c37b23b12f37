#pragma once

#include <QString>

// Making the folder that a file is about to be written into.
namespace textio {

// Makes the folder that the file at `path` goes into, with every missing folder above
// it, so that the file can then be written (replaceFile); a relative path is taken from
// the working folder. New folders get mode 0700 (less the umask): only their owner may
// look in, as the XDG base directory rules ask of the user's folders. Existing
// folders are left as they are. Throws textio::UserError cannotCreateError(path, errno),
// naming the file, with the reason of the first folder that could not be made: ENOTDIR
// where a file stands in the way, EACCES where a folder takes no new folder, and so on;
// the folders made before the failure stay.
void createFolderOf(const QString& path);

}  // namespace textio
