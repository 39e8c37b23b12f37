#pragma once

#include <QString>

#include "number_format.h"

// Decimal text written from a number: how a result becomes a cell's text.
//
// The formatters round the magnitude to 18 significant digits (ties to even), then to
// the digits they keep (the first dropped digit 5 or more rounds up), drop trailing
// zeros and never write "-" before a zero. NaN gives "NAN", the infinities "INF" and
// "-INF". The separators are those of the format passed in.
namespace decimal {

// 15 significant digits. Scientific notation ("1.5E18", "1E-5": DecimalSeparator
// after the first digit only when more digits follow, "E", "-" for a negative
// exponent, no plus sign, no leading zeros) when the rounded magnitude is at least
// 10^15 or below 0.0001; otherwise plain decimals ("1200", "0.0001", "-2.5"). Zero
// gives "0".
QString FormatDecimalGeneral(long double value, const NumberFormat& format);

// Exactly `decimals` fraction digits after the DecimalSeparator (none and no separator
// for 0), no grouping: "1234567.50", and "0.00" for -0.004. A rounded magnitude
// of 10^18 or more is written in the scientific notation of FormatDecimalGeneral() with
// up to 18 significant digits. `decimals` outside 0..18 is clamped to that range.
QString FormatDecimalFixed(long double value, int decimals, const NumberFormat& format);

// Rounded to an integer and grouped by three digits with the ThousandSeparator
// ("1,234,568", "-3"); no separator when it is QChar(0). A rounded magnitude of 10^18
// or more gives FormatDecimalGeneral() of the value.
QString FormatDecimalGrouped(long double value, const NumberFormat& format);

}  // namespace decimal
