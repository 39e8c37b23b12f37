#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// Code page 932 (Shift_JIS with the NEC and IBM extensions), decoded through tables
// taken once from the system converter so that large files decode at memory speed.
namespace textio {

struct DecodedPart {
    qsizetype consumed = 0;  // bytes used from the input
    qsizetype written = 0;   // UTF-16 code units written
};

// Decodes bytes into out. Bytes 00..7F are the ASCII characters. Every other byte
// and byte pair gives what QStringDecoder("CP932") gives for it: U+001A for a byte
// that is neither a character nor a lead byte and for a lead byte whose next byte
// cannot follow it (that byte is then read on its own), U+FFFD for an unassigned
// pair. A lead byte at the very end of the input is left unconsumed unless atEnd,
// when it gives U+001A. Never fails.
// REQUIRES: out has room for bytes.size() code units.
DecodedPart decodeCodePage932Part(QByteArrayView bytes, bool atEnd, char16_t* out);

// Whether the bytes decode to blanks only (QChar::isSpace), or to nothing: in code page
// 932 only the ASCII blanks (09 to 0D, 20) and the ideographic space (81 40) are blanks.
bool isCodePage932Blank(QByteArrayView bytes);

// Encodes text in code page 932; characters it cannot hold become "?".
QByteArray encodeCodePage932(QStringView text);

}  // namespace textio
