#include "decimal_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "decimal_digits.h"
#include "decimal_parse.h"
#include "power_of_ten.h"

namespace decimal {

namespace {

constexpr int kGeneralDigits = 15;
constexpr int kMaxDecimals = 18;
// Layouts switch to scientific notation from 10^15 (general) and 10^18 (the others).
constexpr int kMaxGeneralExponent = 15;
constexpr int kMinGeneralExponent = -3;
constexpr int kMaxPlainExponent = 18;

// The digits a formatter writes: `count` digits (0 for zero, no trailing zeros) forming
// 0.d1d2... x 10^exponent.
struct Rounded {
    char16_t digits[kSignificantDigits] = {};
    int count = 0;
    int exponent = 0;
    bool negative = false;
};

// keepFor(E) names how many leading digits of the 18-digit form to keep.
template <typename KeepFor>
Rounded roundValue(long double value, KeepFor keepFor) {
    Rounded r;
    if (value == 0.0L)
        return r;
    const DecimalDigits d = toDecimalDigits(std::fabs(value));
    const int keep = std::min(keepFor(d.exponent), kSignificantDigits);
    if (keep < 0)
        return r;

    std::uint64_t kept = d.significand;
    int count = kSignificantDigits;
    r.exponent = d.exponent;
    if (keep < kSignificantDigits) {
        const std::uint64_t divisor = kPowersOfTen64[kSignificantDigits - keep];
        kept = d.significand / divisor;
        // First dropped digit 5 or more: half away from zero, on the 18 digits.
        if (d.significand % divisor >= divisor / 2)
            ++kept;
        count = keep;
        if (kept == kPowersOfTen64[keep]) {
            kept = 1;
            count = 1;
            ++r.exponent;
        }
    }
    if (kept == 0)
        return Rounded{};
    for (; kept % 10 == 0; kept /= 10)
        --count;
    r.count = count;
    for (int i = count - 1; i >= 0; --i, kept /= 10)
        r.digits[i] = static_cast<char16_t>(u'0' + kept % 10);
    r.negative = std::signbit(value);
    return r;
}

using TextBuffer = DecimalText;

// NaN and the infinities as words; false for a finite value.
bool putNonFinite(TextBuffer& out, long double value) {
    if (std::isnan(value)) {
        out.put(u"NAN", 3);
        return true;
    }
    if (std::isinf(value)) {
        if (value < 0)
            out.put(u'-');
        out.put(u"INF", 3);
        return true;
    }
    return false;
}

// d1, then the separator and the other digits if any, then "E" and the exponent of d1.
void putScientific(TextBuffer& out, const Rounded& r, QChar decimalSeparator) {
    out.put(r.digits[0]);
    if (r.count > 1) {
        out.put(decimalSeparator);
        out.put(r.digits + 1, r.count - 1);
    }
    out.put(u'E');
    const int exponent = r.exponent - 1;
    if (exponent < 0)
        out.put(u'-');
    out.putNumber(std::abs(exponent));
}

// The first `places` digits as the integer part, filled up with zeros.
void putIntegerPart(TextBuffer& out, const Rounded& r, int places) {
    const int fromDigits = std::min(places, r.count);
    out.put(r.digits, fromDigits);
    out.putZeros(places - fromDigits);
}

}  // namespace

DecimalText formatDecimalGeneralTextExact(long double value, const NumberFormat& format) {
    TextBuffer out;
    if (putNonFinite(out, value))
        return out;
    const QChar separator = format.DecimalSeparator;
    const Rounded r = roundValue(value, [](int) { return kGeneralDigits; });
    if (r.count == 0) {
        out.put(u'0');
        return out;
    }

    if (r.negative)
        out.put(u'-');
    if (r.exponent > kMaxGeneralExponent || r.exponent < kMinGeneralExponent) {
        putScientific(out, r, separator);
    } else if (r.exponent >= 1) {
        putIntegerPart(out, r, r.exponent);
        if (r.count > r.exponent) {
            out.put(separator);
            out.put(r.digits + r.exponent, r.count - r.exponent);
        }
    } else {
        out.put(u'0');
        out.put(separator);
        out.putZeros(-r.exponent);
        out.put(r.digits, r.count);
    }
    return out;
}

DecimalText formatDecimalFixedTextExact(long double value, int decimals,
                                        const NumberFormat& format) {
    TextBuffer out;
    if (putNonFinite(out, value))
        return out;
    const QChar separator = format.DecimalSeparator;
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const Rounded r = roundValue(value, [decimals](int e) { return e + decimals; });

    if (r.negative)
        out.put(u'-');
    if (r.exponent > kMaxPlainExponent) {
        putScientific(out, r, separator);
        return out;
    }
    const int integerPlaces = std::max(r.exponent, 0);
    if (integerPlaces == 0)
        out.put(u'0');
    else
        putIntegerPart(out, r, integerPlaces);
    if (decimals > 0) {
        out.put(separator);
        const int leadingZeros = r.exponent < 0 ? std::min(decimals, -r.exponent) : 0;
        out.putZeros(leadingZeros);
        const int fractionDigits = std::max(r.count - integerPlaces, 0);
        out.put(r.digits + integerPlaces, fractionDigits);
        out.putZeros(decimals - leadingZeros - fractionDigits);
    }
    return out;
}

DecimalText formatDecimalGroupedText(long double value, const NumberFormat& format) {
    TextBuffer out;
    if (putNonFinite(out, value))
        return out;
    const QChar separator = format.ThousandSeparator;
    const Rounded r = roundValue(value, [](int e) { return e; });
    if (r.count == 0) {
        out.put(u'0');
        return out;
    }
    if (r.exponent > kMaxPlainExponent)
        return formatDecimalGeneralTextExact(value, format);

    if (r.negative)
        out.put(u'-');
    for (int i = 0; i < r.exponent; ++i) {
        if (i > 0 && (r.exponent - i) % 3 == 0 && !separator.isNull())
            out.put(separator);
        out.put(i < r.count ? r.digits[i] : u'0');
    }
    return out;
}

namespace {

// x as its integer part and the rest, 0 <= fraction < 1, both exact, for
// 0 <= x < 2^62. Adding 2^63 leaves a number whose 64-bit significand in the extended
// format is 2^63 plus x rounded to an integer, which is read off directly: converting
// with the processor's own instructions would switch its rounding mode twice per
// number, which costs more than everything else here.
struct IntegerAndFraction {
    std::uint64_t whole;
    long double fraction;
};
IntegerAndFraction splitAtInteger(long double x) {
    static_assert(std::numeric_limits<long double>::digits == 64, "the x87 extended format");
    const long double shifted = x + 0x1p63L;
    std::uint64_t significand;
    std::memcpy(&significand, &shifted, sizeof significand);
    IntegerAndFraction split{significand - (std::uint64_t{1} << 63), x - (shifted - 0x1p63L)};
    if (split.fraction < 0) {  // rounded up
        --split.whole;
        split.fraction += 1;
    }
    return split;
}

// Writes n's decimal digits, at least one before the separator, which goes before the
// last `decimals` of them.
void putScaledInteger(DecimalText& out, std::uint64_t n, int decimals, QChar separator) {
    char16_t digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
    } while (n != 0 || count <= decimals);
    for (int i = count - 1; i >= 0; --i) {
        if (i == decimals - 1)
            out.put(separator);
        out.put(digits[i]);
    }
}

// Scaled values below this have at most 16 integer digits, which the 18 significant
// digits of the first rounding keep with two to spare: the first rounding then moves a
// value by at most 0.005 of its last written digit.
constexpr long double kFastScaledLimit = 1e16L;
// How far from a tie between two written values the scaled value must lie for the
// first rounding (at most 0.005) and the scaling's own error not to matter.
constexpr long double kTieMargin = 0.02L;

// An integer of up to 15 digits is written as it is: rounding to 15 significant digits
// keeps it, and the plain layout writes its digits. Returns the integer, signed as it
// reads back, or nothing for any other value.
std::optional<double> putGeneralInteger(DecimalText& out, long double value, QChar separator) {
    const long double magnitude = std::fabs(value);
    if (!(magnitude < 1e15L))
        return std::nullopt;
    const auto [n, fraction] = splitAtInteger(magnitude);
    if (fraction != 0)
        return std::nullopt;
    const bool negative = n != 0 && value < 0;  // as in formatDecimalFixedText
    if (negative)
        out.put(u'-');
    putScaledInteger(out, n, 0, separator);
    return negative ? -static_cast<double>(n) : static_cast<double>(n);
}

// The general layout's 15 significant digits of a magnitude it writes plainly, found
// by scaling as formatDecimalFixedText does: digits d1..d15 (d1 not 0) of
// 0.d1..d15 x 10^exponent.
struct GeneralDigits {
    std::uint64_t digits;
    int exponent;
};

// The digits of a magnitude in [10^-4, 10^15) away from a tie between two 15-digit
// values; nothing for any other magnitude, or where rounding carries into a 16th digit.
std::optional<GeneralDigits> generalDigitsShort(long double magnitude) {
    if (!(magnitude >= 1e-4L && magnitude < 1e15L))
        return std::nullopt;
    // floor(log10(magnitude)) + 1, or one less: the scaled value shows which.
    int exponent = ((std::ilogb(magnitude) * 78913) >> 18) + 1;
    long double scaled = magnitude * powerOfTen(kGeneralDigits - exponent);
    if (scaled >= 1e15L)
        scaled = magnitude * powerOfTen(kGeneralDigits - ++exponent);
    if (!(scaled >= 1e14L && scaled < 1e15L))
        return std::nullopt;
    const auto [whole, fraction] = splitAtInteger(scaled);
    if (std::fabs(fraction - 0.5L) <= kTieMargin)
        return std::nullopt;
    const std::uint64_t digits = whole + (fraction > 0.5L ? 1 : 0);
    if (digits == kPowersOfTen64[kGeneralDigits])
        return std::nullopt;
    return GeneralDigits{digits, exponent};
}

// Writes the plain layout of the digits, as formatDecimalGeneralTextExact does, and
// returns the value that ParseDecimal reads back from the text: the digits written,
// read as one integer and scaled by the fraction digits, as the parse forms it.
double putGeneralPlain(DecimalText& out, GeneralDigits g, bool negative, QChar separator) {
    char16_t digits[kGeneralDigits];
    std::uint64_t n = g.digits;
    for (int i = kGeneralDigits - 1; i >= 0; --i, n /= 10)
        digits[i] = static_cast<char16_t>(u'0' + n % 10);
    int count = kGeneralDigits;  // without trailing zeros
    while (digits[count - 1] == u'0')
        --count;
    if (negative)
        out.put(u'-');
    int written;  // digits in the text, leading zeros apart
    int fractionDigits;
    if (g.exponent >= 1) {
        out.put(digits, g.exponent);
        if (count > g.exponent) {
            out.put(separator);
            out.put(digits + g.exponent, count - g.exponent);
        }
        written = std::max(count, g.exponent);
        fractionDigits = written - g.exponent;
    } else {
        out.put(u'0');
        out.put(separator);
        out.putZeros(-g.exponent);
        out.put(digits, count);
        written = count;
        fractionDigits = count - g.exponent;
    }
    const std::uint64_t mantissa = g.digits / kPowersOfTen64[kGeneralDigits - written];
    const long double value =
        scaleByPowerOfTen(static_cast<long double>(mantissa), -fractionDigits);
    return static_cast<double>(negative ? -value : value);
}

// The general layout of a value by a short way (an integer, or plain digits away from
// a tie); returns the value read back from it, or nothing when no short way applies.
std::optional<double> putGeneralShort(DecimalText& out, long double value, QChar separator) {
    if (const std::optional<double> integer = putGeneralInteger(out, value, separator))
        return integer;
    if (const std::optional<GeneralDigits> g = generalDigitsShort(std::fabs(value)))
        return putGeneralPlain(out, *g, value < 0, separator);
    return std::nullopt;
}

}  // namespace

DecimalText formatDecimalGeneralText(long double value, const NumberFormat& format) {
    DecimalText out;
    if (putGeneralShort(out, value, format.DecimalSeparator))
        return out;
    return formatDecimalGeneralTextExact(value, format);
}

GeneralText formatDecimalGeneralReadBack(long double value, const NumberFormat& format) {
    GeneralText general;
    general.readBack = putGeneralShort(general.text, value, format.DecimalSeparator);
    if (!general.readBack) {
        general.text = formatDecimalGeneralTextExact(value, format);
        general.readBack = ParseDecimal(general.text.view(), format);
    }
    return general;
}

namespace {

// The fixed layout of a double with at most three decimals, found in integers: its
// significand times 10^kept is exact in 64 bits, so the scaled value's integer part and
// rest are exact. Only the rounding to 18 significant digits that comes first can then
// move the scaled value, by half a unit of its 18th digit at most, which is below
// 5 x 10^-18 of it and so below 2^-57 of it: a rest farther than that from a half
// rounds as the long way rounds. Writes the text and returns true; false, writing
// nothing, for a value left to the other ways (more decimals, not finite, 2^53 or more,
// scaled to 10^16 or more, or that near a tie).
bool putFixedOfDouble(DecimalText& out, double value, int kept, QChar separator) {
    if (kept > 3)
        return false;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased >= 1075)  // 2^53 or more, the infinities and NaN
        return false;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    // |value| = significand x 2^-shift, 1 <= shift <= 1074
    const std::uint64_t significand = biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
    const int shift = biased == 0 ? 1074 : 1075 - biased;
    const std::uint64_t scaled = significand * kPowersOfTen64[kept];
    std::uint64_t n = 0;  // the scaled value rounded; 0 when it is below 1/16
    if (shift < 64) {
        const std::uint64_t whole = scaled >> shift;
        if (whole >= kPowersOfTen64[16])
            return false;
        const std::uint64_t rest = scaled - (whole << shift);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        const std::uint64_t fromHalf = rest > half ? rest - half : half - rest;
        if (fromHalf <= scaled >> 57)
            return false;
        n = whole + (rest > half ? 1 : 0);
    }
    if (n != 0 && (bits >> 63) != 0)
        out.put(u'-');
    putScaledInteger(out, n, kept, separator);
    return true;
}

}  // namespace

DecimalText formatDecimalFixedText(double value, int decimals, const NumberFormat& format) {
    DecimalText out;
    if (putFixedOfDouble(out, value, std::clamp(decimals, 0, kMaxDecimals),
                         format.DecimalSeparator))
        return out;
    return formatDecimalFixedText(static_cast<long double>(value), decimals, format);
}

DecimalText formatDecimalFixedText(long double value, int decimals, const NumberFormat& format) {
    // Away from a tie, rounding the scaled value once gives what rounding to 18 digits
    // and then to the decimals gives.
    DecimalText out;  // one text for every way out, built where the caller keeps it
    const int kept = std::clamp(decimals, 0, kMaxDecimals);
    const long double scaled = std::fabs(value) * kExactPowersOfTen[kept];
    if (kept <= 15 && scaled < kFastScaledLimit) {
        const auto [whole, fraction] = splitAtInteger(scaled);
        if (std::fabs(fraction - 0.5L) > kTieMargin) {
            const std::uint64_t n = whole + (fraction > 0.5L ? 1 : 0);
            // A value written with a digit other than 0 is not zero, so its sign shows
            // in a comparison, which costs less than reading the sign bit.
            if (n != 0 && value < 0)
                out.put(u'-');
            putScaledInteger(out, n, kept, format.DecimalSeparator);
            return out;
        }
    }
    out = formatDecimalFixedTextExact(value, decimals, format);
    return out;
}

QString FormatDecimalGeneral(long double value, const NumberFormat& format) {
    return formatDecimalGeneralText(value, format).toString();
}

QString FormatDecimalFixed(long double value, int decimals, const NumberFormat& format) {
    return formatDecimalFixedText(value, decimals, format).toString();
}

QString FormatDecimalGrouped(long double value, const NumberFormat& format) {
    return formatDecimalGroupedText(value, format).toString();
}

}  // namespace decimal
