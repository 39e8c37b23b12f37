#pragma once

#include <QString>
#include <QtGlobal>
#include <string>
#include <string_view>

namespace textio {

// Appends UTF-16 text to out as UTF-8: the bytes that Qt's stateless UTF-8 encoder gives
// for the text on its own, lone surrogates included. Text that is all characters,
// every surrogate in a pair, is encoded here without a converter or a buffer of its
// own.
void appendUtf8(std::string& out, const char16_t* text, qsizetype size);

// UTF-8 text as UTF-16, as a file's decoder decodes it: a U+FEFF at the start is a
// character like any other (QString::fromUtf8 would drop it, taking it for a byte-order
// mark), and a malformed sequence gives U+FFFD.
QString fromUtf8Text(std::string_view utf8);

// Well-formed UTF-8 text without the characters at either end that QString::trimmed
// takes away (QChar::isSpace): the same text as trimming it in UTF-16 gives.
std::string_view trimmedUtf8(std::string_view text);

}  // namespace textio
