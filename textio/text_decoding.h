#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>

// Reading text files the way every file of the program is read: the byte-order mark
// decides the encoding, code page 932 (the Japanese ANSI code page) stands in when
// there is none, and lines end at CR LF, CR or LF.
namespace textio {

enum class TextEncoding {
    Utf8WithMark,  // EF BB BF; decoded strictly
    Utf16LE,       // FF FE
    Utf16BE,       // FE FF
    CodePage932,   // no mark; decoding never fails
};

// "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません"
QString MalformedUtf8Message();

// The encoding that the first bytes announce, and the length of the mark.
TextEncoding DetectEncoding(QByteArrayView bytes, int* markLength = nullptr);

// Decodes a whole file's bytes (mark included) by its mark. Throws UserError with
// MalformedUtf8Message() when a file with the UTF-8 mark holds a malformed sequence.
// encoding, when given, receives the detected encoding.
QString DecodeText(QByteArrayView bytes, TextEncoding* encoding = nullptr);

// Encodes text in code page 932; characters it cannot hold become "?".
QByteArray EncodeCodePage932(QStringView text);

// Calls onLine for every line of the text, in order, without the break. A CR directly
// followed by LF is one break; a break at the very end adds no line; an empty text
// gives no line; an empty line between others is a line. Returning false from onLine
// stops the walk.
void ForEachLine(QStringView text, const std::function<bool(QStringView line)>& onLine);

// Reads the whole file. Throws UserError CannotOpenError(path, errno) when it cannot
// be opened or read.
QByteArray ReadWholeFile(const QString& path);

// Reads, decodes and splits a whole file, calling onLine(lineNumber, line) for each line
// (numbers from 1). Reads the file in chunks so that a large file is never held both as
// bytes and as text; a malformed UTF-8 sequence anywhere fails before or while lines are
// delivered (callers that must change nothing on failure collect the lines first).
// Throws UserError as ReadWholeFile and DecodeText do.
void ReadTextLines(const QString& path,
                   const std::function<void(qsizetype lineNumber, QStringView line)>& onLine);
// As above, reading chunkBytes bytes at a time (at least 4); memory stays within a few
// times chunkBytes plus the longest line.
void ReadTextLines(const QString& path, qsizetype chunkBytes,
                   const std::function<void(qsizetype lineNumber, QStringView line)>& onLine);

}  // namespace textio
