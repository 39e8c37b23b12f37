/*
 * Turns table rows into compact JSON, appended to a string the caller owns. The row of index 0
 * also opens the outer array, so rows must come in order from 0, and the caller adds kJsonTableEnd
 * after the last. Cells pass through one of two string writers: the UTF-16 one encodes each
 * character itself, the UTF-8 one copies bytes from 0x80 up as they are. Both share the same ASCII
 * escapes.
 */
#include "json_text.h"

#include <QChar>

namespace cli {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendHexUnit(char16_t unit, std::string& out) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHexDigits[(unit >> shift) & 0xF];
}

// An ASCII character, escaped where JSON asks for it.
void appendAscii(char c, std::string& out) {
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                appendHexUnit(static_cast<char16_t>(c), out);
            else
                out += c;
    }
}

// Expects a code point from 0x80 up, since ASCII is handled before; a smaller one would get an
// overlong two-byte form. U+682A, for instance, becomes E6 A0 AA.
void appendUtf8(char32_t code, std::string& out) {
    if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (code & 0x3F));
}

}  // namespace

void appendJsonString(QStringView text, std::string& out) {
    out += '"';
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char16_t unit = *p++;
        if (unit < 0x80) {
            appendAscii(static_cast<char>(unit), out);
        } else if (!QChar::isSurrogate(unit)) {
            appendUtf8(unit, out);
        } else if (QChar::isHighSurrogate(unit) && p < end && QChar::isLowSurrogate(*p)) {
            // Consumes the low surrogate as well, so that the pair becomes one four-byte sequence.
            appendUtf8(QChar::surrogateToUcs4(unit, *p++), out);
        } else {
            // A lone surrogate has no valid UTF-8 form, hence the escape.
            appendHexUnit(unit, out);
        }
    }
    out += '"';
}

void appendJsonString(std::string_view utf8, std::string& out) {
    out += '"';
    for (const char c : utf8) {
        // Without the cast, a platform with signed char would see bytes from 0x80 up as negative
        // and take them for ASCII.
        if (static_cast<unsigned char>(c) < 0x80)
            appendAscii(c, out);
        else
            out += c;
    }
    out += '"';
}

namespace {

// Row `index` of `fields` cells, cell c given by cellAt(c).
template <typename CellAt>
void appendRow(qsizetype index, int fields, const CellAt& cellAt, std::string& out) {
    // Rows 0 and 1 with two cells each give [["a","b"] and then ,["c","d"].
    out += index == 0 ? "[[" : ",[";
    for (int c = 0; c < fields; ++c) {
        if (c != 0)
            out += ',';
        // The type cellAt returns selects the UTF-16 or the UTF-8 overload.
        appendJsonString(cellAt(c), out);
    }
    out += ']';
}

}  // namespace

void appendJsonUtf8Row(qsizetype index, const holdings::Utf8Cells& cells, int fields,
                       std::string& out) {
    appendRow(
        index, fields, [&cells](int c) { return cells.cell(holdings::GridColumn(c)); }, out);
}

void appendJsonRow(const holdings::FileCells& cells, int row, std::string& out) {
    appendRow(
        row, cells.fields(), [&cells, row](int c) { return cells.cell(c, row); }, out);
}

}  // namespace cli
