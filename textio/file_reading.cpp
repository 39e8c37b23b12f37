#include "file_reading.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "file_error.h"
#include "line_splitting.h"
#include "text_decoding.h"
#include "unmarked_utf8.h"
#include "user_error.h"

namespace textio {

namespace {

constexpr qsizetype kDefaultChunkBytes = 4 * 1024 * 1024;
// A chunk must hold a whole mark and a whole character.
constexpr qsizetype kMinChunkBytes = 4;
// A file without a mark is checked for UTF-8 this many bytes at a time.
constexpr qsizetype kCheckChunkBytes = 256 * 1024;

// Whether the file, whose first bytes carry no mark, is read as UTF-8: isUnmarkedUtf8
// of all its bytes.
bool holdsUnmarkedUtf8(const FileBytes& file) {
    QByteArray buffer(std::min(kCheckChunkBytes, file.sizeHint() + 1), Qt::Uninitialized);
    UnmarkedUtf8Check check;
    for (qsizetype offset = 0;;) {
        const qsizetype got = file.read(buffer.data(), buffer.size(), offset);
        if (!check.feed(QByteArrayView(buffer.constData(), got)) || got < buffer.size())
            break;
        offset += got;
    }
    return check.finish();
}

}  // namespace

bool isUnmarkedUtf8File(const FileBytes& file) {
    char start[3];
    const qsizetype got = file.read(start, sizeof start, 0);
    return detectEncoding(QByteArrayView(start, got)) == TextEncoding::CodePage932 &&
           holdsUnmarkedUtf8(file);
}

QByteArray readWholeFile(const QString& path) {
    return FileBytes(path).readAll();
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
    readByteLineBatches(FileBytes(path), chunkBytes, onLines);
}

void readByteLineBatches(
    const FileBytes& file,
    const std::function<bool(std::span<const std::string_view> lines)>& onLines) {
    readByteLineBatches(file, kDefaultChunkBytes, onLines);
}

void readByteLineBatches(
    const FileBytes& file, qsizetype chunkBytes,
    const std::function<bool(std::span<const std::string_view> lines)>& onLines) {
    QByteArray buffer(std::max(chunkBytes, kMinChunkBytes), Qt::Uninitialized);
    std::vector<std::string_view> lines;
    qsizetype kept = 0;  // the start of a line that the previous chunk cut
    for (qsizetype offset = 0;;) {
        if (kept == buffer.size())  // a line longer than the buffer
            buffer.resize(buffer.size() * 2);
        const qsizetype room = buffer.size() - kept;
        const qsizetype got = file.read(buffer.data() + kept, room, offset);
        offset += got;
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

void readTextLines(const FileBytes& file,
                   const std::function<void(qsizetype lineNumber, QStringView line)>& onLine) {
    readTextLinesWhile(file, kDefaultChunkBytes, [&onLine](qsizetype lineNumber, QStringView line) {
        onLine(lineNumber, line);
        return true;
    });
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
    readTextLinesWhile(FileBytes(path), chunkBytes, onLine);
}

void readTextLinesWhile(const FileBytes& file, qsizetype chunkBytes,
                        const std::function<bool(qsizetype lineNumber, QStringView line)>& onLine) {
    chunkBytes = std::max(chunkBytes, kMinChunkBytes);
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
    qsizetype held = 0;  // bytes of a cut character, kept at the front of raw
    for (qsizetype offset = 0;;) {
        const qsizetype got = file.read(raw.data() + held, chunkBytes - held, offset);
        offset += got;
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
            const bool breakGoesOn = lines.endedWithCr() && bytes.startsWith('\n');
            throw malformedUtf8Error(
                file.path(),
                lineNumber + firstMalformedUtf8Line(bytes.sliced(breakGoesOn ? 1 : 0)));
        }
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
