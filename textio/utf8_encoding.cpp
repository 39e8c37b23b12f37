/*
 * Encodes UTF-16 as UTF-8 in one pass straight into the tail of the caller's string, which is
 * first grown to the worst case and trimmed at the end. A lone surrogate abandons that pass and
 * Qt's encoder redoes the whole text. Bytes already in the string are kept either way.
 */
#include "utf8_encoding.h"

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
            // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98
            // 80. The ++i consumes the low half, which the loop would otherwise meet as a lone
            // surrogate.
            const char32_t code = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[++i] - 0xDC00);
            *o++ = static_cast<unsigned char>(0xF0 | (code >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
        } else {
            // A lone surrogate: written as the converter writes it.
            out.resize(start);
            // Starts again from text[0], since the resize dropped what the loop had written.
            appendWithQt(out, text, size);
            return;
        }
    }
    // o is still valid because out was not resized during the loop; the difference counts the
    // bytes before start too.
    out.resize(static_cast<std::size_t>(reinterpret_cast<char*>(o) - out.data()));
}

}  // namespace textio
