#pragma once

#include <QByteArrayView>

#include "code_page_932.h"
#include "text_decoding.h"

// Decoding a piece of a file at a time, for readers that hold only part of it.
namespace textio {

// The most code units that decodePart writes for byteCount bytes.
inline qsizetype maxDecodedLength(qsizetype byteCount) {
    return byteCount + 1;
}

// Decodes bytes (without the mark) in the given encoding into out. Unless atEnd, a
// character cut at the end of the bytes is left unconsumed for the next call, which
// must pass those bytes again in front of the following ones. Throws UserError with
// MalformedUtf8Message() for a malformed UTF-8 sequence, also one cut off by the end.
// REQUIRES: out has room for maxDecodedLength(bytes.size()) code units.
DecodedPart decodePart(TextEncoding encoding, QByteArrayView bytes, bool atEnd, char16_t* out);

}  // namespace textio
