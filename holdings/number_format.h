#pragma once

#include <QChar>
#include <QLocale>
#include <QStringView>

// The number format settings that every decimal text parse and format follows.
namespace holdings {

// DecimalSeparator separates the integer and fraction digits; ThousandSeparator
// goes between groups of three integer digits, and QChar(0) means no grouping.
struct NumberFormat {
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';

    friend bool operator==(const NumberFormat&, const NumberFormat&) = default;
};

// The process-wide settings, "." and "," until they are set. Every parse and format
// reads them at the moment of its call. Not synchronised: read and set them on one
// thread only.
const NumberFormat& numberFormat();
void setNumberFormat(const NumberFormat& format);

// The settings for a locale's decimal symbol and digit-grouping symbol: the first
// character of each. A decimal symbol that is empty or longer than two characters
// gives "."; a grouping symbol longer than two characters gives ","; an empty
// grouping symbol gives QChar(0), no grouping.
NumberFormat numberFormatFromSymbols(QStringView decimalSymbol, QStringView groupSymbol);

// numberFormatFromSymbols() of the locale's decimal point and group separator.
NumberFormat numberFormatFromLocale(const QLocale& locale);

// Replaces the process-wide settings with those of the locale. The application calls
// it with QLocale::system() at start-up and whenever the system locale changes.
void readNumberFormat(const QLocale& locale);

}  // namespace holdings
