#include "file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "file_error.h"
#include "large_array.h"
#include "line_splitting.h"
#include "parallel_work.h"
#include "text_decoding.h"
#include "unmarked_utf8.h"

namespace textio {

namespace {

constexpr qsizetype kDefaultChunkBytes = 4 * 1024 * 1024;
// A chunk must hold a whole mark and a whole character.
constexpr qsizetype kMinChunkBytes = 4;
// From this size a whole file is read in parts at once.
constexpr qsizetype kParallelReadBytes = 4 * 1024 * 1024;
// A file without a mark is checked for UTF-8 this many bytes at a time.
constexpr qsizetype kCheckChunkBytes = 256 * 1024;

// POSIX calls rather than QFile: they give the errno of the very call that failed.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path) : path_(path) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            throw cannotOpenError(path_, errno);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile() { ::close(fd_); }

    // The size the file has now, or 0 when it is not a regular file.
    qsizetype sizeHint() const {
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
            return 0;
        return static_cast<qsizetype>(st.st_size);
    }

    // Whether the file may be read at any offset, and read again.
    bool isRegular() const {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    }

    // Reads until size bytes are in or the file ends; returns the count read. Reads from
    // `offset` when one is given, leaving the file's position as it is, and from the
    // position otherwise.
    qsizetype readFully(char* into, qsizetype size, qsizetype offset = -1) {
        qsizetype done = 0;
        while (done < size) {
            const auto count = static_cast<size_t>(size - done);
            const ssize_t got = offset < 0 ? ::read(fd_, into + done, count)
                                           : ::pread(fd_, into + done, count, offset + done);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throw cannotOpenError(path_, errno);
            }
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }

    // Reads the first `size` bytes on every processor at once, each part into its own
    // place, so that taking in a large file's pages goes as fast as the processors
    // allow. Returns size, and leaves the file positioned after them, when every part
    // came in whole; 0 otherwise (the file shrank meanwhile), for an ordinary read.
    qsizetype readInParallel(char* into, qsizetype size) {
        std::atomic<bool> whole{true};
        forEachRangeInParallel(size, defaultWorkerCount(),
                               [&](int, qsizetype begin, qsizetype end) {
                                   if (readFully(into + begin, end - begin, begin) != end - begin)
                                       whole = false;
                               });
        if (!whole || ::lseek(fd_, size, SEEK_SET) != size)
            return 0;
        return size;
    }

private:
    QString path_;
    int fd_ = -1;
};

// Whether the file, whose first bytes carry no mark, is read as UTF-8: isUnmarkedUtf8
// of all its bytes, for a regular file. Reads from the start, leaving the file's
// position as it is.
bool holdsUnmarkedUtf8(ReadOnlyFile& file) {
    if (!file.isRegular())
        return false;
    QByteArray buffer(std::min(kCheckChunkBytes, file.sizeHint() + 1), Qt::Uninitialized);
    UnmarkedUtf8Check check;
    for (qsizetype offset = 0;;) {
        const qsizetype got = file.readFully(buffer.data(), buffer.size(), offset);
        if (!check.feed(QByteArrayView(buffer.constData(), got)) || got < buffer.size())
            break;
        offset += got;
    }
    return check.finish();
}

}  // namespace

bool isUnmarkedUtf8File(const QString& path) {
    ReadOnlyFile file(path);
    if (!file.isRegular())
        return false;
    char start[3];
    const qsizetype got = file.readFully(start, sizeof start, 0);
    return detectEncoding(QByteArrayView(start, got)) == TextEncoding::CodePage932 &&
           holdsUnmarkedUtf8(file);
}

QByteArray readWholeFile(const QString& path) {
    ReadOnlyFile file(path);
    // One byte more than the size, so that reaching the end needs no second buffer
    // unless the file grows while it is read.
    const qsizetype size = file.sizeHint();
    QByteArray bytes(size + 1, Qt::Uninitialized);
    // A file of many megabytes is then read with a fraction of the page faults.
    adviseLargePages(bytes.data(), static_cast<std::size_t>(bytes.size()));
    qsizetype filled = size >= kParallelReadBytes ? file.readInParallel(bytes.data(), size) : 0;
    for (;;) {
        filled += file.readFully(bytes.data() + filled, bytes.size() - filled);
        if (filled < bytes.size())
            break;
        bytes.resize(std::max<qsizetype>(bytes.size() * 2, 4096));
    }
    bytes.resize(filled);
    return bytes;
}

void readByteLines(const QString& path, const std::function<bool(std::string_view line)>& onLine) {
    readByteLines(path, kDefaultChunkBytes, onLine);
}

void readByteLines(const QString& path, qsizetype chunkBytes,
                   const std::function<bool(std::string_view line)>& onLine) {
    readByteLineBatches(path, chunkBytes, [&onLine](std::span<const std::string_view> lines) {
        return std::all_of(lines.begin(), lines.end(), onLine);
    });
}

void readByteLineBatches(
    const QString& path,
    const std::function<bool(std::span<const std::string_view> lines)>& onLines) {
    readByteLineBatches(path, kDefaultChunkBytes, onLines);
}

void readByteLineBatches(
    const QString& path, qsizetype chunkBytes,
    const std::function<bool(std::span<const std::string_view> lines)>& onLines) {
    ReadOnlyFile file(path);
    QByteArray buffer(std::max(chunkBytes, kMinChunkBytes), Qt::Uninitialized);
    std::vector<std::string_view> lines;
    qsizetype kept = 0;  // the start of a line that the previous chunk cut
    for (;;) {
        if (kept == buffer.size())  // a line longer than the buffer
            buffer.resize(buffer.size() * 2);
        const qsizetype room = buffer.size() - kept;
        const qsizetype got = file.readFully(buffer.data() + kept, room);
        const bool atEnd = got < room;
        const qsizetype size = kept + got;
        const char* data = buffer.constData();
        qsizetype start = 0;
        lines.clear();
        for (qsizetype i = findLineBreak(data, 0, size); i < size;
             i = findLineBreak(data, i, size)) {
            // A CR that ends the chunk may be the first half of CR LF: read on first.
            if (data[i] == '\r' && i + 1 == size && !atEnd)
                break;
            lines.emplace_back(data + start, static_cast<std::size_t>(i - start));
            if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
                ++i;
            start = ++i;
        }
        if (atEnd && start < size)
            lines.emplace_back(data + start, static_cast<std::size_t>(size - start));
        if ((!lines.empty() && !onLines(lines)) || atEnd)
            return;
        kept = size - start;
        std::memmove(buffer.data(), buffer.constData() + start, static_cast<std::size_t>(kept));
    }
}

void readTextLines(const QString& path,
                   const std::function<void(qsizetype lineNumber, QStringView line)>& onLine) {
    readTextLines(path, kDefaultChunkBytes, onLine);
}

void readTextLines(const QString& path, qsizetype chunkBytes,
                   const std::function<void(qsizetype lineNumber, QStringView line)>& onLine) {
    readTextLinesWhile(path, chunkBytes, [&onLine](qsizetype lineNumber, QStringView line) {
        onLine(lineNumber, line);
        return true;
    });
}

void readTextLinesWhile(const QString& path,
                        const std::function<bool(qsizetype lineNumber, QStringView line)>& onLine) {
    readTextLinesWhile(path, kDefaultChunkBytes, onLine);
}

void readTextLinesWhile(const QString& path, qsizetype chunkBytes,
                        const std::function<bool(qsizetype lineNumber, QStringView line)>& onLine) {
    chunkBytes = std::max(chunkBytes, kMinChunkBytes);
    ReadOnlyFile file(path);
    // A small file takes buffers of its own size, not of a whole chunk; the byte more
    // lets the first read see the end.
    if (const qsizetype size = file.sizeHint(); size > 0)
        chunkBytes = std::min(chunkBytes, std::max(size + 1, kMinChunkBytes));
    QByteArray raw(chunkBytes, Qt::Uninitialized);
    QString text(maxDecodedLength(chunkBytes), Qt::Uninitialized);
    auto* textData = reinterpret_cast<char16_t*>(text.data());

    qsizetype lineNumber = 0;
    const auto deliver = [&](QStringView line) { return onLine(++lineNumber, line); };
    LineAssembler lines;
    TextEncoding encoding = TextEncoding::CodePage932;
    bool first = true;
    bool endedWithCr = false;  // the text decoded so far: an LF next ends no line
    qsizetype held = 0;        // bytes of a cut character, kept at the front of raw
    for (;;) {
        const qsizetype got = file.readFully(raw.data() + held, chunkBytes - held);
        const qsizetype available = held + got;
        const bool atEnd = available < chunkBytes;
        int markLength = 0;
        if (first) {
            encoding = detectEncoding(QByteArrayView(raw.constData(), available), &markLength);
            // Only the whole file tells whether a file without a mark is UTF-8, and that
            // is known before any of it is decoded.
            if (encoding == TextEncoding::CodePage932 && holdsUnmarkedUtf8(file))
                encoding = TextEncoding::Utf8WithoutMark;
            first = false;
        }
        const QByteArrayView bytes(raw.constData() + markLength, available - markLength);
        DecodedPart part;
        try {
            part = decodePart(encoding, bytes, atEnd, textData);
        } catch (const UserError&) {
            // Every line before this piece was delivered; the piece goes on with the next.
            const bool breakGoesOn = endedWithCr && bytes.startsWith('\n');
            throw malformedUtf8Error(
                path, lineNumber + firstMalformedUtf8Line(bytes.sliced(breakGoesOn ? 1 : 0)));
        }
        if (part.written > 0)
            endedWithCr = textData[part.written - 1] == u'\r';
        if (!lines.feed(QStringView(textData, part.written), deliver))
            return;
        held = bytes.size() - part.consumed;
        std::memmove(raw.data(), bytes.data() + part.consumed, static_cast<size_t>(held));
        if (atEnd)
            break;
    }
    lines.finish(deliver);
}

}  // namespace textio
