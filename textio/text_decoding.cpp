#include "text_decoding.h"

#include <QStringDecoder>
#include <QUtf8StringView>
#include <QtEndian>

#include "line_splitting.h"
#include "user_error.h"

namespace textio {

namespace {

bool startsWith(QByteArrayView bytes, std::initializer_list<uchar> mark) {
    if (bytes.size() < static_cast<qsizetype>(mark.size()))
        return false;
    qsizetype i = 0;
    for (uchar b : mark) {
        if (static_cast<uchar>(bytes[i++]) != b)
            return false;
    }
    return true;
}

DecodedPart decodeUtf8(QByteArrayView bytes, bool atEnd, char16_t* out) {
    const qsizetype complete = atEnd ? bytes.size() : completeUtf8Length(bytes);
    // Stateless: a sequence cut off by the end is an error, not held back. An initial
    // U+FEFF after the mark is a character of the text and must not be swallowed.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    // Qt's decoder replaces a malformed sequence with U+FFFD and counts it; a U+FFFD
    // written in the file is a valid character and does not count.
    QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(out), bytes.first(complete));
    if (decoder.hasError())
        throw UserError(malformedUtf8Message());
    return {complete, reinterpret_cast<char16_t*>(end) - out};
}

DecodedPart decodeUtf16(QByteArrayView bytes, bool bigEndian, bool atEnd, char16_t* out) {
    const qsizetype units = bytes.size() / 2;
    if (bigEndian)
        qFromBigEndian<quint16>(bytes.data(), units, out);
    else
        qFromLittleEndian<quint16>(bytes.data(), units, out);
    const bool oddByte = bytes.size() % 2 != 0;
    if (oddByte && atEnd) {
        // Half a code unit at the end of the file: not a character.
        out[units] = 0xFFFD;
        return {bytes.size(), units + 1};
    }
    return {units * 2, units};
}

}  // namespace

QString malformedUtf8Message() {
    return QStringLiteral(
        "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません");
}

TextEncoding detectEncoding(QByteArrayView bytes, int* markLength) {
    TextEncoding encoding = TextEncoding::CodePage932;
    int length = 0;
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        encoding = TextEncoding::Utf8WithMark;
        length = 3;
    } else if (startsWith(bytes, {0xFF, 0xFE})) {
        encoding = TextEncoding::Utf16LE;
        length = 2;
    } else if (startsWith(bytes, {0xFE, 0xFF})) {
        encoding = TextEncoding::Utf16BE;
        length = 2;
    }
    if (markLength)
        *markLength = length;
    return encoding;
}

DecodedPart decodePart(TextEncoding encoding, QByteArrayView bytes, bool atEnd, char16_t* out) {
    switch (encoding) {
        case TextEncoding::Utf8WithMark:
        case TextEncoding::Utf8WithoutMark:
            return decodeUtf8(bytes, atEnd, out);
        case TextEncoding::Utf16LE:
            return decodeUtf16(bytes, false, atEnd, out);
        case TextEncoding::Utf16BE:
            return decodeUtf16(bytes, true, atEnd, out);
        case TextEncoding::CodePage932:
            break;
    }
    return decodeCodePage932Part(bytes, atEnd, out);
}

TextEncoding textEncoding(QByteArrayView bytes, int* markLength) {
    const TextEncoding marked = detectEncoding(bytes, markLength);
    if (marked == TextEncoding::CodePage932 && isUnmarkedUtf8(bytes))
        return TextEncoding::Utf8WithoutMark;
    return marked;
}

QString decodeText(QByteArrayView bytes, TextEncoding* encoding) {
    int markLength = 0;
    const TextEncoding detected = textEncoding(bytes, &markLength);
    if (encoding)
        *encoding = detected;
    const QByteArrayView body = bytes.sliced(markLength);
    QString text(maxDecodedLength(body.size()), Qt::Uninitialized);
    const DecodedPart part =
        decodePart(detected, body, true, reinterpret_cast<char16_t*>(text.data()));
    text.resize(part.written);
    // Text of mostly multi-byte characters needs far less room than reserved.
    if (text.capacity() - text.size() > text.size() / 4)
        text.squeeze();
    return text;
}

qsizetype firstMalformedUtf8Line(QByteArrayView bytes) {
    // A malformed sequence never takes in a line break (CR and LF are no part of any
    // sequence), so the line is found by checking the lines one by one.
    qsizetype number = 0;
    qsizetype found = 0;
    forEachByteLine(bytes.data(), bytes.size(), [&](qsizetype begin, qsizetype end) {
        ++number;
        if (found == 0 && !QUtf8StringView(bytes.data() + begin, end - begin).isValidUtf8())
            found = number;
    });
    return found;
}

void checkUtf8(QByteArrayView bytes) {
    // Qt's check walks the text with the very rules its decoder follows, without
    // writing what it decodes.
    if (!QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8())
        throw UserError(malformedUtf8Message());
}

}  // namespace textio
