#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// A file's bytes, opened once, for readers that go through a file more than once (to tell
// what it is, to decide its encoding, to read it). A regular file is read where it lies, at
// any offset and as often as asked. Anything else (a pipe, a shell's `<(...)`, a named
// pipe, a terminal) gives its bytes only once: it is read to its end when opened, and
// every later read comes from those bytes. Either way the readers see the same bytes.
namespace textio {

class FileBytes {
public:
    // Opens the file at path, and reads it whole when it is no regular file. Throws
    // UserError cannotOpenError(path, errno) when it cannot be opened or read.
    explicit FileBytes(const QString& path);
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    const QString& path() const { return path_; }

    // The size the file has now (a regular file may still change), or how many bytes
    // were read from a stream.
    qsizetype sizeHint() const;

    // Copies the bytes from `offset` on into `into` until `size` are in or the file ends;
    // returns how many. Several threads may read at once. Throws UserError
    // cannotOpenError(path, errno) when reading fails.
    qsizetype read(char* into, qsizetype size, qsizetype offset) const;

    // Every byte from the start to the end as it is now; a large regular file is read
    // in parts on every processor at once. Throws as read.
    QByteArray readAll() const;

private:
    QString path_;
    std::unique_ptr<class ReadOnlyFile> file_;  // a regular file, open; none for a stream
    QByteArray held_;                           // a stream's bytes
};

}  // namespace textio
