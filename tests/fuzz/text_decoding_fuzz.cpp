// Decoding any bytes: the mark's encoding, or without one UTF-8 where the whole text is
// UTF-8, agrees with Qt's converters, and reading a file in chunks gives the lines that
// decoding it whole gives.
#include <QStringDecoder>
#include <algorithm>
#include <optional>
#include <vector>

#include "fuzz_support.h"
#include "textio/file_error.h"
#include "textio/file_reading.h"
#include "textio/line_splitting.h"
#include "textio/text_decoding.h"

namespace {

using textio::TextEncoding;

std::optional<QString> decoded(QByteArrayView bytes, TextEncoding* encoding = nullptr) {
    try {
        return textio::decodeText(bytes, encoding);
    } catch (const textio::UserError& error) {
        fuzz::require(error.message() == textio::malformedUtf8Message(), "the decoding message");
        return std::nullopt;
    }
}

QString utf16Of(QByteArrayView body, bool bigEndian) {
    QStringDecoder decoder(
        bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(body.first(body.size() & ~qsizetype(1)));
    if (body.size() % 2 != 0)
        text += QChar(0xFFFD);
    return text;
}

bool holdsNonAscii(QByteArrayView bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char b) { return static_cast<uchar>(b) >= 0x80; });
}

// The mark decides, and the text after it is what Qt's own converters make of it; a
// file with the UTF-8 mark decodes exactly when it is valid UTF-8. Without a mark, a
// text is UTF-8 exactly when it is valid UTF-8 with a byte beyond ASCII.
void checkByMark(QByteArrayView bytes) {
    int markLength = -1;
    TextEncoding detected = textio::detectEncoding(bytes, &markLength);
    const bool unmarkedUtf8 =
        detected == TextEncoding::CodePage932 && bytes.isValidUtf8() && holdsNonAscii(bytes);
    if (unmarkedUtf8)
        detected = TextEncoding::Utf8WithoutMark;
    fuzz::require(textio::textEncoding(bytes) == detected, "the whole text's encoding");
    fuzz::require(textio::isUnmarkedUtf8(bytes) == (bytes.isValidUtf8() && holdsNonAscii(bytes)),
                  "valid UTF-8 beyond ASCII");
    TextEncoding reported{};
    const std::optional<QString> text = decoded(bytes, &reported);
    fuzz::require(!text || reported == detected, "decoding reports the detected encoding");
    const QByteArrayView body = bytes.sliced(markLength);
    switch (detected) {
        case TextEncoding::Utf8WithoutMark:
            fuzz::require(markLength == 0 && text.has_value(), "valid UTF-8 decodes");
            fuzz::require(*text == QString::fromUtf8(QByteArray("a").append(body)).sliced(1),
                          "UTF-8 without a mark as Qt decodes it");
            break;
        case TextEncoding::Utf8WithMark:
            fuzz::require(markLength == 3, "the UTF-8 mark is three bytes");
            fuzz::require(text.has_value() == body.isValidUtf8(), "strict UTF-8");
            // The leading "a" keeps Qt from taking a second mark for its own.
            fuzz::require(
                !text || *text == QString::fromUtf8(QByteArray("a").append(body)).sliced(1),
                "UTF-8 as Qt decodes it");
            break;
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
            fuzz::require(markLength == 2, "a UTF-16 mark is two bytes");
            fuzz::require(text == utf16Of(body, detected == TextEncoding::Utf16BE),
                          "UTF-16 as Qt decodes it");
            break;
        case TextEncoding::CodePage932:
            fuzz::require(markLength == 0 && text == textio::decodeCodePage932(bytes),
                          "code page 932 never fails");
            break;
    }
}

// Qt's converter turns the controls 1A, 1C and 7F round and drops a lead byte at the
// very end; away from those the two decoders agree on any bytes, but that a byte the
// code page does not define gives U+FFFD where Qt's gives U+001A.
void checkCodePage932(QByteArrayView bytes) {
    QByteArray comparable = "x";  // never a mark
    for (char b : bytes) {
        const bool rotated = b == 0x1A || b == 0x1C || b == 0x7F;
        comparable += rotated ? static_cast<char>(0x80) : b;
    }
    comparable += 'x';
    const QString text = textio::decodeCodePage932(comparable);
    QStringDecoder system("CP932", QStringConverter::Flag::Stateless);
    fuzz::require(text == QString(system.decode(comparable)).replace(QChar(0x1A), QChar(0xFFFD)),
                  "code page 932 as Qt decodes it");
    // Every character the decoder gives encodes back, but U+FFFD for an undefined byte
    // or an unassigned pair, which the code page does not hold.
    const QString held = QString(text).replace(QChar(0xFFFD), u'?');
    fuzz::require(textio::decodeCodePage932(textio::encodeCodePage932(text)) == held,
                  "decoded text encodes back to the same text");
}

// Encoding keeps no state from one character to the next: a text cut in two, anywhere
// but inside a surrogate pair, encodes as its two parts do.
void checkEncodingInParts(const QString& text) {
    qsizetype cut = text.size() / 2;
    if (cut > 0 && text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
        ++cut;
    fuzz::require(
        textio::encodeCodePage932(text) == textio::encodeCodePage932(text.first(cut)) +
                                               textio::encodeCodePage932(text.sliced(cut)),
        "a text encodes as its parts do");
}

std::vector<QString> linesOf(const QString& text) {
    std::vector<QString> lines;
    textio::forEachLine(text, [&](QStringView line) {
        lines.push_back(line.toString());
        return true;
    });
    return lines;
}

// Reading the file in chunks of the size the first byte picks cuts marks, characters
// and CR LF pairs at every place, and must change nothing.
void checkChunkedRead(QByteArrayView bytes) {
    static const QString path = fuzz::scratchPath(QStringLiteral("text.txt"));
    fuzz::writeScratchFile(path, bytes);
    const qsizetype chunk = bytes.isEmpty() ? 4 : 4 + static_cast<uchar>(bytes[0]) % 29;
    std::vector<QString> lines;
    qsizetype lastNumber = 0;
    bool failed = false;
    try {
        textio::readTextLines(path, chunk, [&](qsizetype number, QStringView line) {
            fuzz::require(number == ++lastNumber, "lines are numbered from 1 in order");
            lines.push_back(line.toString());
        });
    } catch (const textio::UserError& error) {
        fuzz::require(error.message() == textio::malformedUtf8Message(), "the reading message");
        // Only a file with the UTF-8 mark fails; the line is where the whole text fails.
        const qsizetype line = textio::firstMalformedUtf8Line(bytes.sliced(3));
        fuzz::require(line > 0 && error.detail() == textio::malformedUtf8Error(path, line).detail(),
                      "the failure names the file and the line of the bad sequence");
        failed = true;
    }
    const std::optional<QString> whole = decoded(bytes);
    fuzz::require(failed == !whole.has_value(), "chunks fail exactly where the whole text does");
    if (whole)
        fuzz::require(lines == linesOf(*whole), "chunks give the lines of the whole text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    checkByMark(bytes);
    checkCodePage932(bytes);
    checkChunkedRead(bytes);
    checkEncodingInParts(fuzz::textOf(bytes));
    return 0;
}
