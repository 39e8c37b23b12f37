#pragma once

#include <QString>
#include <QtGlobal>

// A file opened for reading through the system's own calls rather than QFile: they give
// the reason of the very call that failed. read_only_file.cpp holds the POSIX form,
// read_only_file_windows.cpp the Windows one (wide file names).
namespace textio {

class ReadOnlyFile {
public:
    // Opens the file at path. Throws UserError cannotOpenError(path, errno) when it
    // cannot be opened.
    explicit ReadOnlyFile(const QString& path);
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    // The size the file has now, or 0 when it is not a regular file.
    qsizetype sizeHint() const;

    // Whether the file may be read at any offset, and read again.
    bool isRegular() const;

    // Reads until size bytes are in or the file ends; returns the count read. Reads from
    // `offset` when one is given, leaving the file's position as it is, and from the
    // position otherwise. Safe from several threads at once with offsets. Throws
    // UserError cannotOpenError(path, errno) when a read fails.
    qsizetype readFully(char* into, qsizetype size, qsizetype offset = -1);

private:
    QString path_;
    qintptr handle_ = -1;                   // the descriptor, or Windows' HANDLE
    [[maybe_unused]] qint64 position_ = 0;  // where reads without an offset go on, on Windows
};

}  // namespace textio
