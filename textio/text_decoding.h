#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "code_page_932.h"
#include "unmarked_utf8.h"

// Decoding text files the way every file of the program is decoded: the byte-order mark
// decides the encoding; without one, a file that is UTF-8 (see unmarked_utf8.h) is read
// as UTF-8, and any other in code page 932 (the Japanese ANSI code page).
namespace textio {

enum class TextEncoding {
    Utf8WithMark,     // EF BB BF; decoded strictly
    Utf8WithoutMark,  // no mark, and isUnmarkedUtf8 of the whole text
    Utf16LE,          // FF FE
    Utf16BE,          // FE FF
    CodePage932,      // no mark otherwise; decoding never fails
};

// "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません"
QString malformedUtf8Message();

// The encoding that the first bytes announce by their mark, and the length of the mark;
// CodePage932 when they carry none (whether such a text is UTF-8, only the whole of it
// tells: textEncoding).
TextEncoding detectEncoding(QByteArrayView bytes, int* markLength = nullptr);

// The encoding of a whole text, mark included: by its mark; without one, Utf8WithoutMark
// when isUnmarkedUtf8 says so, else CodePage932.
TextEncoding textEncoding(QByteArrayView bytes, int* markLength = nullptr);

// Decodes a whole file's bytes (mark included) in textEncoding's encoding. Throws
// UserError with malformedUtf8Message() when a file with the UTF-8 mark holds a malformed
// sequence. encoding, when given, receives the encoding.
QString decodeText(QByteArrayView bytes, TextEncoding* encoding = nullptr);

// Checks UTF-8 text (without its mark) as decodeText checks it, without keeping the
// decoded text. Throws UserError with malformedUtf8Message() for a malformed sequence.
void checkUtf8(QByteArrayView bytes);

// The number (from 1) of the first line of UTF-8 text (without its mark) that holds a
// malformed sequence, the lines cut at CR LF, CR or LF as forEachLine cuts them; 0 when
// every line is well-formed.
qsizetype firstMalformedUtf8Line(QByteArrayView bytes);

// Decoding a piece of a file at a time, for readers that hold only part of it.

// The most code units that decodePart writes for byteCount bytes.
inline qsizetype maxDecodedLength(qsizetype byteCount) {
    return byteCount + 1;
}

// Decodes bytes (without the mark) in the given encoding into out. Unless atEnd, a
// character cut at the end of the bytes is left unconsumed for the next call, which
// must pass those bytes again in front of the following ones. Throws UserError with
// malformedUtf8Message() for a malformed UTF-8 sequence, also one cut off by the end.
// REQUIRES: out has room for maxDecodedLength(bytes.size()) code units.
DecodedPart decodePart(TextEncoding encoding, QByteArrayView bytes, bool atEnd, char16_t* out);

}  // namespace textio
