#include "file_bytes.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "large_array.h"
#include "parallel_work.h"
#include "read_only_file.h"

namespace textio {

namespace {

// From this size a whole file is read in parts at once.
constexpr qsizetype kParallelReadBytes = 4 * 1024 * 1024;

// Reads the first `size` bytes of a regular file on every processor at once, each part
// into its own place, so that taking in a large file's pages goes as fast as the
// processors allow. Returns size when every part came in whole; 0 otherwise (the file
// shrank meanwhile), for an ordinary read.
qsizetype readInParallel(ReadOnlyFile& file, char* into, qsizetype size) {
    std::atomic<bool> whole{true};
    forEachRangeInParallel(size, defaultWorkerCount(), [&](int, qsizetype begin, qsizetype end) {
        if (file.readFully(into + begin, end - begin, begin) != end - begin)
            whole = false;
    });
    return whole ? size : 0;
}

// Every byte to the end: of a regular file from its start (`positional`), of a stream
// from where it stands. sizeHint is the size expected.
QByteArray readToEnd(ReadOnlyFile& file, qsizetype sizeHint, bool positional) {
    // One byte more than the size, so that reaching the end needs no second buffer
    // unless the file grows while it is read.
    QByteArray bytes(sizeHint + 1, Qt::Uninitialized);
    // A file of many megabytes is then read with a fraction of the page faults.
    adviseLargePages(bytes.data(), static_cast<std::size_t>(bytes.size()));
    qsizetype filled = positional && sizeHint >= kParallelReadBytes
                           ? readInParallel(file, bytes.data(), sizeHint)
                           : 0;
    for (;;) {
        filled +=
            file.readFully(bytes.data() + filled, bytes.size() - filled, positional ? filled : -1);
        if (filled < bytes.size())
            break;
        bytes.resize(std::max<qsizetype>(bytes.size() * 2, 4096));
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace

FileBytes::FileBytes(const QString& path) : path_(path) {
    auto file = std::make_unique<ReadOnlyFile>(path);
    if (file->isRegular()) {
        file_ = std::move(file);
        return;
    }
    // A stream cannot be read twice: its bytes are taken now, once.
    held_ = readToEnd(*file, 0, false);
}

FileBytes::~FileBytes() = default;

qsizetype FileBytes::sizeHint() const {
    return file_ ? file_->sizeHint() : held_.size();
}

qsizetype FileBytes::read(char* into, qsizetype size, qsizetype offset) const {
    if (file_)
        return file_->readFully(into, size, offset);
    const qsizetype count = std::clamp<qsizetype>(held_.size() - offset, 0, size);
    if (count > 0)
        std::memcpy(into, held_.constData() + offset, static_cast<std::size_t>(count));
    return count;
}

QByteArray FileBytes::readAll() const {
    return file_ ? readToEnd(*file_, sizeHint(), true) : held_;
}

}  // namespace textio
