// Decimal text: the two parses agree with each other, and whatever the formatters write
// parses back to the value within the digits they keep.
#include <array>
#include <cfloat>
#include <cmath>
#include <optional>

#include "decimal/decimal_format.h"
#include "decimal/decimal_parse.h"
#include "decimal/number_format.h"
#include "fuzz_support.h"

namespace {

// Separators a user's locale may give; none of them is a digit, a sign, a blank or "E",
// which the syntax reads on their own.
constexpr std::array<char16_t, 6> kDecimalSeparators = {u'.',      u',',  u'\u066B',
                                                        u'\u00B7', u'\'', u'\u3002'};
constexpr std::array<char16_t, 6> kThousandSeparators = {u',',      u'.',  u'\0',
                                                         u'\u00A0', u'\'', u'\u066C'};
// Beyond this, rounding up to 15 digits may leave the extended range.
constexpr long double kRoundTripLimit = 1e4900L;
// Values that round to 10^18 or more are grouped no more.
constexpr long double kGroupedLimit = 1e18L - 0.5L;

decimal::NumberFormat formatOf(QByteArrayView bytes) {
    const auto pick = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
    return {QChar(kDecimalSeparators[pick(0) % kDecimalSeparators.size()]),
            QChar(kThousandSeparators[pick(1) % kThousandSeparators.size()])};
}

bool sameValue(long double a, long double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// The strict parse is the lenient one limited to the double range.
void checkParsesAgree(QStringView text, const decimal::NumberFormat& format) {
    const std::optional<double> strict = decimal::ParseDecimal(text, format);
    const long double lenient = decimal::ParseDecimalOrZero(text, format);
    if (strict) {
        fuzz::require(std::fabs(lenient) <= DBL_MAX, "a strict value lies in the double range");
        fuzz::require(sameValue(*strict, static_cast<double>(lenient)),
                      "the strict value is the lenient one rounded to double");
    } else {
        fuzz::require(lenient == 0 || std::isnan(lenient) || std::fabs(lenient) > DBL_MAX,
                      "the strict parse refuses only invalid, special or too large values");
    }
}

// The error allowed when keeping `significant` digits, and what the extended
// arithmetic of the parse adds, including the spacing of subnormals.
long double digitsTolerance(long double value, int significant) {
    return std::fabs(value) * std::pow(10.0L, 1 - significant) + 4 * LDBL_TRUE_MIN;
}

void checkGeneralRoundTrip(long double value, const decimal::NumberFormat& format) {
    const QString text = decimal::FormatDecimalGeneral(value, format);
    const long double back = decimal::ParseDecimalOrZero(text, format);
    if (!std::isfinite(value)) {
        fuzz::require(sameValue(back, value), "NaN and the infinities read back");
        return;
    }
    if (std::fabs(value) > kRoundTripLimit)
        return;
    fuzz::require(std::fabs(back - value) <= digitsTolerance(value, 15),
                  "the general form keeps 15 significant digits");
}

void checkFixedRoundTrip(long double value, int decimals, const decimal::NumberFormat& format) {
    if (!std::isfinite(value) || std::fabs(value) > kRoundTripLimit)
        return;
    const QString text = decimal::FormatDecimalFixed(value, decimals, format);
    const long double back = decimal::ParseDecimalOrZero(text, format);
    const long double tolerance = 0.5000001L * std::pow(10.0L, -decimals);
    fuzz::require(std::fabs(back - value) <= tolerance + digitsTolerance(value, 18),
                  "the fixed form keeps its decimals");
}

void checkGroupedRoundTrip(long double value, const decimal::NumberFormat& format) {
    if (!std::isfinite(value) || std::fabs(value) > kRoundTripLimit ||
        format.ThousandSeparator == format.DecimalSeparator)
        return;
    QString text = decimal::FormatDecimalGrouped(value, format);
    if (format.ThousandSeparator != QChar(0))
        text.remove(format.ThousandSeparator);
    const long double back = decimal::ParseDecimalOrZero(text, format);
    // From 10^18 on, the general form with its 15 digits stands in.
    const long double tolerance = std::fabs(value) < kGroupedLimit
                                      ? 0.5000001L + digitsTolerance(value, 18)
                                      : digitsTolerance(value, 15);
    fuzz::require(std::fabs(back - value) <= tolerance, "the grouped form keeps the integer");
}

// The formatters' short ways write what the long way writes.
void checkShortWays(long double value, int decimals, const decimal::NumberFormat& format) {
    fuzz::require(decimal::formatDecimalFixedText(value, decimals, format).view() ==
                      decimal::formatDecimalFixedTextExact(value, decimals, format).view(),
                  "the fixed form's short way equals its long way");
    const double asDouble = static_cast<double>(value);
    fuzz::require(decimal::formatDecimalFixedText(asDouble, decimals, format).view() ==
                      decimal::formatDecimalFixedTextExact(asDouble, decimals, format).view(),
                  "the fixed form's short way for a double equals its long way");
    fuzz::require(decimal::formatDecimalGeneralText(value, format).view() ==
                      decimal::formatDecimalGeneralTextExact(value, format).view(),
                  "the general form's short way equals its long way");
    const decimal::GeneralText general = decimal::formatDecimalGeneralReadBack(value, format);
    const std::optional<double> parsed = decimal::ParseDecimal(general.text.view(), format);
    fuzz::require(general.readBack.has_value() == parsed.has_value() &&
                      (!parsed || sameValue(*general.readBack, *parsed)),
                  "the general form's read-back value is what the strict parse reads");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    const decimal::NumberFormat format = formatOf(bytes);
    const int decimals = bytes.size() > 2 ? uchar(bytes[2]) % 19 : 2;
    const QString text = fuzz::textOf(bytes.sliced(std::min<qsizetype>(3, bytes.size())));
    checkParsesAgree(text, format);
    const long double lenient = decimal::ParseDecimalOrZero(text, format);
    checkGeneralRoundTrip(lenient, format);
    checkFixedRoundTrip(lenient, decimals, format);
    checkGroupedRoundTrip(lenient, format);
    checkShortWays(lenient, decimals, format);
    if (const std::optional<double> strict = decimal::ParseDecimal(text, format))
        checkGeneralRoundTrip(*strict, format);
    return 0;
}
