#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>

namespace textio {

// Appends UTF-16 text to out as UTF-8: the bytes that Qt's stateless UTF-8 encoder gives
// for the text on its own, lone surrogates included. Text that is all characters,
// every surrogate in a pair, is encoded here without a converter or a buffer of its
// own.
void appendUtf8(std::string& out, const char16_t* text, qsizetype size);

// Well-formed UTF-8 text without the characters at either end that QString::trimmed
// takes away (QChar::isSpace): the same text as trimming it in UTF-16 gives.
std::string_view trimmedUtf8(std::string_view text);

}  // namespace textio
