#pragma once

#include <QByteArrayView>
#include <QString>

namespace textio {

// Replaces the file at path with bytes, or creates it. The bytes go to a temporary file
// in the same folder, which then takes the file's place, so a failure at any point
// leaves an existing file whole; a replaced file keeps its permissions. Throws
// UserError CannotCreateError(path, errno) when path is empty or a folder, when an
// existing file may not be written by this process, or when the temporary file cannot
// be created, written or put in place.
void WriteFileAtomically(const QString& path, QByteArrayView bytes);

}  // namespace textio
