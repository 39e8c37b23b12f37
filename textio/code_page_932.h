#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Code page 932 (Shift_JIS with the NEC and IBM extensions), decoded through tables
// taken once from the system converter so that large files decode at memory speed.
namespace textio {

struct DecodedPart {
    qsizetype consumed = 0;  // bytes used from the input
    qsizetype written = 0;   // UTF-16 code units written
};

// Decodes bytes into out. Bytes 00..7F are the ASCII characters. Every other byte
// and byte pair gives what QStringDecoder("CP932") gives for it, except where that is
// U+001A: a byte that the code page does not define gives U+FFFD, the replacement
// character, instead. Such bytes are 80, A0 and FD..FF, and a lead byte whose next byte
// cannot follow it (that byte is then read on its own); an unassigned pair gives U+FFFD
// too. U+001A is a control character, which readers take for a blank; U+FFFD stays a
// character wherever it stands. A lead byte at the very end of the input is left
// unconsumed unless atEnd, when it gives U+FFFD. Never fails.
// REQUIRES: out has room for bytes.size() code units.
DecodedPart decodeCodePage932Part(QByteArrayView bytes, bool atEnd, char16_t* out);

// Whether the bytes decode to blanks only (QChar::isSpace), or to nothing: in code page
// 932 only the ASCII blanks (09 to 0D, 20) and the ideographic space (81 40) are blanks.
bool isCodePage932Blank(QByteArrayView bytes);

// The text of bytes in code page 932 alone, as decodeCodePage932Part decodes them all.
QString decodeCodePage932(QByteArrayView bytes);

// Encodes text in code page 932; characters it cannot hold become "?".
QByteArray encodeCodePage932(QStringView text);

}  // namespace textio
