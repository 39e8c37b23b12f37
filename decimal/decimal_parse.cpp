#include "decimal_parse.h"

#include <QStringDecoder>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "power_of_ten.h"

namespace decimal {

namespace {

// Tested before each exponent digit, so the exponent stays at or below 499 * 10 + 9 = 4999. In
// "1E5000" reading stops at 500, and the leftover "0" makes the text invalid.
constexpr int kExponentReadLimit = 500;

template <typename Char>
bool isDigit(Char c) {
    return c >= Char('0') && c <= Char('9');
}

// value * 10 + digit for every digit, in extended precision. While the exact result
// fits in 64 bits the integer sum is what the extended arithmetic gives too, and much
// cheaper; past that each step is two rounded extended operations.
class Mantissa {
public:
    template <typename Char>
    void addDigit(Char c) {
        const unsigned digit = static_cast<unsigned>(c - Char('0'));
        if (!wide_) {
            // True exactly when exact_ * 10 + digit fits in 64 bits. With exact_ at
            // 1844674407370955161 a 5 still fits; a 6 switches to the extended sum.
            if (exact_ <= (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
                exact_ = exact_ * 10 + digit;
                return;
            }
            // One way only: exact_ goes stale from here. The conversion loses nothing, as the
            // extended significand holds 64 bits, and the current digit is still added below.
            wide_ = true;
            value_ = static_cast<long double>(exact_);
        }
        value_ = value_ * 10.0L;
        value_ = value_ + static_cast<long double>(digit);
    }
    bool isZero() const { return !wide_ && exact_ == 0; }
    long double value() const { return wide_ ? value_ : static_cast<long double>(exact_); }

private:
    std::uint64_t exact_ = 0;
    bool wide_ = false;
    long double value_ = 0.0L;
};

// The special words, compared ignoring the case of ASCII letters only.
template <typename Char>
std::optional<long double> readSpecialWord(const Char* word, const Char* end) {
    auto matches = [word, end](const char* upper, std::ptrdiff_t length) {
        if (end - word != length)
            return false;
        for (std::ptrdiff_t i = 0; i < length; ++i) {
            Char c = word[i];
            if (c >= Char('a') && c <= Char('z'))
                c = static_cast<Char>(c - Char('a') + Char('A'));
            if (c != Char(upper[i]))
                return false;
        }
        return true;
    };
    if (matches("NAN", 3))
        return std::numeric_limits<long double>::quiet_NaN();
    if (matches("INF", 3) || matches("+INF", 4))
        return std::numeric_limits<long double>::infinity();
    if (matches("-INF", 4))
        return -std::numeric_limits<long double>::infinity();
    return std::nullopt;
}

// Reads UTF-16 code units, or the bytes of UTF-8 text when the separator is ASCII: every
// character the syntax names is ASCII, and no byte of another character equals one.
template <typename Char>
std::optional<long double> readDecimal(const Char* p, const Char* const end,
                                       Char decimalSeparator) {
    while (p != end && *p == Char(' '))
        ++p;
    // Taken before the sign is consumed, so that "-INF" and "+INF" are compared whole.
    const Char* const wordStart = p;
    auto notANumber = [&] { return readSpecialWord(wordStart, end); };

    bool negative = false;
    if (p != end && (*p == Char('+') || *p == Char('-')))
        negative = *p++ == Char('-');
    Mantissa mantissa;
    std::int64_t digitCount = 0;
    std::int64_t fractionDigits = 0;
    for (; p != end && isDigit(*p); ++p, ++digitCount)
        mantissa.addDigit(*p);
    if (p != end && *p == decimalSeparator) {
        // Fraction digits extend the same sum: "1.25E3" gives mantissa 125, fractionDigits 2 and
        // exponent 3, hence 125 * 10^1 = 1250.
        for (++p; p != end && isDigit(*p); ++p, ++fractionDigits)
            mantissa.addDigit(*p);
        digitCount += fractionDigits;
    }
    // Words such as "INF" end up here, as do "", "-" and a lone separator, which match no word and
    // give nullopt.
    if (digitCount == 0)
        return notANumber();

    std::int64_t exponent = 0;
    if (p != end && (*p == Char('E') || *p == Char('e'))) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == Char('+') || *p == Char('-')))
            negativeExponent = *p++ == Char('-');
        if (p == end || !isDigit(*p))
            return notANumber();
        for (; p != end && isDigit(*p) && exponent < kExponentReadLimit; ++p)
            exponent = exponent * 10 + (*p - Char('0'));
        if (negativeExponent)
            exponent = -exponent;
    }
    while (p != end && *p == Char(' '))
        ++p;
    if (p != end)
        return notANumber();

    // 0 * 10^k would be NaN where 10^k overflows.
    if (mantissa.isZero())
        return negative ? -0.0L : 0.0L;
    const long double value = scaleByPowerOfTen(mantissa.value(), exponent - fractionDigits);
    // Infinity here means overflow, in the digits or in the scaling; the word "INF" has returned
    // earlier.
    if (std::isinf(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<long double> readText(QStringView text, const NumberFormat& format) {
    return readDecimal(text.utf16(), text.utf16() + text.size(), format.DecimalSeparator.unicode());
}

std::optional<long double> readText(std::string_view utf8, const NumberFormat& format) {
    const char16_t separator = format.DecimalSeparator.unicode();
    if (separator < 0x80)
        return readDecimal(utf8.data(), utf8.data() + utf8.size(), static_cast<char>(separator));
    // Decoded as the table's texts are: a U+FEFF at the start stays, and makes the text
    // no number there too (QString::fromUtf8 would drop it as a byte-order mark).
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    const QString text =
        decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    return readText(QStringView(text), format);
}

template <typename Text>
std::optional<double> parseStrictly(Text text, const NumberFormat& format) {
    const std::optional<long double> value = readText(text, format);
    // Written so that NaN fails the test too.
    if (!value || !(std::fabs(*value) <= static_cast<long double>(DBL_MAX)))
        return std::nullopt;
    // A second rounding, after the extended ones; the range test above keeps the result finite.
    return static_cast<double>(*value);
}

}  // namespace

std::optional<double> ParseDecimal(QStringView text, const NumberFormat& format) {
    return parseStrictly(text, format);
}

std::optional<double> ParseDecimal(std::string_view utf8, const NumberFormat& format) {
    return parseStrictly(utf8, format);
}

// Only nullopt is replaced, so a NaN or infinity read from a special word comes through.
long double ParseDecimalOrZero(QStringView text, const NumberFormat& format) {
    return readText(text, format).value_or(0.0L);
}

long double ParseDecimalOrZero(std::string_view utf8, const NumberFormat& format) {
    return readText(utf8, format).value_or(0.0L);
}

}  // namespace decimal
