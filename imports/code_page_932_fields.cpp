/*
 * Converts one raw field to UTF-8 or UTF-16 by the same steps: fold quotes, pass plain ASCII
 * through, decode anything else by way of the caller's units.
 */
#include "code_page_932_fields.h"

#include <algorithm>

#include "holdings/comma_text.h"
#include "textio/code_page_932.h"
#include "textio/utf8_encoding.h"

namespace imports {

namespace {

bool isAscii(std::string_view bytes) {
    // True for an empty field too, which therefore skips the decoder.
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The field's bytes with doubled quotes folded, in `folded` when there are any.
std::string_view foldedField(std::string_view raw, bool doubledQuotes, std::string& folded) {
    if (!doubledQuotes)
        return raw;
    // Folding only shortens, so the raw length is room enough; the view returned points into
    // `folded`, which must outlive it.
    folded.resize(raw.size());
    folded.resize(static_cast<std::size_t>(
        holdings::copyCommaField(raw.data(), raw.data() + raw.size(), true, folded.data()) -
        folded.data()));
    return folded;
}

// Decodes the bytes into units; returns how many were written.
qsizetype decodeInto(std::string_view bytes, std::vector<char16_t>& units) {
    // One or two bytes make one unit here, so the byte count suffices; units past the returned
    // count are not the field's.
    units.resize(bytes.size());
    return textio::decodeCodePage932Part(
               QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), true,
               units.data())
        .written;
}

}  // namespace

void appendCodePage932FieldUtf8(std::string_view raw, bool doubledQuotes, bool dropCommas,
                                std::string& out, std::vector<char16_t>& units) {
    std::string folded;
    const std::string_view bytes = foldedField(raw, doubledQuotes, folded);
    // The decoding below appends, so text left from an earlier field must go first.
    out.clear();
    if (isAscii(bytes)) {
        out.assign(bytes);  // ASCII reads the same in code page 932 and UTF-8
    } else {
        const qsizetype written = decodeInto(bytes, units);
        textio::appendUtf8(out, units.data(), written);
    }
    // In UTF-8 this byte is never part of a longer character: "1,234" becomes "1234", a full-width
    // comma stays.
    if (dropCommas)
        out.erase(std::remove(out.begin(), out.end(), ','), out.end());
}

QString codePage932FieldText(std::string_view raw, bool doubledQuotes,
                             std::vector<char16_t>& units) {
    std::string folded;
    const std::string_view bytes = foldedField(raw, doubledQuotes, folded);
    if (isAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const qsizetype written = decodeInto(bytes, units);
    // Copied, since the next field overwrites units.
    return QStringView(units.data(), written).toString();
}

}  // namespace imports
