#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <span>
#include <string_view>

#include "file_bytes.h"

// Reading whole text files: decoded by their byte-order mark and cut into lines at
// CR LF, CR or LF.
namespace textio {

// Reads the whole file. Throws UserError cannotOpenError(path, errno) when it cannot
// be opened or read.
QByteArray readWholeFile(const QString& path);

// Whether the file carries no mark and is read as UTF-8: isUnmarkedUtf8 of all its
// bytes, found without holding them. The file is gone through only as far as it may still
// be UTF-8, which a file in code page 932 stops being at its first character beyond
// ASCII. Throws UserError as FileBytes::read does.
bool isUnmarkedUtf8File(const FileBytes& file);

// Reads, decodes and splits a whole file, calling onLine(lineNumber, line) for each line
// (numbers from 1), decoded as decodeText decodes the whole file (see isUnmarkedUtf8File).
// Reads the file in chunks so that a large file is never held both as bytes and as text;
// a malformed UTF-8 sequence anywhere fails before or while lines are delivered (callers
// that must change nothing on failure collect the lines first). Throws UserError as
// readWholeFile does, and malformedUtf8Error(path, N) for a malformed sequence in line N.
// The file may be given opened (FileBytes), for a reader that goes through it again.
void readTextLines(const QString& path,
                   const std::function<void(qsizetype lineNumber, QStringView line)>& onLine);
void readTextLines(const FileBytes& file,
                   const std::function<void(qsizetype lineNumber, QStringView line)>& onLine);
// As above, reading chunkBytes bytes at a time (at least 4); memory stays within a few
// times chunkBytes plus the longest line.
void readTextLines(const QString& path, qsizetype chunkBytes,
                   const std::function<void(qsizetype lineNumber, QStringView line)>& onLine);

// As readTextLines, until onLine returns false: the rest of the file is then neither
// read nor decoded.
void readTextLinesWhile(const QString& path,
                        const std::function<bool(qsizetype lineNumber, QStringView line)>& onLine);
void readTextLinesWhile(const QString& path, qsizetype chunkBytes,
                        const std::function<bool(qsizetype lineNumber, QStringView line)>& onLine);
void readTextLinesWhile(const FileBytes& file, qsizetype chunkBytes,
                        const std::function<bool(qsizetype lineNumber, QStringView line)>& onLine);

// Reads a file's bytes a chunk at a time and calls onLine for every line, without its
// break, by the rules of forEachLine; the view is valid only during the call. No
// decoding: the bytes are given as they are (a byte-order mark begins the first line).
// Returning false from onLine stops the walk. Memory stays within chunkBytes plus the
// longest line. Throws UserError as readWholeFile does.
void readByteLines(const QString& path, const std::function<bool(std::string_view line)>& onLine);
void readByteLines(const QString& path, qsizetype chunkBytes,
                   const std::function<bool(std::string_view line)>& onLine);
// The same lines a chunk at a time, for readers that share a chunk's lines among
// threads: onLines gets, in order, every line that a chunk completes (never none); the
// views are valid only during the call. Returning false stops the walk.
void readByteLineBatches(
    const QString& path,
    const std::function<bool(std::span<const std::string_view> lines)>& onLines);
void readByteLineBatches(
    const QString& path, qsizetype chunkBytes,
    const std::function<bool(std::span<const std::string_view> lines)>& onLines);
void readByteLineBatches(
    const FileBytes& file,
    const std::function<bool(std::span<const std::string_view> lines)>& onLines);
void readByteLineBatches(
    const FileBytes& file, qsizetype chunkBytes,
    const std::function<bool(std::span<const std::string_view> lines)>& onLines);

}  // namespace textio
