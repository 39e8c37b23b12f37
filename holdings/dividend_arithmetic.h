#pragma once

#include <QString>

#include "decimal/decimal_format.h"
#include "decimal/number_format.h"

// The arithmetic of the dividend calculation, which everything that adds up or divides
// expected dividends shares. The values are kept as doubles, but every operation is
// carried out in extended precision and rounded once when the result is stored.
namespace holdings {

inline double product(double a, double b) {
    return static_cast<double>(static_cast<long double>(a) * b);
}

// part / whole x 100.
inline double percentOf(double part, double whole) {
    const long double quotient = static_cast<long double>(part) / whole;
    return static_cast<double>(quotient * 100);
}

inline double sum(double a, double b) {
    return static_cast<double>(static_cast<long double>(a) + b);
}

// The total bar's caption: "合計配当金額 = " and the total with its thousands grouped.
inline QString totalCaption(double total, const decimal::NumberFormat& format) {
    return QStringLiteral("合計配当金額 = ") + decimal::FormatDecimalGrouped(total, format);
}

}  // namespace holdings
