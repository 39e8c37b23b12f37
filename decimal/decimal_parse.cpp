#include "decimal_parse.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "power_of_ten.h"

namespace decimal {

namespace {

constexpr int kExponentReadLimit = 500;

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// value * 10 + digit for every digit, in extended precision. While the exact result
// fits in 64 bits the integer sum is what the extended arithmetic gives too, and much
// cheaper; past that each step is two rounded extended operations.
class Mantissa {
public:
    void addDigit(char16_t c) {
        const unsigned digit = c - u'0';
        if (!wide_) {
            if (exact_ <= (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
                exact_ = exact_ * 10 + digit;
                return;
            }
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
std::optional<long double> readSpecialWord(QStringView word) {
    auto matches = [word](const char16_t* upper, qsizetype length) {
        if (word.size() != length)
            return false;
        for (qsizetype i = 0; i < length; ++i) {
            char16_t c = word[i].unicode();
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - u'a' + u'A');
            if (c != upper[i])
                return false;
        }
        return true;
    };
    if (matches(u"NAN", 3))
        return std::numeric_limits<long double>::quiet_NaN();
    if (matches(u"INF", 3) || matches(u"+INF", 4))
        return std::numeric_limits<long double>::infinity();
    if (matches(u"-INF", 4))
        return -std::numeric_limits<long double>::infinity();
    return std::nullopt;
}

std::optional<long double> readDecimal(QStringView text, char16_t decimalSeparator) {
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p != end && *p == u' ')
        ++p;
    const char16_t* const wordStart = p;
    auto notANumber = [&] { return readSpecialWord(QStringView(wordStart, end)); };

    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-'))
        negative = *p++ == u'-';
    Mantissa mantissa;
    std::int64_t digitCount = 0;
    std::int64_t fractionDigits = 0;
    for (; p != end && isDigit(*p); ++p, ++digitCount)
        mantissa.addDigit(*p);
    if (p != end && *p == decimalSeparator) {
        for (++p; p != end && isDigit(*p); ++p, ++fractionDigits)
            mantissa.addDigit(*p);
        digitCount += fractionDigits;
    }
    if (digitCount == 0)
        return notANumber();

    std::int64_t exponent = 0;
    if (p != end && (*p == u'E' || *p == u'e')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == u'+' || *p == u'-'))
            negativeExponent = *p++ == u'-';
        if (p == end || !isDigit(*p))
            return notANumber();
        for (; p != end && isDigit(*p) && exponent < kExponentReadLimit; ++p)
            exponent = exponent * 10 + (*p - u'0');
        if (negativeExponent)
            exponent = -exponent;
    }
    while (p != end && *p == u' ')
        ++p;
    if (p != end)
        return notANumber();

    // 0 * 10^k would be NaN where 10^k overflows.
    if (mantissa.isZero())
        return negative ? -0.0L : 0.0L;
    const long double value = scaleByPowerOfTen(mantissa.value(), exponent - fractionDigits);
    if (std::isinf(value))
        return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

std::optional<double> ParseDecimal(QStringView text, const NumberFormat& format) {
    const std::optional<long double> value = readDecimal(text, format.DecimalSeparator.unicode());
    // Written so that NaN fails the test too.
    if (!value || !(std::fabs(*value) <= static_cast<long double>(DBL_MAX)))
        return std::nullopt;
    return static_cast<double>(*value);
}

long double ParseDecimalOrZero(QStringView text, const NumberFormat& format) {
    return readDecimal(text, format.DecimalSeparator.unicode()).value_or(0.0L);
}

}  // namespace decimal
