#pragma once

#include <QStringView>
#include <optional>
#include <string_view>

#include "number_format.h"

// Decimal text read as a number: how a cell's text becomes a value.
//
// Both parses accept: spaces (U+0020 only), an optional "+" or "-", ASCII digits with
// at most one DecimalSeparator among or after them (at least one digit in all), an
// optional exponent ("E" or "e", an optional sign, at least one digit; its digits are
// read only while the exponent read so far is below 500, and a digit after that makes
// the text invalid), then spaces to the end. The value is formed in the 80-bit
// extended format: every digit as value * 10 + digit, then one multiplication by
// 10^k, or division by 10^-k, where k is the exponent minus the number of fraction
// digits; the sign is applied last. A value that overflows the extended range, also
// while the digits are read, makes the text invalid; one below it becomes zero or
// subnormal. A text that does not fit is compared, after its leading spaces and
// ignoring the case of ASCII letters, with the special words "NAN", "INF", "+INF" and
// "-INF" (no trailing space allowed).
//
// The decimal separator is the DecimalSeparator of the format passed in.
namespace decimal {

// The strict parse. Returns the value of a text that fits the syntax, rounded to
// double, when the extended value lies within +-DBL_MAX (bounds included); nullopt for
// every other text, the empty text, the special words and every out-of-range value
// included.
std::optional<double> ParseDecimal(QStringView text, const NumberFormat& format);
// The same for UTF-8 text.
std::optional<double> ParseDecimal(std::string_view utf8, const NumberFormat& format);

// The lenient parse. Returns the extended value of a text that fits the syntax or is a
// special word, with no range check (NaN, the infinities and values beyond the double
// range come back as they are); 0 for every other text. Never fails.
long double ParseDecimalOrZero(QStringView text, const NumberFormat& format);
long double ParseDecimalOrZero(std::string_view utf8, const NumberFormat& format);

}  // namespace decimal
