#pragma once

#include <QChar>
#include <QLocale>
#include <QStringView>

// The user's regional number settings, which every decimal text parse and format
// follows. The programs read them from the system's locale and pass them down.
namespace decimal {

// DecimalSeparator separates the integer and fraction digits; ThousandSeparator
// goes between groups of three integer digits, and QChar(0) means no grouping.
struct NumberFormat {
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';

    friend bool operator==(const NumberFormat&, const NumberFormat&) = default;
};

// The settings for a locale's decimal symbol and digit-grouping symbol: the first
// character of each. A decimal symbol that is empty or longer than two characters
// gives "."; a grouping symbol longer than two characters gives ","; an empty
// grouping symbol gives QChar(0), no grouping.
NumberFormat numberFormatFromSymbols(QStringView decimalSymbol, QStringView groupSymbol);

// numberFormatFromSymbols() of the locale's decimal point and group separator.
NumberFormat numberFormatFromLocale(const QLocale& locale);

}  // namespace decimal
