#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

// Replacing a file's whole content: through a new file that takes the old one's place
// where the folder allows it, in place where only the file itself may be written.
namespace textio {

// Where a file's bytes go, piece by piece, in order. A piece is read during the call only.
using ByteSink = std::function<void(QByteArrayView bytes)>;
// Hands all of a file's bytes to the sink, in order.
using ByteWriter = std::function<void(const ByteSink& sink)>;

// How a failure is reported once the file has been opened for writing (writing, making
// room, putting the file in place, flushing it): each caller keeps its own convention.
enum class WriteFailure {
    CannotCreate,  // cannotCreateError(path, errno), as when it cannot be opened
    WriteError,    // writeError(errno, path): the path in its detail
};

// Replaces the file at path with the bytes that write() hands to its sink, or creates it.
// The bytes go to a new file in the same folder as they come (ReplacementFile), so memory
// stays bounded by what write() holds; the new file takes the file's place only once
// write() has returned and the file is on the disk, so a failure at any point leaves an
// existing file whole, and a replaced file keeps its permissions, and its owner and group
// as far as this process may set them (ReplacementFile::open). The new file has no
// name until then, and gets the file's name in a step that a kill of this process does
// not stop: a process killed at any moment leaves the old file or the new one and nothing
// beside it (but on a file system without unnamed files, see replacement_file.h).
// Where the folder takes no new file but the file is the user's own, this is done in
// place (see writeInPlace in in_place_write.h): write() is then run
// first and all its bytes are held in memory, since the new length must be known before
// anything is overwritten. A full disk still leaves the old file whole; a failure while
// the bytes are written may not.
// Throws textio::UserError cannotCreateNotRegularFileError(path), before anything is written, when
// path (a link followed) is a device, a named pipe or a socket; cannotCreateError(path,
// errno) when path is a folder (EISDIR),
// when an existing file may not be written by this process, or when neither a temporary
// file (the reason given is its) nor, where allowed, the file itself can be opened; an
// empty path fails the same way, without a reason. A failure after opening is reported
// as reportAs says. Whatever write() throws passes through, the file left as it was.
void replaceFile(const QString& path, const ByteWriter& write, WriteFailure reportAs);

}  // namespace textio
