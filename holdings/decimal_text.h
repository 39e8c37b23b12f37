#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "holdings/number_format.h"

// Decimal text: how a cell's text becomes a number and a number becomes text.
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
// The formatters round the magnitude to 18 significant digits (ties to even), then to
// the digits they keep (the first dropped digit 5 or more rounds up), drop trailing
// zeros and never write "-" before a zero. NaN gives "NAN", the infinities "INF" and
// "-INF". All functions read numberFormat() at the moment of the call.
namespace holdings {

// The strict parse. Returns the value of a text that fits the syntax, rounded to
// double, when the extended value lies within +-DBL_MAX (bounds included); nullopt for
// every other text, the empty text, the special words and every out-of-range value
// included.
std::optional<double> ParseDecimal(QStringView text);

// The lenient parse. Returns the extended value of a text that fits the syntax or is a
// special word, with no range check (NaN, the infinities and values beyond the double
// range come back as they are); 0 for every other text. Never fails.
long double ParseDecimalOrZero(QStringView text);

// 15 significant digits. Scientific notation ("1.5E18", "1E-5": DecimalSeparator
// after the first digit only when more digits follow, "E", "-" for a negative
// exponent, no plus sign, no leading zeros) when the rounded magnitude is at least
// 10^15 or below 0.0001; otherwise plain decimals ("1200", "0.0001", "-2.5"). Zero
// gives "0".
QString FormatDecimalGeneral(long double value);

// Exactly `decimals` fraction digits after the DecimalSeparator (none and no separator
// for 0), no grouping: "1234567.50", and "0.00" for -0.004. A rounded magnitude
// of 10^18 or more is written in the scientific notation of FormatDecimalGeneral() with
// up to 18 significant digits. `decimals` outside 0..18 is clamped to that range.
QString FormatDecimalFixed(long double value, int decimals);

// Rounded to an integer and grouped by three digits with the ThousandSeparator
// ("1,234,568", "-3"); no separator when it is QChar(0). A rounded magnitude of 10^18
// or more gives FormatDecimalGeneral() of the value.
QString FormatDecimalGrouped(long double value);

// The text without every code unit of U+0020 or below (blanks, tabs, line breaks,
// control characters) at either end. U+00A0 and U+3000 stay. The QString overload
// returns a shared copy when there is nothing to remove.
QString TrimText(QStringView text);
QString TrimText(const QString& text);

}  // namespace holdings
