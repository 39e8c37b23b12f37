#include "code_page_932.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <optional>
#include <vector>

#if defined(__SSE2__) && !defined(KABULEDGER_PLAIN_CODE)
#include <emmintrin.h>
#endif

namespace textio {

namespace {

// What the system converter writes for a character it cannot encode; no character of
// the code page is encoded so.
constexpr QByteArrayView kConverterSubstitute("\xFC\xFC", 2);

constexpr char16_t kReplacement = 0xFFFD;
// What the system converter gives for a byte that the code page does not define.
constexpr char16_t kConverterUndefined = 0x1A;

char16_t definedOrReplacement(char16_t decoded) {
    return decoded == kConverterUndefined ? kReplacement : decoded;
}

struct Tables {
    std::array<bool, 256> isLead{};
    // Bytes that stand alone; for a lead byte, what it gives when no pair follows.
    std::array<char16_t, 256> single{};
    // Indexed by lead * 256 + next byte; 0 where the next byte does not pair.
    std::vector<char16_t> pairs = std::vector<char16_t>(256 * 256, 0);
};

QString decodeWithSystem(QStringDecoder& decoder, std::initializer_list<char> bytes) {
    decoder.resetState();
    return decoder.decode(QByteArrayView(bytes.begin(), static_cast<qsizetype>(bytes.size())));
}

Tables buildTables() {
    Tables t;
    QStringDecoder decoder("CP932", QStringConverter::Flag::Stateless);
    // The system converter turns 1A, 1C and 7F round (an old PC control-code
    // convention); code page 932 keeps every ASCII byte as it is.
    for (int b = 0; b < 0x80; ++b)
        t.single[b] = static_cast<char16_t>(b);
    for (int b = 0x80; b < 0x100; ++b) {
        const QString alone = decodeWithSystem(decoder, {static_cast<char>(b)});
        if (alone.size() == 1) {
            t.single[b] = definedOrReplacement(alone[0].unicode());
            continue;
        }
        // Nothing came out: the byte waits for a second one.
        t.isLead[b] = true;
        const QString withBlank = decodeWithSystem(decoder, {static_cast<char>(b), ' '});
        t.single[b] =
            withBlank.size() == 2 ? definedOrReplacement(withBlank[0].unicode()) : kReplacement;
        for (int next = 0; next < 0x100; ++next) {
            const QString pair =
                decodeWithSystem(decoder, {static_cast<char>(b), static_cast<char>(next)});
            if (pair.size() == 1)
                t.pairs[b * 256 + next] = definedOrReplacement(pair[0].unicode());
        }
    }
    return t;
}

const Tables& tables() {
    static const Tables built = buildTables();
    return built;
}

// Widens the run of ASCII bytes at the start of p; returns its length.
qsizetype copyAscii(const uchar* p, qsizetype n, char16_t* out) {
    qsizetype i = 0;
#if defined(__SSE2__) && !defined(KABULEDGER_PLAIN_CODE)
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // out has room for n code units, so all 16 may be stored even when only the
        // first few are ASCII; the rest are overwritten afterwards.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
        const int highBits = _mm_movemask_epi8(v);
        if (highBits != 0)
            return i + __builtin_ctz(static_cast<unsigned>(highBits));
        i += 16;
    }
#endif
    while (i < n && p[i] < 0x80) {
        out[i] = p[i];
        ++i;
    }
    return i;
}

}  // namespace

DecodedPart decodeCodePage932Part(QByteArrayView bytes, bool atEnd, char16_t* out) {
    const Tables& t = tables();
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    char16_t* o = out;
    while (i < n) {
        const qsizetype ascii = copyAscii(p + i, n - i, o);
        i += ascii;
        o += ascii;
        if (i == n)
            break;
        const uchar b = p[i];
        if (!t.isLead[b]) {
            *o++ = t.single[b];
            ++i;
        } else if (i + 1 < n) {
            const char16_t pair = t.pairs[b * 256 + p[i + 1]];
            *o++ = pair != 0 ? pair : t.single[b];
            i += pair != 0 ? 2 : 1;
        } else if (atEnd) {
            *o++ = t.single[b];
            ++i;
        } else {
            break;
        }
    }
    return {i, o - out};
}

QString decodeCodePage932(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    const DecodedPart part =
        decodeCodePage932Part(bytes, true, reinterpret_cast<char16_t*>(text.data()));
    text.resize(part.written);
    return text;
}

QByteArray encodeCodePage932(QStringView text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    // Made in place, never moved: Qt 6.4 ties an ICU converter's error handler to the
    // address of the encoder it was made for, and a moved encoder writes through a stale
    // one at its next character that the code page cannot hold.
    std::optional<QStringEncoder> encoder(std::in_place, "CP932",
                                          QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // One character at a time, so that each one the code page lacks becomes a
        // single "?" (the converter's own substitute is a double-byte FC FC). Only
        // short texts such as settings are encoded, so the per-character call is fine.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += '?';  // the code page has no character outside the BMP
            ++i;
            continue;
        }
        const QByteArray encoded = encoder->encode(text.sliced(i, 1));
        // U+FFFD comes back as the substitute without an error.
        if (encoder->hasError() || encoded.isEmpty() || encoded == kConverterSubstitute) {
            out += '?';
            // The error stays set through resetState(), and would turn every later
            // character into "?" as well: the next one gets a fresh encoder.
            encoder.emplace("CP932", QStringConverter::Flag::Stateless);
        } else {
            out += encoded;
        }
    }
    return out;
}

bool isCodePage932Blank(QByteArrayView bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x20 || (byte >= 0x09 && byte <= 0x0D))
            continue;
        if (byte == 0x81 && i + 1 < bytes.size() &&
            static_cast<unsigned char>(bytes[i + 1]) == 0x40) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace textio
