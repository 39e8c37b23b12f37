/*
 * Converts between UTF-16 and UTF-8 and trims white space from UTF-8 text. appendUtf8 encodes by
 * hand and leaves the whole text to Qt's encoder once it meets a lone surrogate. trimmedUtf8
 * decodes single characters from both ends and returns a view into the caller's bytes, which must
 * outlive it.
 */
#include "utf8_encoding.h"

#include <QChar>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>

namespace textio {

namespace {

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

void appendWithQt(std::string& out, const char16_t* text, qsizetype size) {
    // Stateless, so a high surrogate at the very end is converted now, not held back for a next
    // call.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(QStringView(text, size));
    out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

void appendUtf8(std::string& out, const char16_t* text, qsizetype size) {
    const std::size_t start = out.size();
    // Three bytes per code unit at most: a pair of units takes four.
    out.resize(start + 3 * static_cast<std::size_t>(size));
    auto* o = reinterpret_cast<unsigned char*>(out.data() + start);
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            *o++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (isHighSurrogate(c) && i + 1 < size && isLowSurrogate(text[i + 1])) {
            // Takes the low surrogate too, by ++i. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, written as F0 9F 98 80.
            const char32_t code = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[++i] - 0xDC00);
            *o++ = static_cast<unsigned char>(0xF0 | (code >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else {
            // A lone surrogate: written as the converter writes it.
            out.resize(start);
            // The bytes written so far were dropped above, so the text is converted from its
            // beginning and nothing appears twice.
            appendWithQt(out, text, size);
            return;
        }
    }
    out.resize(static_cast<std::size_t>(reinterpret_cast<char*>(o) - out.data()));
}

namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The character whose bytes are text[begin, end).
char32_t decodeOne(std::string_view text, std::size_t begin, std::size_t end) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::size_t length = end - begin;
    if (length == 1)
        return byte(begin);
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // E3 80 80 gives 3, then 0xC0, then 0x3000, the ideographic space.
    char32_t c = byte(begin) & (0x7F >> length);
    for (std::size_t i = begin + 1; i < end; ++i)
        c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

}  // namespace

QString fromUtf8Text(std::string_view utf8) {
    // ConvertInitialBom keeps a U+FEFF at the start as a character of the text.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string_view trimmedUtf8(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin + 1;
        while (next < text.size() && isContinuation(text[next]))
            ++next;
        if (!QChar::isSpace(decodeOne(text, begin, next)))
            break;
        begin = next;
    }
    // Text of white space alone has begin at its end by now, so this loop is skipped and the
    // result is empty.
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && isContinuation(text[start]))
            --start;
        if (!QChar::isSpace(decodeOne(text, start, end)))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace textio
